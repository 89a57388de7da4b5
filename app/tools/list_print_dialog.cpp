// list_print_dialog.cpp: "PrintObsDlg" ("Print/Copy Observing List"): the page setup, which parts
// and columns to print, and Print or Copy. The choices are kept under settings key 48, also after
// Cancel (the printer or font may have changed).
#include <windows.h>

#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/shell_seams.h"
#include "store/settings_store.h"
#include "tools/list_commands.h"

namespace {

// Command ids of the Copy and Help buttons.
constexpr int kCopy = 2359, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 18170;
// 7009 is also byte 105's box in BoxOfByte's numbering, which is why the loops skip byte 105 and
// handle the two Uranometria boxes apart.
constexpr int kNightBarBox = 7001, kKeyBox = 7022, kUranometria1Box = 7009, kUranometria2Box = 7023;
// The first of three boxes for bytes 118..120. Bytes 98..117 map from 7002 upward, so byte 110
// maps to box 7014 and byte 119 to box 7025.
constexpr int kFirstRealTimeBox = 7024;
constexpr int kRealTimeByte = 118;

// Lasts for the whole process. It is loaded at each WM_INITDIALOG and written back at WM_DESTROY.
PrintObsSettings g_settings;

// The check box of settings byte 98 .. 120 (byte 105, the two Uranometria boxes, is handled apart).
int BoxOfByte(int byte) { return byte >= kRealTimeByte ? kFirstRealTimeBox + byte - kRealTimeByte : 7002 + byte - 98; }

void SetBox(HWND dialog, int id, int on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
int Box(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

void ShowSettings(HWND dialog, const PrintObsSettings* s) {
  SetBox(dialog, kNightBarBox, s->nightBar);
  SetBox(dialog, kKeyBox, s->key);
  for (int byte = 98; byte <= 120; byte++)
    if (byte != 105) SetBox(dialog, BoxOfByte(byte), s->columns[byte - 98]);
  SetBox(dialog, kUranometria1Box, s->columns[105 - 98] & 1);
  SetBox(dialog, kUranometria2Box, s->columns[105 - 98] & 2);
  SetBox(dialog, PageSetupFitFont, s->fitFont);
  const bool realTime = appState->currentTab == TabRealTime;
  // The real-time boxes follow the same rule as IsPrintColumnShown: enabled only on the real-time
  // tab.
  for (int id = kFirstRealTimeBox; id < kFirstRealTimeBox + 3; id++) EnableWindow(GetDlgItem(dialog, id), realTime);
}

// The margins (unless skipped: 0 when they are refused) and the check boxes.
int ReadPrintObsControls(HWND dialog, PrintObsSettings* s, int skipMargins) {
  // When the margins are refused, the function returns 0 before any field is changed.
  if (!skipMargins && !ReadPageSetupMargins(dialog, &appState->printer, &s->margins)) return 0;
  s->nightBar = static_cast<uint8_t>(Box(dialog, kNightBarBox));
  s->key = static_cast<uint8_t>(Box(dialog, kKeyBox));
  for (int byte = 98; byte <= 120; byte++)
    if (byte != 105) s->columns[byte - 98] = static_cast<uint8_t>(Box(dialog, BoxOfByte(byte)));
  // Byte 105 packs the first Uranometria box as bit 1 and the second as bit 2.
  s->columns[105 - 98] = static_cast<uint8_t>(Box(dialog, kUranometria1Box) | (Box(dialog, kUranometria2Box) << 1));
  s->fitFont = static_cast<uint8_t>(Box(dialog, PageSetupFitFont));
  return 1;
}

INT_PTR CALLBACK PrintObsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // A missing or unreadable blob gives the defaults.
      if (!ReadSettingsBlob(&g_settings, sizeof g_settings, kPrintObsKey)) DefaultPrintObsSettings(&g_settings);
      FillPageSetup(dialog, &appState->printer, &g_settings.font, &g_settings.margins, 0);
      ShowSettings(dialog, &g_settings);
      return TRUE;
    // The settings are written back whichever button closed the dialog.
    case WM_DESTROY: WriteSettingsBlob(&g_settings, sizeof g_settings, kPrintObsKey); return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // Refused margins keep the dialog open so they can be corrected.
          if (!ReadPrintObsControls(dialog, &g_settings, 0)) return TRUE;
          PrintObservingList(&g_settings);
          EndDialog(dialog, 1);
          return TRUE;
        case kCopy:
          // Copy does not use margins, so they are not read or checked.
          ReadPrintObsControls(dialog, &g_settings, 1);
          CopyObservingList(&g_settings);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
      }
      break;
  }
  // Everything not handled above, including other WM_COMMAND ids, goes to the page setup handler
  // with the printer and the font.
  return HandlePageSetupCommand(dialog, message, wParam, lParam, &appState->printer, &g_settings.font);
}

}  // namespace

INT_PTR RunPrintObsDialog(HWND owner) {
  // Returns 1 only when Print or Copy closed the dialog; Cancel or a failed dialog gives 0.
  return DialogBoxParamA(appInstance, "PrintObsDlg", owner, PrintObsDialogProc, 0) == 1 ? 1 : 0;
}
