// instrument_picker.cpp: "InstDlg" ("Select Instrument"): the naked eye or one of the user's
// instruments, whatever its kind, for the observing log.
#include <windows.h>

#include <new>

#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/shell_seams.h"

namespace {

// Control id of the instrument list box, handed to OnChooserCommand so that selection and
// double-click notifications from it reach ChooseRow.
constexpr int kList = 6046;
constexpr ULONG_PTR kHelpTopic = 19520;

// Row 0 is the naked eye, row r record r - 1.
void ChooseRow(InstrumentDialogState* s, int row) {
  // Row 0, a negative row (LB_GETCURSEL gives -1 with no selection) and a failed read all fall
  // through to the naked eye. For example, row 3 reads record 2 and sets current to 2. A current
  // of -1 means no stored record, which WriteBackCurrent skips.
  if (row > 0 && ReadInstrument(s->store, &s->record, row - 1)) {
    SanitiseInstrument(&s->record);
    s->current = row - 1;
    return;
  }
  // The record is zeroed first so that no field of a previously chosen instrument survives into
  // the naked-eye record.
  s->record = InstrumentRecord{};
  InitNakedEyeInstrument(&s->record);
  s->current = -1;
}

INT_PTR CALLBACK PickerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* s = reinterpret_cast<InstrumentDialogState*>(lParam);
    // Messages that arrive before WM_INITDIALOG find no pointer here and get FALSE from the check
    // below.
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
    s->dialog = dialog;
    s->store = OpenInstrumentStore(&s->count);
    // When opening fails, the store is created once and opened a second time.
    if (!s->store && CreateInstrumentStore()) s->store = OpenInstrumentStore(&s->count);
    if (!s->store) {
      // The posted IDCANCEL is handled by OnChooserCommand after initialisation returns and ends
      // the dialog with 0, so PickInstrument copies nothing.
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      return TRUE;
    }
    HWND list = GetDlgItem(dialog, kList);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "Naked Eye");
    auto* r = new (std::nothrow) InstrumentRecord;
    // The loop stops at the first failed read or failed allocation. List row r then stays record r
    // - 1 for every row added, and only "Naked Eye" shows when the allocation fails.
    for (int32_t i = 0; r && i < s->count && ReadInstrument(s->store, r, i); ++i) {
      char name[32];
      GetInstrumentName(r, name);
      SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name);
    }
    delete r;
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    ChooseRow(s, 0);
    return TRUE;
  }
  auto* s = reinterpret_cast<InstrumentDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!s) return FALSE;
  // The pointer is cleared after closing so that ReleaseInstrumentState does not close the store a
  // second time.
  if (message == WM_DESTROY && s->store) {
    PlatformFileClose(s->store);
    s->store = nullptr;
  }
  return message == WM_COMMAND ? OnChooserCommand(dialog, s, wParam, kList, kHelpTopic, ChooseRow) : FALSE;
}

}  // namespace

// Returns 1 and copies the record only when the dialog ends with 1 (OK or a double click). It
// returns 0 for Cancel, for a failed dialog (-1) and when the picker's holder is already claimed.
int PickInstrument(HWND owner, HINSTANCE instance, InstrumentRecord* out) {
  InstrumentDialogState* s = ClaimInstrumentState(kPickerHolder, instance);
  if (!s) return 0;
  const int result = (int)DialogBoxParamA(instance, "InstDlg", owner, PickerDialogProc, (LPARAM)s);
  if (result == 1) *out = s->record;
  ReleaseInstrumentState(kPickerHolder);
  return result == 1 ? 1 : 0;
}
