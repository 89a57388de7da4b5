// search_pages.cpp: the two criteria pages of the search tool, "SStellarDlg" (star kinds, star
// designations, star limits) and "SDSDlg" (deep-sky classes, their designation kinds, class
// limits). Each page is rebuilt from the tool's criteria whenever it is shown, so the criteria
// outlive a change of tab; the click-to-change values write straight into the criteria.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "astro/resource_strings.h"
#include "catalog/pick_lists.h"
#include "tools/database_search_tool.h"
#include "ui/value_editor.h"
#include "ui/window_messages.h"

namespace {

// The five kind check boxes must stay consecutive from kStarPrimary, because the page loops over
// kStarPrimary + k and indexes starKinds by that offset.
enum StarPageControl : int {
  kStarPrimary = 3415,  // .. 3419 the five star kinds
  kStarUbvOnly = 3421,
  kStarOrbitOnly = 3322,
  kStarVariableClass = 3317,
  kStarVariableType = 3318,
  kStarProperMotion = 3401,
  kStarDistance = 3402,
  kStarColourMin = 3405,
  kStarColourMax = 3406,
  kStarAmplitude = 3407,
  kStarPeriodMin = 3408,
  kStarPeriodMax = 3409,
  kStarSeparationMin = 3410,
  kStarSeparationMax = 3411,
  kStarMagnitudeDifference = 3412,
  kStarOrbitMin = 3413,
  kStarOrbitMax = 3414,
  kStarRadialVelocity = 3420,
};

// Type codes of the seven variable classes.
constexpr int kVariableTypeCounts[7] = {8, 14, 6, 4, 8, 1, 9};

// Preset rows for the value editor, 32 bytes each as ValueField::presets expects.
constexpr char kNone[][32] = {"None"};
constexpr char kZero[][32] = {"0"};
constexpr char kGalaxyBrightness[][32] = {"None", "22.0", "23.0", "24.0"};
constexpr char kNebulaBrightness[][32] = {"None", "18.0", "20.0", "22.0", "24.0"};

enum DeepSkyPageControl : int {
  kDeepBlLac = 3438,
  kDeepGalaxyBrightness = 3439,
  kDeepVelocityMax = 3440,
  kDeepVelocityMin = 3441,
  kDeepRedshiftMax = 3442,
  kDeepRedshiftMin = 3443,
  kDeepInteracting = 3444,
  kDeepOrientation = 3445,
  kDeepGalaxyClass = 3446,
  kDeepAxisRatio = 3447,
  kDeepMorphology = 3448,
  kDeepNebulaBrightness = 3449,
  kDeepDiffuseType = 3451,
  kDeepDarkType = 3452,
  kDeepAgeMin = 3454,
  kDeepAgeMax = 3455,
};

// One numeric criterion: the control showing it, where it lives in SearchCriteria, the range and
// printf format passed to the value editor, and the presets offered with it.
struct ValueField {
  int id;
  size_t offset;  // of the double (or int32_t) in SearchCriteria
  double minimum, maximum;
  const char* format;
  int integer;   // 1: int32_t destination
  int32_t none;  // what "None" stores in an integer field
  // Points at presetCount rows; opacity's null list is replaced by kOpacityPresets in
  // HandleValueCommand.
  const char (*presets)[32];
  int presetCount;
};

// offsetof lets one table drive display, editing and reset; the member type is chosen only by
// `integer`, so a double member needs integer 0 and an int32_t member 1.
#define FIELD(member) offsetof(SearchCriteria, member)
// Ranges are the bounds the editor accepts, for example 0.1 to 36000 for a separation.
const ValueField kStarFields[] = {
    {kPageMagnitudeMin, FIELD(vMagnitudeMin), -35.0, 30.0, "%-5.2lf", 0, 0, kNone, 1},
    {kPageMagnitudeMax, FIELD(vMagnitudeMax), -35.0, 30.0, "%-5.2lf", 0, 0, kNone, 1},
    {kStarColourMin, FIELD(colourMin), -2.0, 9.0, "%-5.2lf", 0, 0, kNone, 1},
    {kStarColourMax, FIELD(colourMax), -2.0, 9.0, "%-5.2lf", 0, 0, kNone, 1},
    {kStarDistance, FIELD(starDistanceMax), 0.0, 99999.0, "%-5.0lf", 0, 0, kNone, 1},
    {kStarProperMotion, FIELD(properMotionMin), 0.0, 88.0, "%-6.4lf", 0, 0, kNone, 1},
    {kStarRadialVelocity, FIELD(starRadialVelocityMin), 0.0, 99999.0, "%-5.0lf", 0, 0, kNone, 1},
    {kStarSeparationMin, FIELD(separationMin), 0.1, 36000.0, "%-6.1lf", 0, 0, kNone, 1},
    {kStarSeparationMax, FIELD(separationMax), 0.1, 36000.0, "%-6.1lf", 0, 0, kNone, 1},
    {kStarMagnitudeDifference, FIELD(magnitudeDifferenceMax), 0.01, 30.0, "%-5.2lf", 0, 0, kNone, 1},
    {kStarOrbitMin, FIELD(orbitPeriodMin), 1.0, 365000.0, "%-6.0lf", 0, 0, kNone, 1},
    {kStarOrbitMax, FIELD(orbitPeriodMax), 1.0, 365000.0, "%-6.0lf", 0, 0, kNone, 1},
    {kStarPeriodMin, FIELD(variablePeriodMin), 0.0005, 3650.0, "%-8.3lf", 0, 0, kNone, 1},
    {kStarPeriodMax, FIELD(variablePeriodMax), 0.0005, 3650.0, "%-8.3lf", 0, 0, kNone, 1},
    // Shown to two places, typed to three.
    {kStarAmplitude, FIELD(amplitudeMin), 0.001, 30.0, "%-6.3lf", 0, 0, kNone, 1},
};
// Only group members, opacity and interacting are integers; opacity's unset value is
// kSearchNoCount where the other two store 0, and ShowField shows both as "None".
const ValueField kDeepSkyFields[] = {
    {kPageMagnitudeMin, FIELD(magnitudeMin), -35.0, 30.0, "%-5.2lf", 0, 0, kNone, 1},
    {kPageMagnitudeMax, FIELD(magnitudeMax), -35.0, 30.0, "%-5.2lf", 0, 0, kNone, 1},
    {kDeepSizeMin, FIELD(sizeMin), 0.0, 600.0, "%-5.2lf", 0, 0, kNone, 1},
    {kDeepSizeMax, FIELD(sizeMax), 0.0, 600.0, "%-5.2lf", 0, 0, kNone, 1},
    {kDeepDistanceMin, FIELD(distanceMin), 0.0, 99999.0, "%-5.0lf", 0, 0, kNone, 1},
    {kDeepDistanceMax, FIELD(distanceMax), 0.0, 99999.0, "%-5.0lf", 0, 0, kNone, 1},
    {kDeepGroupMembers, FIELD(groupMembersMin), 1.0, 100.0, "%d", 1, 0, kNone, 1},
    {kDeepOpacity, FIELD(opacityMin), 0.0, 6.0, "%d", 1, kSearchNoCount, nullptr, 0},
    {kDeepGalaxyBrightness, FIELD(galaxySurfaceBrightnessMax), 0.0, 30.0, "%-4.1lf", 0, 0, kGalaxyBrightness, 4},
    {kDeepInteracting, FIELD(interactingMin), 0.0, 50.0, "%d", 1, 0, kZero, 1},
    {kDeepVelocityMin, FIELD(velocityMin), -1000.0, 99999.0, "%-5.0lf", 0, 0, kNone, 1},
    {kDeepVelocityMax, FIELD(velocityMax), -1000.0, 99999.0, "%-5.0lf", 0, 0, kNone, 1},
    {kDeepAxisRatio, FIELD(axisRatioMax), 0.01, 1.0, "%-5.2lf", 0, 0, kNone, 1},
    {kDeepNebulaBrightness, FIELD(nebulaSurfaceBrightnessMax), 0.0, 30.0, "%-4.1lf", 0, 0, kNebulaBrightness, 5},
    {kDeepRedshiftMin, FIELD(redshiftMin), 0.01, 9.99, "%-4.1lf", 0, 0, kNone, 1},
    {kDeepRedshiftMax, FIELD(redshiftMax), 0.01, 9.99, "%-4.1lf", 0, 0, kNone, 1},
    {kDeepAgeMin, FIELD(ageMin), 1.0, 9999.0, "%-4.0lf", 0, 0, kNone, 1},
    {kDeepAgeMax, FIELD(ageMax), 1.0, 9999.0, "%-4.0lf", 0, 0, kNone, 1},
};

// Click-to-cycle choices of the deep-sky page.
struct CycleField {
  int id;
  size_t offset;
  size_t size;  // 1 or 4 bytes
  // Points at count names; the stored value is the index into it.
  const char* const* names;
  int count;
};
// The position in this list is the stored galaxyClass value, with 0 meaning "Any".
const char* const kGalaxyClasses[] = {"Any",
                                      "Elliptical",
                                      "Spiral",
                                      "Barred Spiral",
                                      "Dwarf",
                                      "Dwarf Peculiar",
                                      "Barred Lenticular",
                                      "Dwarf Spiral",
                                      "Peculiar",
                                      "Dwarf Irregular",
                                      "Lenticular",
                                      "Irregular",
                                      "Dwarf Elliptical",
                                      "N",
                                      "Compact",
                                      "Barred Compact"};
const char* const kOrientations[] = {"Any", "Face on", "Nearly face on", "Intermediate", "Nearly edge on", "Edge on"};
const char* const kMorphologies[] = {
    "Any", "Stellar appearance", "Smooth disk", "Irregular disk", "Ring structure", "Irregular form"};
const char* const kDiffuseTypes[] = {"Any", "Bright Nebulae", "Supernova Remnants", "Extragalactic Nebulae"};
const char* const kDarkTypes[] = {"Any", "Globules only", "Exclude Globules"};
// includeBlLac is a one-byte flag: 0 shows "exclude", 1 "include".
const char* const kBlLac[] = {"exclude", "include"};
// Each count must equal the length of its name array, since ShowCycle indexes names by any stored
// value below count.
const CycleField kCycleFields[] = {
    {kDeepGalaxyClass, FIELD(galaxyClass), 4, kGalaxyClasses, 16},
    {kDeepOrientation, FIELD(orientation), 4, kOrientations, 6},
    {kDeepMorphology, FIELD(nebulaMorphology), 4, kMorphologies, 6},
    {kDeepDiffuseType, FIELD(diffuseNebulaType), 4, kDiffuseTypes, 4},
    {kDeepDarkType, FIELD(darkNebulaType), 4, kDarkTypes, 3},
    {kDeepBlLac, FIELD(includeBlLac), 1, kBlLac, 2},
};
#undef FIELD

// One-byte choices read as unsigned; four-byte ones are copied out with memcpy rather than read
// through a cast pointer.
int32_t CycleValue(SearchToolState* t, const CycleField& f) {
  const char* at = reinterpret_cast<const char*>(&t->criteria) + f.offset;
  if (f.size == 1) return static_cast<uint8_t>(*at);
  int32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

void ShowCycle(HWND page, SearchToolState* t, const CycleField& f) {
  const int32_t v = CycleValue(t, f);
  // A value outside 0..count-1, such as a negative one, shows an empty label instead of indexing
  // past the names.
  SetDlgItemTextA(page, f.id, v >= 0 && v < f.count ? f.names[v] : "");
}

bool HandleCycle(HWND page, SearchToolState* t, int id) {
  for (const CycleField& f : kCycleFields) {
    if (f.id != id) continue;
    // Advances and wraps: with six orientations, 5 becomes 0, and -1 becomes 0.
    const int32_t v = (CycleValue(t, f) + 1) % f.count;
    char* at = reinterpret_cast<char*>(&t->criteria) + f.offset;
    if (f.size == 1)
      *at = static_cast<char>(v);
    else
      std::memcpy(at, &v, sizeof v);
    ShowCycle(page, t, f);
    return true;
  }
  return false;
}

// Opacity's presets, "None" and 1 to 6, used in place of its null list.
constexpr char kOpacityPresets[][32] = {"None", "1", "2", "3", "4", "5", "6"};

// The caller casts the address to int32_t* or double* according to f.integer.
void* Destination(SearchToolState* t, const ValueField& f) { return reinterpret_cast<char*>(&t->criteria) + f.offset; }

// The text starts as "None" and is replaced only when the value is set: an integer of 0 or
// kSearchNoCount, or a double at or above kSearchNoLimit, keeps "None"; amplitude prints with two
// decimals although its editor format has three.
void ShowField(HWND page, SearchToolState* t, const ValueField& f) {
  char text[64] = "None";
  if (f.integer) {
    const int32_t v = *static_cast<int32_t*>(Destination(t, f));
    if (v != 0 && v != kSearchNoCount) std::snprintf(text, sizeof text, "%d", v);
  } else {
    const double v = *static_cast<double*>(Destination(t, f));
    if (v < kSearchNoLimit) std::snprintf(text, sizeof text, f.id == kStarAmplitude ? "%-6.2lf" : f.format, v);
  }
  SetDlgItemTextA(page, f.id, text);
}

// Linear search; null when the id is not in the table.
const ValueField* FindField(const ValueField* fields, size_t count, int id) {
  for (size_t i = 0; i < count; ++i)
    if (fields[i].id == id) return &fields[i];
  return nullptr;
}

// The value commands a page shares: a click opens the editor, "None" stores the unset value.
bool HandleValueCommand(HWND page, SearchToolState* t, const ValueField* fields, size_t count, WPARAM wParam,
                        LPARAM lParam) {
  // HandleValueMenu reports through `handled` which control had its unset entry chosen; when it
  // returns true the command is consumed even if that id is not in this table.
  int handled = 0;
  if (HandleValueMenu(page, LOWORD(wParam), lParam, &handled)) {
    if (const ValueField* f = FindField(fields, count, handled)) {
      if (f->integer)
        *static_cast<int32_t*>(Destination(t, *f)) = f->none;
      else
        *static_cast<double*>(Destination(t, *f)) = kSearchNoLimit;
      ShowField(page, t, *f);
    }
    return true;
  }
  const ValueField* f = FindField(fields, count, LOWORD(wParam));
  // Only notification code 0, a plain click, opens the editor; other notifications for a field,
  // and ids not in the table, are returned unhandled.
  if (!f || HIWORD(wParam) != 0) return false;
  const bool opacity = f->id == kDeepOpacity;
  // The editor writes straight into the criteria member at Destination, typed by ValueInteger or
  // ValueReal, so the criteria change as soon as a value is accepted.
  EditValueInPlace(page, f->id, opacity ? kOpacityPresets : f->presets, opacity ? 7 : f->presetCount, f->minimum,
                   f->maximum, f->format, f->integer ? ValueInteger : ValueReal, Destination(t, *f));
  return true;
}

// The SearchToolState pointer comes in as CreateDialogParamA's lParam and is stored at
// WM_INITDIALOG; messages before that read null, which the page procedures turn away.
SearchToolState* PageTool(HWND page, UINT message, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(page, DWLP_USER, lParam);
  return reinterpret_cast<SearchToolState*>(GetWindowLongPtrA(page, DWLP_USER));
}

// --- Stars.

void EnableIds(HWND page, std::initializer_list<int> ids, bool on) {
  for (int id : ids) EnableWindow(GetDlgItem(page, id), on);
}

// Each limit is offered only while a kind that can test it is chosen.
void EnableStarsPage(HWND page) {
  // kind is indexed by the kSearch… kind constants, so those must follow the check-box order from
  // kStarPrimary.
  bool kind[5];
  for (int k = 0; k < 5; ++k) kind[k] = IsDlgButtonChecked(page, kStarPrimary + k) == BST_CHECKED;
  // Distance, radial velocity, photometry and the designation choice need primary, multiple or
  // variable stars.
  const bool reference = kind[kSearchPrimaryStars] || kind[kSearchMultipleStars] || kind[kSearchVariableStars];
  const bool select = IsDlgButtonChecked(page, kPageSelectedDesignations) == BST_CHECKED;
  EnableIds(
      page,
      {kStarSeparationMin, kStarSeparationMax, kStarMagnitudeDifference, kStarOrbitMin, kStarOrbitMax, kStarOrbitOnly},
      kind[kSearchMultipleStars]);
  EnableIds(page, {kStarVariableClass, kStarVariableType, kStarPeriodMin, kStarPeriodMax, kStarAmplitude},
            kind[kSearchVariableStars]);
  EnableIds(page, {kStarDistance, kStarRadialVelocity, kStarUbvOnly, kPageAllDesignations, kPageSelectedDesignations},
            reference);
  // The designation list is usable only when one of those kinds is on and "selected designations"
  // is chosen.
  EnableWindow(GetDlgItem(page, kPageDesignations), reference && select);
  // Colour and proper motion also open for the Tycho annex, and magnitude also for user stars;
  // with no kind checked every limit is greyed.
  const bool colour = reference || kind[kSearchTychoAnnex];
  EnableIds(page, {kStarColourMin, kStarColourMax, kStarProperMotion}, colour);
  EnableIds(page, {kPageMagnitudeMin, kPageMagnitudeMax}, colour || kind[kSearchUserStars]);
}

// "All" and the class's type codes, "All" chosen; nothing for "Any Class".
void FillVariableTypes(HWND page, int variableClass) {
  HWND types = GetDlgItem(page, kStarVariableType);
  SendMessageA(types, CB_RESETCONTENT, 0, 0);
  // Class -1 ("Any Class") and anything past 6 leave the list empty, which also keeps the index
  // inside kVariableTypeCounts.
  if (variableClass < 0 || variableClass > 6) return;
  SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("All"));
  for (int n = 0; n < kVariableTypeCounts[variableClass]; ++n)
    SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetVariableTypeCode(variableClass, n)));
  // Index 0 is "All", which the page stores as variableType -1 after its minus-one shift.
  SendMessageA(types, CB_SETCURSEL, 0, 0);
}

