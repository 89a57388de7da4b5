// list_row_commands.cpp: the pop-up menus of the observing-list rows (one row, the checked rows,
// the NightBar's sky), the keys and clicks of the list box, and the edits of the list file that
// they start: delete, move and copy of entries and the check marks. Every edit takes the
// list-writer guard so that it never runs while the refresh worker rewrites the same file.
#include <cstdio>
#include <cstring>

#include "astro/time_scales.h"
#include "catalog/object_loader.h"
#include "engine/visibility_criteria.h"
#include "platform/fault_guard.h"
#include "shell/app_state.h"
#include "shell/fatal_errors.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell/shell_seams.h"
#include "shell/tool_helpers.h"
#include "shell/toolbar_commands.h"
#include "store/observing_lists.h"
#include "tools/list_commands.h"
#include "tools/list_dialogs.h"
#include "tools/observing_lists_tab.h"
#include "ui/night_bar.h"

namespace {

// Message number given to ShowProgramError when the guarded retarget in SlewAndCenter does not
// complete.
constexpr int kRetargetFailedText = 12006;  // "Failed during retarget"

// The number of chart-type items that FillChartTypeMenu added to the last menu shown.
// DoListRowCommand bounds both chart-type command ranges with it, so a command is read against
// whichever menu was filled last.
int32_t g_chartTypeItems = 0;
// Kept at file scope, so the object handed to OpenGetImageDialog still exists after GetRowImage
// returns.
ObjectRecord g_imageObject;

// Returns the list box's current selection, or -1. LB_GETCURSEL gives LB_ERR (-1) when nothing is
// selected, and an index at or past listRowCount is also refused, so callers can index rowEntries
// with any non-negative result.
int SelectedRow(HWND dialog) {
  const LRESULT row = SendDlgItemMessageA(dialog, kObsListBox, LB_GETCURSEL, 0, 0);
  return row >= 0 && row < appState->listRowCount ? static_cast<int>(row) : -1;
}

// The selected row's entry into currentObject; -1 when no row is selected or it cannot be read.
int LoadSelectedEntry(HWND dialog) {
  const int row = SelectedRow(dialog);
  return row >= 0 && ReadListRowEntry(row, &appState->currentObject) ? row : -1;
}

// Object information and centring: the best time (computed when unknown), else the transit, else
// midnight, on the lists night.
void SetEntryInfoTime(AstroTime* out) {
  ObjectRecord* entry = &appState->currentObject;
  // -1 marks a best time not yet known. It is computed here against the NightBar's darkness strip
  // when a NightBar exists, or with a null strip of length 0 when it does not.
  if (entry->bestTime == -1.0f) {
    int32_t length = 0;
    const uint8_t* strip = appState->nightBar ? GetNightBarDarkness(appState->nightBar, &length) : nullptr;
    ComputeListEntryBestTime(entry, GetToolSite(0), &appState->listsTime, strip, length);
  }
  double t = entry->bestTime != -1.0f ? entry->bestTime : entry->transitTime != -1.0f ? entry->transitTime : 0.0;
  // Hours from 12 onwards are moved to the evening before: a best time of 22.5 becomes -1.5, while
  // 3.0 stays 3.0, so the night runs continuously through 0.
  if (t >= 12) t -= 24;
  SetListNightTime(t, GetToolSite(0), out);
}

void ShowDone(HWND dialog, const char* text) {
  shellSeams.messageBox(dialog, text, "Kelvaron Message", MB_OK | MB_ICONWARNING);
}

// The trailing 1 is the same lParam that ListRowCheckClick posts with kObsStartRefresh.
void RefreshNow(HWND dialog) { SendMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1); }

