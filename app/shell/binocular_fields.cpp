// binocular_fields.cpp: the binocular fields that "BinocsDlg" and "BinocsEditDlg" share.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "shell/instrument_dialogs.h"

namespace {

// Control ids of the shared fields. kDawes and kLimit only show derived values and are never read
// back.
enum : int {
  kList = 6057,
  kLimit = 6054,
  kDawes = 6055,
  kName = 6056,
  kAperture = 6058,
  kField = 6060,
  kPower = 6061,
  kUpDown = 6063,
  kLeftRight = 6064,
};
// Converts the true field from radians to degrees for display.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// A typed aperture, field or magnification: the binocular optics made again from the values,
// the field following the magnification unless it was the field that was typed. The view flags
// stay as the user set them.
void TakeValue(HWND dialog, InstrumentDialogState* s, int id) {
  double v;
  // Text that does not read as a positive number leaves the record unchanged.
  if (!ReadPositiveValue(dialog, id, &v)) return;
  TelescopeOptics t;
  UnpackTelescopeOptics(&s->record.main, &t);
  // InitBinocular rebuilds the whole optics, so the view flags are saved here and restored
  // afterwards.
  const uint8_t mirrored = t.mirrored, inverted = t.inverted;
  char name[kTelescopeNameSize];
  memcpy(name, t.name, sizeof name);
  name[kTelescopeNameSize - 2] = 0;  // the last byte of the field is not the name's
  int ok = 0;
  if (id == kAperture) ok = InitBinocular(&t, name, t.magnification, v, 0.0);
  if (id == kField) ok = InitBinocular(&t, name, t.magnification, t.aperture, v);
  if (id == kPower) ok = InitBinocular(&t, name, v, t.aperture, 0.0);
  // A failed InitBinocular leaves the stored record as it was.
  if (!ok) return;
  t.mirrored = mirrored;
  t.inverted = inverted;
  PackTelescopeOptics(&t, &s->record.main);
}

}  // namespace

void EnableBinocularControls(HWND dialog, int enable) {
  for (int id : {kName, kAperture, kField, kPower, kUpDown, kLeftRight}) EnableWindow(GetDlgItem(dialog, id), enable);
}

void ShowBinocularFields(HWND dialog, InstrumentDialogState* s, int except) {
  StoredTelescopeOptics& m = s->record.main;
  TelescopeOptics t;
  UnpackTelescopeOptics(&m, &t);
  // The derived values are recomputed and packed back, so the record holds them before anything is
  // shown.
  DeriveTelescopeLimits(&t);
  PackTelescopeOptics(&t, &m);
  // updating stays set while the texts are written, so the EN_CHANGE notifications these writes
  // raise are ignored by OnBinocularFieldCommand.
  s->updating = 1;
  char name[32];
  GetInstrumentName(&s->record, name);
  // except names the field the user is typing in. That field is not rewritten, because rewriting
  // it would reset its text in mid-edit.
  if (except != kName) SetDlgItemTextA(dialog, kName, name);
  if (except != kAperture) SetNumberText(dialog, kAperture, "%.1lf", t.aperture);
  if (except != kPower) SetNumberText(dialog, kPower, "%.1lf", t.magnification);
  if (except != kField) SetNumberText(dialog, kField, "%.1lf\xB0", t.trueField / kDegree);
  SetNumberText(dialog, kDawes, "%.1lf\"", t.resolution);
  SetNumberText(dialog, kLimit, "%.1lf", t.limitingMagnitude);
  // Each button names the state a click would give: mirrored optics show "Normal".
  SetDlgItemTextA(dialog, kLeftRight, t.mirrored ? "Normal" : "Mirrored");
  SetDlgItemTextA(dialog, kUpDown, t.inverted ? "Normal" : "Flipped");
  s->updating = 0;
}

// Returns 1 for any of its own control ids, even when the notification is ignored, and 0 for any
// other id so the caller can handle it. A nonzero list passes kList on to TakeTypedName; zero
// passes 0.
int OnBinocularFieldCommand(HWND dialog, InstrumentDialogState* s, int list, int id, int code) {
  switch (id) {
    case kName:
    case kAperture:
    case kField:
    case kPower:
      if (code != EN_CHANGE || s->updating) return 1;
      if (id == kName)
        TakeTypedName(dialog, s, kName, list ? kList : 0);
      else
        TakeValue(dialog, s, id);
      ShowBinocularFields(dialog, s, id);
      return 1;
    case kLeftRight:
    case kUpDown:
      if (code != BN_CLICKED) return 1;
      // Toggles the flag on the packed record directly; the redraw with except 0 then refreshes
      // every field.
      if (id == kLeftRight) s->record.main.mirrored = !s->record.main.mirrored;
      if (id == kUpDown) s->record.main.inverted = !s->record.main.inverted;
      ShowBinocularFields(dialog, s, 0);
      return 1;
  }
  return 0;
}
