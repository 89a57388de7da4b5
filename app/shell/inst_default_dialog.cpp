// inst_default_dialog.cpp: "InstDefaultDlg" ("Default Settings for New Instruments"): whether the
// chart types of new instruments start from the shipped template or from the chart type of one
// of the user's instruments of the same kind.
#include <windows.h>

#include <new>
#include <vector>

#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/shell_seams.h"

namespace {

// Ids of the list, the two radio buttons and the Help button. CheckRadioButton treats
// kShipped..kSelected as one group, so the two ids must stay a range. kHelpTopic is the WinHelp
// context.
constexpr int kList = 6046, kShipped = 6047, kSelected = 6048, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 19530;

struct DefaultDialog {
  InstrumentDialogState* s;
  int kind;
};

void ChooseShipped(HWND dialog, int shipped) {
  CheckRadioButton(dialog, kShipped, kSelected, shipped ? kShipped : kSelected);
  // The list can be chosen from only while the second radio button is on.
  EnableWindow(GetDlgItem(dialog, kList), !shipped);
}

// Lists the instruments of d->kind that already have an instrument chart type, with each row
// carrying the instrument id. Returns 0, which closes the dialog, when there is no open store or
// the chart types cannot be read. The id bound is checked before linked is indexed, since its 256
// flags cover ids 0..255. If the record cannot be allocated, the list stays empty and 1 is still
// returned.
int OnInit(HWND dialog, const DefaultDialog* d) {
  std::vector<uint8_t> linked;
  if (!d->s->store || !LinkedInstrumentIds(&linked)) return 0;
  HWND list = GetDlgItem(dialog, kList);
  InstrumentRecord* r = new (std::nothrow) InstrumentRecord;
  for (int32_t i = 0; r && i < d->s->count; ++i) {
    if (!ReadInstrument(d->s->store, r, i) || r->kind != d->kind || r->id > kMaxLinkedInstrumentId || !linked[r->id])
      continue;
    char name[32];
    GetInstrumentName(r, name);
    const int row = (int)SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name);
    SendMessageA(list, LB_SETITEMDATA, row, r->id);
  }
  delete r;
  // Starts from the shipped template, which matches the radio button set just below.
  SetChartSettingsSource(-1);
  ChooseShipped(dialog, 1);
  return 1;
}

void OnOk(HWND dialog) {
  if (IsDlgButtonChecked(dialog, kSelected) == BST_CHECKED) {
    const int row = (int)SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
    // With the second option on and no row chosen, OK does nothing and the dialog stays open.
    if (row < 0) return;
    // The row's item data is the instrument id. RefreshOrAdd later looks up that instrument's
    // chart type through it, as the model for new chart types.
    SetChartSettingsSource((int32_t)SendDlgItemMessageA(dialog, kList, LB_GETITEMDATA, row, 0));
  } else {
    SetChartSettingsSource(-1);
  }
  EndDialog(dialog, 1);
}

INT_PTR CALLBACK InstDefaultDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    if (!OnInit(dialog, reinterpret_cast<const DefaultDialog*>(lParam))) EndDialog(dialog, 0);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case kShipped: ChooseShipped(dialog, 1); return TRUE;
    case kSelected: ChooseShipped(dialog, 0); return TRUE;
    case IDOK: OnOk(dialog); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
  }
  return FALSE;
}

}  // namespace

int RunInstDefaultDialog(HWND owner, InstrumentDialogState* s, int kind) {
  DefaultDialog d = {s, kind};
  return DialogBoxParamA(s->instance, "InstDefaultDlg", owner, InstDefaultDialogProc, (LPARAM)&d) == 1 ? 1 : 0;
}
