// import_details_dialog.cpp: "ExDetailsDlg", the details of one file of the Import page.
#include <cstdio>
#include <cstring>

#include "shell/exchange_import.h"

namespace {

enum : int {
  kDescription = 4511,
  kTitle = 4512,
  kKind = 4513,
  kSize = 4514,
  kFileName = 4515,
  kStatus = 4516,
  kIncludes = 4517,
};

// Builds the Includes line from counts, in the order objects, logs, notes, links, images. Kind 1
// shows objects followed by every other non-zero count, so counts 12,0,3,0,2 give "12 objects, 3
// notes, 2 images". Kinds 2-4 and 6-8 show one count, and other kinds leave the line empty.
void Includes(const ImportFileEntry* e, char* out, size_t size) {
  out[0] = '\0';
  switch (e->kind) {
    case 1: {
      int n = std::snprintf(out, size, "%d objects", e->counts[0]);
      static const char* const kParts[4] = {", %d logs", ", %d notes", ", %d links", ", %d images"};
      for (int i = 1; i < 5; i++)
        if (e->counts[i] && n >= 0 && static_cast<size_t>(n) < size)
          n += std::snprintf(out + n, size - n, kParts[i - 1], e->counts[i]);
      break;
    }
    case 2: std::snprintf(out, size, "%d notes", e->counts[2]); break;
    case 3: std::snprintf(out, size, "%d links", e->counts[3]); break;
    case 4: std::snprintf(out, size, "%d images", e->counts[4]); break;
    case 6:
    case 7:
    case 8: std::snprintf(out, size, "%d logs", e->counts[1]); break;
    default: break;
  }
}

INT_PTR CALLBACK DetailsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // lParam is the caller's entry, which the modal run must not outlive.
      const auto* e = reinterpret_cast<const ImportFileEntry*>(lParam);
      char text[128];
      SetDlgItemTextA(dialog, kTitle, e->title);
      SetDlgItemTextA(dialog, kFileName, e->fileName);
      SetDlgItemTextA(dialog, kKind, e->kindName);
      FormatFileSize(text, sizeof text, e->size);
      SetDlgItemTextA(dialog, kSize, text);
      SetDlgItemTextA(dialog, kStatus, ImportStatusText(e->status));
      // Without a description the template's own text stays in that field.
      if (e->description) SetDlgItemTextA(dialog, kDescription, e->description);
      Includes(e, text, sizeof text);
      SetDlgItemTextA(dialog, kIncludes, text);
      return TRUE;
    }
    case WM_COMMAND:
      // Every command is claimed, but only Cancel closes the dialog.
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
      return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

void ShowImportDetails(HWND owner, const ImportFileEntry* entry) {
  // The dialog template is loaded from the module that owns the owner window.
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
  DialogBoxParamA(instance, "ExDetailsDlg", owner, DetailsProc, reinterpret_cast<LPARAM>(entry));
}
