// Stand-ins for the windows library, one per kind of build, each built as a
// libvelora-windows.so of its own folder for the loader's tests:
//   VELORA_STUB_EARLIER  a library from before the interface hash: it exports
//                        only the entry, whose table opens with the number 2
//                        that the earlier guard compared
//   VELORA_STUB_OTHER    a library built with another interface
//   VELORA_STUB_SAME     a library built with this one
// Every window function answers 42, so a test sees whether it was reached.
#include "app/WindowsInterface.h"
#include "app/WindowsLibrary.h"

namespace {

using namespace velora;

int MainWindow(app::MainWindowCall&) {
  return 42;
}
int MessageBox(const search::Message&, const char*) {
  return 42;
}
int HelpViewer(const char*, const char*) {
  return 42;
}

#if defined(VELORA_STUB_EARLIER)
struct EarlierEntry {
  int version;
  int (*mainWindow)(app::MainWindowCall& call);
  int (*messageBox)(const search::Message& message, const char* program);
  int (*helpViewer)(const char* helpFile, const char* program);
};
constexpr EarlierEntry kEntry{2, &MainWindow, &MessageBox, &HelpViewer};
#else
constexpr app::WindowsEntry kEntry{&MainWindow, &MessageBox, &HelpViewer};
#endif

}  // namespace

#if defined(VELORA_STUB_OTHER)
extern "C" __attribute__((visibility("default"))) const char velora_windows_interface[] = "another interface";
#elif defined(VELORA_STUB_SAME)
extern "C" __attribute__((visibility("default"))) const char velora_windows_interface[] =
    VELORA_WINDOWS_INTERFACE;
#endif

extern "C" __attribute__((visibility("default"))) const void* velora_windows_entry() {
  return &kEntry;
}
