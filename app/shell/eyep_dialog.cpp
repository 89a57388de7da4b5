// eyep_dialog.cpp: "EyepDlg" ("Select Eyepieces To Use With Telescope"): the user's eyepiece
// pool beside the eyepieces assigned to the telescope being edited, each with its Barlow
// multiplier and mirror-diagonal flag, and the telescope's default eyepiece. The pool is changed
// at once; Cancel puts back the copy taken at opening.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "astro/angle_text.h"
#include "astro/string_helpers.h"
#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/record_lists.h"
#include "shell/shell_seams.h"

namespace {

// Control ids of EyepDlg. kMove is the up-down control that reorders the assigned list, and kHelp
// is the Help button.
enum : int {
  kNewEyepiece = 6080,
  kAssign = 6085,
  kEditEyepiece = 6086,
  kBarlow = 6088,
  kMirrorDiagonal = 6089,
  kAssigned = 6090,
  kDeleteFromPool = 6091,
  kPool = 6092,
  kDefault = 6093,
  kMove = 6095,
  kUnassign = 6087,
  kHelp = 9,
};
constexpr ULONG_PTR kHelpTopic = 16017;

// Per-dialog state. s is the caller's shared instrument state and a is the assignment list that is
// edited and returned on OK. undo is nonzero when the pool backup succeeded. updating is raised
// while ShowOptions fills controls, so the Barlow edit's EN_CHANGE is not taken as user input.
struct EyepieceDialogWork {
  InstrumentDialogState* s;
  EyepieceAssignments a;
  int32_t undo;
  int32_t updating;
};

// Null until WM_INITDIALOG stores the work pointer; the procedure ignores other messages until
// then.
EyepieceDialogWork* Work(HWND dialog) {
  return reinterpret_cast<EyepieceDialogWork*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

int Selected(HWND dialog, int id) { return (int)SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0); }

// The row text of entry i from the pool; empty when the eyepiece has left it.
void EntryText(const EyepieceDialogWork* w, int i, char* out, size_t size) {
  char name[kEyepiecePoolNameSize] = "";
  // An entry's id carries the mirror-diagonal flag in kMirrorDiagonalBit, so the flag is masked
  // off before the eyepiece is looked up in the pool.
  if (!FindEyepieceById(w->a.ids[i] & ~kMirrorDiagonalBit, name, nullptr, nullptr)) {
    out[0] = 0;
    return;
  }
  TrimTrailingBlanks(name);
  FormatEyepieceEntry(out, size, name, w->a.multipliers[i], (w->a.ids[i] & kMirrorDiagonalBit) != 0);
}

// A list box cannot change an item's text, so the row is deleted, reinserted at the same index and
// reselected.
void RefreshRow(HWND dialog, const EyepieceDialogWork* w, int row) {
  char text[64];
  EntryText(w, row, text, sizeof text);
  HWND list = GetDlgItem(dialog, kAssigned);
  SendMessageA(list, LB_DELETESTRING, row, 0);
  SendMessageA(list, LB_INSERTSTRING, row, (LPARAM)text);
  SendMessageA(list, LB_SETCURSEL, row, 0);
}

// One row per entry, so that rows and entries stay aligned even for an eyepiece that left the
// pool (its row is blank).
void RebuildAssignedList(HWND dialog, const EyepieceDialogWork* w) {
  HWND list = GetDlgItem(dialog, kAssigned);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < w->a.count; ++i) {
    char text[64];
    EntryText(w, i, text, sizeof text);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text);
  }
}

// Copies the selected entry's multiplier (2 shows as "2.00"), diagonal flag and default state into
// the controls, then redraws its row.
void ShowOptions(HWND dialog, EyepieceDialogWork* w) {
  const int row = Selected(dialog, kAssigned);
  if (row < 0 || row >= w->a.count) return;
  w->updating = 1;
  char text[32];
  snprintf(text, sizeof text, "%.2lf", (double)w->a.multipliers[row]);
  SetDlgItemTextA(dialog, kBarlow, text);
  CheckDlgButton(dialog, kMirrorDiagonal, (w->a.ids[row] & kMirrorDiagonalBit) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kDefault, row == w->a.defaultEntry ? BST_CHECKED : BST_UNCHECKED);
  w->updating = 0;
  RefreshRow(dialog, w, row);
}

