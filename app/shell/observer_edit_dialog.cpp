// observer_edit_dialog.cpp: "Edit Observer", one observer's profile edited on its own (the
// observer of a log entry), with "Add to Favorites" into the observers list.
#include <windows.h>

#include <cstdio>
#include <new>

#include "shell/app_state.h"
#include "shell/observer_dialogs.h"
#include "shell/shell_seams.h"
#include "store/observers_store.h"

namespace {

constexpr ObserverFieldIds kFields = {6213, 6212, 6211, 6210};
constexpr int kCompute = 6209, kAddToFavourites = 6208, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 18370;
// The EndDialog result for Add to Favorites; EditObserver tells it apart from OK's 1 and opens the
// list afterwards.
constexpr int kAddedToFavourites = 2;

// 1 when the favourites hold this name with another eye: the profile cannot be added as it is.
int NameTakenByOtherEye(const ObserverProfile* profile) {
  int32_t count = 0;
  FILE* store = OpenObserverStore(&count);
  // A store that cannot be opened counts as no conflict.
  if (!store) return 0;
  ObserverProfile stored = *profile;
  int32_t index = 0;
  // Only result 2 counts. A name stored with the same data is accepted, and PickObserver then
  // selects that record.
  const int taken = FindObserverByName(store, &stored, &index) == 2;
  std::fclose(store);
  return taken;
}

INT_PTR CALLBACK ObserverEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* s = reinterpret_cast<ObserverDialogState*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    FillExperienceList(dialog, kFields);
    ShowObserverFields(dialog, s, kFields);
    // TRUE lets the dialog give the focus to its first control.
    return TRUE;
  }
  auto* s = reinterpret_cast<ObserverDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!s) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      switch (id) {
        case IDOK:
          // The result is ignored: a field that breaks a rule leaves s->working as last accepted,
          // and the dialog still ends with 1.
          ReadObserverFields(dialog, s, kFields);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
        case kCompute:
          ReadObserverFields(dialog, s, kFields);
          // Nothing is written to the store, because this profile is edited outside the list.
          s->working.pupilDiameter = PupilDiameterForAge(s->working.age);
          ShowObserverFields(dialog, s, kFields);
          return TRUE;
        case kAddToFavourites:
          ReadObserverFields(dialog, s, kFields);
          // Refused here because PickObserver would select the existing record by name instead of
          // adding this one.
          if (NameTakenByOtherEye(&s->working)) {
            shellSeams.messageBox(dialog,
                                  "An entry already exists for this observer with different data.\r\nIf you wish a "
                                  "second entry for this observer in the favorites list you must modify the name.",
                                  "Kelvaron Message", MB_ICONINFORMATION);
            return TRUE;
          }
          EndDialog(dialog, kAddedToFavourites);
          return TRUE;
        default:
          // checkName 0: name changes are not taken while typing, only through ReadObserverFields.
          if (HIWORD(wParam) == EN_CHANGE) OnObserverFieldChange(dialog, s, kFields, id, 0);
          return FALSE;
      }
    }
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_HELP: ShowObserverContextHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam)); return TRUE;
  }
  return FALSE;
}

}  // namespace

int EditObserver(HWND owner, HINSTANCE instance, ObserverProfile* inout) {
  auto* s = new (std::nothrow) ObserverDialogState{};
  if (!s) return 0;
  s->instance = instance;
  s->working = *inout;
  const int result = (int)DialogBoxParamA(instance, "ObserverEditDlg", owner, ObserverEditProc, (LPARAM)s);
  // Both 1 and 2 copy back; 0 from Cancel and -1 from a failed dialog do not.
  if (result > 0) *inout = s->working;
  delete s;
  // PickObserver looks up or appends the profile just copied back, and on OK *inout becomes the
  // record chosen there.
  if (result == kAddedToFavourites) PickObserver(owner, instance, inout);
  return result > 0 ? 1 : 0;
}
