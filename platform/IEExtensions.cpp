#include "platform/IEExtensions.h"

#include <exception>
#include <string>

#include "platform/Shell.h"

namespace velora::platform {
namespace {

// Any error on the way (no shell object, no key, no value, no access) leaves
// the text empty.
bool ProbeValue(IShellFactory* shells, std::string_view path) {
  if (shells == nullptr) return false;
  std::string text;
  try {
    if (auto shell = shells->CreateShell()) text = shell->RegRead(std::string(path));
  } catch (const std::exception&) {
    text.clear();
  }
  return !text.empty();
}

}  // namespace

bool IsIEButtonInstalled(IShellFactory* shells) {
  return ProbeValue(shells, kIEButtonProbe);
}

bool IsIEContextMenuInstalled(IShellFactory* shells) {
  return ProbeValue(shells, kIEContextMenuProbe);
}

}  // namespace velora::platform
