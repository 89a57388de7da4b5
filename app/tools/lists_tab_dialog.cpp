// lists_tab_dialog.cpp: "ObsDialog", the Observing Lists tab: the list, site, night and observer
// pickers, the filter combos, the tab menu, the NightBar of the night with the selected object's
// curve, and the start and end of a refresh.
#include "tools/observing_lists_tab.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "catalog/constellations.h"
#include "catalog/object_loader.h"
#include "astro/resource_strings.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell/web_client.h"
#include "shell/observer_dialogs.h"
#include "shell/shell_seams.h"
#include "shell/site_dialogs.h"
#include "shell/tool_helpers.h"
#include "shell/toolbar_commands.h"
#include "store/observing_lists.h"
#include "tools/list_commands.h"
#include "tools/list_dialogs.h"
#include "store/settings_store.h"
#include "ui/date_pickers.h"
#include "ui/night_bar.h"
#include "ui/window_messages.h"

namespace {

constexpr ULONG_PTR kTabHelpTopic = 18280;
constexpr int kNightBarHelpPopup = 210;
constexpr int kListBoxHelpPopup = 490;

// The entry last selected in the list: the NightBar shows its curve and a refresh selects it again.
ObjectRecord g_nightBarObject;

// Copies the raw bytes of value into the blob at offset, so a field can sit at an unaligned
// position such as 262 for a double; the caller's template argument fixes how many bytes are
// written.
template <class T>
void Put(uint8_t* blob, int offset, T value) {
  std::memcpy(blob + offset, &value, sizeof value);
}

// Replaces the combo's items with the resource strings firstString to lastString inclusive, in
// that order, and selects the first one; for 8464 to 8483 that is 20 items.
void FillCombo(HWND dialog, int id, int firstString, int lastString) {
  HWND combo = GetDlgItem(dialog, id);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (int s = firstString; s <= lastString; s++)
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetResString(s)));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

// The lists site with a by-rule daylight saving resolved for the lists night; the caller puts
// the chosen mode back.
ObserverSite* ResolveSiteForNight() {
  // A dst.mode of 2 is replaced by 0 or 1, depending on whether DaylightSavingOffset gives a
  // non-zero offset for listsTime. Any other mode is left as it is. The site is changed in place,
  // so each caller must copy listsSiteDstMode back once it is done with the site.
  ObserverSite* site = &appState->listsSite;
  if (site->dst.mode == 2) site->dst.mode = DaylightSavingOffset(site, &appState->listsTime, kDstGivenLocal) != 0;
  return site;
}

void ShowNightBarObject() {
  // Without a NightBar this does nothing, including the daylight-saving restore below, because the
  // site is never resolved.
  if (!appState->nightBar) return;
  ObserverSite* site = ResolveSiteForNight();
  // A record with both id and source zero means no object has been chosen; WM_INITDIALOG zeroes
  // g_nightBarObject this way.
  if (g_nightBarObject.id != 0 || g_nightBarObject.source != 0)
    AddNightBarCurve(appState->nightBar, site, &appState->listsTime, &g_nightBarObject, kNightBarObjectCurve);
  site->dst.mode = static_cast<uint8_t>(appState->listsSiteDstMode);
}

