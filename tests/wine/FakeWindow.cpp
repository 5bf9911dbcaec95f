// A stand-in for another program's main window: a visible top-level window
// of the class and title given, kept open until the program is ended (at
// most two minutes). It writes READYFILE once the window exists, so a test
// knows when to look for it.
//   velora_fake_window.exe CLASS TITLE READYFILE

#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = argv[1];
  if (::RegisterClassW(&wc) == 0) return 1;
  HWND window = ::CreateWindowExW(0, argv[1], argv[2], WS_OVERLAPPEDWINDOW, 0, 0, 300, 150, nullptr, nullptr,
                                  wc.hInstance, nullptr);
  if (window == nullptr) return 1;
  // Shown without taking the focus from the windows already open: only its
  // being there counts.
  ::ShowWindow(window, SW_SHOWNOACTIVATE);
  FILE* ready = ::_wfopen(argv[3], L"w");
  if (ready == nullptr) return 1;
  std::fclose(ready);
  ::SetTimer(nullptr, 0, 120 * 1000, nullptr);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER) break;
    ::DispatchMessageW(&message);
  }
  return 0;
}
