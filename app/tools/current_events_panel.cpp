// current_events_panel.cpp: the Current Events set and the tab's control panel: the set's
// initialisation for its site, the event classes, the listed objects of the close-approach search
// with their separation limit, the modal dialogs of the classes' details and of the options, and
// Update, which starts the search from now over the months ahead.
#include "tools/events_tab.h"

#include <commctrl.h>

#include <cmath>
#include <cstdio>

#include "astro/angle_text.h"
#include "astro/body_types.h"
#include "astro/string_helpers.h"
#include "catalog/object_names.h"
#include "engine/event_search.h"
#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "shell/object_requestor.h"
#include "shell/shell_seams.h"

namespace {

// Upper bound for the separation limit entered on the panel, in whichever unit separationUnit
// selects.
constexpr int kMaxSeparation = 9999;
constexpr int kHelpButton = 9;
constexpr int kPanelHelpContext = 18130;
// Panel check box -> class bit.
constexpr struct {
  int id;
  int bit;
} kPanelClasses[] = {{kPanelElongations, 30},  {kPanelGalilean, 29}, {kPanelLunarPhases, 3},
                     {kPanelMeteorShowers, 4}, {kPanelEclipses, 28}, {kPanelPlanetary, 31}};

// Every function here works on the single Current Events set held in appState.
EventSetHeader& Set() { return appState->currentEventSet; }

void Message(HWND owner, const char* text) { shellSeams.messageBox(owner, text, "Kelvaron Message", MB_OK); }

// Reads at most the smaller of size and 128 bytes. Text that does not parse (NaN) comes back as
// 2147483647.0, which every caller tests as the invalid marker.
double Parsed(HWND dialog, int id, int size) {
  char text[128] = "";
  GetDlgItemTextA(dialog, id, text, size < static_cast<int>(sizeof text) ? size : static_cast<int>(sizeof text));
  const double v = ParseSexagesimal(text);
  return std::isnan(v) ? 2147483647.0 : v;
}

void SetDefaults(EventSetHeader* set) {
  set->setType = kEventSetCurrent;
  set->count = 0;
  set->twoBodyKind = 2;
  set->body1Id = kBodyMoon;
  set->body2Id = 2;  // Venus
  set->body1Source = set->body2Source = kSourceSolarSystem;
  set->listCount = 0;
  set->start = 0.0;
  set->span = 1.0;
  set->spanUnit = 3;
  set->separationLimit = 1.0;
  set->separationUnit = 0;
  set->minorPlanetLimit = 10.0;
  set->autoUpdate = 0;
  set->monthsAhead = 2;
  set->purgeOption = kPurgeBeforeTonight;
  set->restart = 1;
  set->lastPurgeMonth = -1;
  set->classFlags = set->moonSelection = set->galileanTypes = 0;
  // Each criteria entry is reset to the same values.
  for (VisibilityCriteria& c : set->criteria) c = {0, 0, 18.0f, 6.0f, -1, 0, 0};
}

// "SatElonDlg", "JupSatDlg" and "PlanetPhenDlg": the switches of a Special Events page on the
// Current Events set (lParam the page number).
INT_PTR CALLBACK ClassDetailsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Page 0 until WM_INITDIALOG stores lParam; that message uses lParam itself. "PlanetPhenDlg" is
  // page 0, the only page that validates the magnitude limit.
  const int page = static_cast<int>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      ShowEventSwitches(dialog, &Set(), static_cast<int>(lParam));
      char text[32];
      std::snprintf(text, sizeof text, "%4.1lf", Set().minorPlanetLimit);
      SetDlgItemTextA(dialog, kPageMagnitudeLimit, text);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // Switches are written into the set as they are clicked, so OK and Cancel both keep them and
      // both end the dialog with 1.
      if (id == IDOK || id == IDCANCEL) {
        if (page == 0) {
          const double limit = Parsed(dialog, kPageMagnitudeLimit, 128);
          // An unparsable or negative limit keeps the dialog open until a valid one is entered.
          if (limit == 2147483647.0 || limit < 0.0) {
            Message(dialog, "The minor planet magnitude limit is not within the proper limits.  Please re-enter.");
            return TRUE;
          }
          Set().minorPlanetLimit = limit;
        }
        EndDialog(dialog, 1);
        return TRUE;
      }
      // Any other control is handed to StoreEventSwitch, whose result says whether it was handled.
      return StoreEventSwitch(dialog, &Set(), page, id) ? TRUE : FALSE;
    }
    case WM_HELP: {
      // Help contexts of the General, (unused) Two Bodies, Elongations and Satellite Events details.
      static constexpr DWORD kContexts[] = {18110, 0, 18060, 18050};
      // Pages with a zero context, or outside 0..3, open no help.
      if (page >= 0 && page < 4 && kContexts[page])
        shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kContexts[page]);
      return TRUE;
    }
  }
  return FALSE;
}

