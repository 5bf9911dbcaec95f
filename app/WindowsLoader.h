// Loads the windows library (see WindowsLibrary.h) the first time a window is
// needed.
#pragma once

#include <string>

#include "app/WindowsLibrary.h"

namespace velora::app {

// The entry table of the library in `folder` (ending in "/"), or nullptr with
// `error` saying why: a missing or broken file, or a library built with
// another interface, which is never called.
const WindowsEntry* LoadWindows(const std::string& folder, std::string& error);

}  // namespace velora::app
