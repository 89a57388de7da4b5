// magnitude_dialog.cpp: "Limiting Visual Magnitude", the naked-eye limit of the site being
// edited, typed or taken from a sky preset.
#include <windows.h>

#include <cstdio>

#include "astro/angle_text.h"
#include "shell/site_dialogs.h"

namespace {

// Control ids in the "MagDlg" template: the preset list box, the value edit and the help button.
constexpr int kPresetList = 2523, kValue = 2524, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 16024;
constexpr double kFaintestLimit = 9.0;

// List box index i maps to kPresets[i], because the strings are added in array order.
struct MagnitudePreset {
  const char* name;
  double limit;
};
constexpr MagnitudePreset kPresets[] = {
    {"Specify Value", 6.5}, {"Urban", 3.4}, {"Suburban", 4.6}, {"Country", 6.0}, {"Far away from lights", 7.0}};
constexpr int kPresetCount = sizeof kPresets / sizeof kPresets[0];

void ShowValue(HWND dialog, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%4.1f", value);
  SetDlgItemTextA(dialog, kValue, text);
}

// DWLP_USER holds the SiteDialogState passed through DialogBoxParamA. Messages that arrive before
// WM_INITDIALOG find it null and return FALSE.
INT_PTR CALLBACK MagnitudeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    for (const MagnitudePreset& p : kPresets) SendDlgItemMessageA(dialog, kPresetList, LB_ADDSTRING, 0, (LPARAM)p.name);
    SendDlgItemMessageA(dialog, kPresetList, LB_SETCURSEL, 0, 0);
    ShowValue(dialog, kPresets[kPresetCount - 1].limit);
    return TRUE;
  }
  auto* s = reinterpret_cast<SiteDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!s) return FALSE;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kPresetList: {
          if (HIWORD(wParam) != LBN_SELCHANGE) return FALSE;
          const LRESULT i = SendDlgItemMessageA(dialog, kPresetList, LB_GETCURSEL, 0, 0);
          // LB_GETCURSEL gives LB_ERR (-1) when nothing is selected, and the range check rejects
          // that.
          if (i >= 0 && i < kPresetCount) ShowValue(dialog, kPresets[i].limit);
          return TRUE;
        }
        case IDOK: {
          char text[80];
          GetDlgItemTextA(dialog, kValue, text, sizeof text);
          const double value = ParseSexagesimal(text);
          // Fainter than 9 is no naked-eye limit; unreadable text reads as that limit too.
          s->site.limitingMagnitude = value == kNoAngleValue || value > kFaintestLimit ? kFaintestLimit : value;
          // Only OK writes the site's limit. For example, "5.2" stores 5.2 and "12" stores 9.0.
          // Cancel and close leave the site unchanged.
          EndDialog(dialog, 1);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kHelp: ShowHelpTopic(dialog, kHelpTopic); return TRUE;
      }
      return FALSE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
  }
  return FALSE;
}

}  // namespace

// Returns 1 only when OK ended the dialog. Cancel, close, or a DialogBoxParamA failure (-1) all
// give 0.
int RunMagnitudeDialog(HWND owner, SiteDialogState* s) {
  return DialogBoxParamA(s->instance, "MagDlg", owner, MagnitudeProc, (LPARAM)s) == 1;
}
