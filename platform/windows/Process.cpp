#include "platform/windows/Process.h"

#include <windows.h>

#include "platform/windows/Win32.h"

namespace velora::platform::win {

std::wstring QuoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < argument.size() && argument[i] == L'\\') {
      ++backslashes;
      ++i;
    }
    if (i == argument.size()) {
      // Before the closing quote every backslash is doubled.
      out.append(backslashes * 2, L'\\');
      break;
    }
    if (argument[i] == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    out += argument[i];
  }
  out += L'"';
  return out;
}

std::wstring CommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  // The program name is read up to the next quote, without escapes.
  std::wstring line = L"\"" + program + L"\"";
  for (const auto& argument : arguments) line += L" " + QuoteArgument(argument);
  return line;
}

std::uint32_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                           int showCommand, std::string& error) {
  const std::wstring path = Wide(program);
  std::vector<std::wstring> wide;
  wide.reserve(arguments.size());
  for (const auto& a : arguments) wide.push_back(Wide(a));
  std::wstring line = CommandLine(path, wide);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showCommand);
  PROCESS_INFORMATION process{};
  // The application name is given, so the program is never searched for
  // along a path cut at a blank.
  if (!::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    error = ErrorText(::GetLastError());
    return 0;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return process.dwProcessId;
}

}  // namespace velora::platform::win
