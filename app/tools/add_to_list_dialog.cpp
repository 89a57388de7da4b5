// add_to_list_dialog.cpp: "AddObsDlg", the observing list an object goes to (the last choice is
// offered again, also after a restart), and the append of one object to a list.
#include "tools/list_dialogs.h"

#include <cstring>

#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "shell/shell_seams.h"
#include "shell/toolbar_commands.h"
#include "store/observing_lists.h"
#include "store/settings_store.h"

namespace {

// Help context that control 9 opens through the shell's WinHelp seam.
constexpr ULONG_PTR kAddListHelpTopic = 16535;

// State of one run of the dialog. It lives on ShowAddToListDialog's stack for as long as
// DialogBoxParamA runs, and the procedure reaches it through DWLP_USER.
struct AddToListState {
  HINSTANCE instance;
  // Zero-based index of the chosen list, the same value the combo keeps as item data.
  int32_t list;
  int32_t created;  // a list was made from inside the dialog
  const ObjectRecord* object;
  // Zero: OK only picks a list and returns its index. Nonzero: OK also appends the object to that
  // list.
  int32_t addFlag;
};

// Gives null for any message before WM_INITDIALOG stores the pointer.
AddToListState* State(HWND dialog) { return reinterpret_cast<AddToListState*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

// Fills combo 3333 with the list titles and selects list n - 1 (n > 0), else the state's list,
// else the first.
void FillAddListCombo(HWND dialog, int32_t n) {
  AddToListState* state = State(dialog);
  // n is one-based so that 0 can mean "keep state->list". WM_INITDIALOG passes last + 1, so a
  // stored 0 still selects list 0.
  if (n > 0) state->list = n - 1;
  int items = 0;
  const int32_t list = FillListCombo(GetDlgItem(dialog, kAddListCombo), state->list, &items);
  // When the index cannot be opened or holds no titles, items stays 0 and state->list keeps the
  // wanted index.
  if (items > 0) state->list = list;
}

// The choice is stored as the last list before anything else, so it is remembered even when the
// append then fails.
INT_PTR Finish(HWND dialog, AddToListState* state) {
  WriteSettingsBlob(&state->list, sizeof state->list, kLastAddListKey);
  if (!state->addFlag) {
    // A list made inside the dialog changes the set of lists, so every shown list is refreshed
    // (-1).
    if (state->created) RefreshListIfShown(-1);
    return state->list;
  }
  if (!AppendObjectToList(state->list, state->object)) {
    shellSeams.messageBox(dialog, "Add failed!", "Kelvaron Message", MB_OK | MB_ICONERROR);
    return -2;
  }
  // Refreshes all shown lists when one was created, otherwise only the list that grew.
  RefreshListIfShown(state->created ? -1 : state->list);
  return 1;
}

INT_PTR CALLBACK AddObsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // lParam is the AddToListState from ShowAddToListDialog.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      int32_t last = 0;
      // last starts at 0, so list 0 is asked for unless the blob overwrites it.
      ReadSettingsBlob(&last, sizeof last, kLastAddListKey);
      FillAddListCombo(dialog, last + 1);
      return TRUE;
    }
    case WM_COMMAND: {
      AddToListState* state = State(dialog);
      switch (LOWORD(wParam)) {
        case kAddListCombo:
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected; the item data is the list
            // index.
            const LRESULT item = SendDlgItemMessageA(dialog, kAddListCombo, CB_GETCURSEL, 0, 0);
            if (item >= 0)
              state->list = static_cast<int32_t>(SendDlgItemMessageA(dialog, kAddListCombo, CB_GETITEMDATA, item, 0));
          }
          return TRUE;
        case kAddListCreate: {
          // -1 asks for a new list. A positive result is the one-based number of the new list,
          // which FillAddListCombo turns into index made - 1.
          const INT_PTR made = ShowEditListDialog(state->instance, dialog, -1);
          if (made > 0) {
            state->created = 1;
            FillAddListCombo(dialog, static_cast<int32_t>(made));
          }
          return TRUE;
        }
        case IDOK: EndDialog(dialog, Finish(dialog, state)); return TRUE;
        case IDCANCEL:
          if (state->created) RefreshListIfShown(-1);
          // -1 tells a cancel apart from list indexes (0 and up), from -2 (failed add) and from 1
          // (added).
          EndDialog(dialog, -1);
          return TRUE;
        case 9: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kAddListHelpTopic); return TRUE;
      }
      return FALSE;
    }
    case WM_HELP: ShowToolTabHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam)); return TRUE;
  }
  return FALSE;
}

}  // namespace

// Each combo item's data is the list's zero-based index (n - 1). The selection is the item whose
// data equals wanted, else the first item. For example, titles numbered 1, 3 and 4 give data 0, 2
// and 3; wanted 2 selects item 1 and returns 2. Returns -1 when the index cannot be opened or has
// no titles.
int32_t FillListCombo(HWND combo, int32_t wanted, int* items) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  *items = 0;
  int32_t slots = 0;
  FILE* index = OpenListIndex(&slots);
  // With no index the combo is left empty and *items stays 0.
  if (!index) return -1;
  char title[kListTitleSize];
  int found = -1;
  for (int32_t n; (n = ReadNextListTitle(index, slots, title, sizeof title)) > 0;) {
    const LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
    SendMessageA(combo, CB_SETITEMDATA, item, n - 1);
    (*items)++;
  }
  std::fclose(index);
  for (int i = 0; i < *items && found < 0; i++)
    if (SendMessageA(combo, CB_GETITEMDATA, i, 0) == wanted) found = i;
  if (found < 0 && *items > 0) found = 0;
  // With no items, found is -1, which clears the selection.
  SendMessageA(combo, CB_SETCURSEL, found, 0);
  return found < 0 ? -1 : static_cast<int32_t>(SendMessageA(combo, CB_GETITEMDATA, found, 0));
}

// OpenList reports the entry count. The record is written after the last entry, and the grown
// count is stored back. Returns 0 for a negative list, a null record, an unopened file or a failed
// count store.
int AppendObjectToList(int32_t list, const ObjectRecord* record) {
  if (list < 0 || !record) return 0;
  int32_t count = 0;
  FILE* file = OpenList(list, &count);
  if (!file) return 0;
  // The && skips the append when the seek fails.
  const int ok = SeekListEntry(file, count) && AppendListEntry(file, record, &count);
  if (!StoreListEntryCount(file, list, count)) return 0;
  return ok;
}

INT_PTR ShowAddToListDialog(HINSTANCE instance, HWND owner, const ObjectRecord* object, int addFlag) {
  // list is replaced in WM_INITDIALOG by the stored last choice.
  AddToListState state = {instance, 0, 0, object, addFlag};
  return DialogBoxParamA(instance, "AddObsDlg", owner, AddObsDlgProc, reinterpret_cast<LPARAM>(&state));
}
