// The yardstick of the start-up benchmarks: the least a Qt Widgets program
// does to show one window with a label and a button.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Minimal window");
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel("Search For:"));
  layout->addWidget(new QPushButton("Search Now"));
  window.show();
  return QApplication::exec();
}