void InitStarsPage(HWND page, SearchToolState* t) {
  // Set each time the page is built, so it follows whichever page is showing.
  t->kindCount = 5;
  SearchCriteria& c = t->criteria;
  for (int k = 0; k < 5; ++k) CheckDlgButton(page, kStarPrimary + k, c.starKinds[k] ? BST_CHECKED : BST_UNCHECKED);
  HWND list = GetDlgItem(page, kPageDesignations);
  char text[kPickListTextSize];
  // At most kSearchStarDesignationKinds names are listed; the following loop runs the enumerator
  // to its end after the list is full.
  for (int i = 0; i < kSearchStarDesignationKinds && NextStarDesignationKind(text); ++i)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  while (NextStarDesignationKind(text)) {}
  CheckRadioButton(page, kPageAllDesignations, kPageSelectedDesignations,
                   c.starDesignationFilter ? kPageSelectedDesignations : kPageAllDesignations);
  // Selections are restored only under the filter; LB_SETSEL takes the state in wParam and the
  // line in lParam.
  if (c.starDesignationFilter)
    for (int i = 0; i < kSearchStarDesignationKinds; ++i)
      SendMessageA(list, LB_SETSEL, c.starDesignationKinds[i] != 0, i);
  HWND classes = GetDlgItem(page, kStarVariableClass);
  SendMessageA(classes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Any Class"));
  // Class names come from string resources 8100 to 8106, one per class.
  for (int i = 0; i < 7; ++i) SendMessageA(classes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetResString(8100 + i)));
  // The combo index is the class plus one: class -1 selects "Any Class" at 0, class 2 selects
  // index 3.
  SendMessageA(classes, CB_SETCURSEL, c.variableClass + 1, 0);
  FillVariableTypes(page, c.variableClass);
  // Same shift for the type: type -1 selects "All" at 0.
  if (c.variableClass >= 0) SendDlgItemMessageA(page, kStarVariableType, CB_SETCURSEL, c.variableType + 1, 0);
  for (const ValueField& f : kStarFields) ShowField(page, t, f);
  EnableStarsPage(page);
}