// The night or site changed: times, header, NightBar, the NightBar object at the new night.
void NightChanged(HWND dialog) {
  // The order matters: sun and Moon times are computed first, because the header and the NightBar
  // are given appState->nightTimes right after.
  ObserverSite* site = ResolveSiteForNight();
  ComputeSunMoonTimes(site, &appState->listsTime, &appState->nightTimes);
  ShowEveningHeader(dialog);
  if (appState->nightBar) {
    SetNightBarNightTimes(appState->nightBar, &appState->nightTimes);
    SetNightBarNight(appState->nightBar, site, &appState->listsTime);
  }
  if (g_nightBarObject.id != 0 || g_nightBarObject.source != 0) {
    // Reloading works on a copy, so if the object cannot be loaded for the new night the old
    // record is kept.
    ObjectRecord reloaded = g_nightBarObject;
    if (LoadObjectById(&reloaded, 0.0, site, &appState->listsTime)) g_nightBarObject = reloaded;
  }
  // The chosen mode goes back before ShowNightBarObject because that function resolves the site
  // again itself, and it can only re-resolve a mode of 2.
  site->dst.mode = static_cast<uint8_t>(appState->listsSiteDstMode);
  ShowNightBarObject();
  // The rows belong to the old night, so they are cleared. A refresh is posted only when
  // auto-refresh is on; otherwise the box stays empty until the user asks for one.
  ClearListBox(dialog);
  appState->listRowCount = 0;
  if (appState->listAutoRefresh) PostMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1);
  SetFocus(dialog);
}

void PickListsSite(HWND dialog) {
  ObserverSite* site = &appState->listsSite;
  const uint8_t remembered = site->dst.mode;
  // The picker is given the user's chosen mode rather than a resolved 0 or 1 that an earlier call
  // may have left in the site. On cancel, the mode that was there before is put back.
  site->dst.mode = static_cast<uint8_t>(appState->listsSiteDstMode);
  if (!PickSite(dialog, appInstance, site)) {
    site->dst.mode = remembered;
    return;
  }
  SetDlgItemTextA(dialog, kObsSiteLink, site->name);
  appState->listsSiteDstMode = site->dst.mode;
  // The old time is copied so that SetTimeToNightMidnight can read it as input while writing the
  // midnight of that night at the new site into listsTime.
  AstroTime night = appState->listsTime;
  SetTimeToNightMidnight(site, &night, &appState->listsTime);
  ShowListMagnitudeLimit(dialog);
  NightChanged(dialog);
}

void PickListsNight(HWND dialog) {
  ObserverSite* site = &appState->listsSite;
  if (!PickNight(dialog, appInstance, site, &appState->listsTime)) return;
  // The picker sets the date only, so dynamical and sidereal time are recomputed for the new
  // instant before NightChanged uses it.
  ComputeDynamicalTime(&appState->listsTime, 0.0);
  ComputeSiderealTime(site, &appState->listsTime);
  NightChanged(dialog);
}

void DeleteShownList(HWND dialog) {
  HWND combo = GetDlgItem(dialog, kObsListCombo);
  const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (item < 0) return;
  if (shellSeams.messageBox(dialog, "Are you sure you want to delete the observing list?", "Kelvaron",
                            MB_YESNO | MB_ICONINFORMATION) != IDYES)
    return;
  // Each combo item's data holds the list number, which is what DeleteList is given; the combo is
  // then refilled, so a new current list is chosen by FillListCombo.
  DeleteList(static_cast<int32_t>(SendMessageA(combo, CB_GETITEMDATA, item, 0)));
  FillListTitleCombo(dialog);
  ClearListBox(dialog);
  appState->listRowCount = 0;
  if (appState->listAutoRefresh) PostMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1);
}

void RefreshFromScratch(HWND dialog) {
  // Does nothing during a refresh. Otherwise it resets the visibility cache stored in the list
  // file, so the following StartListRefresh with 1 cannot reuse earlier results.
  if (appState->busy) return;
  int32_t count = 0;
  if (FILE* list = OpenList(appState->currentList, &count)) {
    ResetListVisibilityCache(list);
    std::fclose(list);
  }
  StartListRefresh(dialog, 1);
}