// "CEOptionsDlg": months ahead and the purge option, kept in a copy until OK.
struct OptionsCopy {
  int32_t monthsAhead;
  uint8_t purgeOption;
};
INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the copy from lParam.
  auto* copy = reinterpret_cast<OptionsCopy*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      copy = reinterpret_cast<OptionsCopy*>(lParam);
      // The five radio buttons are offsets 0..4 from kOptionsFirstPurge, matching purgeOption.
      CheckRadioButton(dialog, kOptionsFirstPurge, kOptionsFirstPurge + 4, kOptionsFirstPurge + copy->purgeOption);
      SetDlgItemInt(dialog, kOptionsMonths, copy->monthsAhead, TRUE);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id >= kOptionsFirstPurge && id <= kOptionsFirstPurge + 4) {
        copy->purgeOption = static_cast<uint8_t>(id - kOptionsFirstPurge);
        return TRUE;
      }
      if (id == IDOK) {
        const double months = Parsed(dialog, kOptionsMonths, 32);
        if (months == 2147483647.0 || months < 1.0 || months > 120.0) {
          Message(dialog, "The number of months to compute ahead must be between 1 and 120.");
          return TRUE;
        }
        // Months are rounded to the nearest whole number; for example, 2.6 becomes 3.
        copy->monthsAhead = static_cast<int32_t>(std::lround(months));
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    }
    case WM_HELP: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, 18120); return TRUE;
  }
  return FALSE;
}

// The picker gets the set's start as a full time at the set's site. Earth's shadow is rejected,
// and a full list is refused only after the pick. Each row's data is the object's index in the
// list.
void AddListedObject(HWND panel) {
  AstroTime t = {};
  t.julianDay = Set().start;
  JulianDayToTime(&Set().site, &t);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&Set().site, &t);
  ObjectRecord object;
  InitObjectRecord(&object);
  if (!PickObject(panel, appInstance, &Set().site, &t, &object)) return;
  if (object.source == kSourceSolarSystem && object.id == kBodyEarthShadow) return;
  if (Set().listCount >= kEventListSize) return;
  char name[kObjectNameSize] = "";
  if (!FormatObjectName(&object, name, nullptr, nullptr, nullptr)) return;
  const int32_t entry = Set().listCount;
  Set().list[entry] = {object.source, object.id};
  Set().listCount++;
  const LRESULT row = SendDlgItemMessageA(panel, kPanelObjects, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  SendDlgItemMessageA(panel, kPanelObjects, LB_SETITEMDATA, row, entry);
  // Add is disabled once the list is full.
  EnableWindow(GetDlgItem(panel, kPanelAdd), Set().listCount < kEventListSize);
}

void DeleteListedObject(HWND panel) {
  const LRESULT row = SendDlgItemMessageA(panel, kPanelObjects, LB_GETCURSEL, 0, 0);
  if (row < 0) return;
  const int32_t entry = static_cast<int32_t>(SendDlgItemMessageA(panel, kPanelObjects, LB_GETITEMDATA, row, 0));
  if (entry < 0 || entry >= Set().listCount) return;
  // Later entries shift down one place, so every row's data after this one is stale until the
  // panel is refilled.
  for (int32_t i = entry; i + 1 < Set().listCount; i++) Set().list[i] = Set().list[i + 1];
  Set().listCount--;
  // Add stays as it was until the panel is filled again.
  const BOOL addEnabled = IsWindowEnabled(GetDlgItem(panel, kPanelAdd));
  FillCurrentEventsPanel(panel);
  EnableWindow(GetDlgItem(panel, kPanelAdd), addEnabled);
}

INT_PTR CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_DESTROY:
      // An invalid separation shows the message and keeps the old limit; the header is saved
      // either way.
      ReadCurrentEventsSeparation(panel);
      SaveEventSetHeader(&Set());
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      for (const auto& c : kPanelClasses) {
        if (c.id != id) continue;
        // The bit is cleared and then set again from the box, so it always ends up matching the
        // check state.
        Set().classFlags &= ~(1u << c.bit);
        if (IsDlgButtonChecked(panel, id) == BST_CHECKED) Set().classFlags |= 1u << c.bit;
        return TRUE;
      }
      switch (id) {
        case kPanelConfigurePlanetary:
          DialogBoxParamA(appInstance, "PlanetPhenDlg", panel, ClassDetailsProc, 0);
          return TRUE;
        case kPanelConfigureElongations:
          DialogBoxParamA(appInstance, "SatElonDlg", panel, ClassDetailsProc, 2);
          return TRUE;
        case kPanelConfigureGalilean:
          DialogBoxParamA(appInstance, "JupSatDlg", panel, ClassDetailsProc, 3);
          return TRUE;
        case kPanelAdd: AddListedObject(panel); return TRUE;
        case kHelpButton: shellSeams.winHelp(panel, helpFilePath, HELP_CONTEXT, kPanelHelpContext); return TRUE;
        case kPanelDelete: DeleteListedObject(panel); return TRUE;
        case kPageSeparationUnit:
          // The unit cycles 0, 1, 2, then back to 0.
          Set().separationUnit = Set().separationUnit >= 2 ? 0 : Set().separationUnit + 1;
          SetDlgItemTextA(panel, kPageSeparationUnit, EventSeparationUnitText(Set().separationUnit));
          return TRUE;
        case kPanelUpdate:
          // While a search is busy, Update requests an abort instead. lParam is the Update
          // button's handle, which is passed on to the search.
          if (appState->busy)
            appState->abortRequested = 1;
          else if (ReadCurrentEventsSeparation(panel))
            StartEventSearch(GetParent(panel), reinterpret_cast<HWND>(lParam), &Set(), 1);
          return TRUE;
        case kPanelOptions: {
          OptionsCopy copy = {Set().monthsAhead, Set().purgeOption};
          // Only OK (result 1) copies the options back and refreshes the event list.
          if (DialogBoxParamA(appInstance, "CEOptionsDlg", panel, OptionsProc, reinterpret_cast<LPARAM>(&copy)) == 1) {
            Set().monthsAhead = copy.monthsAhead;
            Set().purgeOption = copy.purgeOption;
            RefreshEventList(GetParent(panel), &Set());
          }
          return TRUE;
        }
      }
      return FALSE;
    }
  }
  return FALSE;
}

}  // namespace