INT_PTR CALLBACK StarsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  SearchToolState* t = PageTool(page, message, lParam);
  if (!t) return FALSE;
  switch (message) {
    case WM_INITDIALOG: InitStarsPage(page, t); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id >= kStarPrimary && id < kStarPrimary + 5) {
        // Each click updates its kind at once, so the criteria follow the page before
        // ReadStarsPage runs.
        t->criteria.starKinds[id - kStarPrimary] = IsDlgButtonChecked(page, id) == BST_CHECKED;
        EnableStarsPage(page);
        return TRUE;
      }
      if (id == kPageAllDesignations || id == kPageSelectedDesignations) {
        t->criteria.starDesignationFilter = id == kPageSelectedDesignations;
        EnableStarsPage(page);
        return TRUE;
      }
      if (id == kStarVariableClass && HIWORD(wParam) == CBN_SELCHANGE) {
        // A new class resets the type to -1, since type indices belong to the class they were
        // listed for.
        t->criteria.variableClass = static_cast<int16_t>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0) - 1);
        t->criteria.variableType = -1;
        FillVariableTypes(page, t->criteria.variableClass);
        return TRUE;
      }
      if (id == kStarVariableType && HIWORD(wParam) == CBN_SELCHANGE) {
        const LRESULT type = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0) - 1;
        // CB_GETCURSEL gives -1 with nothing chosen, which becomes -2 here and is clamped, so no
        // choice and "All" both store -1.
        t->criteria.variableType = static_cast<int16_t>(type < 0 ? -1 : type);
        return TRUE;
      }
      if (id == kPageDesignations && HIWORD(wParam) == LBN_SELCHANGE) {
        // The whole selection mask is reread from the list on every change.
        for (int i = 0; i < kSearchStarDesignationKinds; ++i)
          t->criteria.starDesignationKinds[i] = SendDlgItemMessageA(page, id, LB_GETSEL, i, 0) > 0;
        return TRUE;
      }
      return HandleValueCommand(page, t, kStarFields, sizeof kStarFields / sizeof *kStarFields, wParam, lParam);
    }
    // The page is destroyed on a change of tab; any editor open on it is closed with it.
    case WM_DESTROY: CloseValueEditor(); return TRUE;
  }
  return FALSE;
}

