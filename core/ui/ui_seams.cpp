// ui_seams.cpp: the real calls behind the common UI helpers' seams.
#include "ui/ui_seams.h"

namespace {

int RealMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}

PIDLIST_ABSOLUTE RealBrowseForFolder(BROWSEINFOA* info) { return SHBrowseForFolderA(info); }

BOOL RealTrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner) {
  return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

// Answers FALSE without opening anything; a program with a help file puts its own function in
// uiSeams.help.
BOOL NoHelp(HWND, UINT, ULONG_PTR) { return FALSE; }

void RealUniversalTime(SYSTEMTIME* out) { GetSystemTime(out); }

}  // namespace

UiSeams DefaultUiSeams() {
  return {RealMessageBox, RealBrowseForFolder, RealTrackPopupMenu, NoHelp, RealUniversalTime};
}

// Holds the real calls from static initialization on; a test overwrites single members to answer
// without windows.
UiSeams uiSeams = DefaultUiSeams();
