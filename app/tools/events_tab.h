// events_tab.h: the Special Events tab (dialog "SpecialEventDlg", the third tab of the main
// window): four option pages that fill the search settings of the tab's event set (the header of
// the site's Special Events file), the search worker, and the two owner-drawn lists of the set's
// events and of the circumstances of the selected event, with their menus and deletions.
//
// The search runs on a worker thread under the one-job-at-a-time protocol of the shell
// (StartTabJob): while it runs every control of the option page but Compute ("Abort") and the
// main tab control are disabled. The worker writes only the set's file and header; its progress
// and its end are posted to the tab dialog, which sets the status texts and refills the lists on
// the UI thread.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "engine/event_sets.h"
#include "engine/event_texts.h"

struct AstroTime;
struct ObjectRecord;

// Controls of "SpecialEventDlg".
enum EventTabControl : int {
  kEventToolbar = 1350,
  kEventList = 1351,
  kEventCircumstanceHeader = 1353,
  kEventCircumstanceList = 1354,
  kEventHelp = 9,
  kEventSiteLink = 1355,
  kEventPageTabs = 1356,
  kEventShowAll = 1357,
  kEventShowVisible = 1358,
  kEventClear = 1360,
  kEventTitleShade = 1361,
  kEventShowShade = 1362,
  kEventListHeader = 1366,
  kEventMenuLink = 1365,
};

// Controls of the option pages.
enum EventPageControl : int {
  kPageCompute = 1230,
  kPageBeforeHour = 1231,
  kPageAfterHour = 1232,
  kPageSpanUnit = 1233,
  kPageSpan = 1234,
  kPageStart = 1237,
  kPageBeforeCheck = 1238,
  kPageAfterCheck = 1239,
  kPageDarkness = 1240,
  kPageHorizon = 1241,
  kPageSolarEclipses = 1242,  // .. 1245 "Appulses within": sub-kind = id - 1240
  kPageAppulses = 1245,
  kPageSeparation = 1246,
  kPageFirstClass = 1247,  // .. 1260: bits 0..13 of the class switches
  kPageLastClass = 1260,
  kPageMagnitudeLimit = 1261,
  kPageFirstMoon = 1266,  // .. 1285: bits 0..19 of the moon switches
  kPageLastMoon = 1285,
  kPageFirstGalileanMoon = 1268,   // Satellite Events page: .. 1271, bits 21..24
  kPageFirstGalileanEvent = 1286,  // .. 1289: bits 0..3 of the Galilean event switches
  kPageLastGalileanEvent = 1289,
  kPageSeparationUnit = 1497,
  kPageFirstBody = 21235,
  kPageSecondBody = 21236,
};

// Commands of the list menus.
enum EventMenuCommand : int {
  kEventDeleteEntry = 1400,
  kEventDeleteSimilar = 1401,
  kEventDeleteAll = 1402,
  kEventObjectInfo = 1403,
  kEventLogEntry = 1404,
  kEventSlewTo = 1413,
};

// Settings key 11 (the tab's page, site and column widths) and key 41 (Visible Events Only, both
// events tabs).
constexpr int kSpecialEventsKey = 11;
constexpr int kEventTabSettingsSize = 358;
constexpr int kEventTabWidthsOffset = 134;
constexpr int kEventsVisibleOnlyKey = 41;
constexpr int kCurrentEventsKey = 12;

// Controls of the Current Events panel "CEventControlDlg" and of its dialogs.
enum CurrentEventsControl : int {
  kPanelOptions = 1481,
  kPanelObjects = 1482,
  kPanelSeparation = 1483,
  kPanelDelete = 1484,
  kPanelAdd = 1485,
  kPanelConfigureElongations = 1486,
  kPanelConfigureGalilean = 1487,
  kPanelElongations = 1489,
  kPanelGalilean = 1490,
  kPanelLunarPhases = 1491,
  kPanelMeteorShowers = 1492,
  kPanelEclipses = 1493,
  kPanelPlanetary = 1494,
  kPanelUpdate = 1495,
  kPanelConfigurePlanetary = 1496,
  kOptionsMonths = 1552,
  kOptionsFirstPurge = 1553,  // .. 1557: purge options 0..4
};

// Posted to the tab dialog by the search worker: a progress code (wParam); the end (wParam the
// number of new events, -1 for a failed search).
constexpr UINT MsgEventSearchProgress = WM_APP + 70;
constexpr UINT MsgEventSearchEnded = WM_APP + 71;

// --- The tab.

