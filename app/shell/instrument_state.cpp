// instrument_state.cpp: the state blocks of the instrument dialogs, one per dialog family, and
// what the list dialogs and their editors do alike with the store, the list and the name.
#include <cstdio>
#include <cstring>
#include <new>

#include "astro/file_names.h"

#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/shell_seams.h"
#include "store/instruments.h"

namespace {
// One state block per dialog family, holders 0 to 2. A non-null slot means that family's dialog is
// open, so a second claim for it fails.
InstrumentDialogState* gHolders[3] = {};
constexpr int kHelpButton = 9;
}  // namespace

// Returns null for a holder outside 0..2, for a slot already taken, or when allocation fails. The
// fields set to -1 start out meaning "none".
InstrumentDialogState* ClaimInstrumentState(int holder, HINSTANCE instance) {
  if (holder < 0 || holder > 2 || gHolders[holder]) return nullptr;
  auto* s = new (std::nothrow) InstrumentDialogState{};
  if (!s) return nullptr;
  s->instance = instance;
  s->current = -1;
  s->eyepieceSlot = -1;
  s->poolRow = -1;
  gHolders[holder] = s;
  return s;
}

// Does nothing for an unclaimed slot. Otherwise it closes a store the dialog left open, frees the
// row map and the block, and empties the slot so it can be claimed again.
void ReleaseInstrumentState(int holder) {
  if (holder < 0 || holder > 2 || !gHolders[holder]) return;
  InstrumentDialogState* s = gHolders[holder];
  if (s->store) PlatformFileClose(s->store);
  delete[] s->rows;
  delete s;
  gHolders[holder] = nullptr;
}

InstrumentDialogState* TelescopeDialogState() { return gHolders[kTelescopeHolder]; }

// The backup is taken before the store is opened. undo keeps its result, so CancelListDialog
// restores only when a backup exists. Returns 1 when the store opened.
int OpenListDialogStore(InstrumentDialogState* s) {
  if (!PlatformFileExists(kInstrumentStorePath)) CreateInstrumentStore();
  s->undo = BackupInstrumentStore();
  s->store = OpenInstrumentStore(&s->count);
  return s->store != nullptr;
}

// rows maps each list row to its record index, counting only records of the given kind; unreadable
// records are skipped, not fatal. For example, with matches at records 1 and 3, rows is {1, 3} and
// rowCount is 2. select is clamped to the last row, so an empty list gets -1, which clears the
// selection.
void FillInstrumentList(HWND list, InstrumentDialogState* s, int kind, int select) {
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  delete[] s->rows;
  s->rows = new (std::nothrow) uint16_t[s->count + 1];
  s->rowCount = 0;
  auto* r = new (std::nothrow) InstrumentRecord;
  for (int32_t i = 0; s->rows && r && i < s->count; ++i) {
    if (!ReadInstrument(s->store, r, i) || r->kind != kind) continue;
    char name[32];
    GetInstrumentName(r, name);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name);
    s->rows[s->rowCount++] = (uint16_t)i;
  }
  delete r;
  if (select >= s->rowCount) select = s->rowCount - 1;
  SendMessageA(list, LB_SETCURSEL, select, 0);
}

// A current of -1 (naked eye or nothing chosen) writes nothing.
void WriteBackCurrent(InstrumentDialogState* s) {
  if (s->current >= 0) WriteInstrument(s->store, &s->record, s->current);
}

// Returns the list row that was selected when the record was deleted. It returns -1 with nothing
// changed when no record is current, no row is selected or the delete fails; on success count
// drops by one and current becomes -1.
int DeleteCurrentInstrument(HWND dialog, InstrumentDialogState* s, int listId) {
  const int row = (int)SendDlgItemMessageA(dialog, listId, LB_GETCURSEL, 0, 0);
  if (s->current < 0 || row < 0 || !DeleteInstrument(s->store, s->current)) return -1;
  --s->count;
  s->current = -1;
  return row;
}

// The store is closed before RestoreInstrumentStore runs. The dialog result is 0.
void CancelListDialog(HWND dialog, InstrumentDialogState* s) {
  if (s->store) PlatformFileClose(s->store);
  s->store = nullptr;
  if (s->undo) RestoreInstrumentStore();
  EndDialog(dialog, 0);
}

