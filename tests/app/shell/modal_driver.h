// modal_driver.h: runs a modal dialog's entry point on a thread of its own, so that the test
// finds its windows and drives them with messages. Commands that open a nested modal dialog are
// posted, not sent, so that the test does not wait inside them.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "shell_harness.h"
#include "ui/window_classes.h"

namespace shelltest {

// The program's own control classes and the common controls the dialogs name.
inline void RegisterDialogClasses() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  RegisterHyperTextClass(GetModuleHandleA(nullptr));
  RegisterCShadeClass(GetModuleHandleA(nullptr));
  done = true;
}

// The shown dialog of this caption (other than `except`), waiting up to `ms` (30 s). Only this
// process's dialogs count: the test exes run side by side on one desktop, and another one's dialog
// of the same caption is not this test's to drive.
inline HWND WaitForDialog(const char* caption, HWND except = nullptr, DWORD ms = 30000) {
  // A loaded machine under Wine can take seconds to bring a dialog up: wait by the clock.
  for (const ULONGLONG end = GetTickCount64() + ms; GetTickCount64() < end;) {
    HWND w = nullptr;
    while ((w = FindWindowExA(nullptr, w, "#32770", caption)) != nullptr) {
      DWORD process = 0;
      GetWindowThreadProcessId(w, &process);
      if (w != except && process == GetCurrentProcessId() && IsWindowVisible(w)) return w;
    }
    Sleep(20);
  }
  return nullptr;
}

// Waits until the window is gone (up to 30 s).
inline bool WaitGone(HWND w) {
  for (const ULONGLONG end = GetTickCount64() + 30000; IsWindow(w) && GetTickCount64() < end;) Sleep(20);
  return !IsWindow(w);
}

class ModalRun {
 public:
  explicit ModalRun(std::function<int()> open) {
    RegisterDialogClasses();
    thread_ = std::thread([this, open] {
      threadId_ = GetCurrentThreadId();
      result_ = open();
      done_ = true;
    });
  }
  // A test that stopped early leaves its dialogs open: they are cancelled, innermost first.
  ~ModalRun() {
    if (!thread_.joinable()) return;
    for (int i = 0; i < 500 && !done_; ++i) {
      EnumThreadWindows(threadId_, CancelDialog, 0);
      Sleep(20);
    }
    thread_.join();
  }
  int Join() {
    thread_.join();
    return result_;
  }

 private:
  static BOOL CALLBACK CancelDialog(HWND w, LPARAM) {
    if (IsWindowEnabled(w)) PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
  }
  std::thread thread_;
  std::atomic<int> result_{-99};
  std::atomic<bool> done_{false};
  std::atomic<DWORD> threadId_{0};
};

// Saves the dialog as the screen shows it, after it has painted itself whole, as
// <test folder>\<name>.bmp.
inline void Screenshot(HWND dialog, const char* name) {
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(400);
  SaveScreenshot(dialog, (ExeFolder() + "\\" + name + ".bmp").c_str());
}

inline std::string Text(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}
inline void Command(HWND dialog, int id, int code = 0) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(dialog, id));
}
inline void PostCommand(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), (LPARAM)GetDlgItem(dialog, id));
}
// Selects a list-box row as a click does.
inline void SelectRow(HWND dialog, int id, int row) {
  SendDlgItemMessageA(dialog, id, LB_SETCURSEL, row, 0);
  Command(dialog, id, LBN_SELCHANGE);
}
// Chooses a drop-down entry as the user does.
inline void ChooseEntry(HWND dialog, int id, int row) {
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, row, 0);
  Command(dialog, id, CBN_SELCHANGE);
}
inline std::string ListText(HWND dialog, int id, int row) {
  char text[256] = "";
  SendDlgItemMessageA(dialog, id, LB_GETTEXT, row, (LPARAM)text);
  return text;
}
inline int ListCount(HWND dialog, int id) { return (int)SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0); }
inline int ListSelection(HWND dialog, int id) { return (int)SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0); }

}  // namespace shelltest
