// local_time_dialog.cpp: "Local Time" (LocalTimeDlg): a local time of day in the night, typed or
// taken from the PC clock with Current.
#include "astro/angle_text.h"
#include "astro/time_text.h"
#include "ui/date_picker_state.h"
#include "ui/date_pickers.h"
#include "ui/ui_seams.h"

namespace {

// Implements the local time dialog, which works on the shared date picker state reached through
// openDatePicker rather than through its own parameters. On open it shows the stored time of day,
// selected for retyping. On OK it parses the text and stores it on the night's 12 to 36 hour axis
// before closing with 1. Current shows the PC clock's local time without closing.
constexpr int kLocalTimeHelpTopic = 19540;

void ShowHours(HWND dialog, double hours) {
  char text[kTimeTextSize];
  SetDlgItemTextA(dialog, kLocalTimeEdit, FormatClockTimeSeconds(text, hours));
}

// A readable time from 0 to 24 h is taken on the night's axis (before noon: the next morning).
void OnOk(HWND dialog, DatePickerState* s) {
  char text[80];
  GetDlgItemTextA(dialog, kLocalTimeEdit, text, sizeof text);
  double hours = ParseSexagesimal(text);
  // kNoAngleValue marks text that could not be read. 24 itself is accepted.
  if (hours == kNoAngleValue || hours < 0.0 || hours > 24.0) {
    uiSeams.messageBox(dialog, "Error in Time: Please re-enter", "Kelvaron Message", MB_ICONWARNING);
    return;
  }
  // Morning times move past midnight: "02:30:00" reads 2.5 and is stored as 26.5, while "18:00"
  // stays 18. Both 0 and 24 become 24.
  if (hours < 12.0) hours += 24.0;
  s->timeOfDay = hours;
  EndDialog(dialog, 1);
}

}  // namespace

INT_PTR CALLBACK LocalTimeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // With no picker open the dialog handles nothing, not even WM_INITDIALOG.
  DatePickerState* s = openDatePicker;
  if (!s) return FALSE;
  if (INT_PTR brush = HandleFaceColours(s, message, wParam)) return brush;
  switch (message) {
    case WM_INITDIALOG: {
      s->dialog = dialog;
      s->faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
      ShowHours(dialog, s->timeOfDay);
      HWND edit = GetDlgItem(dialog, kLocalTimeEdit);
      SendMessageA(edit, EM_SETSEL, 0, -1);
      SetFocus(edit);
      // FALSE, because the focus was already set to the edit field; returning TRUE would let the
      // dialog manager move it.
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kLocalTimeCurrent: {
          AstroTime now;
          SetPickerTimeToNow(s, &now);
          ShowHours(dialog, now.localHours);
          return TRUE;
        }
        case IDOK: OnOk(dialog, s); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kPickerHelp: OpenPickerHelp(dialog, kLocalTimeHelpTopic); return TRUE;
      }
      return FALSE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_HELP: return HandlePickerHelpKey(dialog, reinterpret_cast<const HELPINFO*>(lParam));
  }
  return FALSE;
}
