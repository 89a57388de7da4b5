// event_pages.cpp: the four option pages of the Special Events tab. Each page shows and edits
// part of the tab's set header: the start, span and unit on every page, then its own switches,
// bodies or viewing conditions. Switches, combos and choosers store at once; the typed values
// (span, hours, separation, magnitude limit) are read when a search starts and when the page
// goes, and the page's going saves the header into the site's file.
#include "tools/events_tab.h"

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "catalog/object_names.h"
#include "shell/app_state.h"
#include "shell/object_requestor.h"
#include "shell/shell_seams.h"
#include "shell/tool_helpers.h"
#include "ui/date_pickers.h"

namespace {

// Each unit's index is the value kept in the set's spanUnit: FillPage selects by it, and the combo
// handler stores the chosen index, so this order is the stored encoding.
constexpr const char* kSpanUnits[4] = {"Years", "Months", "Weeks", "Days"};
// The index into this list is stored as a page's horizonMode and reselected from it by ShowHours,
// so reordering the texts changes the meaning of saved headers.
constexpr const char* kHorizonModes[6] = {"Above or Below Horizon",        "Above Perfect Horizon Only",
                                          "Above Obstructed Horizon Only", "Above 2X (Airmass) Only",
                                          "Near Maximum Altitude",         "Above 2X & Near Max Alt"};
// As with the horizon modes, the index is the stored darknessMode.
constexpr const char* kDarknessModes[3] = {"Day or Night", "Twilight/Moonlight Ok", "Complete Darkness Only"};
// Indexed by the set's separationUnit; EventSeparationUnitText maps anything outside 0..2 to the
// first entry.
constexpr const char* kSeparationUnits[3] = {"degrees", "arc min", "arc sec"};
// FillPage stamps the set's setType from this table by page number. ReadSpecialEventsPage then
// picks the separation or magnitude field to read from setType, not from the page number.
constexpr uint8_t kPageSetTypes[4] = {kEventSetGeneral, kEventSetTwoBodies, kEventSetElongations, kEventSetGalilean};
// The command id that opens help. Its context is 18070 plus ten per page, so page 2 asks for
// 18090.
constexpr int kHelpButton = 9;
// Bits of VisibilityCriteria::flags set by the two hour check boxes. The same bit also enables or
// disables the matching hour edit.
constexpr uint16_t kAfterFlag = 4;
constexpr uint16_t kBeforeFlag = 2;

// Every page edits this one header in appState directly, so a change is seen by the other pages
// and by the search at once.
EventSetHeader& Set() { return appState->specialEventSet; }
// One criteria block per page number; only pages 1 to 3 reach it here, because every use is
// guarded by number > 0.
VisibilityCriteria& Criteria(int page) { return Set().criteria[page]; }

// The set's start at its site, completed for the object picker.
AstroTime StartTime(int complete) {
  // Zeroed first, so JulianDayToTime fills the local fields from nothing but the Julian day and
  // the site.
  AstroTime t = {};
  t.julianDay = Set().start;
  JulianDayToTime(&Set().site, &t);
  // The dynamical and sidereal times are added only for the object picker; the start display and
  // the date picker get the plain local time.
  if (complete) {
    ComputeDynamicalTime(&t, 0.0);
    ComputeSiderealTime(&Set().site, &t);
  }
  return t;
}

void ShowStart(HWND page) {
  AstroTime t = StartTime(0);
  char text[128];
  FormatLocalDateTime(&Set().site, &t, text, sizeof text);
  SetDlgItemTextA(page, kPageStart, text);
}

// Clearing the list first lets a page be refilled without duplicate entries; an id with no control
// on this page is skipped.
void FillCombo(HWND page, int id, const char* const* texts, int count, int selection) {
  HWND combo = GetDlgItem(page, id);
  if (!combo) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; i++) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
  SendMessageA(combo, CB_SETCURSEL, selection, 0);
}

// A scratch record carrying only id and source, enough for FormatObjectName to produce the label
// shown on the chooser button.
void ShowBodyName(HWND page, int id, int32_t bodyId, int32_t source) {
  ObjectRecord object;
  InitObjectRecord(&object);
  object.id = bodyId;
  object.source = static_cast<uint8_t>(source);
  char name[kObjectNameSize] = "";
  FormatObjectName(&object, name, nullptr, nullptr, nullptr);
  SetDlgItemTextA(page, id, name);
}

// The two body choosers are usable only while the chosen two-body kind is 4 or 5, that is while
// radio button 1244 or 1245 is on.
void EnableBodies(HWND page) {
  const BOOL on = Set().twoBodyKind == 4 || Set().twoBodyKind == 5;
  EnableWindow(GetDlgItem(page, kPageFirstBody), on);
  EnableWindow(GetDlgItem(page, kPageSecondBody), on);
}

