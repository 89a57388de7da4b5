// database_search_tool.h: the Database Power Search Tool ("ObsSearchDlg"), a modeless dialog in
// which the user states criteria for stars or deep-sky objects, a night, a site and viewing
// conditions, runs the database search over the catalogues into the work file "obs.bin", browses
// the matches in an owner-drawn list sorted by column and adds the chosen ones to an observing
// list. One tool at a time; its destination list and column widths are kept under settings key 16.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/object_record.h"
#include "engine/database_search.h"
#include "engine/visibility_criteria.h"
#include "shell/object_requestor.h"

enum SearchToolControl : int {
  kSearchTabs = 150,
  kSearchNight = 3300,
  kSearchSite = 3301,
  kSearchHorizonCombo = 3303,
  kSearchDarknessCombo = 3304,
  kSearchAfterCheck = 3305,
  kSearchBeforeCheck = 3306,
  kSearchWithinCheck = 3308,
  kSearchListCombo = 3309,
  kSearchResults = 3310,
  kSearchResultHeader = 3311,
  kSearchSelectAllRows = 3312,
  kSearchUnselectRows = 3313,
  kSearchNewList = 3316,
  kSearchRadiusEdit = 3327,
  kSearchBeforeHour = 3328,
  kSearchAfterHour = 3329,
  kSearchCentre = 3339,
  kSearchRadiusUnit = 3340,
  kSearchHelp = 3341,
  kSearchStart = 3342,
  kSearchAddToList = 3343,
  kSearchStatus = 3344,
  kSearchConstellationList = 3347,
  kSearchAllConstellations = 3348,
  kSearchNoConstellations = 3349,
  kSearchLoggedAny = 3350,
  kSearchLoggedRadio = 3351,
  kSearchUnlogged = 3352,
  kSearchAnyConstellation = 3353,
  kSearchSelectedConstellations = 3354,
  kSearchLimits = 3356,  // opens the "Search Limits" dialog
  kSearchProgressBar = 501,
  // Pop-up menu commands.
  kSearchPickNight = 3365,
  kSearchMainNight = 3367,
  kSearchPickSite = 3370,
  kSearchMainSite = 3371,
};

// Controls of the "Search Limits" dialog (LIMITSDLG).
enum SearchLimitsControl : int {
  kLimitsResolvingPower = 3360,
  kLimitsMagnitude = 3363,
};
// The limiting magnitude that means no limit; a resolving power of 0 means none either.
constexpr double kSearchNoLimitingMagnitude = 99.9;

// Controls of the two criteria pages (child dialogs "SStellarDlg" and "SDSDlg").
enum SearchPageControl : int {
  kPageDesignations = 3400,
  kPageMagnitudeMin = 3403,
  kPageMagnitudeMax = 3404,
  kPageSupplemental = 3419,
  kPageAllDesignations = 3422,
  kPageSelectedDesignations = 3423,
  kDeepSizeMax = 3430,
  kDeepSizeMin = 3431,
  kDeepDistanceMin = 3432,
  kDeepDistanceMax = 3433,
  kDeepClasses = 3435,
  kDeepSizeMinUnit = 3436,
  kDeepSizeMaxUnit = 3437,
  kDeepGroupMembers = 3450,
  kDeepOpacity = 3453,
};

// Settings key 16: destination list (i32) at 0, six i32 column widths at 69, 109 bytes.
constexpr int kSearchToolKey = 16;
constexpr int kSearchToolBlobSize = 109;
constexpr size_t kSearchToolListOffset = 0;
constexpr size_t kSearchToolWidthsOffset = 69;

constexpr int kSearchResultColumns = 6;
constexpr int kSearchMaxResults = 32767;
constexpr const char* kSearchWorkFile = "obs.bin";

// Posted by the workers to the tool's dialog.
// The search's progress: the dialog reads it from the state (progress fields below). At most one
// is queued at a time, so that a dialog slower than the worker never works through a backlog of
// stale updates after the search has ended.
constexpr UINT MsgSearchProgress = WM_APP + 40;
constexpr UINT MsgSearchEnded = WM_APP + 41;  // wParam: SearchOutcome, lParam: matches
constexpr UINT MsgAddProgress = WM_APP + 42;  // wParam: added so far
constexpr UINT MsgAddEnded = WM_APP + 43;     // wParam: 1 aborted, 2 file unreadable, lParam: added

