// telescope_fields.cpp: the telescope fields that "ScopeDlg" and "ScopeEditDlg" share: showing
// the main optics, the finding devices and the eyepiece results, and taking typed values and
// clicks into the record being edited.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "astro/angle_text.h"
#include "astro/string_helpers.h"
#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/shell_seams.h"

namespace {

// Values of r.finder at or above this mean a magnifying finder is fitted; the magnifying check box
// toggles between 1 and this value.
constexpr int kFinderKindFitted = 2;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Control ids of the telescope fields shared by both dialogs; kTelescopeList is the "ScopeDlg"
// list that a renamed telescope updates.
enum : int {
  kFinderLimit = 6000,
  kFinderUpDown = 6001,
  kFinderLeftRight = 6002,
  kFinderField = 6003,
  kFinderAperture = 6005,
  kFinderPower = 6006,
  kReflexSight = 6007,
  kName = 6008,
  kMagnifyingFinder = 6009,
  kRing1 = 6010,
  kRing2 = 6011,
  kRing3 = 6012,
  kBullseye = 6013,
  kCrossHairs = 6014,
  kAperture = 6015,
  kFocalLength = 6016,
  kFocalRatio = 6017,
  kCondition = 6018,
  kType = 6019,
  kPower = 6023,
  kLimit = 6029,
  kDawes = 6030,
  kTrueField = 6031,
  kEditEyepieces = 6032,
  kEyepieces = 6033,
  kUpDown = 6034,
  kLeftRight = 6035,
  kFocalUnit = 6036,
  kApertureUnit = 6037,
  kReport = 6038,
  kMount = 6039,
  kTelescopeList = 6028,
};

// The index order matches the combo boxes, and the stored type is this index plus one.
const char kTypeNames[3][11] = {"Refractor", "Reflector", "SCT"};
const char kConditionNames[5][16] = {"very clean", "clean", "a little dirty", "dirty", "filthy"};
const char* const kUnitNames[4] = {"inches", "meters", "cm", "mm"};
// Millimetres per unit, and the factors that show a length in it.
const double kMmPerUnit[4] = {25.4, 1000.0, 10.0, 1.0};
// Each factor is about the reciprocal of kMmPerUnit, so 100 mm shows as 3.9 inches. A value typed
// back in inches drifts slightly, because 25.4 * 0.03937 is just under 1.
const double kShownPerMm[4] = {0.03937, 0.001, 0.1, 1.0};

// Enabled and disabled together by EnableTelescopeControls, which skips any id a dialog lacks.
const int kInputControls[] = {
    kName,        kType,           kAperture,        kFocalLength,   kFocalRatio, kLeftRight,    kUpDown,
    kMount,       kCondition,      kEyepieces,       kEditEyepieces, kReport,     kApertureUnit, kFocalUnit,
    kReflexSight, kBullseye,       kCrossHairs,      kRing1,         kRing2,      kRing3,        kMagnifyingFinder,
    kFinderPower, kFinderAperture, kFinderLeftRight, kFinderUpDown,  kFinderField};

// dialogByte3 holds the length unit index, and any value above 3 is treated as inches.
int Unit(const InstrumentRecord& r) { return r.dialogByte3 < 4 ? r.dialogByte3 : 0; }

// Cleanliness 0.3 falls below 0.5 and gives index 1, "clean", while 1.0 or more gives 4. The combo
// stores index / 4, and each of those values maps back to its own index.
int ConditionIndex(double cleanliness) {
  const double bounds[4] = {0.25, 0.5, 0.75, 1.0};
  for (int i = 0; i < 4; ++i)
    if (cleanliness < bounds[i]) return i;
  return 4;
}

// The derived limits of a stored optics record.
void DeriveLimits(StoredTelescopeOptics* stored) {
  TelescopeOptics t;
  UnpackTelescopeOptics(stored, &t);
  DeriveTelescopeLimits(&t);
  PackTelescopeOptics(&t, stored);
}

// Zero shows as an empty field; other values are stored in radians and shown in degrees.
void ShowRing(HWND dialog, int id, float diameter) {
  if (diameter == 0)
    SetDlgItemTextA(dialog, id, "");
  else
    SetNumberText(dialog, id, "%.1lf", diameter / kDegree);
}

// Typed lengths are in the record's unit and stored in millimetres, while the focal ratio is
// unitless. Changing the aperture keeps the ratio, a new focal length recomputes the ratio, and a
// new ratio recomputes the length. Example: 8 inches gives 203.2 mm, and with ratio 10 the focal
// length becomes 2032 mm. Unreadable or non-positive text changes nothing.
void TakeMainValue(HWND dialog, InstrumentDialogState* s, int id) {
  double v;
  if (ReadPositiveValue(dialog, id, &v)) {
    StoredTelescopeOptics& m = s->record.main;
    const double mm = v * kMmPerUnit[Unit(s->record)];
    if (id == kAperture) {
      m.aperture = mm;
      m.focalLength = m.aperture * m.focalRatio;
    } else if (id == kFocalLength) {
      m.focalLength = mm;
      m.focalRatio = m.aperture > 0 ? m.focalLength / m.aperture : 0.0;
    } else {
      m.focalRatio = v;
      m.focalLength = v * m.aperture;
    }
  }
}

// The field is typed in degrees and stored in radians. Aperture and power are stored as typed, and
// a change to either clears the finder's eyepiece count.
void TakeFinderValue(HWND dialog, InstrumentDialogState* s, int id) {
  double v;
  if (!ReadPositiveValue(dialog, id, &v)) return;
  StoredTelescopeOptics& f = s->record.finderOptics;
  if (id == kFinderField) {
    f.trueField = v * kDegree;
    return;
  }
  if (id == kFinderAperture)
    f.aperture = v;
  else
    f.magnification = v;
  EyepieceCount(&f) = 0;
}

void TakeRing(HWND dialog, InstrumentDialogState* s, int id) {
  double v;
  // Unreadable, empty or non-positive text clears the ring to 0, which ShowRing shows as empty.
  s->record.ringRadius[id - kRing1] = ReadPositiveValue(dialog, id, &v) ? (float)(v * kDegree) : 0.0f;
}

// The telescope's slots from the eyepieces assigned in "EyepDlg".
void RebuildSlots(InstrumentDialogState* s, const EyepieceAssignments& a) {
  s->record.preferredEyepiece = (uint8_t)a.defaultEntry;
  TelescopeOptics t;
  UnpackTelescopeOptics(&s->record.main, &t);
  int n = 0;
  for (int i = 0; i < a.count && n < kEyepieceSlots; ++i) {
    const uint16_t id = a.ids[i] & ~kMirrorDiagonalBit;
    char name[kEyepiecePoolNameSize];
    double focal = 0, field = 0;
    if (!FindEyepieceById(id, name, &focal, &field)) continue;
    TrimTrailingBlanks(name);
    // Names are cut to the length the name field accepts.
    name[kMaxEditedNameLength] = 0;
    SetEyepiece(&t, id, n++, name, focal, field, a.multipliers[i], (a.ids[i] & kMirrorDiagonalBit) ? 1 : 0);
  }
  PackTelescopeOptics(&t, &s->record.main);
  EyepieceCount(&s->record.main) = (uint8_t)n;
}

void OnEditEyepieces(HWND dialog, InstrumentDialogState* s, int list) {
  // The assignments live on the heap and are freed whether or not the dialog was confirmed; the
  // slots and the combo are rebuilt only after a confirmed edit.
  auto* a = new EyepieceAssignments{};
  if (RunEyepieceDialog(dialog, s, a)) {
    RebuildSlots(s, *a);
    FillScopeEyepieceCombo(dialog, s, list, 1);
  }
  delete a;
}

}  // namespace

