// import_web_dialog.cpp: "ImportWebDlg", adding or editing a web folder of the Import page.
#include <cstdio>
#include <cstring>

#include "shell/exchange_import.h"

namespace {

// Ids of the URL and name edits, and of the two buttons that paste the clipboard into each of
// them.
enum : int { kUrlEdit = 2469, kNameEdit = 2462, kPasteUrl = 2623, kPasteName = 2620 };

// Handed to the dialog as its creation parameter and kept in DWLP_USER. A negative index opens the
// dialog with empty edits; any other index names the folder whose URL and name are shown.
struct WebFolderEdit {
  ImportSettings* settings;
  int index;
};

// Clipboard text goes through a 256-byte copy, so at most 255 characters reach the edit. The
// clipboard is closed whether or not text was found.
void PasteInto(HWND dialog, int id) {
  if (!OpenClipboard(dialog)) return;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* text = static_cast<const char*>(GlobalLock(data))) {
      char copy[256];
      std::snprintf(copy, sizeof copy, "%s", text);
      SetDlgItemTextA(dialog, id, copy);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
}

INT_PTR CALLBACK WebFolderProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the pointer. After that, only the IDOK branch uses it.
  auto* e = reinterpret_cast<WebFolderEdit*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      e = reinterpret_cast<WebFolderEdit*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      // The limits of 254 and 44 characters fit the counts of 255 and 45 that are passed to
      // GetDlgItemTextA on OK, with room for the terminator.
      SendDlgItemMessageA(dialog, kUrlEdit, EM_LIMITTEXT, 254, 0);
      SendDlgItemMessageA(dialog, kNameEdit, EM_LIMITTEXT, 44, 0);
      if (e->index >= 0) {
        SetDlgItemTextA(dialog, kUrlEdit, e->settings->webFolderUrls[e->index]);
        SetDlgItemTextA(dialog, kNameEdit, e->settings->webFolderNames[e->index]);
      }
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kPasteUrl: PasteInto(dialog, kUrlEdit); return TRUE;
        case kPasteName: PasteInto(dialog, kNameEdit); return TRUE;
        case IDOK: {
          char url[256] = "", name[64] = "";
          GetDlgItemTextA(dialog, kUrlEdit, url, 255);
          GetDlgItemTextA(dialog, kNameEdit, name, 45);
          // When StoreWebFolder refuses the values, the dialog stays open so the user can correct
          // the fields.
          if (StoreWebFolder(e->settings, e->index, url, name)) EndDialog(dialog, 1);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

int EditWebFolder(HWND owner, ImportSettings* s, int index) {
  // An index past the stored folders returns 0 at once. 1 comes back only after OK has stored the
  // folder.
  if (index >= s->webFolderCount) return 0;
  WebFolderEdit edit = {s, index};
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
  return DialogBoxParamA(instance, "ImportWebDlg", owner, WebFolderProc, reinterpret_cast<LPARAM>(&edit)) == 1;
}