void ShowTabMenu(HWND dialog) {
  HMENU menu = LoadMenuA(appInstance, "ObsMenu");
  if (!menu) return;
  HMENU popup = GetSubMenu(menu, 0);
  CheckMenuItem(popup, kObsAutoRefresh, appState->listAutoRefresh ? MF_CHECKED : MF_UNCHECKED);
  // The menu item with id kObsAutoSort shows and toggles listRefreshNotify.
  CheckMenuItem(popup, kObsAutoSort, appState->listRefreshNotify ? MF_CHECKED : MF_UNCHECKED);
  // Upload is offered only for driver kind 1, the same value UploadListToSkyCommander checks, and
  // only while a telescope is connected.
  EnableMenuItem(popup, kObsUpload, ScopeDriverKind() == 1 && IsTelescopeConnected() ? MF_ENABLED : MF_GRAYED);
  POINT p;
  GetCursorPos(&p);
  // Without TPM_RETURNCMD the chosen item reaches the dialog as WM_COMMAND, which OnCommand
  // handles, so the menu can be destroyed as soon as tracking returns.
  TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, p.x, p.y, 0, dialog, nullptr);
  DestroyMenu(menu);
}

// The selected row's entry becomes the NightBar object.
void RowSelected(HWND dialog) {
  const LRESULT row = SendDlgItemMessageA(dialog, kObsListBox, LB_GETCURSEL, 0, 0);
  // Rows map to list-file positions through rowEntries. A row outside listRowCount, or an array
  // that has not been allocated, leaves the NightBar object unchanged.
  if (row < 0 || row >= appState->listRowCount || !appState->rowEntries) return;
  int32_t count = 0;
  FILE* list = OpenList(appState->currentList, &count);
  if (!list) return;
  ObjectRecord entry;
  if (ReadListEntry(list, appState->rowEntries[row], count, &entry)) {
    // Both copies are set, so the NightBar curve and the application's current object refer to the
    // same entry.
    g_nightBarObject = entry;
    appState->currentObject = entry;
  }
  std::fclose(list);
  ShowNightBarObject();
}