// Returns 1 and sets *out only for a readable number above 0; !(v > 0) also turns away NaN. On
// failure *out is left untouched.
int ReadPositiveValue(HWND dialog, int id, double* out) {
  char text[64] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  const double v = ParseSexagesimal(text);
  if (v == kNoAngleValue || !(v > 0)) return 0;
  *out = v;
  return 1;
}

int InstrumentMessage(HWND owner, const char* text, UINT type) {
  return shellSeams.messageBox(owner, text, "Kelvaron Message", type);
}

// Passing the name through get and set normalises it. In both the main and the finder optics,
// eyepiece counts are clamped to kEyepieceSlots and every slot's name is terminated, so later
// display cannot run past a name.
void SanitiseInstrument(InstrumentRecord* record) {
  char name[32];
  GetInstrumentName(record, name);
  SetInstrumentName(record, name);
  for (StoredTelescopeOptics* o : {&record->main, &record->finderOptics}) {
    if (EyepieceCount(o) > kEyepieceSlots) EyepieceCount(o) = kEyepieceSlots;
    for (StoredEyepiece& e : o->eyepieces) e.name[kEyepieceNameSize - 1] = 0;
  }
}

// Appends without clearing first, so calling it twice on one dialog lists each name twice.
void InitTelescopeControls(HWND dialog) {
  for (const char* name : kTypeNames) SendDlgItemMessageA(dialog, kType, CB_ADDSTRING, 0, (LPARAM)name);
  for (const char* name : kConditionNames) SendDlgItemMessageA(dialog, kCondition, CB_ADDSTRING, 0, (LPARAM)name);
  SendDlgItemMessageA(dialog, kName, EM_LIMITTEXT, kMaxEditedNameLength, 0);
}

