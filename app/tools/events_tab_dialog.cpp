// events_tab_dialog.cpp: the dialog of both events tabs. The Special Events tab: its defaults and
// saved settings (keys 11 and 41), the page tabs; the Current Events tab: its saved settings (keys
// 12 and 41) and the control panel in the place of the page tabs. Both: the site, Show and Clear,
// the lists' messages and the layout.
#include "tools/events_tab.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/site_dialogs.h"
#include "shell/toolbar_commands.h"
#include "shell/neighbour_services.h"
#include "shell/shell_seams.h"
#include "store/settings_store.h"

namespace {

constexpr const char* kPageTitles[4] = {"General", "Two Bodies", "Satellite Elongations", "Satellite Events"};
constexpr double kJ2000 = 2451545.0;

// Puts the Special Events set back to its starting search over seven units from J2000, with no
// events and no listed objects; the site is left alone, so the site that ReadTabSettings loaded
// just before survives.
void SetDefaults(EventSetHeader* set) {
  set->count = 0;
  set->setType = 5;
  set->twoBodyKind = 2;
  set->body1Id = 10;  // the Moon
  set->body2Id = 2;   // Venus
  set->body1Source = 2;
  set->body2Source = 2;
  set->start = kJ2000;
  set->span = 7.0;
  set->spanUnit = 3;
  set->separationLimit = 1.0;
  set->separationUnit = 0;
  set->minorPlanetLimit = 10.0;
  // Every visibility criterion gets the same starting values.
  for (VisibilityCriteria& c : set->criteria) c = {0, 0, 18.0f, 6.0f, -1, 0, 0};
  set->classFlags = 0;
  set->moonSelection = 0;
  set->galileanTypes = 0;
  set->listCount = 0;
}

bool IsCurrent() { return appState->currentTab == TabCurrentEvents; }
// Every function in this file reaches the set through here, so one dialog serves both tabs, each
// with its own set.
EventSetHeader* TabSet() { return IsCurrent() ? &appState->currentEventSet : &appState->specialEventSet; }

// Key 11 or 12: the i16 is the Special Events page, or the Current Events' Visible Events Only.
void ReadTabSettings() {
  // The tool site is the fallback; a stored blob overwrites it two lines below.
  EventSetHeader* set = TabSet();
  set->site = *GetToolSite(1);
  uint8_t blob[kEventTabSettingsSize];
  if (ReadSettingsBlob(blob, sizeof blob, IsCurrent() ? kCurrentEventsKey : kSpecialEventsKey)) {
    int16_t first;
    std::memcpy(&first, blob, sizeof first);
    std::memcpy(&set->site, blob + 2, sizeof set->site);
    if (IsCurrent())
      appState->eventsVisibleOnly = first != 0;
    else
      appState->specialEventsPage = first >= 0 && first <= 3 ? first : 0;
    // Widths are 7 groups of 8 int32 values from offset 134; the last one ends at 134 + 4 * 56 =
    // 358, the full blob size. Group 2, column 3 is read at 134 + 4 * 19 = 210.
    for (int g = 0; g < 7; g++)
      for (int c = 0; c < 8; c++) {
        int32_t w;
        std::memcpy(&w, blob + kEventTabWidthsOffset + 4 * (8 * g + c), sizeof w);
        appState->eventColumnWidths[g][c] = static_cast<int16_t>(w);
      }
  } else {
    // Without a blob, the widths are zeroed, and the page keeps the 0 that OnInit set.
    std::memset(appState->eventColumnWidths, 0, sizeof appState->eventColumnWidths);
  }
  int32_t visible = 0;
  // Key 41 is shared by both tabs and wins over key 12's flag. If key 41 is missing, Special
  // Events starts with all events shown, while Current Events keeps its blob's value.
  if (ReadSettingsBlob(&visible, sizeof visible, kEventsVisibleOnlyKey))
    appState->eventsVisibleOnly = visible != 0;
  else if (!IsCurrent())
    appState->eventsVisibleOnly = 0;
}

void WriteTabSettings() {
  uint8_t blob[kEventTabSettingsSize] = {};
  const int16_t first = static_cast<int16_t>(IsCurrent() ? appState->eventsVisibleOnly : appState->specialEventsPage);
  std::memcpy(blob, &first, sizeof first);
  std::memcpy(blob + 2, &TabSet()->site, sizeof(ObserverSite));
  for (int g = 0; g < 7; g++)
    for (int c = 0; c < 8; c++) {
      // A width goes out through uint16_t, so -1 is stored as 65535, and the int16_t cast in
      // ReadTabSettings turns it back into -1.
      const int32_t w = static_cast<uint16_t>(appState->eventColumnWidths[g][c]);
      std::memcpy(blob + kEventTabWidthsOffset + 4 * (8 * g + c), &w, sizeof w);
    }
  WriteSettingsBlob(blob, sizeof blob, IsCurrent() ? kCurrentEventsKey : kSpecialEventsKey);
  const int32_t visible = appState->eventsVisibleOnly;
  WriteSettingsBlob(&visible, sizeof visible, kEventsVisibleOnlyKey);
}

void OnInit(HWND dialog) {
  appState->abortRequested = 0;
  // Reset before ReadTabSettings, so a tab without saved settings opens on page 0.
  appState->specialEventsPage = 0;
  appState->eventOptionPage = nullptr;
  ReadTabSettings();
  // Only Special Events starts from defaults, with no selected event and no row table; the Current
  // Events set keeps its events.
  if (!IsCurrent()) {
    SetDefaults(&appState->specialEventSet);
    appState->currentEvent.slotCount = 0;
    appState->currentEventIndex = -1;
    delete[] appState->eventRows;
    appState->eventRows = nullptr;
    appState->eventRowCount = 0;
  }
  HWND list = GetDlgItem(dialog, kEventList);
  // The event list's previous procedure is kept in eventListProc; the circumstance list gets the
  // same subclass procedure.
  appState->eventListProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EventListSubclassProc)));
  SetWindowLongPtrA(GetDlgItem(dialog, kEventCircumstanceList), GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(EventListSubclassProc));
  // The Current Events tab's bar adds the Events Calendar and the Nightly Events Planner, which
  // work on its set.
  static constexpr int kCurrentBar[] = {CmdChart,
                                        CmdObservingLog,
                                        0,
                                        CmdTelescopes,
                                        CmdBinoculars,
                                        0,
                                        CmdEventsCalendar,
                                        CmdNightlyPlanner,
                                        0,
                                        CmdDataManager,
                                        CmdConfigure,
                                        CmdNightVision,
                                        0,
                                        CmdHelpContents,
                                        CmdHelpTab,
                                        CmdHelpTabUse};
  if (IsCurrent())
    CreateToolbarOf(dialog, kCurrentBar, sizeof kCurrentBar / sizeof kCurrentBar[0]);
  else
    CreateChartingTabToolbar(dialog);
  HWND tabs = GetDlgItem(dialog, kEventPageTabs);
  // Current Events hides the page tabs, because its panel takes their place, and the loop below
  // inserts no items for it.
  if (IsCurrent()) ShowWindow(tabs, SW_HIDE);
  for (int i = 0; i < 4 && !IsCurrent(); i++) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    // Items go in at indexes 0..3, so TCM_GETCURSEL in WM_NOTIFY gives the page number directly.
    item.pszText = const_cast<char*>(kPageTitles[i]);
    SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  SetMainStatusText("");
}

