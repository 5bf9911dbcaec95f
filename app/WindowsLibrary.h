// The boundary between the small program and its windows.
//
// `ZivavovUri` itself holds no Qt: the command line, the windowless search and
// the browser opening run without it. Everything with a window (the main
// window, a message box, the help viewer) lives in a private library beside
// the executable, loaded only when one of them is needed. The two halves are
// built together from one tree, so C++ types cross the boundary. A library
// left over from another build is refused before any of them is touched: both
// halves carry a hash of this header as their compiler saw it (with all it
// includes), made by the build, and the library's must be the executable's.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "search/Checks.h"
#include "ui/Services.h"

namespace velora::app {

// The library's base name; its file, in the executable's folder, is named
// as the system names libraries (libvelora-windows.so, velora-windows.dll).
inline constexpr const char* kWindowsLibraryBase = "velora-windows";
// Its two exported symbols: the hash of the interface it was built with (a
// NUL-ended text, compared first), and a function returning the table below.
inline constexpr const char* kWindowsInterfaceName = "velora_windows_interface";
inline constexpr const char* kWindowsEntryName = "velora_windows_entry";

struct MainWindowCall {
  ui::AppContext* context = nullptr;  // browser, shells, help and paths set; the boxes are the library's
  const char* program = nullptr;      // argv[0]
  std::string sectionID;              // applied to the form ("Default" for an ordinary start)
  std::optional<std::string> phrase;  // replaces the applied phrase
  // A search address read onto the form once it is shown (a box lists what
  // it left out); when it cannot be read, the phrase above stays.
  std::optional<std::string> address;
  // Shown first: the options file could not be made.
  std::optional<search::Message> optionsProblem;
  // Shown before the window: a quick search its checks refused.
  std::optional<search::Message> refusal;
  // Called once Qt is up and before the first widget is made: the caller's
  // font set-up, which runs meanwhile, is finished by then (FontWarmUp.h).
  std::function<void()> beforeFirstWidget;
};

struct WindowsEntry {
  // Each returns the exit status. They are called only once the executable
  // has found a display (app/Display.h), which it holds meanwhile.
  int (*mainWindow)(MainWindowCall& call);
  int (*messageBox)(const search::Message& message, const char* program);
  int (*helpViewer)(const char* helpFile, const char* program);
};

using WindowsEntryFunction = const WindowsEntry* (*)();

}  // namespace velora::app
