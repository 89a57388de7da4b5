// ui_seams.h: the calls of the common UI helpers that show something to the user or wait for a
// choice (message boxes, the shell's folder browser and pop-up menus). A test replaces them to answer without
// a window; the program keeps the real calls.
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
};

extern UiSeams uiSeams;
// The real calls.
UiSeams DefaultUiSeams();