// Right-anchored page tabs beside the event list; the circumstance list takes the full width
// below, down to the bottom.
void OnSize(HWND dialog, int w, int h) {
  auto rectOf = [dialog](int id) {
    RECT r = {};
    HWND c = GetDlgItem(dialog, id);
    GetWindowRect(c, &r);
    // Maps both corners of the screen rectangle into the dialog's client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  const RECT tabs = rectOf(kEventPageTabs), list = rectOf(kEventList), header = rectOf(kEventListHeader);
  const int margin = list.left;
  const int tabWidth = tabs.right - tabs.left;
  // The right margin equals the list's left margin. With w 800, a list left of 8 and tabs 250
  // wide, the tabs start at 542 and the list gets 542 - 8 - 8 = 526.
  const int tabLeft = w - margin - tabWidth;
  MoveWindow(GetDlgItem(dialog, kEventPageTabs), tabLeft, tabs.top, tabWidth, tabs.bottom - tabs.top, TRUE);
  // The Current Events panel sits where the tabs are, so it moves with them.
  if (IsCurrent() && appState->eventOptionPage)
    MoveWindow(appState->eventOptionPage, tabLeft, tabs.top, tabWidth, tabs.bottom - tabs.top, TRUE);
  const int listWidth = tabLeft - margin - list.left;
  // In a dialog too narrow for any list width, the list and its header keep their old size.
  if (listWidth > 0) {
    MoveWindow(GetDlgItem(dialog, kEventListHeader), header.left, header.top, listWidth, header.bottom - header.top,
               TRUE);
    MoveWindow(GetDlgItem(dialog, kEventList), list.left, list.top, listWidth, list.bottom - list.top, TRUE);
  }
  // These strips keep their left offset as the right margin, and their width never goes below
  // zero.
  for (int id : {kEventTitleShade, kEventShowShade, kEventCircumstanceHeader}) {
    const RECT r = rectOf(id);
    MoveWindow(GetDlgItem(dialog, id), r.left, r.top, w - 2 * r.left > 0 ? w - 2 * r.left : 0, r.bottom - r.top, TRUE);
  }
  const RECT c = rectOf(kEventCircumstanceList);
  // The circumstance list reaches the dialog's bottom edge.
  MoveWindow(GetDlgItem(dialog, kEventCircumstanceList), c.left, c.top, w - 2 * c.left > 0 ? w - 2 * c.left : 0,
             h - c.top > 0 ? h - c.top : 0, TRUE);
}

void AfterListChange(HWND dialog) {
  // The rows are rebuilt, so an old index would point at another event.
  appState->currentEventIndex = -1;
  RefreshEventList(dialog, TabSet());
  if (!IsCurrent()) ShowEventsDisplayedCount();
}

void CheckShowRadio(HWND dialog) {
  CheckRadioButton(dialog, kEventShowAll, kEventShowVisible,
                   appState->eventsVisibleOnly ? kEventShowVisible : kEventShowAll);
}

// Special Events: the new site starts with an empty list. Current Events: the stored settings and
// events of the new site come back.
void PickEventSite(HWND dialog) {
  EventSetHeader* set = TabSet();
  ObserverSite site = set->site;
  // The header is saved before the picker opens, so it is stored even if the pick is cancelled;
  // the picker edits a copy, so a cancel leaves the set's site unchanged.
  SaveEventSetHeader(set);
  if (!PickSite(dialog, appInstance, &site)) return;
  if (IsCurrent()) {
    set->site = site;
    SetDlgItemTextA(dialog, kEventSiteLink, set->site.name);
    // InitCurrentEventSet runs after the new site is assigned, so it brings back that site's
    // stored settings and events.
    InitCurrentEventSet();
    FillCurrentEventsPanel(appState->eventOptionPage);
    CheckShowRadio(dialog);
    AfterListChange(dialog);
    return;
  }
  // A Special Events list belongs to one site, so the new site's list starts empty.
  SetEventSetSite(set, &site);
  ClearEventSet(set);
  SetDlgItemTextA(dialog, kEventSiteLink, set->site.name);
  AfterListChange(dialog);
}

INT_PTR OnCommand(HWND dialog, int id, int code, LPARAM lParam) {
  // DoToolbarCommand returns 0 for a command it handled; the toolbar and help stay usable during a
  // search.
  if (DoToolbarCommand(dialog, id) == 0) return TRUE;
  if (id == kEventHelp) {
    shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, IsCurrent() ? 18130 : 18150);
    return TRUE;
  }
  // The worker inserts into the set's file: nothing else reads or rewrites it meanwhile.
  if (appState->busy) return TRUE;
  EventSetHeader* set = TabSet();
  // Site, Show and Clear are handled here; everything else goes to the list handler.
  switch (id) {
    case kEventSiteLink: PickEventSite(dialog); return TRUE;
    case kEventShowAll:
    case kEventShowVisible:
      appState->eventsVisibleOnly = id == kEventShowVisible;
      AfterListChange(dialog);
      return TRUE;
    case kEventClear:
      ClearEventSet(set);
      AfterListChange(dialog);
      return TRUE;
  }
  return HandleEventListCommand(dialog, set, id, code, lParam);
}

}  // namespace

