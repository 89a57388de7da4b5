// magnitude_limit_dialog.cpp: "ObsMagDlg", the magnitude limit of the list filters: a typed
// value, no limit, or the limit of one of the user's instruments. While it is open no list
// refresh starts, since the refresh reads the limit.
#include "tools/observing_lists_tab.h"

#include <cstdio>
#include <vector>

#include "astro/angle_text.h"
#include "shell/app_state.h"
#include "shell/shell_seams.h"
#include "store/instruments.h"

namespace {

// Control ids of the dialog resource: the source combo box, the value edit and the Help command.
constexpr int kSourceCombo = 105, kValueEdit = 106, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 16525;
// Combo item indices. Both branches of Open add the two fixed items first, so instrument item i
// sits at index kFirstInstrumentItem + i; for example, the third instrument read is item 4.
constexpr int kEnterValueItem = 0, kNoLimitItem = 1, kFirstInstrumentItem = 2;

// Lives on RunObsMagDialog's stack for the whole run and reaches the procedure through DWLP_USER.
// oldLimit and oldSource are what Cancel puts back, and record is scratch space that each read
// overwrites.
struct MagDialogState {
  FILE* store = nullptr;
  int32_t count = 0;
  std::vector<uint16_t> ids;  // id of each instrument item, in file order
  double oldLimit = 0.0;
  int32_t oldSource = 0;
  InstrumentRecord record;
};

// Writes the value with one decimal in a field of four characters, so 5.0 shows as " 5.0". Passing
// enable false keeps an instrument's limit visible but not editable.
void ShowValue(HWND dialog, double value, bool enable) {
  char text[32];
  std::snprintf(text, sizeof text, "%4.1lf", value);
  SetDlgItemTextA(dialog, kValueEdit, text);
  EnableWindow(GetDlgItem(dialog, kValueEdit), enable);
}

// Used when there is no number to show: for no limit, or for an instrument source before its limit
// is found.
void ClearValue(HWND dialog) {
  SetDlgItemTextA(dialog, kValueEdit, "");
  EnableWindow(GetDlgItem(dialog, kValueEdit), FALSE);
}

// The limit of instrument item i; false when it cannot be read.
bool InstrumentLimit(MagDialogState* s, size_t i, double* limit) {
  // A closed store or an index past the ids read gives false, so a combo index beyond the
  // instruments actually listed never reaches the lookup.
  if (!s->store || i >= s->ids.size() || !FindInstrumentById(s->store, &s->record, s->ids[i])) return false;
  *limit = InstrumentListLimit(&s->record, &appState->currentObserver, GetToolSite(0));
  return true;
}

void Open(HWND dialog, MagDialogState* s) {
  // Stops list refreshes from starting while the dialog is open; Close clears the flag again.
  listUploadActive = 1;
  HWND combo = GetDlgItem(dialog, kSourceCombo);
  // The store stays open until Close, because InstrumentLimit reads from it on every selection.
  s->store = OpenInstrumentStore(&s->count);
  if (s->store) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Enter Value -->"));
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("No Limit"));
    for (int32_t i = 0; i < s->count; i++) {
      // A failed read ends the list early, so ids may hold fewer entries than count. The ids and
      // the combo items stay in step either way.
      if (!ReadInstrument(s->store, &s->record, i)) break;
      // Terminates the name so that a name filling its whole field cannot run past it when it is
      // added.
      s->record.name[kInstrumentNameSize - 1] = '\0';
      s->ids.push_back(s->record.id);
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s->record.name));
    }
  } else {
    // Without an instrument store the choice is a typed value or none.
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Enter Value -->"));
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("No Limit"));
  }
  // A negative source means no limit, kLimitSourceTyped means a typed value, and any other value
  // is an instrument id.
  const int32_t source = appState->listMagnitudeSource;
  if (source < 0) {
    SendMessageA(combo, CB_SETCURSEL, kNoLimitItem, 0);
    ClearValue(dialog);
  } else if (source == kLimitSourceTyped) {
    SendMessageA(combo, CB_SETCURSEL, kEnterValueItem, 0);
    // A stored limit of 90 or more counts as no typed value and leaves the edit empty.
    if (appState->listMagnitudeLimit >= 90.0)
      SetDlgItemTextA(dialog, kValueEdit, "");
    else
      ShowValue(dialog, appState->listMagnitudeLimit, true);
  } else {
    // If the id is not among the listed instruments, or its limit cannot be read, nothing is
    // selected and the stored limit is kept.
    ClearValue(dialog);
    for (size_t i = 0; i < s->ids.size(); i++) {
      double limit;
      if (s->ids[i] == source && InstrumentLimit(s, i, &limit)) {
        // The stored limit is refreshed from the instrument here, so the oldLimit taken below is
        // the refreshed value.
        appState->listMagnitudeLimit = limit;
        ShowValue(dialog, limit, false);
        SendMessageA(combo, CB_SETCURSEL, kFirstInstrumentItem + i, 0);
        break;
      }
    }
  }
  // These are taken after any refresh above; IDCANCEL restores them.
  s->oldLimit = appState->listMagnitudeLimit;
  s->oldSource = appState->listMagnitudeSource;
}

