// edit_list_dialog.cpp: "EditListDlg", the title and description of an observing list or of a new
// list. An empty title is refused; a new list whose title exists replaces that list after the
// user agrees, and the old list goes only once the new one is made.
#include "tools/list_dialogs.h"

#include <cstring>
#include <new>

#include "shell/app_state.h"
#include "shell/shell_seams.h"
#include "store/observing_lists.h"

namespace {

constexpr ULONG_PTR kEditListHelpTopic = 18230;

// The list the dialog edits (-1: a new list).
int32_t g_editedList = -1;

void ShowListText(HWND dialog) {
  int32_t slots = 0;
  FILE* index = OpenListIndex(&slots);
  if (!index) return;
  char title[kListTitleSize] = "";
  if (RewindListIndex(index)) ReadListTitle(index, g_editedList, title, sizeof title);
  std::fclose(index);
  SetDlgItemTextA(dialog, kEditListTitle, title);
  char* description = nullptr;
  if (ReadListDescription(g_editedList, &description)) SetDlgItemTextA(dialog, kEditListDescription, description);
  delete[] description;
}

// OK: the result to end with, or -1 to keep the dialog open.
INT_PTR StoreList(HWND dialog) {
  char title[kListTitleEditMax + 1] = "";
  GetDlgItemTextA(dialog, kEditListTitle, title, sizeof title);
  if (!title[0]) {
    MessageBeep(MB_ICONEXCLAMATION);
    return -1;
  }
  INT_PTR result = 0;
  int32_t list = g_editedList;
  if (list < 0) {
    const int32_t existing = FindListByTitle(title, nullptr);
    if (existing >= 0 && shellSeams.messageBox(dialog,
                                               "An observing list with this title already exists.\r\nDo you wish "
                                               "to replace it?",
                                               "Kelvaron Message", MB_YESNO | MB_ICONQUESTION) != IDYES)
      return -1;
    list = CreateList(title, nullptr);
    if (list < 0) return 0;
    // The old list goes only now that its replacement exists. DeleteList frees the slot even when
    // the old file stays behind, so the new list is kept either way.
    if (existing >= 0) DeleteList(existing);
    result = list + 1;
  } else {
    result = RenameList(list, title);
  }
  if (result) {
    const int length = GetWindowTextLengthA(GetDlgItem(dialog, kEditListDescription));
    char* text = new (std::nothrow) char[length + 1];
    if (text) GetDlgItemTextA(dialog, kEditListDescription, text, length + 1);
    WriteListDescription(list, text ? text : "");
    delete[] text;
  }
  return result;
}

INT_PTR CALLBACK EditListDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(dialog, kEditListTitle, EM_LIMITTEXT, kListTitleEditMax, 0);
      if (g_editedList >= 0) ShowListText(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          const INT_PTR result = StoreList(dialog);
          if (result >= 0) EndDialog(dialog, result);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case 9: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kEditListHelpTopic); return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

INT_PTR ShowEditListDialog(HINSTANCE instance, HWND owner, int32_t list) {
  g_editedList = list;
  return DialogBoxParamA(instance, "EditListDlg", owner, EditListDlgProc, 0);
}
