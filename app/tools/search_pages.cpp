// search_pages.cpp: the two criteria pages of the search tool, "SStellarDlg" (star kinds, star
// designations, star limits) and "SDSDlg" (deep-sky classes, their designation kinds, class
// limits). Each page is rebuilt from the tool's criteria whenever it is shown, so the criteria
// outlive a change of tab; the click-to-change values write straight into the criteria.
#include <cstdio>
#include <cstring>

#include "catalog/pick_lists.h"
#include "tools/database_search_tool.h"
#include "ui/value_editor.h"
#include "ui/window_messages.h"

namespace {

enum StarPageControl : int {
  kStarPrimary = 3415,  // .. 3419 the five star kinds
  kStarUbvOnly = 3421,
  kStarOrbitOnly = 3322,
};

constexpr char kNone[][32] = {"None"};

struct ValueField {
  int id;
  size_t offset;  // of the double (or int32_t) in SearchCriteria
  double minimum, maximum;
  const char* format;
  int integer;   // 1: int32_t destination
  int32_t none;  // what "None" stores in an integer field
  const char (*presets)[32];
  int presetCount;
};

#define FIELD(member) offsetof(SearchCriteria, member)
const ValueField kStarFields[] = {
    {kPageMagnitudeMin, FIELD(vMagnitudeMin), -35.0, 30.0, "%-5.2lf", 0, 0, kNone, 1},
    {kPageMagnitudeMax, FIELD(vMagnitudeMax), -35.0, 30.0, "%-5.2lf", 0, 0, kNone, 1},
};
const ValueField kDeepSkyFields[] = {
    {kPageMagnitudeMin, FIELD(magnitudeMin), -35.0, 30.0, "%-5.2lf", 0, 0, kNone, 1},
    {kPageMagnitudeMax, FIELD(magnitudeMax), -35.0, 30.0, "%-5.2lf", 0, 0, kNone, 1},
    {kDeepSizeMin, FIELD(sizeMin), 0.0, 600.0, "%-5.2lf", 0, 0, kNone, 1},
    {kDeepSizeMax, FIELD(sizeMax), 0.0, 600.0, "%-5.2lf", 0, 0, kNone, 1},
    {kDeepDistanceMin, FIELD(distanceMin), 0.0, 99999.0, "%-5.0lf", 0, 0, kNone, 1},
    {kDeepDistanceMax, FIELD(distanceMax), 0.0, 99999.0, "%-5.0lf", 0, 0, kNone, 1},
    {kDeepGroupMembers, FIELD(groupMembersMin), 1.0, 100.0, "%d", 1, 0, kNone, 1},
    {kDeepOpacity, FIELD(opacityMin), 0.0, 6.0, "%d", 1, kSearchNoCount, nullptr, 0},
};
#undef FIELD

constexpr char kOpacityPresets[][32] = {"None", "1", "2", "3", "4", "5", "6"};

void* Destination(SearchToolState* t, const ValueField& f) { return reinterpret_cast<char*>(&t->criteria) + f.offset; }

void ShowField(HWND page, SearchToolState* t, const ValueField& f) {
  char text[64] = "None";
  if (f.integer) {
    const int32_t v = *static_cast<int32_t*>(Destination(t, f));
    if (v != 0 && v != kSearchNoCount) std::snprintf(text, sizeof text, "%d", v);
  } else {
    const double v = *static_cast<double*>(Destination(t, f));
    if (v < kSearchNoLimit) std::snprintf(text, sizeof text, f.format, v);
  }
  SetDlgItemTextA(page, f.id, text);
}

const ValueField* FindField(const ValueField* fields, size_t count, int id) {
  for (size_t i = 0; i < count; ++i)
    if (fields[i].id == id) return &fields[i];
  return nullptr;
}

// The value commands a page shares: a click opens the editor, "None" stores the unset value.
bool HandleValueCommand(HWND page, SearchToolState* t, const ValueField* fields, size_t count, WPARAM wParam,
                        LPARAM lParam) {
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
  if (!f || HIWORD(wParam) != 0) return false;
  const bool opacity = f->id == kDeepOpacity;
  EditValueInPlace(page, f->id, opacity ? kOpacityPresets : f->presets, opacity ? 7 : f->presetCount, f->minimum,
                   f->maximum, f->format, f->integer ? ValueInteger : ValueReal, Destination(t, *f));
  return true;
}

SearchToolState* PageTool(HWND page, UINT message, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(page, DWLP_USER, lParam);
  return reinterpret_cast<SearchToolState*>(GetWindowLongPtrA(page, DWLP_USER));
}

// --- Stars.

void EnableStarsPage(HWND page) {
  const bool select = IsDlgButtonChecked(page, kPageSelectedDesignations) == BST_CHECKED;
  EnableWindow(GetDlgItem(page, kPageDesignations), select);
  EnableWindow(GetDlgItem(page, kStarOrbitOnly),
               IsDlgButtonChecked(page, kStarPrimary + kSearchMultipleStars) == BST_CHECKED);
}

void InitStarsPage(HWND page, SearchToolState* t) {
  t->kindCount = 5;
  SearchCriteria& c = t->criteria;
  for (int k = 0; k < 5; ++k) CheckDlgButton(page, kStarPrimary + k, c.starKinds[k] ? BST_CHECKED : BST_UNCHECKED);
  HWND list = GetDlgItem(page, kPageDesignations);
  char text[kPickListTextSize];
  for (int i = 0; i < kSearchStarDesignationKinds && NextStarDesignationKind(text); ++i)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  while (NextStarDesignationKind(text)) {}
  CheckRadioButton(page, kPageAllDesignations, kPageSelectedDesignations,
                   c.starDesignationFilter ? kPageSelectedDesignations : kPageAllDesignations);
  if (c.starDesignationFilter)
    for (int i = 0; i < kSearchStarDesignationKinds; ++i)
      SendMessageA(list, LB_SETSEL, c.starDesignationKinds[i] != 0, i);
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
        t->criteria.starKinds[id - kStarPrimary] = IsDlgButtonChecked(page, id) == BST_CHECKED;
        EnableStarsPage(page);
        return TRUE;
      }
      if (id == kPageAllDesignations || id == kPageSelectedDesignations) {
        t->criteria.starDesignationFilter = id == kPageSelectedDesignations;
        EnableStarsPage(page);
        return TRUE;
      }
      if (id == kPageDesignations && HIWORD(wParam) == LBN_SELCHANGE) {
        for (int i = 0; i < kSearchStarDesignationKinds; ++i)
          t->criteria.starDesignationKinds[i] = SendDlgItemMessageA(page, id, LB_GETSEL, i, 0) > 0;
        return TRUE;
      }
      return HandleValueCommand(page, t, kStarFields, sizeof kStarFields / sizeof *kStarFields, wParam, lParam);
    }
    case WM_DESTROY: CloseValueEditor(); return TRUE;
  }
  return FALSE;
}