// Delete, move or copy of the selected row's entry (one) or of the checked entries; the list is
// refreshed at once after a delete or a successful move, whatever the auto refresh.
enum class Edit { kDelete, kMove, kCopy };
// The target list is chosen before the guard is taken, so the dialog is never open while the guard
// is held. If the guard is busy or the list will not open, the edit is dropped without a message.
void EditEntries(HWND dialog, Edit edit, bool checked) {
  const int row = SelectedRow(dialog);
  // A checked-entries edit needs no selected row. Only a single-row edit reads rowEntries[row].
  if ((!checked && row < 0) || !appState->rowEntries || appState->currentList < 0) return;
  int32_t target = -1;
  if (edit != Edit::kDelete) {
    target = static_cast<int32_t>(ShowAddToListDialog(appInstance, dialog, nullptr, 0));
    if (target < 0) return;
  }
  if (!TakeListWriterGuard()) return;
  int32_t count = 0;
  int ok = 0;
  if (FILE* list = OpenList(appState->currentList, &count)) {
    // -1 is passed as the entry for checked edits, which work on the checked entries rather than
    // one index.
    const int32_t entry = checked ? -1 : appState->rowEntries[row];
    switch (edit) {
      case Edit::kDelete:
        ok = checked ? DeleteSelectedListEntries(list, &count) : DeleteListEntry(list, entry, &count);
        break;
      case Edit::kMove:
        ok = checked ? MoveSelectedEntriesTo(list, &count, target) : MoveListEntryTo(list, entry, &count, target);
        break;
      case Edit::kCopy:
        ok = checked ? CopySelectedEntriesTo(list, count, target) : CopyListEntryTo(list, entry, count, target);
        break;
    }
    // A copy leaves the current list's length unchanged, so only delete and move store the new
    // count, both in the file and in listEntryCount.
    if (edit != Edit::kCopy) {
      StoreListEntryCount(list, appState->currentList, count);
      appState->listEntryCount = static_cast<int16_t>(count);
    }
    std::fclose(list);
  } else {
    // The guard must be released on this path as well, or every later edit and check click would
    // fail to take it.
    ReleaseListWriterGuard();
    return;
  }
  ReleaseListWriterGuard();
  if (edit == Edit::kCopy && ok) ShowDone(dialog, "Copy Complete");
  if (edit == Edit::kMove && ok) ShowDone(dialog, "Move Complete");
  // A delete refreshes even when it returned 0. A move refreshes only when it succeeded, and a
  // copy never refreshes.
  if (edit == Edit::kDelete || (edit == Edit::kMove && ok)) RefreshNow(dialog);
}

void OpenRowInfo(HWND dialog) {
  if (LoadSelectedEntry(dialog) < 0) return;
  AstroTime time;
  SetEntryInfoTime(&time);
  OpenObjectInfo(mainWindow, &appState->currentObject, GetToolSite(0), &time);
}

void CenterRow(HWND dialog) {
  if (LoadSelectedEntry(dialog) < 0) return;
  AstroTime time;
  SetEntryInfoTime(&time);
  SetAtlasTarget(&appState->currentObject, GetToolSite(0), &time);
  SetSimulationTarget(&appState->currentObject, GetToolSite(0), &time);
}

void SlewToRow(HWND dialog) {
  if (LoadSelectedEntry(dialog) < 0) return;
  SlewTelescopeToObject(&appState->currentObject);
}

// Has the void* signature that RunFaultGuarded calls. It points the atlas and the simulation at
// the telescope's current target, with no site or time.
void RetargetOnTelescope(void*) {
  SetAtlasTarget(&appState->telescopeTarget, nullptr, nullptr);
  SetSimulationTarget(&appState->telescopeTarget, nullptr, nullptr);
}

void SlewAndCenter(HWND dialog) {
  if (LoadSelectedEntry(dialog) < 0) return;
  // The slew comes first, so the retarget that follows uses the telescope target rather than the
  // list entry.
  SlewTelescopeToObject(&appState->currentObject);
  if (!RunFaultGuarded("Failed during retarget", RetargetOnTelescope, nullptr))
    ShowProgramError(kRetargetFailedText, nullptr, 1);
}

// A log entry for the selected row at its best time on the lists night (midnight without one).
void LogRow(HWND dialog, bool several) {
  if (LoadSelectedEntry(dialog) < 0) return;
  const ObjectRecord& entry = appState->currentObject;
  // Unlike SetEntryInfoTime, no best time is computed here and the transit is not used: an unknown
  // best time goes straight to 0. The place is listsSite, not GetToolSite(0).
  double t = entry.bestTime != -1.0f ? entry.bestTime : 0.0;
  if (t >= 12) t -= 24;
  AstroTime time;
  SetListNightTime(t, &appState->listsSite, &time);
  if (several)
    OpenLogDefaults(mainWindow, &entry, &appState->listsSite, &time);
  else
    CreateLogEntry(mainWindow, &entry, &appState->listsSite, &time);
}

// The catalogue object of the selected row as of 2000 January 1.0 UT.
void GetRowImage(HWND dialog) {
  if (LoadSelectedEntry(dialog) < 0) return;
  g_imageObject = appState->currentObject;
  AstroTime epoch = {};
  // The epoch is set from the date 1/1/2000 at 0.0 hours UT, and its dynamical time is computed
  // before the object is loaded at that time.
  SetTimeFromDate(&epoch, nullptr, 1, 1, 2000, 0.0, kHoursAreUT);
  ComputeDynamicalTime(&epoch, 0.0);
  LoadObjectById(&g_imageObject, 0.0, nullptr, &epoch);
  OpenGetImageDialog(mainWindow, &g_imageObject, nullptr, nullptr);
}

void OneRowChart(HWND dialog, int kind) {
  const int row = SelectedRow(dialog);
  // Kinds 0 to 2 are the atlas, overhead and naked-eye views. Chart-type menu items map to kinds
  // from 3 up. The last argument tells the chart whether the Real Time tab is current.
  if (row >= 0) OpenChartForListRow(dialog, row, kind, appState->currentTab == TabRealTime);
}

