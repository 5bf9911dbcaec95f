// Loads the windows library from the executable's folder (see
// WindowsLibrary.h) the first time a window is needed.
#pragma once

#include <string>

#include "app/WindowsLibrary.h"

namespace velora::app {

// The library's entry table, or nullptr with `error` saying why (a missing or
// broken file, a library from another build).
const WindowsEntry* LoadWindows(std::string& error);

}  // namespace velora::app