int ConfirmCloseWithoutSaving(HWND dialog) {
  return InstrumentMessage(dialog, "Are you sure you want to exit without saving changes?",
                           MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// When a list is given and FindEscapedFileChar returns 0 for the typed text, the edit is set back
// to the stored name with the caret at its end. updating is 1 only while SetDlgItemTextA raises
// its change notification, marking that change as the program's own.
void TakeTypedName(HWND dialog, InstrumentDialogState* s, int nameId, int listId) {
  char text[64] = "", substitute[2], name[32];
  GetDlgItemTextA(dialog, nameId, text, sizeof text);
  if (listId && FindEscapedFileChar(text, substitute) == 0) {
    GetInstrumentName(&s->record, name);
    s->updating = 1;
    SetDlgItemTextA(dialog, nameId, name);
    SendDlgItemMessageA(dialog, nameId, EM_SETSEL, strlen(name), strlen(name));
    s->updating = 0;
    return;
  }
  // Without a list the name is only stored. With a list, the selected row is replaced by the name
  // as the record now holds it; it is deleted, inserted at the same index and selected again.
  SetInstrumentName(&s->record, text);
  if (!listId) return;
  GetInstrumentName(&s->record, name);
  HWND list = GetDlgItem(dialog, listId);
  const int row = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (row < 0) return;
  SendMessageA(list, LB_DELETESTRING, row, 0);
  SendMessageA(list, LB_INSERTSTRING, row, (LPARAM)name);
  SendMessageA(list, LB_SETCURSEL, row, 0);
}

// format must take exactly one double; for example "%.1f" with 12.46 shows "12.5". The text is cut
// to 63 characters.
void SetNumberText(HWND dialog, int id, const char* format, double value) {
  char text[64];
  snprintf(text, sizeof text, format, value);
  SetDlgItemTextA(dialog, id, text);
}

// Nothing opens when the holder is taken. The state lives exactly as long as the modal dialog, and
// releasing it closes any store still open.
void RunListDialog(int holder, HWND owner, HINSTANCE instance, const char* name, DLGPROC proc) {
  InstrumentDialogState* s = ClaimInstrumentState(holder, instance);
  if (!s) return;
  DialogBoxParamA(instance, name, owner, proc, (LPARAM)s);
  ReleaseInstrumentState(holder);
}

// The editor works on a sanitised copy. *inout is overwritten only when the dialog ends with a
// positive result, which is returned; cancel, dialog failure and a taken holder give 0.
int RunRecordEditor(int holder, HWND owner, HINSTANCE instance, const char* name, DLGPROC proc,
                    InstrumentRecord* inout) {
  InstrumentDialogState* s = ClaimInstrumentState(holder, instance);
  if (!s) return 0;
  s->record = *inout;
  SanitiseInstrument(&s->record);
  const int result = (int)DialogBoxParamA(instance, name, owner, proc, (LPARAM)s);
  if (result > 0) *inout = s->record;
  ReleaseInstrumentState(holder);
  return result > 0 ? result : 0;
}

// On WM_CLOSE a "no" keeps the dialog open, and a "yes" discards the changes through
// CancelListDialog. Both return TRUE so default handling never runs. Other messages get FALSE for
// the caller to handle.
INT_PTR OnListDialogClosingMessage(HWND dialog, InstrumentDialogState* s, UINT message, LPARAM lParam, int listId,
                                   ULONG_PTR listHelp) {
  if (message == WM_CLOSE) {
    if (ConfirmCloseWithoutSaving(dialog)) CancelListDialog(dialog, s);
    return TRUE;
  }
  if (message == WM_HELP) {
    ShowInstrumentContextHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam), listId, listHelp);
    return TRUE;
  }
  return FALSE;
}

// A selection change or double click calls choose with the current row (-1 when none). A double
// click then ends the dialog with 1, so the row just chosen becomes the result.
INT_PTR OnChooserCommand(HWND dialog, InstrumentDialogState* s, WPARAM wParam, int listId, ULONG_PTR helpTopic,
                         void (*choose)(InstrumentDialogState* s, int row)) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == listId) {
    if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return FALSE;
    choose(s, (int)SendDlgItemMessageA(dialog, listId, LB_GETCURSEL, 0, 0));
    if (code == LBN_DBLCLK) EndDialog(dialog, 1);
    return TRUE;
  }
  switch (id) {
    case IDOK: EndDialog(dialog, 1); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case kHelpButton: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, helpTopic); return TRUE;
  }
  return FALSE;
}

// WM_CLOSE with askOnClose 0 returns FALSE, leaving the default dialog handling to act. Control
// commands other than OK, Cancel and Help go to form.fieldCommand.
INT_PTR RecordEditorMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, const RecordEditorForm& form) {
  if (message == WM_INITDIALOG) {
    auto* s = reinterpret_cast<InstrumentDialogState*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
    s->dialog = dialog;
    form.show(dialog, s);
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
        case kHelpButton: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, form.helpTopic); return TRUE;
        default: return form.fieldCommand(dialog, s, 0, id, code) ? TRUE : FALSE;
      }
    }
    case WM_CLOSE:
      if (!form.askOnClose) return FALSE;
      if (ConfirmCloseWithoutSaving(dialog)) EndDialog(dialog, 0);
      return TRUE;
    case WM_HELP: ShowInstrumentContextHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam), 0, 0); return TRUE;
  }
  return FALSE;
}