void OnSize(HWND dialog, int width) {
  StretchControlToWidth(dialog, kObsColumnHeader, width);
  HWND listBox = GetDlgItem(dialog, kObsListBox);
  RECT r;
  GetWindowRect(listBox, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  RECT client;
  GetClientRect(dialog, &client);
  // The list box is widened with equal margins on both sides and reaches down to the bottom of the
  // client area. For example, a left of 8 in a 600-pixel-wide tab gives a width of 584.
  MoveWindow(listBox, r.left, r.top, width - 2 * r.left, client.bottom - r.top, TRUE);
  if (appState->nightBar) {
    GetWindowRect(appState->nightBar, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    // The NightBar gets the same margin rule but keeps its own height.
    MoveWindow(appState->nightBar, r.left, r.top, width - 2 * r.left, r.bottom - r.top, TRUE);
  }
}

// Context help: the NightBar's and the list's pop-ups, a column's by the header item under the
// point, the other controls through the tool bar's table.
void ShowListTabHelp(HWND dialog, const HELPINFO* info) {
  HWND item = static_cast<HWND>(info->hItemHandle);
  int popup = 0;
  if (info->iContextType == HELPINFO_WINDOW) {
    // The checks are run in order, so a later match overrides an earlier one. The header item
    // under the cursor is found in the header's own client coordinates.
    if (item == appState->nightBar) popup = kNightBarHelpPopup;
    if (item == GetDlgItem(dialog, kObsListBox)) popup = kListBoxHelpPopup;
    if (item == GetDlgItem(dialog, kObsColumnHeader)) {
      POINT p = info->MousePos;
      ScreenToClient(item, &p);
      popup = GetListHeaderHelpId(item, p.x, p.y);
    }
  }
  // A popup id of 0, meaning no control matched or the header gave no id, falls through to the
  // tool bar's help table.
  if (popup)
    shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXTPOPUP, popup);
  else
    ShowToolTabHelp(dialog, info);
}

void OnDestroy(HWND dialog) {
  // Waits for the refresh to finish before rowEntries and selectedObjects are freed below, so it
  // cannot touch freed arrays.
  JoinListRefresh();
  // The layout is saved only when skipLayoutSave is clear, and the blob is built before
  // ReadListFilterControls changes listFilter.
  if (!skipLayoutSave) {
    uint8_t blob[kListTabSettingsSize];
    BuildListTabSettings(blob);
    WriteSettingsBlob(blob, sizeof blob, kListTabSettingsKey);
  }
  // The stored blob keeps the criteria of the last refresh; the state takes the controls.
  ReadListFilterControls(dialog);
  delete[] appState->selectedObjects;
  appState->selectedObjects = nullptr;
  delete[] appState->rowEntries;
  appState->rowEntries = nullptr;
  appState->listRowCount = 0;
  // Only the pointer is cleared; the NightBar window is a child of the dialog.
  appState->nightBar = nullptr;
  FreeListColumnBitmaps();
}

int OnCommand(HWND dialog, int id, int code, LPARAM lParam) {
  // DoToolbarCommand signals a handled id by returning 0, unlike the next two helpers, which
  // return non-zero when they handle it.
  if (DoToolbarCommand(dialog, id) == 0) return 1;
  if (DoListCheckCommand(dialog, id)) return 1;
  if (DoListRowCommand(dialog, id)) return 1;
  switch (id) {
    case kEveningHeaderId:
    case kObsSiteLink:
    case kObsObserverLink:
      if (code == NotifyHoverEnter || code == NotifyHoverLeave) {
        // Hovering over one of the three links shows its resource string in the status bar, and
        // leaving clears the text.
        const int text = id == kEveningHeaderId ? 9406 : id == kObsSiteLink ? 9408 : 9419;
        SetMainStatusText(code == NotifyHoverEnter ? GetResString(text) : "");
        return 1;
      }
      // Only notification code 0 opens a picker, and never while a refresh is running.
      if (code != 0 || appState->busy) return 1;
      if (id == kEveningHeaderId) PickListsNight(dialog);
      if (id == kObsSiteLink) PickListsSite(dialog);
      if (id == kObsObserverLink) {
        const int index = PickObserver(dialog, appInstance, &appState->currentObserver);
        if (index >= 0) {
          appState->observerIndex = index;
          ShowObserverName(dialog, kObsObserverLink, &appState->currentObserver);
        }
      }
      return 1;
    case kObsMagnitudeLink:
      if (code != 0 || appState->busy) return 1;
      if (RunObsMagDialog(dialog)) {
        ShowListMagnitudeLimit(dialog);
        if (appState->listAutoRefresh) PostMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1);
      }
      return 1;
    case kObsListMenuLink:
      if (code == 0) ShowTabMenu(dialog);
      return 1;
    case kObsListCombo:
      // Changing the list always posts a refresh, whether or not auto-refresh is on, because the
      // box has just been emptied for a different list.
      if (code != CBN_SELCHANGE) return 1;
      {
        const LRESULT item = SendDlgItemMessageA(dialog, kObsListCombo, CB_GETCURSEL, 0, 0);
        if (item >= 0)
          appState->currentList =
              static_cast<int32_t>(SendDlgItemMessageA(dialog, kObsListCombo, CB_GETITEMDATA, item, 0));
      }
      ClearListBox(dialog);
      appState->listRowCount = 0;
      PostMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1);
      return 1;
    case kObsClassCombo:
    case kObsConstellationCombo:
    case kObsHorizonCombo:
    case kObsDarknessCombo:
      if (code != CBN_SELCHANGE) return 1;
      ClearListBox(dialog);
      appState->listRowCount = 0;
      // The new filter values are copied into the state before the refresh is posted, so the
      // refresh reads the current combo values.
      ReadListFilterControls(dialog);
      if (appState->listAutoRefresh) PostMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1);
      return 1;
    case kObsListBox:
      if (code == LBN_SELCHANGE) RowSelected(dialog);
      if (code == ListNotifyCheckClick) ListRowCheckClick(dialog, static_cast<int>(lParam));
      if (code == ListNotifyLogClick) ListRowLogClick(dialog, static_cast<int>(lParam));
      if (code == LBN_DBLCLK) OpenListRowInfo(dialog);
      return 1;
    case kObsConfigureColumns:
      if (!appState->busy && RunColumnConfigDialog(dialog) == 1) {
        BuildListColumnHeader(dialog);
        PostMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1);
      }
      return 1;
    case kObsConfigureAltDesignation:
      if (!appState->busy && RunAltDesignationDialog(dialog) == 1 && appState->listAutoRefresh)
        PostMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1);
      return 1;
    case kObsStopButton:
      // This only raises a flag for the running refresh to see; the refresh itself ends when its
      // code checks the flag.
      appState->abortRequested = 1;
      SetFocus(dialog);
      return 1;
    // The lParam is passed straight to StartListRefresh: posted requests pass 1, while
    // RedrawObservingList sends 0.
    case kObsStartRefresh: StartListRefresh(dialog, static_cast<int>(lParam)); return 1;
    case kObsRefreshEnded:
      // The current object is reselected only when SortObservingListFile returns 0.
      if (!SortObservingListFile()) ReselectCurrentListObject();
      return 1;
    case kObsRefreshList: RefreshFromScratch(dialog); return 1;
    case kObsAutoRefresh:
      appState->listAutoRefresh = !appState->listAutoRefresh;
      if (appState->listAutoRefresh) PostMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1);
      return 1;
    case kObsAutoSort: appState->listRefreshNotify = !appState->listRefreshNotify; return 1;
    case kObsDeleteList: DeleteShownList(dialog); return 1;
    case kObsPrintCopy: RunPrintObsDialog(dialog); return 1;
    case kObsUpload:
      if (!appState->busy && IsTelescopeConnected()) UploadListToSkyCommander(dialog);
      return 1;
    case kObsUpdateCurrentLists: OpenUpdateCurrentLists(appInstance, dialog); return 1;
    case kObsEditTitle:
      if (appState->currentList >= 0 && !appState->busy &&
          ShowEditListDialog(appInstance, dialog, appState->currentList) > 0)
        RefreshListIfShown(appState->currentList);
      return 1;
    case 9: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kTabHelpTopic); return 1;
  }
  return 0;
}

}  // namespace

