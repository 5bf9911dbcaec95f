// What the window tests share: one QApplication for the whole test program,
// readable Qt texts in failures, a guard against a modal window left open, and
// a fresh folder per test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QObject>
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

}  // namespace velora::ui::testing