// Shifts later entries down one place and keeps defaultEntry on the same eyepiece. With default 3,
// removing row 1 makes it 2, while removing row 3 itself resets it to 0. The selection then
// returns to the first row.
void RemoveEntry(HWND dialog, EyepieceDialogWork* w, int row) {
  if (row < 0 || row >= w->a.count) return;
  for (int i = row; i + 1 < w->a.count; ++i) {
    w->a.ids[i] = w->a.ids[i + 1];
    w->a.multipliers[i] = w->a.multipliers[i + 1];
  }
  --w->a.count;
  if (w->a.defaultEntry == row)
    w->a.defaultEntry = 0;
  else if (w->a.defaultEntry > row)
    --w->a.defaultEntry;
  RebuildAssignedList(dialog, w);
  SendDlgItemMessageA(dialog, kAssigned, LB_SETCURSEL, 0, 0);
  ShowOptions(dialog, w);
}

// Swaps the selected entry with its neighbour; a positive delta moves it to row + 1. The default
// follows its eyepiece: if row 2 is the default, delta +1 makes row 3 the default. Nothing happens
// at either end of the list.
void OnMove(HWND dialog, EyepieceDialogWork* w, int delta) {
  const int row = Selected(dialog, kAssigned);
  const int to = delta > 0 ? row + 1 : row - 1;
  if (row < 0 || delta == 0 || to < 0 || to >= w->a.count) return;
  std::swap(w->a.ids[row], w->a.ids[to]);
  std::swap(w->a.multipliers[row], w->a.multipliers[to]);
  if (w->a.defaultEntry == row)
    w->a.defaultEntry = to;
  else if (w->a.defaultEntry == to)
    w->a.defaultEntry = row;
  RefreshRow(dialog, w, row);
  RefreshRow(dialog, w, to);
  ShowOptions(dialog, w);
}

void OnAssign(HWND dialog, EyepieceDialogWork* w) {
  const int row = Selected(dialog, kPool);
  if (row < 0) return;
  // The pool row is remembered even when the list is full, so Edit acts on the row just chosen.
  w->s->poolRow = row;
  if (w->a.count >= kMaxAssignedEyepieces) {
    InstrumentMessage(dialog, "A maximum of 70 eyepieces can be assigned to a telescope", MB_OK | MB_ICONWARNING);
    return;
  }
  // An id of 0 means the pool row could not be read, so nothing is added.
  const uint16_t id = ReadEyepiece(row, nullptr, nullptr, nullptr);
  if (!id) return;
  // The new entry goes at the end with multiplier 1.0, matching the row appended to the list box.
  w->a.ids[w->a.count] = id;
  w->a.multipliers[w->a.count] = 1.0f;
  ++w->a.count;
  char text[64];
  EntryText(w, w->a.count - 1, text, sizeof text);
  SendDlgItemMessageA(dialog, kAssigned, LB_ADDSTRING, 0, (LPARAM)text);
  SendDlgItemMessageA(dialog, kAssigned, LB_SETCURSEL, w->a.count - 1, 0);
  ShowOptions(dialog, w);
}

void SelectPoolRow(HWND dialog, InstrumentDialogState* s, int row) {
  s->poolRow = row;
  SendDlgItemMessageA(dialog, kPool, LB_SETCURSEL, row, 0);
}

// Appends a placeholder eyepiece to the pool and edits it at index count, the old pool size. If
// the edit is cancelled, the placeholder is deleted and the previous pool selection returns. A
// negative count means the pool size could not be read.
void OnNewEyepiece(HWND dialog, EyepieceDialogWork* w) {
  InstrumentDialogState* s = w->s;
  const int previous = s->poolRow;
  const int32_t count = EyepiecePoolCount();
  if (count < 0 || !AppendEyepiece("New Eyepiece", 25.0, 40.0)) return;
  s->poolRow = count;
  if (RunEyepieceEditDialog(dialog, s)) {
    char name[kEyepiecePoolNameSize] = "";
    ReadEyepiece(count, name, nullptr, nullptr);
    SendDlgItemMessageA(dialog, kPool, LB_ADDSTRING, 0, (LPARAM)name);
  } else {
    DeleteEyepiece(count);
    FillEyepiecePoolList(dialog, s);
    // FillEyepiecePoolList reset poolRow to -1, so the saved row is put back here.
    s->poolRow = previous;
  }
  SelectPoolRow(dialog, s, s->poolRow);
}