// --- Deep sky.

const char* const kClassNames[8] = {"Galaxies",        "Galaxy Groups", "Quasars",       "Planetary Nebulae",
                                    "Diffuse Nebulae", "Dark Nebulae",  "Open Clusters", "Globular Clusters"};
// A heading line goes above each chosen class's kinds in the designation list.
const char* const kClassHeadings[8] = {"---Galaxies---",         "---Galaxy Groups---",    "---Quasars---",
                                       "---Planetary Nebula---", "---Diffuse Nebulae---",  "---Dark Nebulaa---",
                                       "---Open Clusters---",    "---Globular Clusters---"};
using KindEnumerator = int32_t (*)(char*);
// One enumerator per class, in the order of kClassNames and deepSkyClasses; each returns zero when
// its kinds run out.
const KindEnumerator kClassKinds[8] = {NextGalaxyDesignationKind,       NextGalaxyGroupDesignationKind,
                                       NextQuasarDesignationKind,       NextPlanetaryNebulaDesignationKind,
                                       NextBrightNebulaDesignationKind, NextDarkNebulaDesignationKind,
                                       NextOpenClusterCatalogName,      NextGlobularClusterDesignationKind};
// Kinds left out of the list at the start of a class's enumeration.
const int kClassSkipped[8] = {0, 0, 0, 13, 9, 4, 0, 0};
// Unit labels indexed by the stored unit byte, which a click cycles 0, 1, 2, 0.
const char* const kSizeUnits[3] = {"\"", "'", "\xB0"};

