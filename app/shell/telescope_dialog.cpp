// telescope_dialog.cpp: "ScopeDlg", the user's telescopes in user/instr.bin: choose one, add one
// (from the catalogue or by hand), delete, reorder, and edit its optics, eyepieces and finding
// devices. Edits are written as the user moves between telescopes and on "Done"; Cancel puts
// back the undo copy taken at opening.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/record_lists.h"
#include "shell/shell_seams.h"

namespace {

// Control ids of "ScopeDlg": the telescope list, the up-down reorder arrows, new, delete and help.
constexpr int kList = 6028, kMove = 6040, kNew = 6026, kDelete = 6025, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 16016, kListHelp = 4090;

// Lists only telescope records and selects the given row.
void FillScopeList(HWND dialog, InstrumentDialogState* s, int select) {
  FillInstrumentList(GetDlgItem(dialog, kList), s, kInstrumentTelescope, select);
}

// Makes the telescope of `row` current and shows it; with no telescope the inputs go grey.
void ShowRow(HWND dialog, InstrumentDialogState* s, int row) {
  // s->rows maps list rows to record indices in the store. A bad row or a failed read leaves no
  // current telescope: current and eyepieceSlot become -1 and the inputs are disabled, so the
  // dialog procedure ignores field commands.
  if (row < 0 || row >= s->rowCount || !ReadInstrument(s->store, &s->record, s->rows[row])) {
    s->current = -1;
    s->eyepieceSlot = -1;
    EnableTelescopeControls(dialog, 0);
    return;
  }
  SanitiseInstrument(&s->record);
  s->current = s->rows[row];
  EnableTelescopeControls(dialog, 1);
  ShowTelescopeFields(dialog, s, 1, 0);
  FillScopeEyepieceCombo(dialog, s, 1, 1);
  ShowFinderFields(dialog, s);
}

void OnInit(HWND dialog, InstrumentDialogState* s) {
  // The state pointer is kept in DWLP_USER so every later message finds it; messages before
  // WM_INITDIALOG see null and return FALSE.
  SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
  s->dialog = dialog;
  // When the store cannot be opened, the dialog closes itself through WM_CLOSE.
  if (!OpenListDialogStore(s)) {
    EnableTelescopeControls(dialog, 0);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    return;
  }
  InitTelescopeControls(dialog);
  SubclassRecordList(GetDlgItem(dialog, kList), kDelete, 1);
  FillScopeList(dialog, s, 0);
  ShowRow(dialog, s, 0);
}

void OnSelect(HWND dialog, InstrumentDialogState* s) {
  // The edits of the telescope being left are written back before the new row is read over the
  // record.
  WriteBackCurrent(s);
  ShowRow(dialog, s, (int)SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0));
}

// Moves the current telescope one place in the store and swaps the two list strings to match.
// Example: row 2 with a positive delta swaps with row 3 and selects it. Nothing happens at either
// end, with no selection or with no current telescope, and a failed store move leaves the list as
// it was.
void OnMove(HWND dialog, InstrumentDialogState* s, int delta) {
  const int row = (int)SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
  const int to = delta > 0 ? row + 1 : row - 1;
  if (row < 0 || delta == 0 || to < 0 || to >= s->rowCount || s->current < 0) return;
  WriteBackCurrent(s);
  if (!MoveInstrument(s->store, s->current, s->count, delta > 0 ? 1 : -1)) return;
  char moved[32], other[32];
  SendDlgItemMessageA(dialog, kList, LB_GETTEXT, row, (LPARAM)moved);
  SendDlgItemMessageA(dialog, kList, LB_GETTEXT, to, (LPARAM)other);
  HWND list = GetDlgItem(dialog, kList);
  SendMessageA(list, LB_DELETESTRING, row, 0);
  SendMessageA(list, LB_INSERTSTRING, row, (LPARAM)other);
  SendMessageA(list, LB_DELETESTRING, to, 0);
  SendMessageA(list, LB_INSERTSTRING, to, (LPARAM)moved);
  SendMessageA(list, LB_SETCURSEL, to, 0);
  s->current = s->rows[to];  // the record now lies there
}

void OnNew(HWND dialog, InstrumentDialogState* s) {
  WriteBackCurrent(s);
  if (RefuseUnlinkableInstrument(dialog, s->store) || !RunScopeSelectDialog(dialog, s)) return;
  s->eyepieceSlot = -1;
  // The count only grows when the append succeeds, yet the list is refilled and the last row shown
  // either way.
  if (AppendInstrument(s->store, &s->record)) ++s->count;
  FillScopeList(dialog, s, s->count);
  ShowRow(dialog, s, s->rowCount - 1);
}

void OnDelete(HWND dialog, InstrumentDialogState* s) {
  // A negative row means nothing was deleted. Afterwards the same row is shown, or the last one
  // when the deleted telescope was at the end.
  const int row = DeleteCurrentInstrument(dialog, s, kList);
  if (row < 0) return;
  FillScopeList(dialog, s, row);
  ShowRow(dialog, s, row < s->rowCount ? row : s->rowCount - 1);
}

void CloseStore(InstrumentDialogState* s) {
  if (s->store) PlatformFileClose(s->store);
  s->store = nullptr;
}

void OnDone(HWND dialog, InstrumentDialogState* s) {
  WriteBackCurrent(s);
  // Every telescope must have an eyepiece, and the chart-type update may also keep the dialog
  // open; the store is closed only once both checks pass.
  if (!AllTelescopesHaveEyepieces(s->store, s->count)) {
    InstrumentMessage(dialog,
                      "One or more of the telescopes has no eyepieces assigned to it.\r\n"
                      "Please assign at least one eyepiece to each telescope.",
                      MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (!UpdateChartTypesOnDone(dialog, s, kInstrumentTelescope)) return;
  CloseStore(s);
  EndDialog(dialog, 1);
}

INT_PTR CALLBACK TelescopeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInit(dialog, reinterpret_cast<InstrumentDialogState*>(lParam));
    return TRUE;
  }
  auto* s = reinterpret_cast<InstrumentDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!s) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case kList:
          if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return FALSE;
          OnSelect(dialog, s);
          // A double click first selects the row, which writes back the old telescope, and then
          // finishes as Done.
          if (code == LBN_DBLCLK) OnDone(dialog, s);
          return TRUE;
        case kNew: OnNew(dialog, s); return TRUE;
        case kDelete: OnDelete(dialog, s); return TRUE;
        case IDOK: OnDone(dialog, s); return TRUE;
        case IDCANCEL: CancelListDialog(dialog, s); return TRUE;
        case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
        // Field controls are handled only while a telescope is current.
        default: return s->current >= 0 && OnTelescopeFieldCommand(dialog, s, 1, id, code) ? TRUE : FALSE;
      }
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == kMove && header->code == UDN_DELTAPOS) {
        OnMove(dialog, s, reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
        // A nonzero result to UDN_DELTAPOS stops the control from changing its position, so every
        // click gives the same delta.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);  // the arrows hold no position of their own
        return TRUE;
      }
      return FALSE;
    }
  }
  // Remaining messages go to the shared list-dialog handler along with the list id and the list's
  // help topic.
  return OnListDialogClosingMessage(dialog, s, message, lParam, kList, kListHelp);
}

}  // namespace

void OpenTelescopeDialog(HWND owner, HINSTANCE instance) {
  RunListDialog(kTelescopeHolder, owner, instance, "ScopeDlg", TelescopeDialogProc);
}
