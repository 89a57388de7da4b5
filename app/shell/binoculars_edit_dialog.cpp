// binoculars_edit_dialog.cpp: "BinocsEditDlg", the binoculars of one observing-log entry: the
// fields of "BinocsDlg" on the caller's record, without the store and the list.
#include <windows.h>

#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/shell_seams.h"

namespace {

constexpr int kName = 6056, kHelp = 9;
constexpr ULONG_PTR kEditHelpTopic = 18400;

INT_PTR CALLBACK BinocularsEditDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* s = reinterpret_cast<InstrumentDialogState*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
    s->dialog = dialog;
    SendDlgItemMessageA(dialog, kName, EM_LIMITTEXT, kMaxEditedNameLength, 0);
    ShowBinocularFields(dialog, s, 0);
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
        case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kEditHelpTopic); return TRUE;
        default: return OnBinocularFieldCommand(dialog, s, 0, id, code) ? TRUE : FALSE;
      }
    }
    case WM_HELP: ShowInstrumentContextHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam), 0, 0); return TRUE;
  }
  return FALSE;
}

}  // namespace

int EditBinoculars(HWND owner, HINSTANCE instance, InstrumentRecord* inout) {
  return RunRecordEditor(kBinocularHolder, owner, instance, "BinocsEditDlg", BinocularsEditDialogProc, inout);
}