void EnableTelescopeControls(HWND dialog, int enable) {
  for (int id : kInputControls)
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, enable);
}

// Derives the limits first so the Dawes and limit fields match the current optics. The field named
// by except is not rewritten, so the text being typed there stays put, and while updating is set
// the EN_CHANGE these writes send is ignored. The results appear only when list is set.
void ShowTelescopeFields(HWND dialog, InstrumentDialogState* s, int list, int except) {
  StoredTelescopeOptics& m = s->record.main;
  DeriveLimits(&m);
  s->updating = 1;
  const int unit = Unit(s->record);
  char text[64];
  if (except != kName) {
    GetInstrumentName(&s->record, text);
    SetDlgItemTextA(dialog, kName, text);
  }
  // A type of 0 selects -1, which leaves the combo empty.
  SendDlgItemMessageA(dialog, kType, CB_SETCURSEL, m.type - 1, 0);
  SendDlgItemMessageA(dialog, kCondition, CB_SETCURSEL, ConditionIndex(m.cleanliness), 0);
  snprintf(text, sizeof text, "(%s)", kUnitNames[unit]);
  SetDlgItemTextA(dialog, kApertureUnit, text);
  SetDlgItemTextA(dialog, kFocalUnit, text);
  if (except != kAperture) SetNumberText(dialog, kAperture, "%.1lf", m.aperture * kShownPerMm[unit]);
  if (except != kFocalLength) SetNumberText(dialog, kFocalLength, "%.1lf", m.focalLength * kShownPerMm[unit]);
  if (except != kFocalRatio) SetNumberText(dialog, kFocalRatio, "%.1lf", m.focalRatio);
  SetDlgItemTextA(dialog, kLeftRight, m.mirrored ? "Normal" : "Mirrored");
  SetDlgItemTextA(dialog, kUpDown, m.inverted ? "Normal" : "Flipped");
  SetDlgItemTextA(dialog, kMount, MountName(s->record.mount));
  if (list) {
    SetNumberText(dialog, kDawes, "%.1lf\"", m.resolution);
    SetNumberText(dialog, kLimit, "%.1lf", m.limitingMagnitude);
  }
  s->updating = 0;
}