enum SearchOutcome : WPARAM {
  kSearchComplete = 0,
  kSearchAbortedOutcome = 1,
  kSearchCut = 2,  // stopped at kSearchMaxResults matches
  kSearchWriteFailed = 3,
  kSearchNotStarted = 4,  // no work file or an engine start failure: no closing text
};

struct SearchToolState {
  HINSTANCE instance;
  HWND dialog;
  HWND parent;
  HWND progress;
  int32_t rowHeight;
  int32_t charWidth;
  ObserverSite site;
  AstroTime night;
  SearchCriteria criteria;  // the head only; the class is the current page
  VisibilityCriteria visibility;
  int32_t nameColumnChars;
  int16_t resultCount;
  int32_t sortColumn;
  int32_t radiusUnit;  // 0 degrees, 1 arc min, 2 arc sec
  int32_t kindCount;
  int32_t classLineStart[8];
  int32_t classLineCount[8];
  HWND page;
  ListRefreshCallback listChanged;
  volatile int32_t abort;
  std::atomic<int32_t> busy;
  int32_t destination;
  int16_t* order;  // row -> record; null: row r shows record r
  HBRUSH brush;
  int32_t centreChosen;
  int32_t columnWidths[kSearchResultColumns];
  int32_t widthsStored;
  float earliest, latest;  // local hours of the time window
  int32_t searching;       // 1 for the search worker, 0 for Add to List (while busy)
  // The search worker's progress: steps of the current kind, matches so far, and whether a
  // MsgSearchProgress is queued.
  std::atomic<int32_t> progressSteps, progressFound, progressQueued;
  // The instrument's limits from the "Search Limits" dialog, kept while the tool is open.
  double limitingMagnitude;  // kSearchNoLimitingMagnitude: none
  double resolvingPower;     // arc seconds; 0: none
};

// The open tool, null while it is closed.
extern SearchToolState* searchTool;

// Tool-bar command 905: nothing when the tool is open.
void OpenDatabaseSearchTool(HWND parent, HINSTANCE instance, ListRefreshCallback listChanged);
// IsDialogMessage for the open tool's dialog; 0 when it is closed.
int IsDatabaseSearchMessage(MSG* msg);

// The modal "Search Limits" dialog on the two limits: IDOK when they were stored, IDCANCEL when
// left as they were.
INT_PTR ShowSearchLimitsDialog(HINSTANCE instance, HWND owner, double* limitingMagnitude, double* resolvingPower);

// --- Criteria pages (child dialogs of the tool).
HWND CreateStarsPage(SearchToolState* t);
HWND CreateDeepSkyPage(SearchToolState* t);
// The page's controls into the criteria (on Search).
void ReadStarsPage(SearchToolState* t);
void ReadDeepSkyPage(SearchToolState* t);

// --- Workers (UI thread starts them after claiming busy; 0 when the thread could not start).
int StartSearchWorker(SearchToolState* t);
int StartAddToListWorker(SearchToolState* t);
// Enables or disables the criteria controls, the page's and Search or Add to List.
void EnableSearchControls(SearchToolState* t, int enable, int keepId);

// --- Result list.
void InsertResultColumns(SearchToolState* t);
void SetResultRows(SearchToolState* t, int count);
void DrawResultRow(SearchToolState* t, const DRAWITEMSTRUCT* item);
void SortResults(SearchToolState* t, int column);
void OpenResultRow(SearchToolState* t, int row);
// Reads record `row` (through the order table) from the work file; 0 when it cannot.
int ReadResultRecord(const SearchToolState* t, FILE* file, int row, ObjectRecord* out);
// The texts of columns 1..5 of a record (name of kObjectNameSize bytes, the others 16).
void FormatResultCells(const ObjectRecord* record, char* name, char* con, char* ra, char* dec, char* mag);
// -1, 0, 1: how the records compare under the sort column (0 source .. 5 magnitude).
int CompareResultRecords(const ObjectRecord* a, const ObjectRecord* b, int column);
// A radius text in degrees (sexagesimal); 0 when unparsable, zero or negative.
double ParseSearchRadius(const char* text);
