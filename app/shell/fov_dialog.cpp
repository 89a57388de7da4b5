// fov_dialog.cpp: "FOVDlg" ("Compute Apparent Field of View"): an eyepiece's apparent field from
// the true field the user measured with it through one of the telescopes: observed field x the
// telescope's focal length / the eyepiece's focal length.
#include <windows.h>

#include <new>
#include <vector>

#include "astro/angle_text.h"
#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/shell_seams.h"

namespace {

// Dialog control IDs for the telescope combo, the observed-field edit and the help button;
// kHelpTopic is the context handed to WinHelp.
constexpr int kTelescope = 6070, kObserved = 6071, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 18440;

// Allocated for each run and passed to the dialog through lParam. records gets one store index per
// telescope listed at WM_INITDIALOG.
struct FieldWork {
  InstrumentDialogState* s;
  double* result;
  std::vector<int32_t> records;  // combo row -> record index
};

// The main focal length of the telescope of record `index`; the dialog's unsaved edits count for
// the telescope being edited.
double FocalLengthOf(const InstrumentDialogState* s, int32_t index) {
  // For the current index the dialog's own record is used, so unsaved edits count; any other index
  // is read from the store. A zero focal length falls back to ratio times aperture, e.g. 8 x 200 =
  // 1600. An unreadable record or failed allocation gives 0.
  InstrumentRecord* r = new (std::nothrow) InstrumentRecord;
  double f = 0;
  if (index == s->current)
    f = s->record.main.focalLength > 0 ? s->record.main.focalLength
                                       : s->record.main.focalRatio * s->record.main.aperture;
  else if (r && ReadInstrument(s->store, r, index))
    f = r->main.focalLength > 0 ? r->main.focalLength : r->main.focalRatio * r->main.aperture;
  delete r;
  return f;
}

// Returns -1 when no telescope row is chosen, which keeps the dialog open. Returns 0 when the
// field, the eyepiece or the telescope length is missing or not positive, and 1 with the result
// stored.
int Compute(HWND dialog, FieldWork* w) {
  const int row = (int)SendDlgItemMessageA(dialog, kTelescope, CB_GETCURSEL, 0, 0);
  if (row < 0 || row >= (int)w->records.size()) return -1;
  char text[kMaxEditedNameLength + 1] = "";
  GetDlgItemTextA(dialog, kObserved, text, sizeof text);
  const double observed = ParseSexagesimal(text);
  double eyepiece = 0;
  if (observed == kNoAngleValue || !(observed > 0) || !ReadEyepiece(w->s->poolRow, nullptr, &eyepiece, nullptr) ||
      !(eyepiece > 0))
    return 0;
  const double telescope = FocalLengthOf(w->s, w->records[row]);
  if (!(telescope > 0)) return 0;
  *w->result = observed / 60.0 * telescope / eyepiece;
  return 1;
}

INT_PTR CALLBACK FieldDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* w = reinterpret_cast<FieldWork*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)w);
    InstrumentRecord* r = new (std::nothrow) InstrumentRecord;
    for (int32_t i = 0; r && w->s->store && i < w->s->count; ++i) {
      // Only telescope records are listed, and each added name pushes its index, so combo rows and
      // records stay in step.
      if (!ReadInstrument(w->s->store, r, i) || r->kind != kInstrumentTelescope) continue;
      char name[32];
      GetInstrumentName(i == w->s->current ? &w->s->record : r, name);
      SendDlgItemMessageA(dialog, kTelescope, CB_ADDSTRING, 0, (LPARAM)name);
      w->records.push_back(i);
    }
    delete r;
    // With no telescope listed this selects nothing, so OK keeps returning -1 until Cancel.
    SendDlgItemMessageA(dialog, kTelescope, CB_SETCURSEL, 0, 0);
    return TRUE;
  }
  auto* w = reinterpret_cast<FieldWork*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!w || message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: {
      const int result = Compute(dialog, w);
      if (result >= 0) EndDialog(dialog, result);
      return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
  }
  return FALSE;
}

}  // namespace

// True only when Compute returned 1. Cancel and rejected input leave *apparentField untouched.
int RunApparentFieldDialog(HWND owner, InstrumentDialogState* s, double* apparentField) {
  auto* w = new (std::nothrow) FieldWork{};
  if (!w) return 0;
  w->s = s;
  w->result = apparentField;
  const int result = (int)DialogBoxParamA(s->instance, "FOVDlg", owner, FieldDialogProc, (LPARAM)w);
  delete w;
  return result == 1;
}
