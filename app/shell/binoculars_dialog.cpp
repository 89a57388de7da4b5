// binoculars_dialog.cpp: "BinocsDlg" ("Favorite Binoculars"), the user's binoculars in
// user/instr.bin. Edits are written as the user moves between records and on OK; Cancel puts
// back the undo copy taken at opening.
#include <windows.h>

#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/record_lists.h"
#include "shell/shell_seams.h"

namespace {

// kDelete also goes to SubclassRecordList along with the list.
constexpr int kList = 6057, kNew = 6052, kDelete = 6051, kName = 6056, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 16018, kListHelp = 6050;

// row is a list row, and s->rows maps it to a record index in the store. A row out of range or a
// failed read leaves no record current (-1) and the fields disabled.
void ShowRow(HWND dialog, InstrumentDialogState* s, int row) {
  if (row < 0 || row >= s->rowCount || !ReadInstrument(s->store, &s->record, s->rows[row])) {
    s->current = -1;
    EnableBinocularControls(dialog, 0);
    return;
  }
  SanitiseInstrument(&s->record);
  // current holds the record index, not the list row.
  s->current = s->rows[row];
  EnableBinocularControls(dialog, 1);
  ShowBinocularFields(dialog, s, 0);
}

// Refills the list with binoculars only, asking for row, then shows whichever row the list
// actually selected.
void Refill(HWND dialog, InstrumentDialogState* s, int row) {
  FillInstrumentList(GetDlgItem(dialog, kList), s, kInstrumentBinoculars, row);
  ShowRow(dialog, s, (int)SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0));
}

void OnInit(HWND dialog, InstrumentDialogState* s) {
  // The state pointer is stored first, so the messages that setup sends can find it.
  SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
  s->dialog = dialog;
  SendDlgItemMessageA(dialog, kName, EM_LIMITTEXT, kMaxEditedNameLength, 0);
  // When the store cannot be opened, the dialog closes itself through a posted WM_CLOSE that
  // arrives after initialization.
  if (!OpenListDialogStore(s)) {
    EnableBinocularControls(dialog, 0);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    return;
  }
  SubclassRecordList(GetDlgItem(dialog, kList), kDelete, 1);
  Refill(dialog, s, 0);
}

void OnNew(HWND dialog, InstrumentDialogState* s) {
  // Edits to the shown record are written first, because the record buffer is reused for the new
  // binoculars.
  WriteBackCurrent(s);
  if (RefuseUnlinkableInstrument(dialog, s->store)) return;
  s->eyepieceSlot = -1;
  // The new binoculars keep the other fields of the record shown before.
  SetInstrumentName(&s->record, "New Binocs");
  s->record.finder = 1;
  s->record.kind = kInstrumentBinoculars;
  TelescopeOptics t;
  UnpackTelescopeOptics(&s->record.main, &t);
  // Sets 7 power and a 50 aperture; 0.0 makes the field follow from the magnification.
  InitBinocular(&t, "Binoculars", 7.0, 50.0, 0.0);
  PackTelescopeOptics(&t, &s->record.main);
  EyepieceCount(&s->record.main) = 0;
  // count only grows when the append succeeds.
  if (AppendInstrument(s->store, &s->record)) ++s->count;
  Refill(dialog, s, s->count);
}

void OnDelete(HWND dialog, InstrumentDialogState* s) {
  const int row = DeleteCurrentInstrument(dialog, s, kList);
  if (row >= 0) Refill(dialog, s, row);
}

void OnOk(HWND dialog, InstrumentDialogState* s) {
  WriteBackCurrent(s);
  // When UpdateChartTypesOnDone returns 0, the dialog stays open with its store.
  if (!UpdateChartTypesOnDone(dialog, s, kInstrumentBinoculars)) return;
  PlatformFileClose(s->store);
  s->store = nullptr;
  EndDialog(dialog, 1);
}

INT_PTR CALLBACK BinocularsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInit(dialog, reinterpret_cast<InstrumentDialogState*>(lParam));
    return TRUE;
  }
  auto* s = reinterpret_cast<InstrumentDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG has stored the state get default handling.
  if (!s) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case kList:
          if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return FALSE;
          // The shown record is written back before another is read into the same buffer; a double
          // click then also acts as OK.
          WriteBackCurrent(s);
          ShowRow(dialog, s, (int)SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0));
          if (code == LBN_DBLCLK) OnOk(dialog, s);
          return TRUE;
        case kNew:
          // New needs an open store.
          if (s->store) OnNew(dialog, s);
          return TRUE;
        case kDelete: OnDelete(dialog, s); return TRUE;
        case IDOK: OnOk(dialog, s); return TRUE;
        case IDCANCEL: CancelListDialog(dialog, s); return TRUE;
        case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
        // Field commands are passed on only while a record is shown.
        default: return s->current >= 0 && OnBinocularFieldCommand(dialog, s, 1, id, code) ? TRUE : FALSE;
      }
    }
  }
  // All other messages go to OnListDialogClosingMessage with the list and its help id.
  return OnListDialogClosingMessage(dialog, s, message, lParam, kList, kListHelp);
}

}  // namespace

void OpenBinocularsDialog(HWND owner, HINSTANCE instance) {
  RunListDialog(kBinocularHolder, owner, instance, "BinocsDlg", BinocularsDialogProc);
}
