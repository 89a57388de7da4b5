// column_config_dialog.cpp: "ColumnConfigDlg", which columns of the observing-list view are
// shown. The Real Time columns (upload number, separation, visibility icon) are offered on the
// Real Time tab only.
#include "tools/observing_lists_tab.h"

#include "shell/app_state.h"
#include "shell/shell_seams.h"

namespace {

constexpr ULONG_PTR kHelpContext = 18180;
// The Uranometria switch byte carries two bits: bit 1 for the Uranometria column's own box and bit
// 2 for kColumnBoxUranometria2.
constexpr int kUranometria1Bit = 1, kUranometria2Bit = 2;

// Every switch from kSwitchUploadNumber on is a Real Time column.
bool RealTimeSwitch(int s) { return s >= kSwitchUploadNumber; }

INT_PTR CALLBACK ColumnConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  const uint8_t* switches = appState->listColumnSwitches;
  // Any tab other than Real Time counts as the lists tab, where the Real Time boxes are disabled.
  const bool listsTab = appState->currentTab != TabRealTime;
  switch (message) {
    case WM_INITDIALOG:
      for (int s = 0; s < kListColumnSwitchCount; s++) {
        const bool on = s == kSwitchUranometria ? (switches[s] & kUranometria1Bit) != 0 : switches[s] != 0;
        CheckDlgButton(dialog, ColumnSwitchBox(s), on ? BST_CHECKED : BST_UNCHECKED);
        if (listsTab && RealTimeSwitch(s)) EnableWindow(GetDlgItem(dialog, ColumnSwitchBox(s)), FALSE);
      }
      CheckDlgButton(dialog, kColumnBoxUranometria2,
                     switches[kSwitchUranometria] & kUranometria2Bit ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          for (int s = 0; s < kListColumnSwitchCount; s++) {
            const bool on = IsDlgButtonChecked(dialog, ColumnSwitchBox(s)) == BST_CHECKED;
            // On the lists tab the Real Time switches are stored as 0 even when their box is
            // checked. A checked Uranometria box stores true, which equals kUranometria1Bit,
            // before bit 2 is ORed in.
            appState->listColumnSwitches[s] = on && !(listsTab && RealTimeSwitch(s));
          }
          if (IsDlgButtonChecked(dialog, kColumnBoxUranometria2) == BST_CHECKED)
            appState->listColumnSwitches[kSwitchUranometria] |= kUranometria2Bit;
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

// The boxes form two runs of control ids. Switch s below kSwitchUploadNumber maps to
// kColumnBoxGalactic + s; for example, kSwitchUploadNumber + 1 maps to kColumnBoxUploadNumber + 1.
int ColumnSwitchBox(int columnSwitch) {
  return columnSwitch < kSwitchUploadNumber ? kColumnBoxGalactic + columnSwitch
                                            : kColumnBoxUploadNumber + columnSwitch - kSwitchUploadNumber;
}

INT_PTR RunColumnConfigDialog(HWND owner) {
  return DialogBoxParamA(appInstance, "ColumnConfigDlg", owner, ColumnConfigProc, 0);
}
