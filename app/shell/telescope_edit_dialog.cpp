// telescope_edit_dialog.cpp: "ScopeEditDlg", the telescope of one observing-log entry: the fields
// of "ScopeDlg" on the caller's record, without the store, the list and the result statics.
#include <windows.h>

#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/shell_seams.h"

namespace {

constexpr int kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 18390;

INT_PTR CALLBACK TelescopeEditDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* s = reinterpret_cast<InstrumentDialogState*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
    s->dialog = dialog;
    InitTelescopeControls(dialog);
    ShowTelescopeFields(dialog, s, 0, 0);
    FillScopeEyepieceCombo(dialog, s, 0, 1);
    ShowFinderFields(dialog, s);
    return TRUE;
  }
  auto* s = reinterpret_cast<InstrumentDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!s) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case IDOK: EndDialog(dialog, 1); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
        default: return OnTelescopeFieldCommand(dialog, s, 0, id, code) ? TRUE : FALSE;
      }
    }
    case WM_CLOSE:
      if (ConfirmCloseWithoutSaving(dialog)) EndDialog(dialog, 0);
      return TRUE;
    case WM_HELP: ShowInstrumentContextHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam), 0, 0); return TRUE;
  }
  return FALSE;
}

}  // namespace

int EditTelescope(HWND owner, HINSTANCE instance, InstrumentRecord* inout) {
  return RunRecordEditor(kTelescopeHolder, owner, instance, "ScopeEditDlg", TelescopeEditDialogProc, inout);
}
