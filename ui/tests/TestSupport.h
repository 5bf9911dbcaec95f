// What the window tests share: one QApplication for the whole test program,
// readable Qt texts in failures, a guard against a modal window left open, and
// a fresh folder per test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

// Readable failure output for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace velora::ui::testing {

// Makes the test program's QApplication on first use; it lives as long as the
// program. Returns true, so a fixture can call it in a member initialiser
// ahead of its widget members.
inline bool EnsureApplication() {
  if (QApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "velora_ui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  return true;
}

// Never lets a failing test wait for ever on a modal window: whatever modal
// window is still up after ten seconds is closed.
inline void CloseModalWindowLater(QObject* context) {
  QTimer::singleShot(10000, context, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
}

// An empty folder of its own for the running test, under the temporary folder:
// velora-PREFIX-PID-TEST. The test removes it when done.
inline std::filesystem::path FreshTestFolder(std::string_view prefix) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("velora-" + std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A dark theme for the span of one test: dark grey behind light text, and a
// light blue for links. The program's palette comes back afterwards.
class DarkPalette final {
 public:
  static inline const QColor kLink{0x8a, 0xb4, 0xf8};
  DarkPalette() : saved_(QApplication::palette()) {
    QPalette dark = saved_;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      dark.setColor(group, QPalette::Window, QColor(0x30, 0x30, 0x30));
      dark.setColor(group, QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
      dark.setColor(group, QPalette::Base, QColor(0x20, 0x20, 0x20));
      dark.setColor(group, QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
      dark.setColor(group, QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
      dark.setColor(group, QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
      dark.setColor(group, QPalette::Link, kLink);
    }
    QApplication::setPalette(dark);
  }
  ~DarkPalette() { QApplication::setPalette(saved_); }
  DarkPalette(const DarkPalette&) = delete;
  DarkPalette& operator=(const DarkPalette&) = delete;

 private:
  QPalette saved_;
};

// How many pixels of `widget`, as it shows on the screen, are exactly `colour`
// (a link's underline is drawn in its colour, without any blending).
inline int PixelsOf(QWidget& widget, const QColor& colour) {
  const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += QColor(image.pixel(x, y)).rgb() == colour.rgb() ? 1 : 0;
  }
  return count;
}

}  // namespace velora::ui::testing
