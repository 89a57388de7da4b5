// search_tool_dialog.cpp: the "ObsSearchDlg" window of the Database Power Search Tool: its
// state, the night, site, conditions, radius, constellation and logged criteria, the two pages,
// the destination list and the starts of the two workers.
#include <windows.h>

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "astro/angle_text.h"
#include "astro/time_text.h"
#include "catalog/constellations.h"
#include "catalog/object_names.h"
#include "shell/app_state.h"
#include "shell/shell_seams.h"
#include "shell/site_dialogs.h"
#include "shell/tool_helpers.h"
#include "shell/toolbar_commands.h"
#include "store/settings_store.h"
#include "tools/database_search_tool.h"
#include "tools/list_dialogs.h"
#include "ui/date_pickers.h"
#include "ui/value_editor.h"
#include "ui/window_messages.h"

// Holds the single live tool state. `OpenDatabaseSearchTool` refuses to open a second window while
// it is set. `SearchToolProc` reads every message's state from it, and `WM_DESTROY` deletes the
// state and resets this pointer to null.
SearchToolState* searchTool = nullptr;

namespace {

// Help context for the Help button, passed to `ShowHelpTopic`.
constexpr ULONG_PTR kHelpContext = 16000;
// Pop-up topic shown when F1 is pressed over the result list.
constexpr ULONG_PTR kResultListHelp = 870;
// `MsgSearchProgress` sets the bar to this value times the step count, so step 7 gives position
// 35.
constexpr int kProgressStep = 5;  // twenty reports fill the bar
// First ids of three runs of consecutive resource strings: six horizon choices, three darkness
// choices, and the radius unit names indexed by `radiusUnit` (0 to 2).
constexpr int kHorizonStrings = 8496, kDarknessStrings = 8505, kRadiusUnitStrings = 8512;
constexpr const char* kCaption = "Kelvaron Message";

void Warn(HWND dialog, const char* text) { shellSeams.messageBox(dialog, text, kCaption, MB_OK | MB_ICONWARNING); }

// Restores the saved destination list and column widths. If the settings blob cannot be read, both
// fields stay as they were and `widthsStored` stays unset.
void ReadKey16(SearchToolState* t) {
  uint8_t blob[kSearchToolBlobSize];
  if (!ReadSettingsBlob(blob, sizeof blob, kSearchToolKey)) return;
  std::memcpy(&t->destination, blob + kSearchToolListOffset, sizeof t->destination);
  std::memcpy(t->columnWidths, blob + kSearchToolWidthsOffset, sizeof t->columnWidths);
  t->widthsStored = 1;
}

// The blob starts zeroed, so bytes outside the two stored regions are written as zero. Widths are
// refreshed from the header only when it reports exactly `kSearchResultColumns` columns; otherwise
// the widths already held are saved again.
void WriteKey16(SearchToolState* t) {
  uint8_t blob[kSearchToolBlobSize] = {};
  std::memcpy(blob + kSearchToolListOffset, &t->destination, sizeof t->destination);
  HWND header = GetDlgItem(t->dialog, kSearchResultHeader);
  int32_t widths[64] = {};
  if (header && GetHeaderWidths(header, widths) == kSearchResultColumns)
    std::memcpy(t->columnWidths, widths, sizeof t->columnWidths);
  std::memcpy(blob + kSearchToolWidthsOffset, t->columnWidths, sizeof t->columnWidths);
  WriteSettingsBlob(blob, sizeof blob, kSearchToolKey);
}

// Starts with stars of the primary kind only. Every numeric bound gets the `kSearchNoLimit`
// sentinel, which `SizeToArcminutes` passes through unchanged and `ParseSearchRadius` treats as
// invalid.
void SetDefaults(SearchToolState* t) {
  SearchCriteria& c = t->criteria;
  c.objectClass = kSearchStars;
  c.starKinds[kSearchPrimaryStars] = 1;
  for (double* v : {&c.vMagnitudeMin,
                    &c.vMagnitudeMax,
                    &c.properMotionMin,
                    &c.starDistanceMax,
                    &c.colourMin,
                    &c.colourMax,
                    &c.starRadialVelocityMin,
                    &c.separationMin,
                    &c.separationMax,
                    &c.magnitudeDifferenceMax,
                    &c.orbitPeriodMin,
                    &c.orbitPeriodMax,
                    &c.amplitudeMin,
                    &c.variablePeriodMin,
                    &c.variablePeriodMax,
                    &c.galaxySurfaceBrightnessMax,
                    &c.nebulaSurfaceBrightnessMax,
                    &c.magnitudeMin,
                    &c.magnitudeMax,
                    &c.sizeMin,
                    &c.sizeMax,
                    &c.distanceMin,
                    &c.distanceMax,
                    &c.redshiftMin,
                    &c.redshiftMax,
                    &c.velocityMin,
                    &c.velocityMax,
                    &c.ageMin,
                    &c.ageMax,
                    &c.axisRatioMax})
    *v = kSearchNoLimit;
  c.variableClass = c.variableType = c.variableSubtype = -1;
  c.sizeMinUnit = c.sizeMaxUnit = 1;
  c.includeBlLac = 1;
  // The count bounds use their own sentinel, `kSearchNoCount`, not the numeric one.
  c.groupMembersMin = kSearchNoCount;
  c.opacityMin = kSearchNoCount;
  // The after/before window spans the whole day, 0 to 24 hours. It only counts when its check
  // boxes are ticked, as `ReadCriteria` shows.
  t->earliest = 0.0f;
  t->latest = 24.0f;
  t->limitingMagnitude = kSearchNoLimitingMagnitude;
  t->resolvingPower = 0.0;
}

// Dynamical time must be computed before sidereal time, because the sidereal computation reads the
// night it sets. Every change of night or site source goes through here.
void ShowNight(SearchToolState* t) {
  ComputeDynamicalTime(&t->night, 0.0);
  ComputeSiderealTime(&t->site, &t->night);
  char text[96];
  FormatEveningDate(&t->site, &t->night, text, sizeof text);
  SetDlgItemTextA(t->dialog, kSearchNight, text);
}

void ShowHour(HWND dialog, int id, float hours) {
  char text[32];
  FormatClockTime(text, hours);
  SetDlgItemTextA(dialog, id, text);
}

// Controls enabled here depend only on the current check and radio states. The function is called
// again after each click on one of them, and after `EnableSearchControls` re-enables the window.
void EnableFromChecks(HWND dialog) {
  const BOOL constellations = IsDlgButtonChecked(dialog, kSearchSelectedConstellations) == BST_CHECKED;
  for (int id : {kSearchConstellationList, kSearchAllConstellations, kSearchNoConstellations})
    EnableWindow(GetDlgItem(dialog, id), constellations);
  EnableWindow(GetDlgItem(dialog, kSearchAfterHour), IsDlgButtonChecked(dialog, kSearchAfterCheck) == BST_CHECKED);
  EnableWindow(GetDlgItem(dialog, kSearchBeforeHour), IsDlgButtonChecked(dialog, kSearchBeforeCheck) == BST_CHECKED);
  const BOOL within = IsDlgButtonChecked(dialog, kSearchWithinCheck) == BST_CHECKED;
  for (int id : {kSearchRadiusEdit, kSearchRadiusUnit, kSearchCentre}) EnableWindow(GetDlgItem(dialog, id), within);
}

void ShowRadiusUnit(SearchToolState* t) {
  char text[32] = "";
  // `radiusUnit` selects one of the three unit strings; `Command` cycles it.
  LoadStringA(t->instance, kRadiusUnitStrings + t->radiusUnit, text, sizeof text);
  SetDlgItemTextA(t->dialog, kSearchRadiusUnit, text);
}

// The destination changes only when `FillListCombo` returns a list index of zero or more;
// otherwise the previous destination is kept.
void FillDestinations(SearchToolState* t) {
  int items = 0;
  const int32_t list = FillListCombo(GetDlgItem(t->dialog, kSearchListCombo), t->destination, &items);
  if (list >= 0) t->destination = list;
}

// Any open in-place value editor is closed before the old page is destroyed. The current tab index
// becomes `objectClass`: the deep-sky index builds the deep-sky page, and any other index builds
// the Stars page. If creation fails, `t->page` is left null.
void ShowPage(SearchToolState* t) {
  CloseValueEditor();
  if (t->page) DestroyWindow(t->page);
  t->page = nullptr;
  t->criteria.objectClass = static_cast<int32_t>(SendDlgItemMessageA(t->dialog, kSearchTabs, TCM_GETCURSEL, 0, 0));
  HWND page = t->criteria.objectClass == kSearchDeepSky ? CreateDeepSkyPage(t) : CreateStarsPage(t);
  if (!page) return;
  // The page sits in the tab control's display area, laid over it as a sibling.
  HWND tabs = GetDlgItem(t->dialog, kSearchTabs);
  RECT area;
  GetWindowRect(tabs, &area);
  // Converts the rectangle's two corner points from screen coordinates to dialog client
  // coordinates. `TCM_ADJUSTRECT` with FALSE then shrinks the window rectangle to the tab's
  // display area.
  MapWindowPoints(nullptr, t->dialog, reinterpret_cast<POINT*>(&area), 2);
  SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  SetWindowPos(page, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top, SWP_SHOWWINDOW);
  t->page = page;
  RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

// Order matters here. `destination` is zeroed before `ReadKey16`, so a stored list overrides it.
// `SetDefaults` runs after site and night are loaded. `ShowPage` needs tab 0 already selected and
// the result columns inserted. `FillDestinations` runs last so the restored list is preselected.
void InitTool(HWND dialog, SearchToolState* t) {
  t->dialog = dialog;
  t->brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  HWND tabs = GetDlgItem(dialog, kSearchTabs);
  const char* names[] = {"Stars", "Deep Sky"};
  for (int i = 0; i < 2; ++i) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(names[i]);
    SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  for (int i = 0; i < 6; ++i) {
    char text[64] = "";
    LoadStringA(t->instance, kHorizonStrings + i, text, sizeof text);
    SendDlgItemMessageA(dialog, kSearchHorizonCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  for (int i = 0; i < 3; ++i) {
    char text[64] = "";
    LoadStringA(t->instance, kDarknessStrings + i, text, sizeof text);
    SendDlgItemMessageA(dialog, kSearchDarknessCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  HWND constellations = GetDlgItem(dialog, kSearchConstellationList);
  // The constellation list shows abbreviations in columns 32 pixels wide.
  SendMessageA(constellations, LB_SETCOLUMNWIDTH, 32, 0);
  for (int id = 0; id < kConstellationIds; ++id) {
    char abbreviation[16] = "";
    GetConstellationAbbreviation(id, abbreviation);
    SendMessageA(constellations, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(abbreviation));
  }
  // Tab 0 (Stars) is selected before `ShowPage` reads the selection back as the object class.
  SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
  t->destination = 0;
  ReadKey16(t);
  t->site = *GetToolSite(1);
  t->night = *GetListsTime();
  SetDefaults(t);

  ShowNight(t);
  SetDlgItemTextA(dialog, kSearchSite, t->site.name);
  ShowHour(dialog, kSearchAfterHour, t->earliest);
  ShowHour(dialog, kSearchBeforeHour, t->latest);
  SetDlgItemTextA(dialog, kSearchRadiusEdit, "000");
  SetDlgItemTextA(dialog, kSearchCentre, "Nothing");
  SendDlgItemMessageA(dialog, kSearchHorizonCombo, CB_SETCURSEL, 0, 0);
  SendDlgItemMessageA(dialog, kSearchDarknessCombo, CB_SETCURSEL, 0, 0);
  CheckRadioButton(dialog, kSearchAnyConstellation, kSearchSelectedConstellations, kSearchAnyConstellation);
  CheckRadioButton(dialog, kSearchLoggedAny, kSearchUnlogged, kSearchLoggedAny);
  EnableFromChecks(dialog);
  ShowRadiusUnit(t);

  InsertResultColumns(t);
  ShowPage(t);
  FillDestinations(t);
  SetFocus(tabs);
}

// The chosen item arrives later as a `WM_COMMAND` carrying `pickId` or `mainId`, which `Command`
// handles.
void PopupMenu(HWND dialog, int pickId, const char* pickText, int mainId) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuA(menu, MF_STRING, pickId, pickText);
  AppendMenuA(menu, MF_STRING, mainId, "From Main Panel");
  POINT at;
  GetCursorPos(&at);
  TrackPopupMenu(menu, TPM_LEFTBUTTON, at.x, at.y, 0, dialog, nullptr);
  DestroyMenu(menu);
}

void PickCentre(SearchToolState* t) {
  ObjectRecord object;
  std::memset(&object, 0, sizeof object);
  // Nothing changes unless `PickObject` returns 1.
  if (PickObject(t->dialog, t->instance, &t->site, &t->night, &object) != 1) return;
  char name[kObjectNameSize] = "";
  FormatObjectName(&object, name, nullptr, nullptr, nullptr);
  SetDlgItemTextA(t->dialog, kSearchCentre, name);
  t->criteria.centreRa = object.apparentRa;
  t->criteria.centreDec = object.apparentDec;
  // `ReadCriteria` refuses a radius search until this flag is set.
  t->centreChosen = 1;
}

// The window-wide criteria into the state; 0 (with the user told) when the search must not run.
int ReadCriteria(SearchToolState* t) {
  HWND dialog = t->dialog;
  SearchCriteria& c = t->criteria;
  // Flags are rebuilt on every read, so criteria from an earlier search do not carry over.
  c.flags = 0;
  if (t->criteria.objectClass == kSearchDeepSky)
    ReadDeepSkyPage(t);
  else
    ReadStarsPage(t);
  if (IsDlgButtonChecked(dialog, kSearchSelectedConstellations) == BST_CHECKED) c.flags |= kSearchConstellations;
  // Selections for every constellation are copied even when the selected-constellations option is
  // off; only the flag decides whether they apply.
  for (int id = 0; id < kConstellationIds; ++id)
    c.constellations[id] = SendDlgItemMessageA(dialog, kSearchConstellationList, LB_GETSEL, id, 0) > 0;
  if (IsDlgButtonChecked(dialog, kSearchWithinCheck) == BST_CHECKED) {
    c.flags |= kSearchRadius;
    char text[64] = "";
    GetDlgItemTextA(dialog, kSearchRadiusEdit, text, sizeof text);
    // `ParseSearchRadius` returns 0 for anything unusable, so one test catches empty, zero,
    // negative and sentinel-sized input. For example, "0" gives 0 and triggers the warning.
    c.radius = ParseSearchRadius(text);
    if (c.radius <= 0.0) {
      Warn(dialog, "Invalid search radius.\r\nPlease enter a new search radius.");
      return 0;
    }
    // Without a chosen centre the test would measure from wherever the last criteria left it.
    if (!t->centreChosen) {
      Warn(dialog, "No centre object chosen.\r\nPlease choose the object to search around.");
      return 0;
    }
  }
  VisibilityCriteria& v = t->visibility;
  // Combo index 0 means no restriction: `kSearchVisibility` is set only when a mode or a time flag
  // is nonzero.
  v.horizonMode = static_cast<uint8_t>(SendDlgItemMessageA(dialog, kSearchHorizonCombo, CB_GETCURSEL, 0, 0));
  v.darknessMode = static_cast<uint8_t>(SendDlgItemMessageA(dialog, kSearchDarknessCombo, CB_GETCURSEL, 0, 0));
  v.flags = 0;
  if (IsDlgButtonChecked(dialog, kSearchAfterCheck) == BST_CHECKED) v.flags |= kCriteriaEarliestApplies;
  if (IsDlgButtonChecked(dialog, kSearchBeforeCheck) == BST_CHECKED) v.flags |= kCriteriaLatestApplies;
  v.earliest = t->earliest;
  v.latest = t->latest;
  if (v.horizonMode || v.darknessMode || v.flags) c.flags |= kSearchVisibility;
  // The Logged and Unlogged radios map to their filters; any other state, including Any, searches
  // both.
  c.loggedFilter = IsDlgButtonChecked(dialog, kSearchLoggedRadio) == BST_CHECKED ? kSearchLoggedOnly
                   : IsDlgButtonChecked(dialog, kSearchUnlogged) == BST_CHECKED  ? kSearchUnloggedOnly
                                                                                 : kSearchAnyLogged;
  v.classes = 0;
  return 1;
}

// The Search button also acts as Stop. While a search runs, a click sets `abort`; while an add
// runs, the click is ignored.
void StartSearch(SearchToolState* t) {
  if (t->busy) {
    if (t->searching) t->abort = 1;
    return;
  }
  CloseValueEditor();
  if (!ReadCriteria(t)) return;
  // Claimed here, before the thread exists: a second click finds the tool busy.
  if (t->busy.exchange(1) != 0) return;
  // Set before the worker starts, so a later click knows the running job is a search.
  t->searching = 1;
  // If the worker cannot start, the busy flag is released so the tool can be used again.
  if (!StartSearchWorker(t)) t->busy = 0;
}

// Mirrors `StartSearch` for the Add to List button: a click aborts only when the running job is an
// add.
void StartAdd(SearchToolState* t) {
  if (t->busy) {
    if (!t->searching) t->abort = 1;
    return;
  }
  if (t->busy.exchange(1) != 0) return;
  t->searching = 0;
  if (!StartAddToListWorker(t)) t->busy = 0;
}

void NewList(SearchToolState* t) {
  // A positive return `n` names list `n - 1` (n = 3 selects list 2). Zero or a negative return
  // leaves everything unchanged.
  const INT_PTR n = ShowEditListDialog(t->instance, t->dialog, -1);
  if (n <= 0) return;
  t->destination = static_cast<int32_t>(n - 1);
  FillDestinations(t);
  if (t->listChanged) t->listChanged(t->destination);
}

void Command(HWND dialog, SearchToolState* t, int id, int code, HWND control) {
  switch (id) {
    case kSearchNight: PopupMenu(dialog, kSearchPickNight, "Select Date", kSearchMainNight); return;
    case kSearchPickNight:
      PickNight(dialog, t->instance, &t->site, &t->night);
      ShowNight(t);
      return;
    case kSearchMainNight:
      t->night = *GetListsTime();
      ShowNight(t);
      return;
    case kSearchSite: PopupMenu(dialog, kSearchPickSite, "Select Location", kSearchMainSite); return;
    case kSearchPickSite:
      PickSite(dialog, t->instance, &t->site);
      SetDlgItemTextA(dialog, kSearchSite, t->site.name);
      return;
    case kSearchMainSite:
      t->site = *GetToolSite(1);
      SetDlgItemTextA(dialog, kSearchSite, t->site.name);
      return;
    case kSearchAfterHour:
      // Code 0 is the button-click notification, so the in-place editor opens only on a click. It
      // keeps the value within 0 to 24 hours and writes it straight into `earliest` (`latest`
      // below).
      if (code == 0) EditValueInPlace(dialog, id, nullptr, 0, 0.0, 24.0, "%s", ValueClockHoursF, &t->earliest);
      return;
    case kSearchBeforeHour:
      if (code == 0) EditValueInPlace(dialog, id, nullptr, 0, 0.0, 24.0, "%s", ValueClockHoursF, &t->latest);
      return;
    case kSearchCentre:
      if (code == 0) PickCentre(t);
      return;
    case kSearchRadiusUnit:
      if (code != 0) return;
      // Cycles the unit 0, 1, 2, 0.
      t->radiusUnit = (t->radiusUnit + 1) % 3;
      ShowRadiusUnit(t);
      return;
    case kSearchAfterCheck:
    case kSearchBeforeCheck:
    case kSearchWithinCheck:
    case kSearchAnyConstellation:
    case kSearchSelectedConstellations: EnableFromChecks(dialog); return;
    case kSearchAllConstellations:
    case kSearchNoConstellations:
      // Select All passes first below last, which selects the whole range. Select None passes the
      // bounds reversed, which makes the list box deselect them.
      SendDlgItemMessageA(dialog, kSearchConstellationList, LB_SELITEMRANGEEX,
                          id == kSearchAllConstellations ? 0 : kConstellationIds - 1,
                          id == kSearchAllConstellations ? kConstellationIds - 1 : 0);
      return;
    case kSearchSelectAllRows:
    case kSearchUnselectRows: {
      HWND list = GetDlgItem(dialog, kSearchResults);
      // Redraw is suspended while index -1 applies the selection to every row, then the list is
      // repainted once.
      SendMessageA(list, WM_SETREDRAW, FALSE, 0);
      SendMessageA(list, LB_SETSEL, id == kSearchSelectAllRows, -1);
      SendMessageA(list, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(list, nullptr, TRUE);
      return;
    }
    case kSearchResults:
      if (code == LBN_DBLCLK) OpenResultRow(t, static_cast<int>(SendMessageA(control, LB_GETCARETINDEX, 0, 0)));
      return;
    case kSearchListCombo:
      if (code == CBN_SELCHANGE) {
        const LRESULT item = SendMessageA(control, CB_GETCURSEL, 0, 0);
        // Item data, not the combo position, holds the list index.
        if (item >= 0) t->destination = static_cast<int32_t>(SendMessageA(control, CB_GETITEMDATA, item, 0));
      }
      return;
    case kSearchNewList: NewList(t); return;
    case kSearchStart: StartSearch(t); return;
    case kSearchAddToList: StartAdd(t); return;
    case kSearchHelp: ShowHelpTopic(dialog, kHelpContext); return;
    case kSearchLimits: ShowSearchLimitsDialog(t->instance, dialog, &t->limitingMagnitude, &t->resolvingPower); return;
    case IDCANCEL:
      // While a worker runs, the window stays open, because the worker keeps using the tool state.
      if (!t->busy) DestroyWindow(dialog);
      return;
  }
}

// The help context a table of (control id, context) pairs ending with a 0 pair gives `id`; 0 for none.
DWORD ControlHelpContext(const DWORD* table, int id) {
  // Entries are read in pairs and the scan stops at the first zero control id. For example, with
  // {101, 5000, 102, 5001, 0, 0}, id 102 gives 5001.
  for (int i = 0; table[i]; i += 2)
    if (table[i] == static_cast<DWORD>(id)) return table[i + 1];
  return 0;
}

// F1 on the result list pops up its own topic; on a control that the program's control-help table
// names, that control's pop-up; anywhere else (menus too) the help contents.
void ShowSearchToolHelp(HWND dialog, const HELPINFO* info) {
  if (info->iContextType == HELPINFO_WINDOW) {
    if (info->iCtrlId == kSearchResults) {
      shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXTPOPUP, kResultListHelp);
      return;
    }
    // `HELP_WM_HELP` receives the whole table; the help engine finds the control's entry itself.
    if (info->iCtrlId > 0 && ControlHelpContext(kToolHelpTable, info->iCtrlId)) {
      shellSeams.winHelp(static_cast<HWND>(info->hItemHandle), helpFilePath, HELP_WM_HELP,
                         reinterpret_cast<ULONG_PTR>(kToolHelpTable));
      return;
    }
  }
  shellSeams.winHelp(dialog, helpFilePath, HELP_CONTENTS, 0);
}

void ShowSearchEnd(SearchToolState* t, WPARAM outcome, int count) {
  char text[128] = "";
  switch (outcome) {
    case kSearchComplete: std::snprintf(text, sizeof text, "Search Complete: %d objects found", count); break;
    case kSearchAbortedOutcome: std::snprintf(text, sizeof text, "Search Aborted: %d objects found", count); break;
    case kSearchCut:
      std::snprintf(text, sizeof text, "Search Stopped: only the first %d objects found are listed", count);
      break;
    case kSearchWriteFailed: std::snprintf(text, sizeof text, "Error writing temporary data file!"); break;
    // Outcomes not listed here, such as a search that could not start, leave the status text as it
    // was.
    default: return;
  }
  SendDlgItemMessageA(t->dialog, kSearchStatus, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

// `format` must take exactly one int.
void SetStatus(SearchToolState* t, const char* format, int value) {
  char text[128];
  std::snprintf(text, sizeof text, format, value);
  SendDlgItemMessageA(t->dialog, kSearchStatus, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

INT_PTR CALLBACK SearchToolProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before the state exists, or after it was deleted, are left to the default
  // handling.
  SearchToolState* t = searchTool;
  if (!t) return FALSE;
  switch (message) {
    // Returning FALSE keeps the focus that `InitTool` gave the tabs.
    case WM_INITDIALOG: InitTool(dialog, t); return FALSE;
    case WM_COMMAND: {
      int handled = 0;
      // Commands from the value editor's menu are handled first; other commands never reach it.
      if (HandleValueMenu(dialog, LOWORD(wParam), lParam, &handled)) return TRUE;
      Command(dialog, t, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR* n = reinterpret_cast<const NMHDR*>(lParam);
      if (n->idFrom == kSearchTabs && n->code == TCN_SELCHANGE) {
        // Switching pages is ignored while a job runs.
        if (!t->busy) ShowPage(t);
      } else if (n->idFrom == kSearchResultHeader) {
        // When a column drag ends, the owner-drawn rows are repainted to follow the new widths. A
        // click on a header sorts by that column.
        if (n->code == HDN_ENDTRACKA || n->code == HDN_ENDTRACKW)
          InvalidateRect(GetDlgItem(dialog, kSearchResults), nullptr, TRUE);
        else if (n->code == HDN_ITEMCLICKA || n->code == HDN_ITEMCLICKW)
          SortResults(t, reinterpret_cast<const NMHEADERA*>(lParam)->iItem);
      }
      return TRUE;
    }
    case TCM_GETCURSEL: return FALSE;
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlID != kSearchResults) return FALSE;
      // Falls back to 14 pixels until a row height is known.
      m->itemHeight = t->rowHeight > 0 ? t->rowHeight : 14;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d->CtlID != kSearchResults) return FALSE;
      // Focus-only changes are not drawn.
      if (d->itemAction != ODA_FOCUS) DrawResultRow(t, d);
      return TRUE;
    }
    case MsgSearchProgress:
      // Cleared before reading, so that a report made meanwhile is posted again.
      t->progressQueued = 0;
      // With 12 steps the bar reaches position 60. The status shows a count only once at least one
      // step has been reported, so each new kind starts with the bar at zero.
      SendMessageA(t->progress, PBM_SETPOS, kProgressStep * t->progressSteps, 0);
      if (t->progressSteps > 0) SetStatus(t, "Searching Database... %d found", t->progressFound);
      return TRUE;
    case MsgSearchEnded:
      // Rows are shown only when a search actually ran and its file was written.
      if (wParam != kSearchNotStarted && wParam != kSearchWriteFailed) {
        SetResultRows(t, static_cast<int>(lParam));
        MessageBeep(0);
      }
      ShowSearchEnd(t, wParam, static_cast<int>(lParam));
      delete[] t->order;
      // Rebuilt as the identity order (3 results give 0, 1, 2). At least one element is allocated,
      // so zero results still yield a non-null array.
      t->order = new (std::nothrow) int16_t[t->resultCount > 0 ? t->resultCount : 1];
      if (t->order)
        for (int16_t i = 0; i < t->resultCount; ++i) t->order[i] = i;
      // `kSearchStart` is skipped because it stayed enabled as Stop; its caption is restored next.
      EnableSearchControls(t, 1, kSearchStart);
      SetDlgItemTextA(dialog, kSearchStart, "Search");
      SendMessageA(t->progress, PBM_SETPOS, 0, 0);
      // Busy is cleared last, after the window is fully usable again.
      t->busy = 0;
      return TRUE;
    case MsgAddProgress:
      SetStatus(t, "Objects added: %d", static_cast<int>(wParam));
      SendMessageA(t->progress, PBM_DELTAPOS, 5, 0);
      return TRUE;
    case MsgAddEnded:
      // `AddWorker` posts 2 when the work file cannot be opened or a row cannot be read, 1 after
      // an abort, and 0 on completion. In the failure case the count and destination list are not
      // refreshed.
      if (wParam != 2) {
        SetStatus(t, wParam ? "Aborted! Objects added before abort: %d" : "Complete! Objects added: %d",
                  static_cast<int>(lParam));
        SendMessageA(t->progress, PBM_SETPOS, 0, 0);
        // By now the worker has released the list-writer guard, so the refresh can rewrite the
        // list.
        if (t->listChanged) t->listChanged(t->destination);
      }
      SetDlgItemTextA(dialog, kSearchAddToList, "Add to List");
      EnableSearchControls(t, 1, kSearchAddToList);
      t->busy = 0;
      return TRUE;
    case WM_CLOSE:
      // Closing is ignored while a job runs.
      if (!t->busy) DestroyWindow(dialog);
      return TRUE;
    case WM_HELP: ShowSearchToolHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam)); return TRUE;
    case WM_DESTROY:
      // Only the window that owns the state tears it down. Settings are saved while the header
      // still exists, and `searchTool` is reset so the tool can be opened again.
      if (t->dialog == dialog) {
        CloseValueEditor();
        WriteKey16(t);
        if (t->brush) DeleteObject(t->brush);
        if (t->progress) DestroyWindow(t->progress);
        delete[] t->order;
        searchTool = nullptr;
        delete t;
      }
      return TRUE;
  }
  return FALSE;
}

}  // namespace

// Returns 0 for non-positive values, NaN and values at or above the sentinel; callers treat 0 as
// invalid.
double ParseSearchRadius(const char* text) {
  const double value = ParseSexagesimal(text);
  if (value >= kSearchNoLimit || value <= 0.0 || std::isnan(value)) return 0.0;
  return value;
}

void OpenDatabaseSearchTool(HWND parent, HINSTANCE instance, ListRefreshCallback listChanged) {
  // Only one tool window at a time.
  if (searchTool) return;
  // The state must exist before `CreateDialogParamA`, because `WM_INITDIALOG` reads it through
  // `searchTool`. If the window cannot be created, the state is freed again.
  searchTool = new (std::nothrow) SearchToolState();
  if (!searchTool) return;
  searchTool->instance = instance;
  searchTool->parent = parent;
  searchTool->listChanged = listChanged;
  HWND dialog = CreateDialogParamA(instance, "ObsSearchDlg", parent, SearchToolProc, 0);
  if (!dialog) {
    delete searchTool;
    searchTool = nullptr;
    return;
  }
  ShowWindow(dialog, SW_SHOW);
}

// Hook for the program's message loop, letting the modeless dialog handle keyboard navigation.
// Returns 0 when no tool window exists.
int IsDatabaseSearchMessage(MSG* msg) {
  if (!searchTool || !searchTool->dialog) return 0;
  return IsDialogMessageA(searchTool->dialog, msg);
}
