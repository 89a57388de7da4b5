// observing_lists_tab.h: the Observing Lists tab (dialog "ObsDialog", the first tab of the main
// window): one observing list of the user for one site and night, its filters and magnitude
// limit, and the refresh worker that evaluates the list's entries and fills the owner-drawn list
// box with the ones that pass.
//
// The refresh runs on a worker thread under the one-job-at-a-time protocol of AppState (busy and
// abort flags). Everything that touches a window happens on the UI thread: the list box is
// emptied and the old row table freed before the worker starts, so no paint reads freed rows;
// the worker appends entry numbers to the new row table and posts to the tab dialog, which adds
// the list-box items, reports progress and, at the end, the count in the status bar.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "catalog/object_names.h"
#include "engine/visibility_criteria.h"
#include "store/list_evaluation.h"

struct InstrumentRecord;
struct ObserverProfile;
struct ObserverSite;

// Controls of "ObsDialog".
enum ObsDialogControl : int {
  kObsListBox = 1200,
  kObsListCombo = 1201,
  kObsListMenuLink = 1202,
  kObsColumnHeader = 1203,
  kObsConstellationCombo = 1204,
  kObsClassCombo = 1205,
  kObsHorizonCombo = 1206,
  kObsSiteLink = 1207,
  kObsObserverLink = 1208,
  kObsMagnitudeLink = 1209,
  kObsDarknessCombo = 1211,
  kObsStopButton = 1214,
  kObsNightBarPlace = 1220,
};

// Commands of the tab and of its menu "ObsMenu".
enum ObsCommand : int {
  kObsAutoRefresh = 1560,
  kObsEditTitle = 1561,
  kObsDeleteList = 1562,
  kObsRefreshList = 1563,
  kObsPrintCopy = 1564,
  kObsConfigureColumns = 1565,
  kObsUpdateCurrentLists = 1566,
  kObsConfigureAltDesignation = 1567,
  kObsStartRefresh = 1568,  // lParam: give the focus back to the dialog at the end
  kObsRefreshEnded = 1569,  // the sort after a refresh, on the UI thread
  kObsAutoSort = 1570,
  kObsUpload = 1572,
};

// Settings key 19: the tab's saved state, exactly 445 bytes.
constexpr int kListTabSettingsKey = 19;
constexpr int kListTabSettingsSize = 445;
constexpr int kListTabCriteriaOffset = 328;
constexpr int kListTabSortColumnOffset = 260;
constexpr int kListTabSortDirectionOffset = 261;

// Settings of the "ObsMagDlg" magnitude limit.
constexpr double kNoMagnitudeLimit = 100.0;
constexpr int32_t kLimitSourceNone = -1;
constexpr int32_t kLimitSourceTyped = 0;

// --- The dialog.