static void ShowFinderFieldsExcept(HWND dialog, InstrumentDialogState* s, int except) {
  s->updating = 1;
  InstrumentRecord& r = s->record;
  // The finder's own inputs are enabled only when a magnifying finder is fitted.
  const int fitted = r.finder >= kFinderKindFitted;
  for (int id : {kFinderAperture, kFinderPower, kFinderLeftRight, kFinderUpDown, kFinderField})
    EnableWindow(GetDlgItem(dialog, id), fitted);
  CheckDlgButton(dialog, kMagnifyingFinder, fitted ? BST_CHECKED : BST_UNCHECKED);
  StoredTelescopeOptics& f = r.finderOptics;
  DeriveLimits(&f);
  if (except != kFinderAperture) SetNumberText(dialog, kFinderAperture, "%.1lf", f.aperture);
  if (except != kFinderPower) SetNumberText(dialog, kFinderPower, "%.1lf", f.magnification);
  SetDlgItemTextA(dialog, kFinderLeftRight, f.mirrored ? "Normal" : "Mirrored");
  SetDlgItemTextA(dialog, kFinderUpDown, f.inverted ? "Normal" : "Flipped");
  SetNumberText(dialog, kFinderLimit, "%.1lf", f.limitingMagnitude);
  // A finder field under 0.01 radian is replaced by 5 degrees in the record itself.
  if (f.trueField < 0.01) f.trueField = 5 * kDegree;
  if (except != kFinderField) SetNumberText(dialog, kFinderField, "%.1lf\xB0", f.trueField / kDegree);

  // Bit 0 of reflexSight turns the sight on. A high nibble of 1 selects cross-hairs and any other
  // value the bull's-eye, and the rings can be edited only with the sight on and the bull's-eye
  // chosen.
  const int sight = r.reflexSight & 1;
  const int crossHairs = (r.reflexSight >> 4) == 1;
  CheckDlgButton(dialog, kReflexSight, sight ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(dialog, kBullseye), sight);
  EnableWindow(GetDlgItem(dialog, kCrossHairs), sight);
  CheckRadioButton(dialog, kBullseye, kCrossHairs, crossHairs ? kCrossHairs : kBullseye);
  for (int i = 0; i < 3; ++i) {
    EnableWindow(GetDlgItem(dialog, kRing1 + i), sight && !crossHairs);
    if (except != kRing1 + i) ShowRing(dialog, kRing1 + i, r.ringRadius[i]);
  }
  s->updating = 0;
}

void ShowFinderFields(HWND dialog, InstrumentDialogState* s) { ShowFinderFieldsExcept(dialog, s, 0); }

// Recomputes the limit from the main optics and stores the derived values back into the record.
// True field and power are shown only while an eyepiece is selected, with the true field converted
// from radians to arcminutes.
void ShowEyepieceResults(HWND dialog, InstrumentDialogState* s) {
  const int current = s->eyepieceSlot >= 0;
  EnableWindow(GetDlgItem(dialog, kTrueField), current);
  EnableWindow(GetDlgItem(dialog, kPower), current);
  TelescopeOptics t;
  UnpackTelescopeOptics(&s->record.main, &t);
  DeriveTelescopeLimits(&t);
  // Without an eyepiece the limit stays the one at the magnification that shows the most.
  if (current && SelectEyepiece(&t, s->eyepieceSlot))
    t.limitingMagnitude = TelescopeLimitingMagnitude(&t, nullptr, 7.0, 0.0, 0.0, 1.0);
  PackTelescopeOptics(&t, &s->record.main);
  SetNumberText(dialog, kLimit, "%.1lf", t.limitingMagnitude);
  if (current) {
    SetNumberText(dialog, kTrueField, "%.1lf'", t.trueField / kDegree * 60.0);
    SetNumberText(dialog, kPower, "%.1lf", t.magnification);
  } else {
    SetDlgItemTextA(dialog, kTrueField, "");
    SetDlgItemTextA(dialog, kPower, "");
  }
}

