// print_events_dialog.cpp: "Print Events" ("PrintEphDlg"): the page setup of the events printout
// (printer, margins, font and orientation, kept under key 61 between runs), then the printout.
#include <windows.h>

#include "shell/app_state.h"
#include "shell/shell_seams.h"
#include "store/settings_store.h"
#include "tools/event_charts.h"

namespace {

constexpr int kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 18455;
// Orientation codes as FillPageSetup takes them and GetPrinterOrientation returns them; the
// settings keep only a landscape flag, mapped to one of these at start and back from it at OK.
constexpr int kLandscape = 2, kPortrait = 1;

// Everything the dialog works on, living in RunPrintEventsDialog's frame and reaching the
// procedure through the WM_INITDIALOG lParam; it outlives the dialog because DialogBoxParamA
// returns only after the dialog ends.
struct PrintEventsRun {
  HWND tab;
  const EventSetHeader* set;
  int32_t event;
  EventPrintSettings settings;
};

INT_PTR CALLBACK PrintEventsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* run = reinterpret_cast<PrintEventsRun*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(run));
    SetWindowTextA(dialog, "Print Events");
    FillPageSetup(dialog, &appState->printer, &run->settings.font, &run->settings.margins,
                  run->settings.landscape ? kLandscape : kPortrait);
    return TRUE;
  }
  // Messages that arrive before WM_INITDIALOG find no pointer stored yet and are left to default
  // handling.
  auto* run = reinterpret_cast<PrintEventsRun*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!run) return FALSE;
  if (message == WM_DESTROY) {
    // The settings as they stand are written however the dialog ends, by OK or by Cancel.
    WriteSettingsBlob(&run->settings, sizeof run->settings, kEventPrintSettingsKey);
    return FALSE;
  }
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case IDOK:
        // Margins reset to the printer's minimums are shown for another look before printing.
        if (ReadPageSetupMargins(dialog, &appState->printer, &run->settings.margins) != 1) return TRUE;
        // Any orientation other than landscape is saved as 0.
        run->settings.landscape = GetPrinterOrientation(&appState->printer) == kLandscape ? 1 : 0;
        PrintEvents(run->tab, run->set, run->event, &run->settings);
        EndDialog(dialog, 1);
        return TRUE;
      case IDCANCEL: EndDialog(dialog, 0); return TRUE;
      case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
    }
  }
  // Every other message, and any command not matched above, goes to the shared page-setup handler,
  // working on the application's printer and this run's font.
  return HandlePageSetupCommand(dialog, message, wParam, lParam, &appState->printer, &run->settings.font);
}

}  // namespace

// Settings are loaded before the dialog opens so the page shows the last run's values; the result
// is true only when the dialog ended through OK after printing, and false for Cancel or when the
// dialog cannot be created (-1).
int RunPrintEventsDialog(HWND tab, EventSetHeader* set, int32_t event) {
  PrintEventsRun run = {tab, set, event, {}};
  LoadEventPrintSettings(&run.settings);
  return DialogBoxParamA(appInstance, "PrintEphDlg", tab, PrintEventsDlgProc, reinterpret_cast<LPARAM>(&run)) == 1;
}