// The layout is fixed: the site at 0, the time at 132, three int16 values at 250 to 255, flag
// bytes at 256 to 261, the magnitude double at 262 to 269, its source at 270, and the designation
// preferences from 274. The criteria and column arrays follow at their own offsets. Every byte not
// written stays zero.
void BuildListTabSettings(uint8_t blob[kListTabSettingsSize]) {
  std::memset(blob, 0, kListTabSettingsSize);
  ObserverSite site = appState->listsSite;
  // The site is stored with the user's chosen daylight-saving mode, not a resolved one, and that
  // mode is also written alone at byte 257.
  site.dst.mode = static_cast<uint8_t>(appState->listsSiteDstMode);
  std::memcpy(blob, &site, sizeof site);
  std::memcpy(blob + 132, &appState->listsTime, sizeof appState->listsTime);
  Put<int16_t>(blob, 250, static_cast<int16_t>(appState->currentList));
  Put<int16_t>(blob, 252, static_cast<int16_t>(appState->listStoredValue));
  Put<int16_t>(blob, 254, static_cast<int16_t>(appState->observerIndex));
  blob[256] = static_cast<uint8_t>(appState->listClassFilter);
  blob[257] = static_cast<uint8_t>(appState->listsSiteDstMode);
  blob[258] = appState->listAutoRefresh ? 1 : 0;
  blob[259] = appState->listRefreshNotify ? 1 : 0;
  blob[kListTabSortColumnOffset] = static_cast<uint8_t>(appState->listsDisplayMode);
  blob[kListTabSortDirectionOffset] = appState->listSortDescending ? 1 : 0;
  Put<double>(blob, 262, appState->listMagnitudeLimit);
  Put<int32_t>(blob, 270, appState->listMagnitudeSource);
  std::memcpy(blob + 274, &appState->altDesignationPrefs, sizeof appState->altDesignationPrefs);
  std::memcpy(blob + kListTabCriteriaOffset, &appState->listFilter, sizeof appState->listFilter);
  std::memcpy(blob + 345, appState->listColumnWidths, sizeof appState->listColumnWidths);
  std::memcpy(blob + 415, appState->listColumnSwitches, sizeof appState->listColumnSwitches);
}