void OnSelection(HWND dialog, MagDialogState* s) {
  // With no selection, CB_GETCURSEL returns CB_ERR (-1), which matches none of the branches.
  const LRESULT item = SendDlgItemMessageA(dialog, kSourceCombo, CB_GETCURSEL, 0, 0);
  if (item == kEnterValueItem) {
    appState->listMagnitudeSource = kLimitSourceTyped;
    ShowValue(dialog, appState->listMagnitudeLimit, true);
  } else if (item == kNoLimitItem) {
    appState->listMagnitudeLimit = kNoMagnitudeLimit;
    appState->listMagnitudeSource = kLimitSourceNone;
    ClearValue(dialog);
  } else if (item >= kFirstInstrumentItem) {
    const size_t i = static_cast<size_t>(item - kFirstInstrumentItem);
    double limit;
    // An instrument that cannot be read leaves both the source and the limit unchanged.
    if (!InstrumentLimit(s, i, &limit)) return;
    appState->listMagnitudeSource = s->ids[i];
    appState->listMagnitudeLimit = limit;
    ShowValue(dialog, limit, false);
  }
}

void Close(HWND dialog, MagDialogState* s, int result) {
  // The pointer is nulled afterwards so it never refers to a closed file.
  if (s->store) std::fclose(s->store);
  s->store = nullptr;
  listUploadActive = 0;
  EndDialog(dialog, result);
}

INT_PTR CALLBACK ObsMagDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Stores the state pointer. Messages that arrive before WM_INITDIALOG find null and return
    // FALSE.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    Open(dialog, reinterpret_cast<MagDialogState*>(lParam));
    return TRUE;
  }
  auto* s = reinterpret_cast<MagDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!s) return FALSE;
  // The close box is handled as Cancel, so it restores the old values as well.
  if (message == WM_CLOSE) message = WM_COMMAND, wParam = IDCANCEL;
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case kSourceCombo:
      if (HIWORD(wParam) == CBN_SELCHANGE) OnSelection(dialog, s);
      return TRUE;
    case IDOK: {
      // Only the typed item reads the edit. For an instrument item, the limit set at selection
      // stands.
      const LRESULT item = SendDlgItemMessageA(dialog, kSourceCombo, CB_GETCURSEL, 0, 0);
      if (item == kEnterValueItem) {
        char text[80];
        GetDlgItemTextA(dialog, kValueEdit, text, sizeof text);
        const double value = ParseSexagesimal(text);
        // Unreadable text keeps the limit it had.
        if (value != kNoAngleValue) appState->listMagnitudeLimit = value;
        appState->listMagnitudeSource = kLimitSourceTyped;
      } else if (item == kNoLimitItem) {
        // The source is already negative here, either set by OnSelection or as Open found it.
        appState->listMagnitudeLimit = kNoMagnitudeLimit;
      }
      Close(dialog, s, 1);
      return TRUE;
    }
    case IDCANCEL:
      appState->listMagnitudeLimit = s->oldLimit;
      appState->listMagnitudeSource = s->oldSource;
      Close(dialog, s, 0);
      return TRUE;
    case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
  }
  return FALSE;
}

}  // namespace

int RunObsMagDialog(HWND owner) {
  MagDialogState state;
  // True only when the dialog ended through OK (Close with 1). Cancel, the close box, or a failed
  // DialogBoxParamA all give false.
  return DialogBoxParamA(appInstance, "ObsMagDlg", owner, ObsMagDlgProc, reinterpret_cast<LPARAM>(&state)) == 1;
}