// Appends the multiplier when it is not 1 and " MD" when flagged, each only if the text so far
// fit; name "A" with multiplier 2 and the flag gives "A 2.0x MD". A truncated name ends the text
// there.
void FormatEyepieceEntry(char* out, size_t size, const char* name, double multiplier, int mirrorDiagonal) {
  int n = snprintf(out, size, "%s", name);
  if (multiplier != 1.0 && n >= 0 && (size_t)n < size) n += snprintf(out + n, size - n, " %-2.1fx", multiplier);
  if (mirrorDiagonal && n >= 0 && (size_t)n < size) snprintf(out + n, size - n, " MD");
}

// selectFirst resets the selection to slot 0, or to -1 when there are no eyepieces. Otherwise the
// kept slot is clamped to the last entry, and -1 leaves the combo with no selection.
void FillScopeEyepieceCombo(HWND dialog, InstrumentDialogState* s, int list, int selectFirst) {
  HWND combo = GetDlgItem(dialog, kEyepieces);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const int count = EyepieceCount(&s->record.main);
  for (int i = 0; i < count; ++i) {
    const StoredEyepiece& e = s->record.main.eyepieces[i];
    char name[kEyepieceNameSize], text[64];
    CopyFixedField(name, e.name, kEyepieceNameSize - 1);
    FormatEyepieceEntry(text, sizeof text, name, e.multiplier, e.id);
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
  }
  if (selectFirst) s->eyepieceSlot = count > 0 ? 0 : -1;
  if (s->eyepieceSlot >= count) s->eyepieceSlot = count - 1;
  SendMessageA(combo, CB_SETCURSEL, s->eyepieceSlot, 0);
  if (list) ShowEyepieceResults(dialog, s);
}

// Returns 1 for every id it owns, including ignored notifications, and 0 otherwise. A nonzero list
// turns on the list rename and the eyepiece results.
int OnTelescopeFieldCommand(HWND dialog, InstrumentDialogState* s, int list, int id, int code) {
  InstrumentRecord& r = s->record;
  switch (id) {
    case kName:
    case kAperture:
    case kFocalLength:
    case kFocalRatio:
      if (code != EN_CHANGE) return 1;
      // Skips the EN_CHANGE that ShowTelescopeFields itself causes.
      if (s->updating) return 1;
      if (id == kName)
        TakeTypedName(dialog, s, kName, list ? kTelescopeList : 0);
      else
        TakeMainValue(dialog, s, id);
      // Redisplays every field except the one being typed in.
      ShowTelescopeFields(dialog, s, list, id);
      if (list && id != kName) ShowEyepieceResults(dialog, s);
      return 1;
    case kFinderAperture:
    case kFinderPower:
    case kFinderField:
    case kRing1:
    case kRing2:
    case kRing3:
      if (code != EN_CHANGE || s->updating) return 1;
      if (id >= kRing1 && id <= kRing3)
        TakeRing(dialog, s, id);
      else
        TakeFinderValue(dialog, s, id);
      ShowFinderFieldsExcept(dialog, s, id);
      return 1;
    case kType:
    case kCondition:
    case kEyepieces: {
      if (code != CBN_SELCHANGE) return 1;
      const int index = (int)SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
      // An index of -1 means no selection, so nothing changes.
      if (index < 0) return 1;
      if (id == kType) r.main.type = (uint8_t)(index + 1);
      if (id == kCondition) r.main.cleanliness = index / 4.0;
      if (id == kEyepieces) s->eyepieceSlot = index;
      if (id != kEyepieces) ShowTelescopeFields(dialog, s, list, 0);
      if (list) ShowEyepieceResults(dialog, s);
      return 1;
    }
    case kLeftRight:
    case kUpDown:
    case kMount:
    case kFocalUnit:
    case kApertureUnit:
      if (code != BN_CLICKED) return 1;
      if (id == kLeftRight) r.main.mirrored = !r.main.mirrored;
      if (id == kUpDown) r.main.inverted = !r.main.inverted;
      if (id == kMount) r.mount = !r.mount;
      // The unit cycles through inches, meters, cm, mm and back, and both unit buttons step the
      // same value.
      if (id == kFocalUnit || id == kApertureUnit) r.dialogByte3 = (uint8_t)((Unit(r) + 1) % 4);
      ShowTelescopeFields(dialog, s, list, 0);
      return 1;
    case kFinderLeftRight:
    case kFinderUpDown:
    case kReflexSight:
    case kBullseye:
    case kCrossHairs:
    case kMagnifyingFinder:
      if (code != BN_CLICKED) return 1;
      if (id == kFinderLeftRight) r.finderOptics.mirrored = !r.finderOptics.mirrored;
      if (id == kFinderUpDown) r.finderOptics.inverted = !r.finderOptics.inverted;
      if (id == kReflexSight) r.reflexSight ^= 1;
      // The bull's-eye clears the high nibble and cross-hairs set it to 1; both keep the sight
      // bit.
      if (id == kBullseye) r.reflexSight &= 0x0F;
      if (id == kCrossHairs) r.reflexSight = (uint8_t)((r.reflexSight & 0x0F) | 0x10);
      // Any value above 1 goes to 1, and anything else goes to the fitted kind.
      if (id == kMagnifyingFinder) r.finder = r.finder > 1 ? 1 : kFinderKindFitted;
      ShowFinderFields(dialog, s);
      return 1;
    case kEditEyepieces:
      if (code == BN_CLICKED) OnEditEyepieces(dialog, s, list);
      return 1;
    case kReport:
      if (code != BN_CLICKED) return 1;
      // The report is refused for lack of eyepieces only when list is nonzero; with list 0 it
      // opens regardless.
      if (list && EyepieceCount(&r.main) == 0)
        InstrumentMessage(dialog, "You must assign at least one eyepiece before you can generate a report",
                          MB_OK | MB_ICONINFORMATION);
      else
        OpenTelescopeReport(dialog, s->instance, &r);
      return 1;
  }
  return 0;
}

