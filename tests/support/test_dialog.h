// test_dialog.h (Win32 tests only): a modeless dialog from a template built in memory, for tests
// that need a real dialog without a resource: the test's procedure adds the controls it needs.
#pragma once
#include <windows.h>

#include <cstring>

namespace kvtest {

// A dialog with this style and size in dialog units, no controls, no owner. `proc` gets
// WM_INITDIALOG with `param`. The caller destroys it.
inline HWND CreateTestDialog(DLGPROC proc, LPARAM param, DWORD style, short width, short height) {
  // The template: the header, then empty menu, class and title arrays (DWORD-aligned as a whole).
  struct alignas(4) Template {
    DLGTEMPLATE header;
    WORD menu, windowClass, title;
  } t;
  std::memset(&t, 0, sizeof t);
  t.header.style = style;
  t.header.cx = width;
  t.header.cy = height;
  return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &t.header, nullptr, proc, param);
}

// A child control of `dialog` at (x, y, w, h) in client pixels.
inline HWND AddTestControl(HWND dialog, const char* windowClass, int id, int x, int y, int w, int h, DWORD style = 0) {
  return CreateWindowExA(0, windowClass, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog, (HMENU)(INT_PTR)id,
                         GetModuleHandleA(nullptr), nullptr);
}

// Handles every waiting message of this thread.
inline void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace kvtest
