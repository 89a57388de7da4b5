// The modeless welcome dialog "HelpStartDlg", shown once the main window appears.
#include <cstdint>

#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/shell_seams.h"
#include "store/settings_store.h"

namespace {

constexpr int kCloseButton = 1450;
constexpr int kDontShowCheck = 1451;
constexpr int kTutorialsLink = 1452;
constexpr int kWebLink = 1454;
constexpr int kOverviewLink = 1455;
constexpr ULONG_PTR kOverviewHelpContext = 20000;
constexpr ULONG_PTR kTutorialsHelpContext = 20010;
// Stored values at or above this keep the dialog hidden.
constexpr uint8_t kDontShowAgain = 2;

INT_PTR CALLBACK WelcomeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCloseButton:
        // The button and Escape both go through WM_CLOSE, so the check box is saved either way.
        case IDCANCEL: SendMessageA(dialog, WM_CLOSE, 0, 0); return TRUE;
        case kOverviewLink:
          shellSeams.winHelp(mainWindow, helpFilePath, HELP_CONTEXT, kOverviewHelpContext);
          return TRUE;
        case kTutorialsLink:
          shellSeams.winHelp(mainWindow, helpFilePath, HELP_CONTEXT, kTutorialsHelpContext);
          return TRUE;
        case kWebLink: {
          char address[256];
          // The link control's own text is the address that is opened.
          GetDlgItemTextA(dialog, kWebLink, address, sizeof address);
          shellSeams.shellOpen(mainWindow, address);
          return TRUE;
        }
      }
      // Other commands get the dialog manager's default handling.
      return FALSE;
    case WM_CLOSE: {
      // An unchecked box stores 0, so the dialog shows again at the next start.
      const uint8_t choice = IsDlgButtonChecked(dialog, kDontShowCheck) == BST_CHECKED ? kDontShowAgain : 0;
      WriteSettingsBlob(&choice, sizeof choice, kWelcomeKey);
      DestroyWindow(dialog);
      // The shared handle is cleared only when it still names this dialog.
      if (appState->welcomeDialog == dialog) appState->welcomeDialog = nullptr;
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

void ShowWelcomeDialog(HWND main) {
  uint8_t choice = 0;
  // A missing or unreadable setting shows the dialog.
  if (ReadSettingsBlob(&choice, sizeof choice, kWelcomeKey) && choice >= kDontShowAgain) return;
  // Modeless: creation returns at once and the dialog runs alongside the main window.
  appState->welcomeDialog = CreateDialogParamA(appInstance, "HelpStartDlg", main, WelcomeDialogProc, 0);
  if (appState->welcomeDialog) ShowWindow(appState->welcomeDialog, SW_SHOW);
}