// Menu help opens the contents, and the list gets its own pop-up topic. Any other control with a
// positive id gets the table, and the help engine maps its id to a topic.
void ShowInstrumentContextHelp(HWND dialog, const HELPINFO* info, int listId, ULONG_PTR listHelp) {
  static const DWORD kHelpTable[] = {6008, 16030, 6019, 16031, 6015, 16032, 6016, 16033, 6017, 16034, 6035, 16035,
                                     6034, 16035, 6039, 16036, 6018, 16037, 6033, 16038, 6032, 16039, 6007, 16040,
                                     6009, 16041, 6056, 16050, 6061, 16051, 6058, 16052, 6060, 16053, 6092, 16060,
                                     6090, 16061, 6088, 16062, 6089, 16063, 6093, 16064, 0,    0};
  if (info->iContextType == HELPINFO_MENUITEM) {
    shellSeams.winHelp(dialog, helpFilePath, HELP_CONTENTS, 0);
    return;
  }
  if (info->iCtrlId == listId) {
    shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXTPOPUP, listHelp);
    return;
  }
  if (info->iCtrlId > 0) shellSeams.winHelp((HWND)info->hItemHandle, helpFilePath, HELP_WM_HELP, (ULONG_PTR)kHelpTable);
}

// Types outside 1..3 give an empty name.
const char* TelescopeTypeName(int type) { return type >= 1 && type <= 3 ? kTypeNames[type - 1] : ""; }
const char* OpticalConditionName(double cleanliness) { return kConditionNames[ConditionIndex(cleanliness)]; }
const char* MountName(int mount) { return mount ? "Equatorial" : "Alt/Azimuth"; }

// Stores the record's unit index in *unit and returns the millimetre length converted to that
// unit.
double LengthInUnit(const InstrumentRecord* record, double mm, int* unit) {
  *unit = Unit(*record);
  return mm * kShownPerMm[*unit];
}
