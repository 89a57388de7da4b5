// export_info_dialog.cpp: the title and description of an exchange file, asked before every
// export.
#include <windows.h>

#include <cstring>
#include <new>

#include "shell/app_state.h"
#include "shell/export_pages.h"
#include "shell/shell_seams.h"

namespace {

// Size of the caller's title buffer. The edit is limited to 63 characters, so the text read back
// on OK always fits with its terminator.
constexpr int kTitleSize = 64;
constexpr int kHelpTopic = 18320;

// Points at the caller's buffers. On OK, title is filled in place and newDescription receives the
// heap copy of the typed description.
struct ExportInfo {
  char* title;
  const char* description;
  char** newDescription;
};

// Set while the modal dialog runs, so a second AskExportInfo returns 0 instead of opening another
// dialog.
bool g_open = false;

INT_PTR CALLBACK ExportInfoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* info = reinterpret_cast<ExportInfo*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      info = reinterpret_cast<ExportInfo*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SendDlgItemMessageA(dialog, kExportTitleId, EM_LIMITTEXT, kTitleSize - 1, 0);
      if (info->title[0]) SetDlgItemTextA(dialog, kExportTitleId, info->title);
      if (info->description && info->description[0]) SetDlgItemTextA(dialog, kExportDescriptionId, info->description);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          HWND edit = GetDlgItem(dialog, kExportDescriptionId);
          const int length = GetWindowTextLengthA(edit);
          // Holds the text, its terminator and one more zero byte. If the allocation fails, the
          // dialog simply stays open.
          char* text = new (std::nothrow) char[length + 2];
          if (!text) return TRUE;
          GetWindowTextA(edit, text, length + 1);
          text[length + 1] = '\0';
          // Only OK writes the title back, so Cancel leaves the caller's title unchanged.
          GetDlgItemTextA(dialog, kExportTitleId, info->title, kTitleSize);
          *info->newDescription = text;
          EndDialog(dialog, 1);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case 9: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

int AskExportInfo(HWND owner, HINSTANCE instance, char* title, const char* description, char** newDescription) {
  if (!title || !newDescription || g_open) return 0;
  ExportInfo info = {title, description, newDescription};
  g_open = true;
  const INT_PTR result =
      DialogBoxParamA(instance, "ExportInfoDlg", owner, ExportInfoProc, reinterpret_cast<LPARAM>(&info));
  g_open = false;
  // Only EndDialog with 1 (the OK path) counts. Cancel gives 0, and a failed dialog gives -1,
  // which also yields 0.
  return result == 1;
}