INT_PTR CALLBACK SpecialEventDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Creates "SpecialEventDlg" under the main window for the current tab (Special Events or Current
// Events) and activates it. Null when it cannot be made.
HWND OpenSpecialEventsTab(HWND main);
// Makes `page` (0 General, 1 Two Bodies, 2 Satellite Elongations, 3 Satellite Events) the shown
// option page: the old page stores its values, the new one is filled from the set.
void ShowSpecialEventsPage(HWND dialog, int page);
// Stores the shown page's typed values into the set. 1, or 0 at the first unusable value (the
// values before it stay stored).
int ReadSpecialEventsPage(HWND page, int pageNumber);

// The check boxes of the switches of page 0 (class switches), 2 (elongation moons) or 3 (Galilean
// moons and events) from the set; a box the dialog lacks is skipped.
void ShowEventSwitches(HWND dialog, EventSetHeader* set, int page);
// Check box `id` of page `page` into its switch bit; 0 when the id is no switch of that page.
int StoreEventSwitch(HWND dialog, EventSetHeader* set, int page, int id);

// --- The Current Events tab (the same dialog; its panel in the place of the page tabs).

// Creates the panel in the tab dialog and fills it.
void OpenCurrentEventsPanel(HWND dialog);
// Class check boxes, separation, unit and the listed objects from the set; Add enabled while
// fewer than 100 objects are listed.
void FillCurrentEventsPanel(HWND panel);
// Stores the typed separation: 1, or 0 after the box for unreadable text or a value outside
// 0..9999.
int ReadCurrentEventsSeparation(HWND panel);

// --- Texts of the option pages.

// The span as shown: an unsigned integer rounded half away from zero.
void FormatEventSpan(double span, char* out, size_t size);
// The separation limit: "%5.2lf" above 10, else "%5.0lf".
void FormatEventSeparationLimit(double value, char* out, size_t size);
// "degrees", "arc min", "arc sec" for units 0..2.
const char* EventSeparationUnitText(int32_t unit);

// --- The search worker.

// Starts the search of the tab's set (current: the Current Events search from now over the
// months ahead, else the Special Events search); 0 when a job runs already.
int StartEventSearch(HWND dialog, HWND startButton, EventSetHeader* set, int current);
// The status text of progress code 1..7 ("Computing... Lunar Phases" ...), "" for others.
const char* EventProgressText(int code);
// The closing status text of a search: aborted, failed (result < 0) or the count found.
void FormatEventSearchResult(int result, int aborted, char* out, size_t size);

// --- The event and circumstance lists.

// Empties both lists and rebuilds the row table of the set (its visible events only with
// "Visible Events Only").
void RefreshEventList(HWND dialog, EventSetHeader* set);
// "%d Events Displayed", or an empty status line without rows.
void ShowEventsDisplayedCount();
// Reads event `index` of the set into currentEvent and shows its circumstances.
void ShowEventCircumstances(HWND dialog, EventSetHeader* set, int32_t index);
void RefillCircumstanceList(HWND dialog);
void DrawEventListItem(const DRAWITEMSTRUCT* item, const EventSetHeader* set);
void DrawCircumstanceItem(const DRAWITEMSTRUCT* item, const EventSetHeader* set);
// WM_NOTIFY of the circumstance header (widths and sort); 1 when handled.
int HandleCircumstanceHeaderNotify(HWND dialog, const NMHDR* header);
// WM_COMMAND of the lists, their menus and the deletions; 1 when handled.
int HandleEventListCommand(HWND dialog, EventSetHeader* set, int id, int code, LPARAM lParam);
// The row height of both lists (WM_MEASUREITEM).
int MeasureEventListItem(HWND dialog);
LRESULT CALLBACK EventListSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

// Column group 0..6 of a record's circumstances, and the groups' columns.
int GetCircumstanceGroup(const EventRecord* record);
// 1 for a meteor shower (kind 0 whose first slot's code is above 99), which has no catalogue object.
int IsMeteorShowerEvent(const EventRecord* record);
// The current event's slot `slot` into eventChartTime (at the set's site) and its object into
// currentObject: body 1, or for a meteor shower the radiant as a sky position.
void LoadEventSlotObject(const EventSetHeader* set, int slot);
// The same for any record and instant: the time completed at the set's site, the object loaded
// there.
void LoadEventInstantObject(const EventSetHeader* set, const EventRecord* record, double jd, ObjectRecord* target,
                            AstroTime* time);
int CircumstanceColumnCount(int group);
const char* GetCircumstanceTitle(int group, int column);
const char* CircumstanceWidthSample(int group, int column);
// Groups 0, 1, 4 and 5 end with the "Vis" column.
int CircumstanceGroupHasVisibility(int group);
// The texts of one circumstance row as the list draws them: cell 0 the date and time joined,
// then one text per further column; the count (0 when nothing is drawn) and the visibility
// levels.
int FormatCircumstanceRow(const EventSetHeader* set, const EventRecord* record, int32_t slot, EventCells cells,
                          int* darkness, int* altitude);