void RebuildDesignations(HWND page, SearchToolState* t) {
  HWND list = GetDlgItem(page, kPageDesignations);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  int line = 0;
  char text[kPickListTextSize];
  for (int k = 0; k < 8; ++k) {
    t->classLineStart[k] = t->classLineCount[k] = 0;
    if (!t->criteria.deepSkyClasses[k]) continue;
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kClassHeadings[k]));
    t->classLineStart[k] = ++line;
    // Every kind is drawn from the enumerator, so it is run to its end, but the first
    // kClassSkipped[k] are not listed: for planetary nebulae kind 13 becomes the first line under
    // the heading.
    for (int kind = 0; kClassKinds[k](text); ++kind) {
      if (kind < kClassSkipped[k]) continue;
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      ++t->classLineCount[k];
      ++line;
    }
  }
}

void InitDeepSkyPage(HWND page, SearchToolState* t) {
  t->kindCount = 9;
  HWND classes = GetDlgItem(page, kDeepClasses);
  for (int k = 0; k < 8; ++k) {
    SendMessageA(classes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kClassNames[k]));
    SendMessageA(classes, LB_SETSEL, t->criteria.deepSkyClasses[k] != 0, k);
  }
  RebuildDesignations(page, t);
  CheckRadioButton(page, kPageAllDesignations, kPageSelectedDesignations,
                   t->criteria.deepSkyDesignationFilter ? kPageSelectedDesignations : kPageAllDesignations);
  EnableWindow(GetDlgItem(page, kPageDesignations), t->criteria.deepSkyDesignationFilter);
  // The modulo keeps a stored unit outside 0..2 from indexing past kSizeUnits.
  SetDlgItemTextA(page, kDeepSizeMinUnit, kSizeUnits[t->criteria.sizeMinUnit % 3]);
  SetDlgItemTextA(page, kDeepSizeMaxUnit, kSizeUnits[t->criteria.sizeMaxUnit % 3]);
  for (const ValueField& f : kDeepSkyFields) ShowField(page, t, f);
  for (const CycleField& f : kCycleFields) ShowCycle(page, t, f);
}