// A site with a Current Events file takes its stored header; a set never initialised takes the
// defaults; otherwise the settings in memory go with the new site. Only the site's own Current
// Events file counts: its Special Events file holds no Current Events settings.
void InitCurrentEventSet() {
  EventSetHeader* set = &appState->currentEventSet;
  char path[MAX_PATH];
  // Argument 1 names the site's Current Events file, not its Special Events file.
  const bool stored =
      EventSetFileName(&set->site, 1, path, sizeof path) && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
  if (!stored && set->setType == kEventSetUninitialised) {
    SetDefaults(set);
    appState->currentEvent.slotCount = 0;
    appState->currentEventIndex = -1;
    // The computed events are dropped only when the defaults are applied; in every other case they
    // are kept.
    delete[] appState->eventRows;
    appState->eventRows = nullptr;
    appState->eventRowCount = 0;
  }
  set->setType = kEventSetCurrent;
  if (FILE* file = OpenEventSet(set)) std::fclose(file);
}

void FillCurrentEventsPanel(HWND panel) {
  if (!panel) return;
  EnableWindow(GetDlgItem(panel, kPanelAdd), Set().listCount < kEventListSize);
  for (const auto& c : kPanelClasses)
    CheckDlgButton(panel, c.id, (Set().classFlags >> c.bit) & 1u ? BST_CHECKED : BST_UNCHECKED);
  char text[32];
  FormatEventSeparationLimit(Set().separationLimit, text, sizeof text);
  SetDlgItemTextA(panel, kPanelSeparation, text);
  SetDlgItemTextA(panel, kPageSeparationUnit, EventSeparationUnitText(Set().separationUnit));
  HWND list = GetDlgItem(panel, kPanelObjects);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // The count is clamped to 0..kEventListSize, so a bad stored header cannot read past list.
  const int32_t count = Set().listCount < 0 ? 0 : Set().listCount > kEventListSize ? kEventListSize : Set().listCount;
  for (int32_t i = 0; i < count; i++) {
    ObjectRecord object;
    InitObjectRecord(&object);
    object.source = static_cast<uint8_t>(Set().list[i].source);
    object.id = Set().list[i].id;
    char name[kObjectNameSize] = "";
    // An unnamed object is shown as "error" and still keeps its row, so row data stays equal to
    // the list index.
    if (!FormatObjectName(&object, name, nullptr, nullptr, nullptr)) CopyStringBounded(name, "error", sizeof name);
    const LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(list, LB_SETITEMDATA, row, i);
  }
}

// Returns 1 and stores the limit when it is valid. Otherwise it returns 0 after the message and
// leaves the old limit in place.
int ReadCurrentEventsSeparation(HWND panel) {
  const double value = Parsed(panel, kPanelSeparation, 128);
  if (value == 2147483647.0 || value < 0.0 || value > kMaxSeparation) {
    Message(panel, "The maximum separation is not within the proper limits.  Please re-enter.");
    return 0;
  }
  Set().separationLimit = value;
  return 1;
}

void OpenCurrentEventsPanel(HWND dialog) {
  // The set must be initialised for the site before the panel reads it.
  InitCurrentEventSet();
  HWND panel = CreateDialogParamA(appInstance, "CEventControlDlg", dialog, PanelProc, 0);
  // Stored even when creation failed, so the page is null in that case.
  appState->eventOptionPage = panel;
  if (!panel) return;
  RECT r;
  HWND place = GetDlgItem(dialog, kEventPageTabs);
  GetWindowRect(place, &r);
  // Treats the RECT as two POINTs and converts them from screen to dialog client coordinates, so
  // the panel covers the tab control's area.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  SetWindowPos(panel, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
  FillCurrentEventsPanel(panel);
  ShowWindow(panel, SW_SHOW);
}
