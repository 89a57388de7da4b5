// eyep_edit_dialog.cpp: "EditEyepDlg" ("Edit Eyepiece Data"): the name, focal length and
// apparent field of one eyepiece of the pool, written to the pool as they are saved; Cancel puts
// back the values the dialog opened with.
#include <windows.h>

#include <cstdio>

#include "astro/angle_text.h"
#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/shell_seams.h"

namespace {

constexpr int kName = 6022, kFieldEdit = 6096, kFocalEdit = 6097, kCalculate = 6084, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 19510;

// Holds the pool row's values as the dialog opened, which Cancel writes back.
struct EditWork {
  InstrumentDialogState* s;
  char name[kEyepiecePoolNameSize];
  double focalLength, apparentField;
};

// A value of the edit within (0, upper].
int ReadValue(HWND dialog, int id, double upper, double* out) {
  char text[kMaxEditedNameLength + 1] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  const double v = ParseSexagesimal(text);
  // With the limits that SaveEditedEyepiece passes, a field of 200 fails against 180, and "0"
  // fails in either edit.
  if (v == kNoAngleValue || !(v > 0) || v > upper) return 0;
  *out = v;
  return 1;
}

// Writes all three values only when each one is valid, the name is not empty and a pool row is
// selected. Otherwise it returns 0 and the pool is not touched.
int SaveEditedEyepiece(HWND dialog, const InstrumentDialogState* s) {
  double field, focal;
  char name[kMaxEditedNameLength + 1] = "";
  GetDlgItemTextA(dialog, kName, name, sizeof name);
  if (s->poolRow < 0 || !ReadValue(dialog, kFieldEdit, 180.0, &field) ||
      !ReadValue(dialog, kFocalEdit, 100.0, &focal) || !name[0])
    return 0;
  return UpdateEyepiece(s->poolRow, name, focal, field);
}

INT_PTR CALLBACK EyepieceEditDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* w = reinterpret_cast<EditWork*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)w);
    SendDlgItemMessageA(dialog, kName, EM_LIMITTEXT, kMaxEditedNameLength, 0);
    ReadEyepiece(w->s->poolRow, w->name, &w->focalLength, &w->apparentField);
    w->s->updating = 1;
    SetDlgItemTextA(dialog, kName, w->name);
    SetNumberText(dialog, kFieldEdit, "%.1lf", w->apparentField);
    SetNumberText(dialog, kFocalEdit, "%.1lf", w->focalLength);
    w->s->updating = 0;
    return TRUE;
  }
  auto* w = reinterpret_cast<EditWork*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!w || message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      // OK keeps the dialog open until every value is valid.
      if (SaveEditedEyepiece(dialog, w->s))
        EndDialog(dialog, 1);
      else
        InstrumentMessage(dialog, "One or more of the parameters is incorrect.", MB_OK | MB_ICONINFORMATION);
      return TRUE;
    case kCalculate: {
      SaveEditedEyepiece(dialog, w->s);  // the measurement uses a focal length just typed
      double field;
      // The measured field only goes into the edit; it reaches the pool on OK.
      if (RunApparentFieldDialog(dialog, w->s, &field)) SetNumberText(dialog, kFieldEdit, "%.1lf", field);
      return TRUE;
    }
    case IDCANCEL:
      // Writes the opening values back, undoing any save made through Calculate.
      UpdateEyepiece(w->s->poolRow, w->name, w->focalLength, w->apparentField);
      EndDialog(dialog, 0);
      return TRUE;
    case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
  }
  return FALSE;
}

}  // namespace

int RunEyepieceEditDialog(HWND owner, InstrumentDialogState* s) {
  EditWork w = {s, "", 0, 0};
  // Returns 1 only when OK saved the eyepiece. The work copy starts empty and is filled at
  // WM_INITDIALOG.
  return (int)DialogBoxParamA(s->instance, "EditEyepDlg", owner, EyepieceEditDialogProc, (LPARAM)&w) == 1;
}
