// The error every shell and file-system operation raises on failure. It
// carries a description and the component that raised it (the source), since
// the desktop-launcher message shows both.
#pragma once

#include <stdexcept>
#include <string>

namespace velora::platform {

// The sources the shell object's operations name in their errors, on every
// system alike.
inline constexpr const char* kRegReadSource = "WshShell.RegRead";
inline constexpr const char* kRegWriteSource = "WshShell.RegWrite";
inline constexpr const char* kRegDeleteSource = "WshShell.RegDelete";
inline constexpr const char* kShortcutSaveSource = "WshShortcut.Save";

class ShellError : public std::runtime_error {
 public:
  ShellError(std::string description, std::string source)
      : std::runtime_error(description), description_(std::move(description)), source_(std::move(source)) {}
  const std::string& Description() const { return description_; }
  const std::string& Source() const { return source_; }

 private:
  std::string description_;
  std::string source_;
};

}  // namespace velora::platform