INT_PTR CALLBACK DeepSkyPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  SearchToolState* t = PageTool(page, message, lParam);
  if (!t) return FALSE;
  switch (message) {
    case WM_INITDIALOG: InitDeepSkyPage(page, t); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // A class change or the supplemental box rereads all eight classes and rebuilds the
      // designation list, which resets it and drops its selection.
      if ((id == kDeepClasses && HIWORD(wParam) == LBN_SELCHANGE) || id == kPageSupplemental) {
        for (int k = 0; k < 8; ++k)
          t->criteria.deepSkyClasses[k] = SendDlgItemMessageA(page, kDeepClasses, LB_GETSEL, k, 0) > 0;
        RebuildDesignations(page, t);
        return TRUE;
      }
      if (id == kPageAllDesignations || id == kPageSelectedDesignations) {
        t->criteria.deepSkyDesignationFilter = id == kPageSelectedDesignations;
        EnableWindow(GetDlgItem(page, kPageDesignations), t->criteria.deepSkyDesignationFilter);
        return TRUE;
      }
      // A click on a unit label cycles it, for example from 2 back to 0, and writes it into the
      // criteria at once.
      if ((id == kDeepSizeMinUnit || id == kDeepSizeMaxUnit) && HIWORD(wParam) == 0) {
        uint8_t& unit = id == kDeepSizeMinUnit ? t->criteria.sizeMinUnit : t->criteria.sizeMaxUnit;
        unit = static_cast<uint8_t>((unit + 1) % 3);
        SetDlgItemTextA(page, id, kSizeUnits[unit]);
        return TRUE;
      }
      // Cycle labels are tried before value fields; ids not in kCycleFields return false and fall
      // through.
      if (HIWORD(wParam) == 0 && HandleCycle(page, t, id)) return TRUE;
      return HandleValueCommand(page, t, kDeepSkyFields, sizeof kDeepSkyFields / sizeof *kDeepSkyFields, wParam,
                                lParam);
    }
    case WM_DESTROY: CloseValueEditor(); return TRUE;
  }
  return FALSE;
}

}  // namespace