INT_PTR CALLBACK SpecialEventDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OnInit(dialog); return TRUE;
    case WM_SIZE: OnSize(dialog, LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Other owner-drawn controls are left to the default handling.
      if (m->CtlID != kEventList && m->CtlID != kEventCircumstanceList) return FALSE;
      m->itemHeight = MeasureEventListItem(dialog);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == kEventList)
        DrawEventListItem(item, TabSet());
      else if (item->CtlID == kEventCircumstanceList)
        DrawCircumstanceItem(item, TabSet());
      else
        return FALSE;
      return TRUE;
    }
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam), lParam);
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == kEventPageTabs && header->code == TCN_SELCHANGING) {
        // While a search runs, TRUE as the message result keeps the page from changing.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, appState->busy ? TRUE : FALSE);
        return TRUE;
      }
      // The circumstance header's clicks and drags are ignored during a search, so its widths and
      // sort stay fixed.
      if (header->idFrom == kEventCircumstanceHeader && appState->busy) return TRUE;
      if (header->idFrom == kEventPageTabs && header->code == TCN_SELCHANGE) {
        ShowSpecialEventsPage(dialog, static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return TRUE;
      }
      if (HandleCircumstanceHeaderNotify(dialog, header)) return TRUE;
      if (!HandleToolbarNotify(header)) return FALSE;
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
      return TRUE;
    }
    case WM_HELP: ShowToolTabHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam)); return TRUE;
    case MsgEventSearchProgress: SetMainStatusText(EventProgressText(static_cast<int>(wParam))); return TRUE;
    // The worker only posts its end, so the lists are refilled here on the UI thread.
    case MsgEventSearchEnded: RefreshEventList(dialog, TabSet()); return TRUE;
    case WM_DESTROY:
      // The page stores its values and saves the set's header before the tab's settings go.
      if (appState->eventOptionPage) {
        DestroyWindow(appState->eventOptionPage);
        appState->eventOptionPage = nullptr;
      }
      WriteTabSettings();
      // The row table is owned by appState and freed with the dialog.
      delete[] appState->eventRows;
      appState->eventRows = nullptr;
      appState->eventRowCount = 0;
      return TRUE;
  }
  return FALSE;
}

HWND OpenSpecialEventsTab(HWND main) {
  // CreateDialogParamA sends WM_INITDIALOG before returning, so the settings and the page number
  // are already read below.
  HWND dialog = CreateDialogParamA(appInstance, "SpecialEventDlg", main, SpecialEventDlgProc, 0);
  if (!dialog) return nullptr;
  if (IsCurrent()) {
    SetMainStatusText("Welcome to the Current Events Tool");
    OpenCurrentEventsPanel(dialog);
  } else {
    SetMainStatusText("Welcome to the Special Events Tool");
    ShowSpecialEventsPage(dialog, appState->specialEventsPage);
  }
  // Done after creation, because OnInit read eventsVisibleOnly.
  CheckShowRadio(dialog);
  SetDlgItemTextA(dialog, kEventSiteLink, TabSet()->site.name);
  RefreshEventList(dialog, TabSet());
  return dialog;
}
