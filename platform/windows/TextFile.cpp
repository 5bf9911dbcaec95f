// The locked, atomic rewrite on Windows: a LockFileEx lock on "NAME.lock"
// beside the file, the new text in a temporary file of the same folder,
// flushed with FlushFileBuffers, then ReplaceFileW (or MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH for a new file).
#include "platform/TextFile.h"

#include <windows.h>

#include <atomic>

#include "base/CodePage.h"
#include "base/Text.h"
#include "platform/windows/Win32.h"

namespace velora::platform::files {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { close(); }
  void close() {
    if (ok()) ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

enum class Read { Ok, Missing, Failed };

// Files written by the earlier program are in the ANSI code page; text that
// is not UTF-8 is taken as Windows-1252, the code page it was written in.
std::string FromLegacy(const std::string& bytes) {
  if (IsUtf8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) AppendUtf8(out, Cp1252Char(static_cast<unsigned char>(c)));
  return out;
}

Read ReadWhole(const std::wstring& path, std::string& out) {
  out.clear();
  // Shared for deleting too, so a reader never stands in the way of a
  // writer's replacement.
  Handle h(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr));
  if (!h.ok()) {
    const DWORD err = ::GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? Read::Missing : Read::Failed;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h.get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Read::Failed;
  }
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) {
      out.clear();
      return Read::Failed;
    }
    if (n == 0) break;
    out.append(buf, n);
  }
  out = FromLegacy(out);
  return Read::Ok;
}

bool WriteAll(HANDLE h, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
    DWORD n = 0;
    if (!::WriteFile(h, text.data() + done, chunk, &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

std::wstring FolderOf(const std::wstring& path) {
  const auto sep = path.find_last_of(L"\\/");
  return sep == std::wstring::npos ? std::wstring(L".") : path.substr(0, sep);
}

std::wstring NameOf(const std::wstring& path) {
  const auto sep = path.find_last_of(L"\\/");
  return sep == std::wstring::npos ? path : path.substr(sep + 1);
}

// The temporary files of writers that were killed mid-write: this file's
// naming, last written more than a minute ago (far longer than any write
// takes, so none has a live writer). Called under the lock.
void RemoveStaleTemporaries(const std::wstring& target) {
  const std::wstring folder = FolderOf(target);
  WIN32_FIND_DATAW found{};
  const HANDLE find = ::FindFirstFileW((folder + L"\\." + NameOf(target) + L".*.tmp").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  constexpr ULONGLONG kMinute = 60ULL * 10'000'000ULL;  // in 100 ns steps
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        ticks(now) > ticks(found.ftLastWriteTime) + kMinute) {
      ::DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    }
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
}

}  // namespace

bool ReadTextFile(const std::string& path, std::string& out) {
  return !path.empty() && ReadWhole(win::Wide(path), out) == Read::Ok;
}

Update UpdateTextFile(const std::string& path,
                      const std::function<std::optional<std::string>(const std::string& current)>& change) {
  if (path.empty()) return Update::Failed;
  const std::wstring target = win::Wide(path);
  // Removing from a file that is not there changes nothing, so nothing is
  // made for it, not even a lock file.
  if (::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES &&
      (::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND) && !change("")) {
    return Update::Unchanged;
  }

  // The file itself cannot carry the lock: it is replaced by every write.
  Handle lock(::CreateFileW((target + L".lock").c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr));
  if (!lock.ok()) return Update::Failed;
  OVERLAPPED whole{};
  if (!::LockFileEx(lock.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole))
    return Update::Failed;
  // Closing the handle releases the lock, on every way out.
  RemoveStaleTemporaries(target);

  std::string current;
  const Read read = ReadWhole(target, current);
  if (read == Read::Failed) return Update::Failed;  // never overwrite what we cannot read
  const bool exists = read == Read::Ok;
  if (exists && (::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY) != 0) return Update::Failed;

  const auto next = change(current);
  if (!next) return Update::Unchanged;

  static std::atomic<unsigned> counter{0};
  const std::wstring temporary = FolderOf(target) + L"\\." + NameOf(target) + L"." +
                                 std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(++counter) + L".tmp";
  {
    Handle out(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                             nullptr));
    if (!out.ok()) return Update::Failed;
    if (!WriteAll(out.get(), *next) || !::FlushFileBuffers(out.get())) {
      out.close();
      ::DeleteFileW(temporary.c_str());
      return Update::Failed;  // a full disk: the file stays as it was
    }
  }
  bool replaced = false;
  if (exists) {
    replaced = ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                              nullptr, nullptr) != 0;
  }
  if (!replaced) {
    replaced = ::MoveFileExW(temporary.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  if (!replaced) {
    ::DeleteFileW(temporary.c_str());
    return Update::Failed;
  }
  return Update::Written;
}

}  // namespace velora::platform::files