// Modeless child of the tool dialog; the tool state reaches PageTool through the lParam.
HWND CreateStarsPage(SearchToolState* t) {
  return CreateDialogParamA(t->instance, "SStellarDlg", t->dialog, StarsPageProc, reinterpret_cast<LPARAM>(t));
}

HWND CreateDeepSkyPage(SearchToolState* t) {
  return CreateDialogParamA(t->instance, "SDSDlg", t->dialog, DeepSkyPageProc, reinterpret_cast<LPARAM>(t));
}

// Copies the control states into the criteria before a search; nothing happens when no page is
// open, and flags are only ORed in, none cleared.
void ReadStarsPage(SearchToolState* t) {
  HWND page = t->page;
  SearchCriteria& c = t->criteria;
  if (!page) return;
  for (int k = 0; k < 5; ++k) c.starKinds[k] = IsDlgButtonChecked(page, kStarPrimary + k) == BST_CHECKED;
  c.starDesignationFilter = IsDlgButtonChecked(page, kPageSelectedDesignations) == BST_CHECKED;
  for (int i = 0; i < kSearchStarDesignationKinds; ++i)
    c.starDesignationKinds[i] = SendDlgItemMessageA(page, kPageDesignations, LB_GETSEL, i, 0) > 0;
  c.photometryOnly = IsDlgButtonChecked(page, kStarUbvOnly) == BST_CHECKED;
  if (c.starKinds[kSearchMultipleStars]) c.flags |= kSearchMultipleChosen;
  if (IsDlgButtonChecked(page, kStarOrbitOnly) == BST_CHECKED) c.flags |= kSearchOrbitOnly;
  if (c.starKinds[kSearchVariableStars]) {
    c.flags |= kSearchVariableCriteria;
    // Class and type are reread only when variable stars are chosen, with the same minus-one shift
    // as the page, and the subtype goes back to -1.
    c.variableClass = static_cast<int16_t>(SendDlgItemMessageA(page, kStarVariableClass, CB_GETCURSEL, 0, 0) - 1);
    const LRESULT type = SendDlgItemMessageA(page, kStarVariableType, CB_GETCURSEL, 0, 0) - 1;
    c.variableType = static_cast<int16_t>(type < 0 ? -1 : type);
    c.variableSubtype = -1;
  }
}

void ReadDeepSkyPage(SearchToolState* t) {
  HWND page = t->page;
  SearchCriteria& c = t->criteria;
  if (!page) return;
  for (int k = 0; k < 8; ++k) c.deepSkyClasses[k] = SendDlgItemMessageA(page, kDeepClasses, LB_GETSEL, k, 0) > 0;
  // Both copies of the supplemental flag get the same value.
  c.supplementalDeepSky = c.supplementalDeepSkyCopy = IsDlgButtonChecked(page, kPageSupplemental) == BST_CHECKED;
  c.deepSkyDesignationFilter = IsDlgButtonChecked(page, kPageSelectedDesignations) == BST_CHECKED;
  // The selection is kept per list line, headings included, so the indices follow the layout
  // RebuildDesignations made; the array is zeroed first and lines past its byte size are dropped.
  std::memset(c.deepSkyDesignationList, 0, sizeof c.deepSkyDesignationList);
  const LRESULT lines = SendDlgItemMessageA(page, kPageDesignations, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < lines && i < static_cast<int>(sizeof c.deepSkyDesignationList); ++i)
    c.deepSkyDesignationList[i] = SendDlgItemMessageA(page, kPageDesignations, LB_GETSEL, i, 0) > 0;
}
