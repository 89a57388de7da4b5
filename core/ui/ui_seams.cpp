// ui_seams.cpp: the real calls behind the common UI helpers' seams.
#include "ui/ui_seams.h"

namespace {

int RealMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}

PIDLIST_ABSOLUTE RealBrowseForFolder(BROWSEINFOA* info) { return SHBrowseForFolderA(info); }

}  // namespace

UiSeams DefaultUiSeams() { return {RealMessageBox, RealBrowseForFolder}; }

UiSeams uiSeams = DefaultUiSeams();