// --- Deep sky.

const char* const kClassNames[8] = {"Galaxies",        "Galaxy Groups", "Quasars",       "Planetary Nebulae",
                                    "Diffuse Nebulae", "Dark Nebulae",  "Open Clusters", "Globular Clusters"};
const char* const kClassHeadings[8] = {"---Galaxies---",         "---Galaxy Groups---",    "---Quasars---",
                                       "---Planetary Nebula---", "---Diffuse Nebulae---",  "---Dark Nebulaa---",
                                       "---Open Clusters---",    "---Globular Clusters---"};
using KindEnumerator = int32_t (*)(char*);
const KindEnumerator kClassKinds[8] = {NextGalaxyDesignationKind,       NextGalaxyGroupDesignationKind,
                                       NextQuasarDesignationKind,       NextPlanetaryNebulaDesignationKind,
                                       NextBrightNebulaDesignationKind, NextDarkNebulaDesignationKind,
                                       NextOpenClusterCatalogName,      NextGlobularClusterDesignationKind};
// Kinds left out of the list at the start of a class's enumeration.
const int kClassSkipped[8] = {0, 0, 0, 13, 9, 4, 0, 0};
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
  SetDlgItemTextA(page, kDeepSizeMinUnit, kSizeUnits[t->criteria.sizeMinUnit % 3]);
  SetDlgItemTextA(page, kDeepSizeMaxUnit, kSizeUnits[t->criteria.sizeMaxUnit % 3]);
  for (const ValueField& f : kDeepSkyFields) ShowField(page, t, f);
}

INT_PTR CALLBACK DeepSkyPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  SearchToolState* t = PageTool(page, message, lParam);
  if (!t) return FALSE;
  switch (message) {
    case WM_INITDIALOG: InitDeepSkyPage(page, t); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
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
      if ((id == kDeepSizeMinUnit || id == kDeepSizeMaxUnit) && HIWORD(wParam) == 0) {
        uint8_t& unit = id == kDeepSizeMinUnit ? t->criteria.sizeMinUnit : t->criteria.sizeMaxUnit;
        unit = static_cast<uint8_t>((unit + 1) % 3);
        SetDlgItemTextA(page, id, kSizeUnits[unit]);
        return TRUE;
      }
      return HandleValueCommand(page, t, kDeepSkyFields, sizeof kDeepSkyFields / sizeof *kDeepSkyFields, wParam,
                                lParam);
    }
    case WM_DESTROY: CloseValueEditor(); return TRUE;
  }
  return FALSE;
}

}  // namespace

HWND CreateStarsPage(SearchToolState* t) {
  return CreateDialogParamA(t->instance, "SStellarDlg", t->dialog, StarsPageProc, reinterpret_cast<LPARAM>(t));
}

HWND CreateDeepSkyPage(SearchToolState* t) {
  return CreateDialogParamA(t->instance, "SDSDlg", t->dialog, DeepSkyPageProc, reinterpret_cast<LPARAM>(t));
}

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
    c.variableSubtype = -1;
  }
}

void ReadDeepSkyPage(SearchToolState* t) {
  HWND page = t->page;
  SearchCriteria& c = t->criteria;
  if (!page) return;
  for (int k = 0; k < 8; ++k) c.deepSkyClasses[k] = SendDlgItemMessageA(page, kDeepClasses, LB_GETSEL, k, 0) > 0;
  c.supplementalDeepSky = c.supplementalDeepSkyCopy = IsDlgButtonChecked(page, kPageSupplemental) == BST_CHECKED;
  c.deepSkyDesignationFilter = IsDlgButtonChecked(page, kPageSelectedDesignations) == BST_CHECKED;
  std::memset(c.deepSkyDesignationList, 0, sizeof c.deepSkyDesignationList);
  const LRESULT lines = SendDlgItemMessageA(page, kPageDesignations, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < lines && i < static_cast<int>(sizeof c.deepSkyDesignationList); ++i)
    c.deepSkyDesignationList[i] = SendDlgItemMessageA(page, kPageDesignations, LB_GETSEL, i, 0) > 0;
}