// `page_` is the page number. The hour edits show both limits, but each is enabled only while its
// flag bit is set.
void ShowHours(HWND page, int page_) {
  const VisibilityCriteria& c = Criteria(page_);
  SendDlgItemMessageA(page, kPageHorizon, CB_SETCURSEL, c.horizonMode, 0);
  SendDlgItemMessageA(page, kPageDarkness, CB_SETCURSEL, c.darknessMode, 0);
  char text[32];
  SetDlgItemTextA(page, kPageAfterHour, FormatHourMin(text, c.earliest));
  SetDlgItemTextA(page, kPageBeforeHour, FormatHourMin(text, c.latest));
  CheckDlgButton(page, kPageAfterCheck, c.flags & kAfterFlag ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, kPageBeforeCheck, c.flags & kBeforeFlag ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(page, kPageAfterHour), (c.flags & kAfterFlag) != 0);
  EnableWindow(GetDlgItem(page, kPageBeforeHour), (c.flags & kBeforeFlag) != 0);
}

// Horizon and darkness start at entry 0. For pages 1 to 3, ShowHours then reselects them from the
// page's criteria; page 0 keeps entry 0.
void FillPage(HWND page, int number) {
  FillCombo(page, kPageSpanUnit, kSpanUnits, 4, Set().spanUnit);
  FillCombo(page, kPageHorizon, kHorizonModes, 6, 0);
  FillCombo(page, kPageDarkness, kDarknessModes, 3, 0);
  ShowStart(page);
  char text[32];
  FormatEventSpan(Set().span, text, sizeof text);
  SetDlgItemTextA(page, kPageSpan, text);
  switch (number) {
    case 0:
      ShowEventSwitches(page, &Set(), 0);
      // One decimal in a width of four: 12.5 shows "12.5", 9 shows " 9.0".
      std::snprintf(text, sizeof text, "%4.1lf", Set().minorPlanetLimit);
      SetDlgItemTextA(page, kPageMagnitudeLimit, text);
      break;
    case 1:
      // The radio ids run from 1240 upward by kind, so kind 3 checks id 1243; the command handler
      // inverts this with id - 1240.
      CheckRadioButton(page, kPageSolarEclipses, kPageAppulses, 1240 + Set().twoBodyKind);
      EnableBodies(page);
      FormatEventSeparationLimit(Set().separationLimit, text, sizeof text);
      SetDlgItemTextA(page, kPageSeparation, text);
      SetDlgItemTextA(page, kPageSeparationUnit, EventSeparationUnitText(Set().separationUnit));
      ShowBodyName(page, kPageFirstBody, Set().body1Id, Set().body1Source);
      ShowBodyName(page, kPageSecondBody, Set().body2Id, Set().body2Source);
      break;
    case 2:
    case 3: ShowEventSwitches(page, &Set(), number); break;
  }
  if (number > 0) ShowHours(page, number);
  // Written last, after the page shows its values; ReadSpecialEventsPage depends on it matching
  // the page now shown.
  Set().setType = kPageSetTypes[number];
}

// The references pick the first or second body's fields. The picker is seeded with that body so it
// opens there, and the set changes only when the picker returns true.
void PickBody(HWND page, int id) {
  const bool first = id == kPageFirstBody;
  int32_t& bodyId = first ? Set().body1Id : Set().body2Id;
  int32_t& source = first ? Set().body1Source : Set().body2Source;
  const AstroTime t = StartTime(1);
  InitObjectRecord(&appState->currentObject);
  appState->currentObject.id = bodyId;
  appState->currentObject.source = static_cast<uint8_t>(source);
  if (!PickObject(page, appInstance, &Set().site, &t, &appState->currentObject)) return;
  bodyId = appState->currentObject.id;
  source = appState->currentObject.source;
  ShowBodyName(page, id, bodyId, source);
}

// Typed text as a number; 2147483647 when unreadable.
double ParsedValue(HWND page, int id) {
  char text[128] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  return ParseSexagesimal(text);
}
// Either the sentinel from ParseSexagesimal or a NaN counts as text that could not be read.
bool Unreadable(double v) { return v == 2147483647.0 || std::isnan(v); }

