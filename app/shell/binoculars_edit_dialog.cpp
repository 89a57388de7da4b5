// binoculars_edit_dialog.cpp: "BinocsEditDlg", the binoculars of one observing-log entry: the
// fields of "BinocsDlg" on the caller's record, without the store and the list.
#include <windows.h>

#include "shell/instrument_dialogs.h"

namespace {

constexpr int kName = 6056;

void ShowAll(HWND dialog, InstrumentDialogState* s) {
  SendDlgItemMessageA(dialog, kName, EM_LIMITTEXT, kMaxEditedNameLength, 0);
  ShowBinocularFields(dialog, s, 0);
}

// Closing the window acts as Cancel.
const RecordEditorForm kForm = {18400, ShowAll, OnBinocularFieldCommand, 0};

INT_PTR CALLBACK BinocularsEditDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RecordEditorMessage(dialog, message, wParam, lParam, kForm);
}

}  // namespace

int EditBinoculars(HWND owner, HINSTANCE instance, InstrumentRecord* inout) {
  return RunRecordEditor(kBinocularHolder, owner, instance, "BinocsEditDlg", BinocularsEditDialogProc, inout);
}
