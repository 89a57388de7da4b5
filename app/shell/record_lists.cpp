// record_lists.cpp: the name lists of the favourites dialogs.
#include "shell/record_lists.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR kRecordListSubclass = 0x524C;  // "RL"
constexpr int kLongestName = 64;                  // observer names; site names are shorter

// dwRefData: the Delete command in the low word, bit 16 set when Escape cancels.
LRESULT CALLBACK RecordListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  if (message == WM_KEYDOWN && wParam == VK_DELETE) {
    SendMessageA(GetParent(list), WM_COMMAND, LOWORD(data), 0);
    return 0;
  }
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE && (data & 0x10000)) {
    SendMessageA(GetParent(list), WM_COMMAND, IDCANCEL, 0);
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(list, RecordListProc, kRecordListSubclass);
  return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace

void FillRecordNameList(HWND list, FILE* store, int32_t count, int (*readNext)(FILE*, char*, size_t),
                        int32_t selection) {
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  char name[kLongestName];
  for (int32_t i = 0; store && i < count && readNext(store, name, sizeof name); ++i)
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name);
  SendMessageA(list, LB_SETCURSEL, selection, 0);
}

void SubclassRecordList(HWND list, int deleteCommand, int escapeCancels) {
  const DWORD_PTR data = (DWORD_PTR)(WORD)deleteCommand | (escapeCancels ? 0x10000 : 0);
  SetWindowSubclass(list, RecordListProc, kRecordListSubclass, data);
}