// Every item of a menu greyed, its sub-menus' too.
void GreyWholeMenu(HMENU menu) {
  // Works through the menu by position and recurses into every sub-menu, so nested items are
  // greyed too.
  for (int i = 0, n = GetMenuItemCount(menu); i < n; i++) {
    EnableMenuItem(menu, i, MF_BYPOSITION | MF_GRAYED);
    if (HMENU sub = GetSubMenu(menu, i)) GreyWholeMenu(sub);
  }
}

// The NightBar's naked-eye directions, azimuths from the south towards the west: N (1496) 180
// degrees, and each lower id 45 degrees further round (NE 225 .. S 0 .. NW 135).
double NightBarAzimuth(int command) {
  // The subtraction runs past 360 towards the west. With command kNightBarNorth-5, degrees =
  // 180+225 = 405, and 405 % 360 = 45.
  const int degrees = 180 + 45 * (kNightBarNorth - command);
  return degrees % 360;
}

}  // namespace

int TakeListWriterGuard() {
  // No guard is given while a list upload is active.
  if (listUploadActive) return 0;
  // exchange sets busy to 1 and returns the value it had before. Only the caller that found 0 gets
  // the guard, and a second caller gets 0 at once instead of waiting.
  return appState->busy.exchange(1) == 0;
}

// Clears busy without checking who holds it, so it must follow only a successful
// TakeListWriterGuard.
void ReleaseListWriterGuard() { appState->busy = 0; }

int32_t ListMenuChartTypeCount() { return g_chartTypeItems; }

void ShowListRowMenu(HWND dialog, int oneRow, int x, int y) {
  // The push-to variant of the one-row menu is used only when a push-to telescope is in use.
  const bool pushTo = oneRow && IsPushToTelescope();
  HMENU menu = LoadMenuA(appInstance, !oneRow ? "ObsMultiPopMenu" : pushTo ? "ObsPopMenuP" : "ObsPopMenu");
  if (!menu) return;
  HMENU popup = GetSubMenu(menu, 0);
  if (oneRow) {
    FillChartTypeMenu(popup, kRowChartTypeFirst, 5, &g_chartTypeItems);
    if (!IsTelescopeConnected()) {
      EnableMenuItem(popup, kRowSlew, MF_BYCOMMAND | MF_GRAYED);
      // Slew and Slew-and-Center need a connected telescope.
      EnableMenuItem(popup, kRowSlewAndCenter, MF_BYCOMMAND | MF_GRAYED);
    }
    if (!IsAtlasOpen() && !IsSimulationOpen()) {
      // Center and Slew-and-Center need an open atlas or simulation. Slew-and-Center is greyed if
      // either of its needs is missing.
      EnableMenuItem(popup, kRowSlewAndCenter, MF_BYCOMMAND | MF_GRAYED);
      EnableMenuItem(popup, kRowCenter, MF_BYCOMMAND | MF_GRAYED);
    }
  } else {
    FillChartTypeMenu(popup, kCheckedChartTypeFirst, 3, &g_chartTypeItems);
    // With the list view flag set, or with no checked entries, every item of the checked-rows menu
    // is unavailable.
    if (appState->listViewFlag || CountCheckedListEntries() <= 0) GreyWholeMenu(popup);
  }
  listMenuTracker(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, x, y, dialog);
  // Destroying the loaded menu also frees its sub-menu, which was only borrowed for tracking.
  DestroyMenu(menu);
}

void ShowNightBarMenu(HWND dialog) { TrackListMenuAtCursor(dialog, "NBRCMenu"); }

