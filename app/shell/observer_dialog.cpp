// observer_dialog.cpp: "Observers", the favourite observers of user/observer.bin: pick one,
// add, delete and edit them. Changes are written at once; Cancel puts the undo copy back.
#include <windows.h>

#include <cstdio>
#include <new>

#include "shell/app_state.h"
#include "shell/observer_dialogs.h"
#include "shell/record_lists.h"
#include "shell/shell_seams.h"
#include "store/observers_store.h"

namespace {

// Dialog control IDs and the help topic passed to WinHelp when the Help button is pressed.
constexpr int kList = 6200, kDelete = 6201, kAdd = 6202, kHelp = 9;
constexpr ObserverFieldIds kFields = {6207, 6206, 6205, 6203};
constexpr int kCompute = 6204;
constexpr ULONG_PTR kHelpTopic = 18190;

// Returns null until OnInit stores the state, so messages that arrive before WM_INITDIALOG fall
// through to the null check in the procedure.
ObserverDialogState* State(HWND dialog) {
  return reinterpret_cast<ObserverDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The store is opened only to count and read names; FillRecordNameList gets a null handle when it
// cannot be opened, and s->selected marks the entry to highlight.
void RefillList(HWND dialog, ObserverDialogState* s) {
  int32_t count = 0;
  FILE* store = OpenObserverStore(&count);
  FillRecordNameList(GetDlgItem(dialog, kList), store, count, ReadNextObserverName, s->selected);
  if (store) std::fclose(store);
}

// A negative index, or a store that will not open, returns 0 without touching *out, so
// ShowSelected then shows the working profile as it was.
int LoadRecord(int32_t index, ObserverProfile* out) {
  int32_t count = 0;
  FILE* store = OpenObserverStore(&count);
  if (!store) return 0;
  const int ok = index >= 0 && ReadObserver(store, index, out);
  std::fclose(store);
  return ok;
}

// Overwrites record s->selected in place; with no selection (-1) nothing is written.
void WriteRecord(const ObserverDialogState* s) {
  if (s->selected < 0) return;
  int32_t count = 0;
  if (FILE* store = OpenObserverStore(&count)) {
    ReplaceObserver(store, s->selected, &s->working);
    std::fclose(store);
  }
}

// The fields go into the record being left (an invalid field leaves it as it was).
void SaveShownRecord(HWND dialog, ObserverDialogState* s) {
  ReadObserverFields(dialog, s, kFields);
  WriteRecord(s);
}

void ShowSelected(HWND dialog, ObserverDialogState* s) {
  LoadRecord(s->selected, &s->working);
  ShowObserverFields(dialog, s, kFields);
}

// The incoming profile is looked up by name. When FindObserverByName returns 0 it is appended and
// selected; otherwise the record number it found is selected, whatever that record's data. The
// backup is taken last, after any append, so a restore on Cancel still holds the appended profile.
void OnInit(HWND dialog, ObserverDialogState* s) {
  SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
  s->selected = 0;
  int32_t count = 0;
  if (FILE* store = OpenObserverStore(&count)) {
    int32_t index = 0;
    // A copy is searched, so whatever the lookup writes leaves s->working as passed in for the
    // append.
    ObserverProfile found = s->working;
    if (FindObserverByName(store, &found, &index) == 0) {
      if (AppendObserver(store, &s->working)) s->selected = (int16_t)index;
    } else {
      s->selected = (int16_t)index;
    }
    std::fclose(store);
  }
  FillExperienceList(dialog, kFields);
  RefillList(dialog, s);
  ShowSelected(dialog, s);
  HWND list = GetDlgItem(dialog, kList);
  SubclassRecordList(list, kDelete, 1);
  SetFocus(list);
  s->backupMade = BackupObservers();
}

// The shown fields are saved first, because s->working is then overwritten with a fresh profile.
// The new record's number is the count read before appending: with 3 records it lands at 3.
void OnAdd(HWND dialog, ObserverDialogState* s) {
  SaveShownRecord(dialog, s);
  MakeObserver(&s->working, "New Observer");
  int32_t count = 0;
  if (FILE* store = OpenObserverStore(&count)) {
    if (AppendObserver(store, &s->working)) s->selected = (int16_t)count;
    std::fclose(store);
  }
  RefillList(dialog, s);
  ShowSelected(dialog, s);
}

void OnDelete(HWND dialog, ObserverDialogState* s) {
  HWND list = GetDlgItem(dialog, kList);
  // The list's own selection is used rather than s->selected; LB_ERR (-1) makes LoadRecord fail
  // and ends the handler.
  const int32_t index = (int32_t)SendMessageA(list, LB_GETCURSEL, 0, 0);
  ObserverProfile doomed;
  if (!LoadRecord(index, &doomed)) return;
  int32_t count = 0;
  FILE* store = OpenObserverStore(&count);
  if (!store) return;
  const int deleted = DeleteObserver(store, index);
  std::fclose(store);
  if (!deleted) return;
  // count is the count from before the delete. Deleting the last of 4 (index 3) selects 2, while
  // any other index keeps its number, which now holds the next record. Deleting the only record
  // leaves -1.
  s->selected = (int16_t)(index == count - 1 ? index - 1 : index);
  RefillList(dialog, s);
  ShowSelected(dialog, s);
  SetFocus(list);
}

// Returns -1, which PickObserver treats as no choice; without a backup the store keeps every
// change made.
void OnCancel(HWND dialog, ObserverDialogState* s) {
  if (s->backupMade) RestoreObservers();
  EndDialog(dialog, -1);
}

INT_PTR CALLBACK ObserverDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInit(dialog, reinterpret_cast<ObserverDialogState*>(lParam));
    return FALSE;  // the focus is on the list
  }
  ObserverDialogState* s = State(dialog);
  if (!s) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case kList:
          if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return FALSE;
          // The fields go into the record being left before the new selection is read; in the
          // reverse order they would overwrite the newly chosen record.
          SaveShownRecord(dialog, s);
          s->selected = (int16_t)SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
          ShowSelected(dialog, s);
          // A double click chooses at once: IDOK saves again and ends with this record.
          if (code == LBN_DBLCLK) SendMessageA(dialog, WM_COMMAND, IDOK, 0);
          return TRUE;
        case kAdd: OnAdd(dialog, s); return TRUE;
        case kDelete: OnDelete(dialog, s); return TRUE;
        case kCompute:
          ReadObserverFields(dialog, s, kFields);
          // The pupil is set from the age and, unlike in the edit dialog, written to the store at
          // once.
          s->working.pupilDiameter = PupilDiameterForAge(s->working.age);
          WriteRecord(s);
          ShowObserverFields(dialog, s, kFields);
          return TRUE;
        case IDOK:
          SaveShownRecord(dialog, s);
          // The record number becomes the dialog result; a selection of -1 ends like Cancel, and
          // PickObserver copies nothing back.
          EndDialog(dialog, s->selected);
          return TRUE;
        case IDCANCEL: OnCancel(dialog, s); return TRUE;
        case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
        default:
          // With checkName 1 the name is screened while typing, and refused keystrokes are put
          // back.
          if (code == EN_CHANGE) OnObserverFieldChange(dialog, s, kFields, id, 1);
          return FALSE;
      }
    }
    case WM_CLOSE: OnCancel(dialog, s); return TRUE;
    case WM_HELP: ShowObserverContextHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam)); return TRUE;
  }
  return FALSE;
}

}  // namespace

int PickObserver(HWND owner, HINSTANCE instance, ObserverProfile* inout) {
  // The state reaches the procedure through lParam and is freed once the modal loop returns.
  auto* s = new (std::nothrow) ObserverDialogState{};
  if (!s) return 0;
  s->instance = instance;
  s->working = *inout;
  const int result = (int)DialogBoxParamA(instance, "ObserverDlg", owner, ObserverDialogProc, (LPARAM)s);
  // Only a record number (0 or more) copies the working profile back; -1 from Cancel or from a
  // failed dialog leaves *inout as given.
  if (result >= 0) *inout = s->working;
  delete s;
  return result;
}