void RestoreListTabFilters(const uint8_t blob[kListTabSettingsSize]) {
  // Only the filter, the display mode and the sort direction are taken from the blob. Each value
  // is then reset to a default when it falls outside its accepted range.
  std::memcpy(&appState->listFilter, blob + kListTabCriteriaOffset, sizeof appState->listFilter);
  // Display modes of 35 or above read as 0.
  appState->listsDisplayMode = blob[kListTabSortColumnOffset] < 35 ? blob[kListTabSortColumnOffset] : 0;
  appState->listSortDescending = blob[kListTabSortDirectionOffset] ? 1 : 0;
  if (appState->listClassFilter < 0 || appState->listClassFilter > 19) appState->listClassFilter = 0;
  if (appState->listFilter.horizonMode > 5) appState->listFilter.horizonMode = 0;
  if (appState->listFilter.darknessMode > 2) appState->listFilter.darknessMode = 0;
  if (appState->listFilter.constellation < -1 || appState->listFilter.constellation > 88)
    appState->listFilter.constellation = -1;
  // Written with a negation so that a NaN in either bound also fails the test. For example, an
  // earliest of 10 resets both bounds to 12 and 36, not just the one that was wrong.
  if (!(appState->listFilter.earliest >= 12.0f && appState->listFilter.latest <= 36.0f)) {
    appState->listFilter.earliest = 12.0f;
    appState->listFilter.latest = 36.0f;
  }
}

void FillListTitleCombo(HWND dialog) {
  HWND combo = GetDlgItem(dialog, kObsListCombo);
  int items = 0;
  // FillListCombo returns the list number to keep as current, given the previous one. The row and
  // entry counts are cleared because they described the previous contents.
  appState->currentList = FillListCombo(combo, appState->currentList, &items);
  appState->listCount = items;
  appState->listRowCount = 0;
  appState->listEntryCount = 0;
}

void ClearListBox(HWND dialog) {
  SendDlgItemMessageA(dialog, kObsListBox, LB_RESETCONTENT, 0, 0);
  SetMainStatusText("");
}

void EnableListTabControls(HWND dialog, int enable) {
  // Enables or disables every existing control whose id lies between kObsListBox and a last id
  // that depends on the tab; ids with no control are skipped.
  const int last = appState->currentTab == TabRealTime ? 1210 : kObsDarknessCombo;
  for (int id = kObsListBox; id <= last; id++)
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, enable);
  if (appState->nightBar) EnableWindow(appState->nightBar, enable);
}

int ReselectCurrentListObject() {
  HWND dialog = appState->tabDialog;
  int32_t count = 0;
  FILE* list = OpenList(appState->currentList, &count);
  if (list && appState->rowEntries) {
    ObjectRecord entry;
    // Rows are scanned in display order and the first entry whose id and source match the NightBar
    // object is selected. A failed read stops the search.
    for (int32_t row = 0; row < appState->listRowCount; row++) {
      if (!ReadListEntry(list, appState->rowEntries[row], count, &entry)) break;
      if (entry.id == g_nightBarObject.id && entry.source == g_nightBarObject.source) {
        SendDlgItemMessageA(dialog, kObsListBox, LB_SETCURSEL, row, 0);
        break;
      }
    }
  }
  if (list) std::fclose(list);
  // A saved index of -1, set at WM_INITDIALOG, leaves the scroll position alone. The function
  // always returns 1, even when the list could not be opened.
  if (appState->listSavedIndex >= 0)
    SendDlgItemMessageA(dialog, kObsListBox, LB_SETTOPINDEX, appState->listSavedIndex, 0);
  return 1;
}