int DoListRowCommand(HWND dialog, int command) {
  // Chart-type ranges are tested before the switch. Kinds continue after the three fixed views:
  // kRowChartTypeFirst+1 gives kind 4.
  if (command >= kRowChartTypeFirst && command < kRowChartTypeFirst + g_chartTypeItems) {
    OneRowChart(dialog, command - kRowChartTypeFirst + 3);
    return 1;
  }
  if (command >= kCheckedChartTypeFirst && command < kCheckedChartTypeFirst + g_chartTypeItems) {
    OpenCheckedEntriesChart(dialog, command - kCheckedChartTypeFirst + 3);
    return 1;
  }
  // The range runs from kNightBarNorthWest up to kNightBarNorth. Each direction opens a sky chart
  // with 30.0 passed after the azimuth, while the overhead command passes 0.0 and 90.0.
  if (command >= kNightBarNorthWest && command <= kNightBarNorth) {
    OpenNightBarSkyChart(NightBarAzimuth(command), 30.0, 2);
    return 1;
  }
  switch (command) {
    case kRowObjectInfo: OpenRowInfo(dialog); return 1;
    case kRowViewAtlas: OneRowChart(dialog, 0); return 1;
    case kRowViewOverhead: OneRowChart(dialog, 1); return 1;
    case kRowViewNakedEye: OneRowChart(dialog, 2); return 1;
    case kRowCenter: CenterRow(dialog); return 1;
    case kRowPrintChart:
      // The selection is read a second time here, and not kept from the test.
      if (SelectedRow(dialog) >= 0) PrintChartForListRow(dialog, SelectedRow(dialog), 0, 0);
      return 1;
    case kRowSlew: SlewToRow(dialog); return 1;
    case kRowSlewAndCenter: SlewAndCenter(dialog); return 1;
    case kRowCreateLogEntry: LogRow(dialog, false); return 1;
    case kRowCreateLogEntries: LogRow(dialog, true); return 1;
    case kRowGetImage: GetRowImage(dialog); return 1;
    case kRowCopyTo: EditEntries(dialog, Edit::kCopy, false); return 1;
    case kRowMoveTo: EditEntries(dialog, Edit::kMove, false); return 1;
    case kRowDelete: EditEntries(dialog, Edit::kDelete, false); return 1;
    case kCheckedViewAtlas: OpenCheckedEntriesChart(dialog, 0); return 1;
    case kCheckedViewOverhead: OpenCheckedEntriesChart(dialog, 1); return 1;
    case kCheckedViewNakedEye: OpenCheckedEntriesChart(dialog, 2); return 1;
    case kCheckedPrintChart: PrintCheckedEntriesChart(dialog); return 1;
    case kCheckedPrintEach: PrintEachCheckedEntryChart(dialog); return 1;
    case kCheckedCopyTo: EditEntries(dialog, Edit::kCopy, true); return 1;
    case kCheckedMoveTo: EditEntries(dialog, Edit::kMove, true); return 1;
    case kCheckedDelete: EditEntries(dialog, Edit::kDelete, true); return 1;
    case kNightBarOverhead: OpenNightBarSkyChart(0.0, 90.0, 1); return 1;
  }
  // 0 tells the caller the command was not one of these.
  return 0;
}

int DoListRowKey(HWND dialog, WPARAM key) {
  switch (key) {
    case VK_ESCAPE:
      // Escape is consumed even when no slew is in progress. Space and F1 are also consumed
      // whether or not they do anything.
      if (IsTelescopeSlewing()) AbortTelescopeSlew();
      return 1;
    case VK_SPACE:
      if (appState->telescopeTarget.source != 0) SyncTelescopeOnTarget();
      return 1;
    case VK_F1: return 1;
    case VK_F3: DoListRowCommand(dialog, kRowSlew); return 1;
    case VK_F4:
      // F4 runs the same Slew and Center commands in sequence, each re-reading the selected row.
      DoListRowCommand(dialog, kRowSlew);
      DoListRowCommand(dialog, kRowCenter);
      return 1;
    case VK_DELETE: DoListRowCommand(dialog, kRowDelete); return 1;
  }
  static const struct {
    char key;
    int command;
  } kLetters[] = {{'I', kRowObjectInfo},     {'A', kRowViewAtlas},        {'O', kRowViewOverhead},
                  {'N', kRowViewNakedEye},   {'C', kRowCenter},           {'P', kRowPrintChart},
                  {'L', kRowCreateLogEntry}, {'M', kRowCreateLogEntries}, {'D', kRowGetImage}};
  // Each letter's key value is compared with its upper-case character code.
  for (const auto& letter : kLetters)
    if (key == static_cast<WPARAM>(letter.key)) {
      DoListRowCommand(dialog, letter.command);
      return 1;
    }
  return 0;
}

void OpenListRowInfo(HWND dialog) { OpenRowInfo(dialog); }

void ListRowLogClick(HWND dialog, int row) {
  // The log window opens only for entries whose component has the 0x80 bit. Its last argument is
  // the observing-list redraw routine.
  if (ReadListRowEntry(row, &appState->currentObject) && (appState->currentObject.component & 0x80))
    OpenLogWindow(dialog, &appState->currentObject, 0, RedrawObservingList);
}

void ListRowCheckClick(HWND dialog, int row) {
  if (!appState->rowEntries || row < 0 || row >= appState->listRowCount) return;
  if (!TakeListWriterGuard()) return;
  // Works on the entry index from rowEntries, under the writer guard.
  SetListEntryCheck(appState->rowEntries[row], -1);
  ReleaseListWriterGuard();
  // With the list view flag set the whole list is refreshed, and the refresh is posted, so it
  // starts after this click returns. Otherwise only the clicked row is repainted.
  if (appState->listViewFlag)
    PostMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1);
  else
    InvalidateListRow(dialog, row);
}
