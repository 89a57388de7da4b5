// alt_designation_dialog.cpp: "AltDesDlg", which designation the Alternate ID column shows for
// each class of the reference catalogues, and whether the next valid one stands in when the
// object has none of that kind or it repeats the display name.
#include "tools/observing_lists_tab.h"

#include <cstring>

#include "catalog/object_names.h"
#include "catalog/pick_lists.h"
#include "shell/app_state.h"
#include "shell/shell_seams.h"

namespace {

constexpr ULONG_PTR kHelpContext = 16500;
// The sources of the rows of the class list, in the order of NextObjectClassName.
constexpr int kClassSources[kObjectClassCount] = {5, 6, 16, 7, 8, 9, 17, 10, 11};

// prefs is a copy of appState's preferences, written back only on OK, so Cancel discards every
// change.
struct AltDesState {
  AltDesignationPrefs prefs;  // the copy the dialog works on
  int source;                 // the class shown
};

using KindEnumerator = int32_t (*)(char*);
// Maps a class source to the enumerator that names its designation kinds. Sources 3 and 13, and 4
// and 14, share one enumerator. Any other source gives null, and the combo is then left empty.
KindEnumerator KindsOf(int source) {
  switch (source) {
    case 3:
    case 13: return NextCometDesignationKind;
    case 4:
    case 14: return NextMinorPlanetDesignationKind;
    case 5: return NextStarDesignationKind;
    case 6: return NextGalaxyDesignationKind;
    case 7: return NextQuasarDesignationKind;
    case 8: return NextPlanetaryNebulaDesignationKind;
    case 9: return NextBrightNebulaDesignationKind;
    case 10: return NextOpenClusterCatalogName;
    case 11: return NextGlobularClusterDesignationKind;
    case 16: return NextGalaxyGroupDesignationKind;
    case 17: return NextDarkNebulaDesignationKind;
  }
  return nullptr;
}

void FillAltDesignationCombo(HWND dialog, const AltDesState* state) {
  HWND combo = GetDlgItem(dialog, kAltDesKindCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  if (KindEnumerator next = KindsOf(state->source)) {
    char text[kPickListTextSize];
    while (next(text)) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // The per-class arrays are indexed by source - 1. For source 5 (the first row) this reads
  // firstKind[4] and flags[4], and the combo position is the stored kind.
  SendMessageA(combo, CB_SETCURSEL, state->prefs.firstKind[state->source - 1], 0);
  CheckDlgButton(dialog, kAltDesFallThrough,
                 state->prefs.flags[state->source - 1] & kAltDesignationFallThrough ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR CALLBACK AltDesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for messages before WM_INITDIALOG, which then takes the pointer from lParam instead.
  auto* state = reinterpret_cast<AltDesState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<AltDesState*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      HWND list = GetDlgItem(dialog, kAltDesClassList);
      int32_t cursor = 0;
      char name[kPickListTextSize];
      while (NextObjectClassName(&cursor, name)) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      SendMessageA(list, LB_SETCURSEL, 0, 0);
      // Keeps the selected first row and the shown source in step.
      state->source = kClassSources[0];
      FillAltDesignationCombo(dialog, state);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kAltDesClassList:
          if (HIWORD(wParam) == LBN_SELCHANGE) {
            const LRESULT row = SendDlgItemMessageA(dialog, kAltDesClassList, LB_GETCURSEL, 0, 0);
            // A row outside the table keeps the previous source, but the combo is refilled anyway.
            if (row >= 0 && row < kObjectClassCount) state->source = kClassSources[row];
            FillAltDesignationCombo(dialog, state);
          }
          return TRUE;
        case kAltDesKindCombo:
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            const LRESULT kind = SendDlgItemMessageA(dialog, kAltDesKindCombo, CB_GETCURSEL, 0, 0);
            // CB_ERR (-1) is skipped, so the stored kind stays as it was.
            if (kind >= 0) state->prefs.firstKind[state->source - 1] = static_cast<uint16_t>(kind);
          }
          return TRUE;
        case kAltDesFallThrough:
          // Flips the stored bit on each click instead of reading the box.
          if (HIWORD(wParam) == BN_CLICKED) state->prefs.flags[state->source - 1] ^= kAltDesignationFallThrough;
          return TRUE;
        case IDOK:
          // Copies the whole working structure back in one assignment.
          appState->altDesignationPrefs = state->prefs;
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case 9: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpContext); return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

INT_PTR RunAltDesignationDialog(HWND owner) {
  AltDesState state = {appState->altDesignationPrefs, kClassSources[0]};
  return DialogBoxParamA(appInstance, "AltDesDlg", owner, AltDesProc, reinterpret_cast<LPARAM>(&state));
}
