// The windows half of the program, built as the private library that the
// executable loads only when a window is needed (WindowsLibrary.h), and only
// once it has found a display to show it on (Display.h): Qt ends the process
// when it cannot reach one.
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <string>

#include "app/WindowsInterface.h"
#include "app/WindowsLibrary.h"
#include "storage/OptionsFile.h"
#include "ui/Form_Shop.h"
#include "ui/QtBoxes.h"
#include "ui/Windows.h"

namespace {

using namespace velora;

constexpr const char* kProgramName = "ZivavovUri";

// Qt reads options such as -platform or -style from its argv; the command
// line here is the user's search, so Qt sees only the program's name.
struct QtArguments {
  explicit QtArguments(const char* program) : name(program ? program : kProgramName) { argv[0] = name.data(); }
  std::string name;
  int argc = 1;
  char* argv[2] = {nullptr, nullptr};
};

// Closing the main window ends the program. A search hides the window before
// it closes it, and Qt quits on the last window closed only when that window
// was still visible, so the close itself is watched.
class QuitOnClose final : public QObject {
 public:
  explicit QuitOnClose(QWidget& window) : window_(window) { window_.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Close) {
      // Looked at once the close has run: a refused close leaves it shown.
      QTimer::singleShot(0, this, [this] {
        if (!window_.isVisible()) QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& window_;
};

// The program's icon as the menu shows it: the installed pictures of the theme
// icon "ZivavovUri" (hicolor, the theme every desktop falls back to), from the
// first data folder that has them, in the sizes task bars and window lists
// draw. Each is read only when drawn. Asking the icon theme instead walks every
// folder of the user's themes before the window can be made, a quarter of the
// work of a start.
QIcon ProgramIcon() {
  QIcon icon;
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    for (const int size : {16, 22, 24, 32, 48, 64}) {
      const QString file = QStringLiteral("%1/icons/hicolor/%2x%2/apps/ZivavovUri.png").arg(folder).arg(size);
      if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
    }
    if (!icon.isNull()) break;
  }
  return icon;
}

int MainWindow(app::MainWindowCall& call) {
  QtArguments qtArguments(call.program);
  QApplication application(qtArguments.argc, qtArguments.argv);
  QApplication::setApplicationName(kProgramName);
  QApplication::setApplicationVersion(VELORA_VERSION);
  // The installed icon and menu entry, so task bars (and Wayland compositors,
  // by the desktop file name) show the program as the menu does.
  QApplication::setWindowIcon(ProgramIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("velora"));

  if (call.beforeFirstWidget) call.beforeFirstWidget();

  ui::QtMessageBox messages;
  ui::QtInputBox input;
  ui::SystemClock clock;
  ui::AppContext& context = *call.context;
  context.messages = &messages;
  context.input = &input;
  context.clock = &clock;

  if (call.optionsProblem) messages.MsgBox(call.optionsProblem->text, call.optionsProblem->style, call.optionsProblem->title);

  ui::Form_Shop form(context);
  const QuitOnClose quitOnClose(form);
  messages.SetParent(&form);
  input.SetParent(&form);

  form.loadSavedItems(call.sectionID);
  if (call.phrase) form.SetPhrase(*call.phrase);
  if (call.refusal) {
    // Shown before the window, as the search that failed ran before it.
    messages.SetParent(nullptr);
    messages.MsgBox(call.refusal->text, call.refusal->style, call.refusal->title);
    messages.SetParent(&form);
  }
  form.show();
  // Read once the window is up, so a box about left-out parts sits over it.
  if (call.address) form.ReadSearchAddress(*call.address);
  const int status = QApplication::exec();
  // The boxes die with this frame; the context outlives it.
  context.messages = nullptr;
  context.input = nullptr;
  context.clock = nullptr;
  // A search the browser could not take ends the program as a failure.
  return status == 0 && form.BrowserFailed() ? 1 : status;
}

int MessageBox(const search::Message& message, const char* program) {
  QtArguments qtArguments(program);
  QApplication application(qtArguments.argc, qtArguments.argv);
  ui::QtMessageBox messages;
  messages.MsgBox(message.text, message.style, message.title);
  return 0;
}

int HelpViewer(const char* helpFile, const char* program) {
  QtArguments qtArguments(program);
  QApplication application(qtArguments.argc, qtArguments.argv);
  return ui::RunHelpViewer(helpFile);
}

constexpr app::WindowsEntry kEntry{&MainWindow, &MessageBox, &HelpViewer};

}  // namespace

// The interface this library was built with; the loader compares it first.
extern "C" __attribute__((visibility("default"))) const char velora_windows_interface[] =
    VELORA_WINDOWS_INTERFACE;

extern "C" __attribute__((visibility("default"))) const velora::app::WindowsEntry* velora_windows_entry() {
  return &kEntry;
}