void OnEditEyepiece(HWND dialog, EyepieceDialogWork* w) {
  InstrumentDialogState* s = w->s;
  const int row = s->poolRow;
  if (row < 0 || !RunEyepieceEditDialog(dialog, s)) return;
  // Refilling clears poolRow, so the edited row is selected again afterwards.
  FillEyepiecePoolList(dialog, s);
  SelectPoolRow(dialog, s, row);
  RebuildAssignedList(dialog, w);  // a renamed eyepiece shows its new name
}

void OnDeleteFromPool(HWND dialog, EyepieceDialogWork* w) {
  const int row = Selected(dialog, kPool);
  char name[kEyepiecePoolNameSize];
  const uint16_t id = row >= 0 ? ReadEyepiece(row, name, nullptr, nullptr) : 0;
  if (!id) return;
  TrimTrailingBlanks(name);
  char question[80];
  snprintf(question, sizeof question, "Delete %s from pool?", name);
  if (InstrumentMessage(dialog, question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Only the first assigned entry using this eyepiece, with or without the diagonal flag, is
  // unassigned before the pool row is deleted.
  for (int i = 0; i < w->a.count; ++i)
    if ((w->a.ids[i] & ~kMirrorDiagonalBit) == id) {
      RemoveEntry(dialog, w, i);
      break;
    }
  if (!DeleteEyepiece(row)) return;
  const int32_t count = FillEyepiecePoolList(dialog, w->s);
  // The selection stays on the same row or moves to the new last row; deleting row 4 of 5 selects
  // row 3.
  SelectPoolRow(dialog, w->s, row < count ? row : count - 1);
}

void OnInit(HWND dialog, EyepieceDialogWork* w) {
  SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)w);
  SubclassRecordList(GetDlgItem(dialog, kPool), kDeleteFromPool, 1);
  FillEyepiecePoolList(dialog, w->s);
  // The pool is backed up after it is listed. Cancel restores it only when this backup succeeded.
  w->undo = BackupEyepieceStore();
  const InstrumentRecord& r = w->s->record;
  // A stored 255 falls back to entry 0.
  w->a.defaultEntry = r.preferredEyepiece == 255 ? 0 : r.preferredEyepiece;
  const int slots = (uint8_t)r.main.name[kTelescopeNameSize - 1];  // the slot count
  HWND list = GetDlgItem(dialog, kAssigned);
  // Rows come from the names stored in the telescope record, not from the pool, and at most
  // kMaxAssignedEyepieces slots are read.
  for (int i = 0; i < slots && w->a.count < kMaxAssignedEyepieces; ++i) {
    const StoredEyepiece& e = r.main.eyepieces[i];
    // The stored kind keeps its low 15 bits, and a nonzero stored id becomes the entry's
    // mirror-diagonal bit.
    w->a.ids[w->a.count] = (uint16_t)((e.kind & 0x7FFF) | (e.id ? kMirrorDiagonalBit : 0));
    w->a.multipliers[w->a.count] = (float)e.multiplier;
    ++w->a.count;
    char name[kEyepieceNameSize], text[64];
    CopyFixedField(name, e.name, kEyepieceNameSize - 1);
    FormatEyepieceEntry(text, sizeof text, name, e.multiplier, e.id);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text);
  }
  SetFocus(GetDlgItem(dialog, IDOK));
}

