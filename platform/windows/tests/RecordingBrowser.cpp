// A stand-in browser for the tests: records the arguments it was started
// with in "<its own path>.log", one per line, and ends. The record is
// written under another name and then renamed, so a reader sees all or none.

#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  std::wstring self(MAX_PATH, L'\0');
  self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  std::string record;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, arg.c_str(), static_cast<int>(arg.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, arg.c_str(), static_cast<int>(arg.size()), utf8.data(), n, nullptr,
                          nullptr);
    record += utf8 + "\n";
  }
  const std::wstring log = self + L".log";
  const std::wstring partial = log + L".part";
  const HANDLE h = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  ::WriteFile(h, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  ::CloseHandle(h);
  return ::MoveFileExW(partial.c_str(), log.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