INT_PTR CALLBACK OptionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Read on every message rather than kept: ShowSpecialEventsPage changes this number only after
  // destroying the old page, so WM_DESTROY still sees the number of the page going away.
  const int number = appState->specialEventsPage;
  switch (message) {
    // Nothing is filled here; ShowSpecialEventsPage calls FillPage once the page has been placed
    // inside the tab control.
    case WM_INITDIALOG: return TRUE;
    case WM_DESTROY:
      // The result is not checked: reading stops at the first bad value with earlier fields
      // already stored, and the header is saved either way.
      ReadSpecialEventsPage(page, number);
      SaveEventSetHeader(&Set());
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      const HWND control = reinterpret_cast<HWND>(lParam);
      // Compute doubles as Abort while a job runs. Otherwise the search starts only if every typed
      // value reads; the tab dialog is the page's grandparent, above the tab control.
      if (id == kPageCompute) {
        if (appState->busy)
          appState->abortRequested = 1;
        else if (ReadSpecialEventsPage(page, number))
          StartEventSearch(GetParent(GetParent(page)), control, &Set(), 0);
        return TRUE;
      }
      if (id == kHelpButton) {
        shellSeams.winHelp(page, helpFilePath, HELP_CONTEXT, 18070 + 10 * number);
        return TRUE;
      }
      if (id == kPageSpanUnit || id == kPageHorizon || id == kPageDarkness) {
        // Only a selection change is stored. A selection of -1, meaning nothing is selected,
        // changes nothing, and page 0 stores only the span unit.
        if (code != CBN_SELCHANGE) return FALSE;
        const int selection = static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0));
        if (selection < 0) return TRUE;
        if (id == kPageSpanUnit) Set().spanUnit = static_cast<uint8_t>(selection);
        if (number > 0 && id == kPageHorizon) Criteria(number).horizonMode = static_cast<uint8_t>(selection);
        if (number > 0 && id == kPageDarkness) Criteria(number).darknessMode = static_cast<uint8_t>(selection);
        return TRUE;
      }
      if (id == kPageStart) {
        AstroTime t = StartTime(0);
        // The start changes only when the date picker returns true, and the display is then
        // refreshed from the new Julian day.
        if (PickDateTime(page, appInstance, &Set().site, &t)) {
          Set().start = t.julianDay;
          ShowStart(page);
        }
        return TRUE;
      }
      // Toggling the check sets or clears its flag bit and enables the matching hour edit; the
      // hour text itself is read only later.
      if (number > 0 && (id == kPageAfterCheck || id == kPageBeforeCheck)) {
        const bool on = IsDlgButtonChecked(page, id) == BST_CHECKED;
        const uint16_t flag = id == kPageAfterCheck ? kAfterFlag : kBeforeFlag;
        Criteria(number).flags =
            static_cast<uint16_t>(on ? Criteria(number).flags | flag : Criteria(number).flags & ~flag);
        EnableWindow(GetDlgItem(page, id == kPageAfterCheck ? kPageAfterHour : kPageBeforeHour), on);
        return TRUE;
      }
      if (number == 1 && id >= kPageSolarEclipses && id <= kPageAppulses) {
        Set().twoBodyKind = static_cast<uint8_t>(id - 1240);
        EnableBodies(page);
        return TRUE;
      }
      if (number == 1 && id == kPageSeparationUnit) {
        // Cycles 0, 1, 2 and back to 0; any value of 2 or more goes to 0.
        Set().separationUnit = Set().separationUnit >= 2 ? 0 : Set().separationUnit + 1;
        SetDlgItemTextA(page, kPageSeparationUnit, EventSeparationUnitText(Set().separationUnit));
        return TRUE;
      }
      if (number == 1 && (id == kPageFirstBody || id == kPageSecondBody)) {
        PickBody(page, id);
        return TRUE;
      }
      // Any other id is tried as an event switch; an id that is none of this page's switches
      // returns FALSE.
      return StoreEventSwitch(page, &Set(), number, id) ? TRUE : FALSE;
    }
  }
  return FALSE;
}

// The switch of check box `id` on page `page`; null when the id is none of the page's switches.
uint32_t* SwitchOf(EventSetHeader* set, int page, int id, int* bit) {
  constexpr int kGalileanMoonBit = 21;
  if (page == 0 && id >= kPageFirstClass && id <= kPageLastClass) {
    *bit = id - kPageFirstClass;
    return &set->classFlags;
  }
  if (page == 2 && id >= kPageFirstMoon && id <= kPageLastMoon) {
    *bit = id - kPageFirstMoon;
    return &set->moonSelection;
  }
  if (page == 3 && id >= kPageFirstGalileanMoon && id < kPageFirstGalileanMoon + 4) {
    *bit = id - kPageFirstGalileanMoon + kGalileanMoonBit;
    return &set->moonSelection;
  }
  if (page == 3 && id >= kPageFirstGalileanEvent && id <= kPageLastGalileanEvent) {
    *bit = id - kPageFirstGalileanEvent;
    return &set->galileanTypes;
  }
  return nullptr;
}

}  // namespace