void InitObservingListTab(HWND dialog, int flag) {
  SetMainStatusText("Welcome to Observing List Tools");
  SendDlgItemMessageA(mainWindow, kMainStatusBarId, SB_SETTEXTA, 1 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(""));
  FillCombo(dialog, kObsClassCombo, 8464, 8483);
  FillCombo(dialog, kObsHorizonCombo, 8496, 8501);
  // The darkness combo is filled only when flag is 0.
  if (flag == 0) FillCombo(dialog, kObsDarknessCombo, 8505, 8507);
  HWND constellations = GetDlgItem(dialog, kObsConstellationCombo);
  // "All" comes first, followed by constellation ids 0 to 88, so the combo holds 90 items and
  // selects "All".
  SendMessageA(constellations, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("All"));
  for (int id = 0; id <= 88; id++) {
    char abbreviation[16] = "";
    GetConstellationAbbreviation(id, abbreviation);
    SendMessageA(constellations, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(abbreviation));
  }
  SendMessageA(constellations, CB_SETCURSEL, 0, 0);
  // The stop button stays hidden until a refresh is started.
  ShowWindow(GetDlgItem(dialog, kObsStopButton), SW_HIDE);
  FillListTitleCombo(dialog);
  ShowListFilterControls(dialog);
  BuildListColumnHeader(dialog);
  SubclassListBox(dialog);

  RECT place;
  GetWindowRect(GetDlgItem(dialog, kObsNightBarPlace), &place);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
  double brightness = 1.0;
  const int nightVision = GetNightVision(&brightness);
  // The NightBar takes the rectangle of the placeholder control kObsNightBarPlace, converted to
  // dialog coordinates.
  appState->nightBar = CreateNightBar(appInstance, dialog, place.left, place.top, place.right - place.left,
                                      place.bottom - place.top, nightVision, flag ? 5 : 0);
  if (appState->nightBar) {
    SetNightBarNightVision(appState->nightBar, nightVision, brightness);
    SetNightBarNightTimes(appState->nightBar, &appState->nightTimes);
  }
}

HWND OpenObservingListsTab(HWND main) {
  HWND dialog = CreateDialogParamA(appInstance, "ObsDialog", main, ObsDialogProc, 0);
  if (!dialog) return nullptr;
  appState->tabDialog = dialog;
  ShowObserverName(dialog, kObsObserverLink, &appState->currentObserver);
  // The lock count is reset for each new tab dialog.
  appState->listLockCount = 0;
  ObserverSite* site = ResolveSiteForNight();
  // The night times are computed before InitObservingListTab because that function hands
  // appState->nightTimes to the new NightBar.
  ComputeSunMoonTimes(site, &appState->listsTime, &appState->nightTimes);
  site->dst.mode = static_cast<uint8_t>(appState->listsSiteDstMode);
  InitObservingListTab(dialog, 0);
  ShowEveningHeader(dialog);
  SetDlgItemTextA(dialog, kObsSiteLink, appState->listsSite.name);
  if (appState->nightBar) {
    site = ResolveSiteForNight();
    SetNightBarNight(appState->nightBar, site, &appState->listsTime);
    site->dst.mode = static_cast<uint8_t>(appState->listsSiteDstMode);
  }
  // Placing the markers reports their hours at the bar's pixel resolution: the window keeps the
  // hours it had.
  const double start = appState->listStartHour, end = appState->listEndHour;
  if (appState->nightBar) {
    SetNightBarStartMarker(appState->nightBar, start);
    SetNightBarEndMarker(appState->nightBar, end);
  }
  // The hour limits are set from the copied values after the markers are placed, so any hours
  // reported while placing them are replaced by the saved ones.
  SetListHourLimit(start, 1);
  SetListHourLimit(end, 2);
  return dialog;
}