INT_PTR CALLBACK EyepieceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInit(dialog, reinterpret_cast<EyepieceDialogWork*>(lParam));
    // Returning FALSE stops the dialog manager from moving the focus that OnInit set on OK.
    return FALSE;  // the focus is on OK
  }
  EyepieceDialogWork* w = Work(dialog);
  if (!w) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      // The assigned selection is read once here for all the option controls below.
      const int row = Selected(dialog, kAssigned);
      switch (id) {
        case kPool:
          if (code == LBN_SELCHANGE) w->s->poolRow = Selected(dialog, kPool);
          if (code == LBN_DBLCLK) OnAssign(dialog, w);
          return TRUE;
        case kNewEyepiece: OnNewEyepiece(dialog, w); return TRUE;
        case kEditEyepiece: OnEditEyepiece(dialog, w); return TRUE;
        case kDeleteFromPool: OnDeleteFromPool(dialog, w); return TRUE;
        case kAssign: OnAssign(dialog, w); return TRUE;
        case kAssigned:
          if (code == LBN_SELCHANGE || code == LBN_DBLCLK) ShowOptions(dialog, w);
          return TRUE;
        case kBarlow: {
          if (code != EN_CHANGE || w->updating || row < 0 || row >= w->a.count) return TRUE;
          char text[64] = "";
          GetDlgItemTextA(dialog, kBarlow, text, sizeof text);
          // Text that does not parse, or is not positive, is ignored, so the entry keeps its last
          // multiplier while the user is still typing.
          const double v = ParseSexagesimal(text);
          if (v == kNoAngleValue || !(v > 0)) return TRUE;
          w->a.multipliers[row] = (float)v;
          RefreshRow(dialog, w, row);
          return TRUE;
        }
        case kMirrorDiagonal:
          if (row < 0 || row >= w->a.count) return TRUE;
          if (IsDlgButtonChecked(dialog, kMirrorDiagonal) == BST_CHECKED)
            w->a.ids[row] |= kMirrorDiagonalBit;
          else
            w->a.ids[row] &= ~kMirrorDiagonalBit;
          RefreshRow(dialog, w, row);
          return TRUE;
        case kDefault:
          if (row < 0 || row >= w->a.count) return TRUE;
          // Unchecking Default does not clear it; the default goes back to entry 0.
          w->a.defaultEntry = IsDlgButtonChecked(dialog, kDefault) == BST_CHECKED ? row : 0;
          return TRUE;
        case kUnassign: RemoveEntry(dialog, w, row); return TRUE;
        case IDOK: EndDialog(dialog, 1); return TRUE;
        case IDCANCEL:
          // Restores only the pool. The edited assignments are dropped because RunEyepieceDialog
          // copies them out only on result 1.
          if (w->undo) RestoreEyepieceStore();
          EndDialog(dialog, 0);
          return TRUE;
        case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom != kMove || header->code != UDN_DELTAPOS) return FALSE;
      OnMove(dialog, w, reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
      // A nonzero result stops the up-down control from changing its own position.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
      return TRUE;
    }
    case WM_HELP: ShowInstrumentContextHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam), 0, 0); return TRUE;
  }
  return FALSE;
}

}  // namespace

// Clears poolRow and lists the pool, stopping at the first row that cannot be read. The return
// value is the pool count, not the number of rows added.
int32_t FillEyepiecePoolList(HWND dialog, InstrumentDialogState* s) {
  HWND list = GetDlgItem(dialog, kPool);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  s->poolRow = -1;
  const int32_t count = EyepiecePoolCount();
  for (int32_t i = 0; i < count; ++i) {
    char name[kEyepiecePoolNameSize];
    if (!ReadEyepiece(i, name, nullptr, nullptr)) break;
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name);
  }
  return count;
}

int RunEyepieceDialog(HWND owner, InstrumentDialogState* s, EyepieceAssignments* out) {
  // Value-initialised, so count, defaultEntry, undo and updating start at 0 before OnInit fills
  // them.
  auto* w = new (std::nothrow) EyepieceDialogWork{};
  if (!w) return 0;
  w->s = s;
  const int result = (int)DialogBoxParamA(s->instance, "EyepDlg", owner, EyepieceDialogProc, (LPARAM)w);
  if (result == 1) *out = w->a;
  delete w;
  return result == 1;
}
