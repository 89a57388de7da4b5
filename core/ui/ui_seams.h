// ui_seams.h: the calls of the common UI helpers that show something to the user or wait for a
// choice (message boxes, the shell's folder browser and pop-up menus), open the program's help, or
// read the PC clock. A test replaces them to answer without a window; the program keeps the real
// calls (the help of a program is its own: each program points `help` at its help file).
#pragma once
#include <windows.h>
#include <shlobj.h>

struct UiSeams {
  // MessageBoxA: returns the button pressed.
  int (*messageBox)(HWND owner, const char* text, const char* caption, UINT type);
  // SHBrowseForFolderA: the chosen folder's item list, or null when cancelled.
  PIDLIST_ABSOLUTE (*browseForFolder)(BROWSEINFOA* info);
  // TrackPopupMenu: runs the menu; the choice arrives at `owner` as WM_COMMAND.
  BOOL (*trackPopupMenu)(HMENU menu, UINT flags, int x, int y, HWND owner);
  // WinHelpA on the program's help file; the default, with no help file known, does nothing.
  BOOL (*help)(HWND owner, UINT command, ULONG_PTR data);
  // The PC clock, in UT (GetSystemTime).
  void (*universalTime)(SYSTEMTIME* out);
};

extern UiSeams uiSeams;
// The real calls.
UiSeams DefaultUiSeams();
