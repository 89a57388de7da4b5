// telescope_edit_dialog.cpp: "ScopeEditDlg", the telescope of one observing-log entry: the fields
// of "ScopeDlg" on the caller's record, without the store, the list and the result statics.
#include <windows.h>

#include "shell/instrument_dialogs.h"

namespace {

void ShowAll(HWND dialog, InstrumentDialogState* s) {
  InitTelescopeControls(dialog);
  ShowTelescopeFields(dialog, s, 0, 0);
  FillScopeEyepieceCombo(dialog, s, 0, 1);
  ShowFinderFields(dialog, s);
}

const RecordEditorForm kForm = {18390, ShowAll, OnTelescopeFieldCommand, 1};

INT_PTR CALLBACK TelescopeEditDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RecordEditorMessage(dialog, message, wParam, lParam, kForm);
}

}  // namespace

int EditTelescope(HWND owner, HINSTANCE instance, InstrumentRecord* inout) {
  return RunRecordEditor(kTelescopeHolder, owner, instance, "ScopeEditDlg", TelescopeEditDialogProc, inout);
}
