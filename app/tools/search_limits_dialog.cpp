// search_limits_dialog.cpp: the search tool's modal "Search Limits" dialog: the limiting
// magnitude and the resolving power (arc seconds) of the user's instrument. An empty field means
// no limit (99.9 and 0) and shows blank; a text that does not read as a number keeps the dialog
// open.
#include <windows.h>

#include <cctype>
#include <cstdio>

#include "astro/angle_text.h"
#include "tools/database_search_tool.h"

namespace {

struct LimitsDialog {
  double* magnitude;
  double* resolvingPower;
};

void ShowLimit(HWND dialog, int id, double value, bool unset) {
  char text[32] = "";
  if (!unset) std::snprintf(text, sizeof text, "%lg", value);
  SetDlgItemTextA(dialog, id, text);
}

// The field's value; `empty` when nothing but blanks is in it, false when it does not read.
bool ReadLimit(HWND dialog, int id, double empty, double* out) {
  char text[80] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (!*p) {
    *out = empty;
    return true;
  }
  const double value = ParseSexagesimal(text);
  if (value >= kNoAngleValue) return false;
  *out = value;
  return true;
}

INT_PTR CALLBACK LimitsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const LimitsDialog* d = reinterpret_cast<const LimitsDialog*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      ShowLimit(dialog, kLimitsMagnitude, *d->magnitude, *d->magnitude >= kSearchNoLimitingMagnitude);
      ShowLimit(dialog, kLimitsResolvingPower, *d->resolvingPower, *d->resolvingPower <= 0.0);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          const LimitsDialog* d = reinterpret_cast<const LimitsDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
          double magnitude, resolvingPower;
          if (!ReadLimit(dialog, kLimitsMagnitude, kSearchNoLimitingMagnitude, &magnitude) ||
              !ReadLimit(dialog, kLimitsResolvingPower, 0.0, &resolvingPower)) {
            MessageBeep(0);
            return TRUE;
          }
          *d->magnitude = magnitude;
          *d->resolvingPower = resolvingPower;
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

INT_PTR ShowSearchLimitsDialog(HINSTANCE instance, HWND owner, double* limitingMagnitude, double* resolvingPower) {
  LimitsDialog d = {limitingMagnitude, resolvingPower};
  return DialogBoxParamA(instance, "LIMITSDLG", owner, LimitsProc, reinterpret_cast<LPARAM>(&d));
}