void ShowEventSwitches(HWND dialog, EventSetHeader* set, int page) {
  // Walks the whole id range of all pages. Ids with no control in this dialog are skipped, as are
  // ids SwitchOf does not give to `page`.
  for (int id = kPageFirstClass; id <= kPageLastGalileanEvent; id++) {
    int bit = 0;
    if (!GetDlgItem(dialog, id)) continue;
    if (const uint32_t* bits = SwitchOf(set, page, id, &bit))
      CheckDlgButton(dialog, id, (*bits >> bit) & 1u ? BST_CHECKED : BST_UNCHECKED);
  }
}

int StoreEventSwitch(HWND dialog, EventSetHeader* set, int page, int id) {
  int bit = 0;
  uint32_t* bits = SwitchOf(set, page, id, &bit);
  if (!bits) return 0;
  *bits &= ~(1u << bit);
  if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) *bits |= 1u << bit;
  return 1;
}

void FormatEventSpan(double span, char* out, size_t size) {
  // Rounded to the nearest whole number, so a span of 2.6 shows "3".
  std::snprintf(out, size, "%u", static_cast<unsigned>(std::lround(span)));
}

void FormatEventSeparationLimit(double value, char* out, size_t size) {
  // Values above 10 get two decimals, others none: 15.25 shows "15.25" and 7.6 shows "    8".
  std::snprintf(out, size, value > 10.0 ? "%5.2lf" : "%5.0lf", value);
}

const char* EventSeparationUnitText(int32_t unit) { return kSeparationUnits[unit >= 0 && unit <= 2 ? unit : 0]; }

// The span must be at least 1. Pages 1 to 3 need both hours within 0 to 24, the two-body set a
// separation of 0 or more, and the general set a magnitude limit of 0 or more. The read returns 0
// at the first failure.
int ReadSpecialEventsPage(HWND page, int number) {
  const double span = ParsedValue(page, kPageSpan);
  if (Unreadable(span) || span < 1.0) return 0;
  Set().span = span;
  if (number > 0) {
    const double after = ParsedValue(page, kPageAfterHour);
    if (Unreadable(after) || after < 0.0 || after > 24.0) return 0;
    Criteria(number).earliest = static_cast<float>(after);
    const double before = ParsedValue(page, kPageBeforeHour);
    if (Unreadable(before) || before < 0.0 || before > 24.0) return 0;
    Criteria(number).latest = static_cast<float>(before);
  }
  if (Set().setType == kEventSetTwoBodies) {
    const double separation = ParsedValue(page, kPageSeparation);
    if (Unreadable(separation) || separation < 0.0) return 0;
    Set().separationLimit = separation;
  }
  if (Set().setType == kEventSetGeneral) {
    const double limit = ParsedValue(page, kPageMagnitudeLimit);
    if (Unreadable(limit) || limit < 0.0) return 0;
    Set().minorPlanetLimit = limit;
  }
  return 1;
}

void ShowSpecialEventsPage(HWND dialog, int page) {
  // Any page number outside 0 to 3 falls back to the first page.
  if (page < 0 || page > 3) page = 0;
  HWND tabs = GetDlgItem(dialog, kEventPageTabs);
  SendMessageA(tabs, TCM_SETCURSEL, page, 0);
  if (appState->eventOptionPage) {
    // Destroying the old page runs its WM_DESTROY, which stores its typed values and saves the
    // header under the old page number before that number changes.
    DestroyWindow(appState->eventOptionPage);
    appState->eventOptionPage = nullptr;
  }
  appState->specialEventsPage = page;
  static const char* const kTemplates[4] = {"GeneralPhenDlg", "2BodyDlg", "ElonDlg", "SatEventsDlg"};
  // The page is a child of the tab control, which is why OptionPageProc reaches the tab dialog
  // through two GetParent calls.
  HWND child = CreateDialogParamA(appInstance, kTemplates[page], tabs, OptionPageProc, 0);
  appState->eventOptionPage = child;
  if (FILE* file = OpenEventSet(&Set())) std::fclose(file);
  if (!child) return;
  RECT r;
  GetClientRect(tabs, &r);
  // With FALSE, the tab's client rectangle is shrunk to the display area below the tabs, where the
  // page is placed.
  TabCtrl_AdjustRect(tabs, FALSE, &r);
  SetWindowPos(child, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
  FillPage(child, page);
  ShowWindow(child, SW_SHOW);
}