INT_PTR CALLBACK ObsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Creates "ObsDialog" under the main window and prepares it with the state in AppState (the
// shell has restored key 19 or its defaults before): controls, NightBar, evening, site and
// observer texts. Null when the dialog cannot be made.
HWND OpenObservingListsTab(HWND main);
// Fills and prepares the tab's controls; flag 0 the Observing Lists tab, 1 the Real Time tab.
void InitObservingListTab(HWND dialog, int flag);
// Combo 1201 from the list index (item data = list number); the current list is kept when it is
// still there, else the first list becomes current (-1 with no list).
void FillListTitleCombo(HWND dialog);
// Empties list box 1200 and the status bar text.
void ClearListBox(HWND dialog);
// Enables or disables the tab's controls 1200 to 1211 and the NightBar.
void EnableListTabControls(HWND dialog, int enable);
// Selects the first row showing the NightBar object, then restores the saved top row.
int ReselectCurrentListObject();
// Fills key 19 from AppState.
void BuildListTabSettings(uint8_t blob[kListTabSettingsSize]);
// Puts the criteria, sort column and direction of a key-19 blob into AppState.
void RestoreListTabFilters(const uint8_t blob[kListTabSettingsSize]);

// --- The refresh worker.

// Posted by the worker to the tab dialog: rows were appended to the row table; the refresh
// ended (wParam the outcome, lParam the entry count).
constexpr UINT MsgListRowsFound = WM_APP + 60;
constexpr UINT MsgListRefreshEnded = WM_APP + 61;
enum ListRefreshOutcome : int { kRefreshCompleted = 0, kRefreshAborted = 1, kRefreshFailed = 2 };

// Starts ListRefreshThread unless a job runs or the magnitude-limit dialog is open. 1 started.
int StartListRefresh(HWND dialog, int giveFocusBack);
// Waits for a worker that is ending (the tab dialog is going away).
void JoinListRefresh();
// UI thread: MsgListRowsFound adds the list-box items of the rows found so far;
// MsgListRefreshEnded ends the refresh (status text, controls back, busy cleared).
void AddFoundListRows(HWND dialog);
void FinishListRefresh(HWND dialog, int outcome, int32_t count);
// How the refresh reloads an entry from its catalogue: LoadObjectById unless a test substitutes
// one.
extern ListEntryLoader listRefreshLoader;
// Held while "ObsMagDlg" is open (and by a list upload): no refresh starts.
extern volatile int32_t listUploadActive;

// --- Filters and magnitude limit.

// The ObjectTypeMask of class selection 0..19 of combo 1205; 0xFFFFFFFF outside.
uint32_t ListClassMask(int index);
// The criteria's time window from the tab's hours: start below 12 -> 12, end above 35.98 ->
// 35.98, a start not before the end resets both; flags 1, | 4 when the start is after 12, | 2
// when the end is before 36. The hours are stored back when they were changed.
void ApplyListTimeWindow(double* start, double* end, VisibilityCriteria* criteria);
// Copies the filter controls into AppState's criteria.
void ReadListFilterControls(HWND dialog);
// Sets the filter controls from AppState, then ShowListMagnitudeLimit.
void ShowListFilterControls(HWND dialog);
// "----" or "%4.1lf" of the limit in 1209 (an instrument's limit recomputed first).
void ShowListMagnitudeLimit(HWND dialog);
// The limiting magnitude of an instrument for an observer at a site's naked-eye limit (at 25 x
// per inch of aperture; binoculars 0.75 less).
double InstrumentListLimit(const InstrumentRecord* instrument, const ObserverProfile* observer,
                           const ObserverSite* site);
// "%4.1lf" of the limit, or "----" for no limit.
void FormatListMagnitudeLimit(int32_t source, double limit, char* out, size_t size);
// "ObsMagDlg": 1 after OK (the limit and its source in AppState changed), 0 after Cancel.
int RunObsMagDialog(HWND owner);

// --- Columns and rows.

// Column ids 0..34: 0 class icon, 1 check, 2 log (always shown), 3 "Primary ID" .. 34 "Vis".
constexpr int kListColumnCount = 35;
constexpr int kListColumnTextCount = 31;  // ids 3..33 have a text, in slot id - 3
constexpr int kListRowLogged = 0x800000;  // FormatListRow: the entry has observing-log entries
// Column switches (listColumnSwitches, key 19 from offset 415).
enum ListColumnSwitch : int {
  kSwitchGalactic = 0,
  kSwitchEcliptical = 1,
  kSwitchApparent = 2,
  kSwitchAstrometric = 3,
  kSwitchSkyAtlas = 4,
  kSwitchHeraldBobroff = 5,
  kSwitchMillennium = 6,
  kSwitchUranometria = 7,  // bit 0 first edition, bit 1 second edition
  kSwitchHourAngle = 8,
  kSwitchSize = 9,
  kSwitchAirmass = 10,
  kSwitchAltAz = 11,
  kSwitchMagnitude = 12,
  kSwitchConstellation = 13,
  kSwitchAltDesignation = 14,
  kSwitchRiseTransitSet = 15,
  kSwitchOptimum = 16,
  kSwitchSurfaceBrightness = 17,
  kSwitchObjectClass = 18,
  kSwitchPrimary = 19,
  kSwitchUploadNumber = 20,
  kSwitchSeparation = 21,
  kSwitchVisibilityIcon = 22,
  kListColumnSwitchCount = 23,
};
// Commands of the header's "CheckMenu".
enum ListCheckCommand : int {
  kCheckNotLoggedClear = 1470,
  kCheckNotLoggedSet = 1471,
  kCheckLoggedClear = 1472,
  kCheckLoggedSet = 1473,
  kCheckAllClear = 1475,
  kCheckAllSet = 1476,
  kCheckHideChecked = 1477,
  kCheckDisplayedClear = 1478,
  kCheckDisplayedSet = 1479,
};

// Non-zero when column id 0..36 is shown (35 and 36 always, without a header item).
int IsListColumnShown(int column);
// The header text of column id 0..34 ("" for the icon, check and log columns).
const char* ListColumnTitle(int column);
// All 35 default widths: 18, 18, 24, then the extent of each column's sample text in the
// header's device context. 1.
int MeasureListColumnWidths(HWND header);
// The header's items: one per shown column in id order (listColumnIds, listColumnCount); the
// widths are measured first when none are stored.
void BuildListColumnHeader(HWND dialog);
// WM_NOTIFY of header 1203: a divider drag, a double click, a click (sort) and a right click
// (menus and "AltDesDlg"). 1 when handled; *result the notification's answer.
int HandleListHeaderNotify(HWND dialog, const NMHDR* notify, LRESULT* result);
// The check-menu commands 1470..1479; 0 for another command.
int DoListCheckCommand(HWND dialog, int command);
// Frees the header's bitmaps (the tab dialog is going away).
void FreeListColumnBitmaps();
// How a menu is tracked: TrackPopupMenu unless a test substitutes one.
using ListMenuTracker = BOOL (*)(HMENU menu, UINT flags, int x, int y, HWND owner);
extern ListMenuTracker listMenuTracker;

// Entry rowEntries[row] of the current list; 0 when there is none or it cannot be read.
int ReadListRowEntry(int row, ObjectRecord* entry);
// Loads the named menu, tracks its first pop-up at the cursor (item checkId checked when
// `checked`) and destroys it.
void TrackListMenuAtCursor(HWND dialog, const char* name, int checkId = 0, int checked = 0);
// "  -  " for hours below 0, else FormatClockTime of them.
void FormatListTime(char* out, double hours);
// The texts of row `row` (entry rowEntries[row] of the current list), id k in texts[k - 3];
// checked: the entry's selection bit; darkness/altitude [0] at the best time, [1] at present
// (Real Time), -1 for none. The class symbol index 1..21, | kListRowLogged when the entry has
// log entries; 0 when the entry cannot be read.
int FormatListRow(int row, char texts[kListColumnTextCount][64], int* checked, int darkness[2], int altitude[2]);
// Draws one row of the list box (WM_DRAWITEM), under the fault guard.
void DrawListRow(const DRAWITEMSTRUCT* item);
// Invalidates the rectangle of `row` in list box 1200.
void InvalidateListRow(HWND dialog, int row);
// 1 with the title when the row's entry has a note with a non-empty title (out: 65 bytes).
int GetListRowNoteTitle(int row, char* out);
// Subclasses list box 1200 of the tab: check and log clicks, right-click menus, note tool tips,
// no type-ahead.
void SubclassListBox(HWND dialog);

// Check boxes of "ColumnConfigDlg" (7002 Galactic .. 7026 Visibility Icon) and the controls of
// "AltDesDlg".
enum ListColumnDialogControl : int {
  kColumnBoxGalactic = 7002,
  kColumnBoxUranometria2 = 7023,
  kColumnBoxUploadNumber = 7024,
  kColumnBoxSeparation = 7025,
  kColumnBoxVisibilityIcon = 7026,
  kAltDesFallThrough = 107,
  kAltDesKindCombo = 108,
  kAltDesClassList = 109,
};
// The check box of column switch s (the Uranometria switch: its first-edition box).
int ColumnSwitchBox(int columnSwitch);

// "ColumnConfigDlg": 1 after OK (the switches changed), 0 after Cancel.
INT_PTR RunColumnConfigDialog(HWND owner);
// "AltDesDlg": 1 after OK (the tab's alternate-designation preferences replaced), 0 after Cancel.
INT_PTR RunAltDesignationDialog(HWND owner);

// --- Sort.

// One entry of the sort: the upper-cased designation text and its identification (columns 3 and
// 4 only; empty and "none" otherwise) and the entry as stored.
struct ListSortItem {
  char key[kObjectNameSize];
  CrossIdentification xid;
  ObjectRecord entry;
  int32_t index;  // the entry's place before the sort
};
struct ListSortOptions {
  int column;      // 0..34
  int descending;  // 1: the order reversed
  int realTime;    // "Optimum" by the distance from the present hour
  double nowHour;  // local hours
};
struct ListSortResult {
  int16_t* rows;  // the new row table (new[]; the caller owns it); null on failure
  int32_t rowCount;
};
// Designation order: numbers of one catalogue numerically (NGC 7 before NGC 10), else the texts.
int CompareDesignations(const ListSortItem* a, const ListSortItem* b);
// -1, 0 or 1: a's place against b's for the options' column and direction.
int CompareListSortItems(const ListSortItem* a, const ListSortItem* b, const ListSortOptions* options);
// The key text and identification of the item's entry for the column.
void FillListSortKey(ListSortItem* item, int column, const AltDesignationPrefs* prefs);
// Sorts list `list` and puts the sorted file in place of the old one in one replacement: 1 (also
// when *abort was set after the sort: nothing written then, no rows), 0 when the list cannot be
// read or written (the file untouched). The new row table holds the entries that `rows` listed
// (rowCount of them; entry numbers before the sort), in the new order; without `rows`, the
// entries whose visible byte is set.
int SortListFile(int32_t list, const ListSortOptions* options, const AltDesignationPrefs* prefs,
                 const std::atomic<int32_t>* abort, const int16_t* rows, int32_t rowCount, ListSortResult* result);
// Sorts the tab's list by its sort column and direction and shows the new order. 1/0.
int SortObservingListFile();
// A header click: the sort column again flips the direction, another column sorts ascending.
void ClickListColumn(int column);