void RedrawObservingList() {
  HWND dialog = appState->tabDialog;
  // Applies only while the Observing Lists or Real Time tab is shown. The refresh is sent, so it
  // starts before this function returns, and it passes lParam 0.
  if (!dialog || (appState->currentTab != TabObservingLists && appState->currentTab != TabRealTime)) return;
  ClearListBox(dialog);
  appState->listRowCount = 0;
  if (appState->listAutoRefresh) SendMessageA(dialog, WM_COMMAND, kObsStartRefresh, 0);
}

int RefreshListIfShown(int list) {
  if (appState->currentTab != TabObservingLists && appState->currentTab != TabRealTime) return 0;
  if (appState->tabDialog) FillListTitleCombo(appState->tabDialog);
  // A list number of -1 means any list: the combo is refilled and 1 is returned without a redraw,
  // leaving that to the caller. A list other than the current one, for example 3 while 5 is shown,
  // returns 0 after the refill.
  if (list >= 0 && list != appState->currentList) return 0;
  if (list >= 0) RedrawObservingList();
  return 1;
}

// A tool changed some list, maybe the one shown.
void RefreshListIfShown() {
  if (RefreshListIfShown(-1)) RedrawObservingList();
}

INT_PTR CALLBACK ObsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      CreateToolTabToolbar(dialog);
      // These are cleared before InitObservingListTab runs, so messages that arrive in between see
      // no NightBar, no saved scroll index and no chosen object.
      appState->nightBar = nullptr;
      appState->listSavedIndex = -1;
      std::memset(&g_nightBarObject, 0, sizeof g_nightBarObject);
      return TRUE;
    case WM_SIZE: OnSize(dialog, LOWORD(lParam)); return TRUE;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlID != kObsListBox) return FALSE;
      HDC dc = GetDC(dialog);
      TEXTMETRICA tm;
      GetTextMetricsA(dc, &tm);
      ReleaseDC(dialog, dc);
      // Rows are 91% of the font height, rounded. For example, a tmHeight of 16 gives 14.56, which
      // becomes 15.
      appState->listItemHeight = static_cast<int32_t>(std::lround(tm.tmHeight * 0.91));
      m->itemHeight = appState->listItemHeight;
      return TRUE;
    }
    case WM_DRAWITEM:
      if (wParam != kObsListBox) return FALSE;
      DrawListRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam), lParam);
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (!HandleListHeaderNotify(dialog, reinterpret_cast<const NMHDR*>(lParam), &result) &&
          !HandleToolbarNotify(reinterpret_cast<const NMHDR*>(lParam)))
        return FALSE;
      // A dialog procedure returns a notification's result through DWLP_MSGRESULT; returning FALSE
      // lets unhandled notifications fall through.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
      return TRUE;
    }
    case WM_HELP: ShowListTabHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam)); return TRUE;
    case WM_DESTROY: OnDestroy(dialog); return TRUE;
    case MsgListRowsFound: AddFoundListRows(dialog); return TRUE;
    case MsgListRefreshEnded:
      FinishListRefresh(dialog, static_cast<int>(wParam), static_cast<int32_t>(lParam));
      return TRUE;
    case MsgRestoreFocus: SetFocus(dialog); return TRUE;
    // lParam carries hours times 10000, so 225000 becomes 22.5, while wParam selects which limit
    // is set.
    case MsgNightBarMarkerMoved: SetListHourLimit(lParam / 10000.0, static_cast<int>(wParam)); return TRUE;
    case MsgNightBarMarkerDropped: RedrawObservingList(); return TRUE;
    case MsgNightBarRightClick:
      // Here lParam is in hundredths of an hour: 2250 gives 22.5.
      appState->nightBarClickHour = lParam * 0.01;
      ShowNightBarMenu(dialog);
      return TRUE;
    case MsgShowListMenu:
      ShowListRowMenu(dialog, static_cast<int>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return TRUE;
  }
  // Any message not handled above goes to HandleListLockMessage, and its result becomes this
  // procedure's return value.
  return HandleListLockMessage(message);
}
