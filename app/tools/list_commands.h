// list_commands.h: what the user does with the rows of the observing-list tabs: the charts of a
// row, of the checked rows and of the NightBar's sky, the row menus and keys, the edits of the
// list (delete, move, copy, check), the printout and clipboard copy of the list, and the upload
// of the checked rows to a Sky Commander.
//
// Every edit of the list file takes the list-writer guard (AppState's busy flag, refused while a
// refresh, another job or an upload runs), so nothing rewrites the file under the refresh worker.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "catalog/object_record.h"
#include "shell/printing.h"

struct AstroTime;
struct ObserverSite;

// Commands of the row menus "ObsPopMenu"/"ObsPopMenuP", "ObsMultiPopMenu" and "NBRCMenu".
enum ListRowCommand : int {
  kRowObjectInfo = 1416,
  kRowCreateLogEntry = 1417,
  kRowCreateLogEntries = 1418,
  kRowViewAtlas = 1419,
  kRowPrintChart = 1420,
  kRowViewOverhead = 1421,
  kRowViewNakedEye = 1422,
  kCheckedViewAtlas = 1423,
  kCheckedViewOverhead = 1424,
  kCheckedViewNakedEye = 1425,
  kRowDelete = 1426,
  kCheckedDelete = 1427,
  kCheckedPrintChart = 1428,
  kCheckedPrintEach = 1429,
  kRowMoveTo = 1430,
  kRowCopyTo = 1431,
  kCheckedMoveTo = 1432,
  kCheckedCopyTo = 1433,
  kRowGetImage = 1434,
  kRowSlew = 1436,
  kRowSlewAndCenter = 1440,
  kRowCenter = 1441,
  kNightBarOverhead = 1446,
  kNightBarNorthWest = 1489,  // 1489 NW .. 1496 N, 45 degrees apart
  kNightBarNorth = 1496,
  kRowChartTypeFirst = 1600,      // + n: chart type n + 3
  kCheckedChartTypeFirst = 1700,  // + n: chart type n + 3
};

// --- Chart openers (also used by the Real Time tab).

// Loads the row's entry into currentObject and sets *out to its chart time (the best time, else
// the transit, kept inside the time window; the present instant on the Real Time tab). kind 0 the
// atlas, kind > 0 a chart type. 0 when the list cannot be read or (kind > 0) the object never
// rises (after the message box).
int SetChartTimeForListRow(HWND dialog, AstroTime* out, int row, int kind);
// The chart of a row: kind 0 the Interactive Atlas (the Sky Simulation closed first), kind k > 0
// the Sky Simulation with chart type k (the atlas closed first). 0 on failure.
int OpenChartForListRow(HWND dialog, int row, int kind, int fromRealTime);
// The row's chart for printing: appended to the open Print Chart dialog (add), else the dialog
// opened with chart type 0. 0 on failure.
int PrintChartForListRow(HWND dialog, int row, int kind, int add);
// selectedObjects <- the checked entries of the displayed rows, in row order; *count their
// number. 0 when none is checked or memory is short.
int CollectSelectedListEntries(int32_t* count);
// The chart time of the last chart opened from a row.
const AstroTime* ListChartTime();
// Local `hours` (below 0: the evening before) on the date of listsTime at the site, completed.
void SetListNightTime(double hours, const ObserverSite* site, AstroTime* out);
// The row's chart hour: the best time, else the transit, kept inside the time window; 23:00
// (kept inside the window) without either. Local hours, the evening's below 0.
double ListRowChartHour(const ObjectRecord* entry);
// The commands of the checked-rows menu that open or print charts (kind as above).
void OpenCheckedEntriesChart(HWND dialog, int kind);
void PrintCheckedEntriesChart(HWND dialog);
void PrintEachCheckedEntryChart(HWND dialog);
// The NightBar's sky chart centred at azimuth (from the south towards the west) and altitude,
// degrees, at the clicked hour.
void OpenNightBarSkyChart(double azimuthDegrees, double altitudeDegrees, int chartType);

// --- Menus, keys and clicks of the rows.

// MsgShowListMenu: wParam 1 the one-row menu, 0 the checked-rows menu, at screen point lParam.
void ShowListRowMenu(HWND dialog, int oneRow, int x, int y);
// MsgNightBarRightClick: "NBRCMenu" at the cursor for the hour stored in nightBarClickHour.
void ShowNightBarMenu(HWND dialog);
// A command of the row menus or the NightBar menu; 0 for another command.
int DoListRowCommand(HWND dialog, int command);
// A key released in the list box; 1 when it was taken.
int DoListRowKey(HWND dialog, WPARAM key);
// Double click on a row: the object information.
void OpenListRowInfo(HWND dialog);
// A click in the log column of `row`: its observing log when the entry has log entries.
void ListRowLogClick(HWND dialog, int row);
// A click in the check column of `row`: the entry's mark flips (under the list-writer guard).
void ListRowCheckClick(HWND dialog, int row);
// The chart-type item count of the last row menu.
int32_t ListMenuChartTypeCount();

// The list-writer guard: 1 when taken (AppState's busy flag claimed, no upload running).
int TakeListWriterGuard();
void ReleaseListWriterGuard();

// --- "PrintObsDlg": printing and copying the shown list.

constexpr int kPrintObsKey = 48;
constexpr int kPrintObsSize = 182;
constexpr int kPrintColumnCount = 33;
#pragma pack(push, 1)
struct PrintObsSettings {
  PageMargins margins;  // left, right, top, bottom
  uint8_t nightBar;     // 96
  uint8_t key;          // 97
  uint8_t columns[23];  // 98 .. 120: galactic .. visibility icon (105: Uranometria bits)
  uint8_t fitFont;      // 121
  LOGFONTA font;        // 122
};
#pragma pack(pop)
static_assert(sizeof(PrintObsSettings) == kPrintObsSize, "key 48 layout");
static_assert(offsetof(PrintObsSettings, nightBar) == 96 && offsetof(PrintObsSettings, fitFont) == 121,
              "key 48 layout");
static_assert(offsetof(PrintObsSettings, font) == 122, "key 48 layout");

// The defaults of key 48.
void DefaultPrintObsSettings(PrintObsSettings* settings);
// Non-zero when print column k (0..32) is on; 30 to 32 only on the Real Time tab.
int IsPrintColumnShown(const PrintObsSettings* settings, int k);
// The title of print column k.
const char* PrintColumnTitle(int k);
// The narrative of the filters ("Listing ... ."), also the copy's fourth line.
void FormatListFilterNarrative(char* out, size_t size);
// Widths of the shown columns in the DC's font (the designation columns take what is left of
// `available`); the total before that spread.
int MeasureListPrintColumns(HDC dc, const PrintObsSettings* settings, int available, int widths[kPrintColumnCount]);
// A font whose row of shown columns fits `available` (height 1 at worst); the caller deletes it.
HFONT FitPrintFont(HDC dc, const PrintObsSettings* settings, const LOGFONTA* model, int weight, int available,
                   int widths[kPrintColumnCount]);
// Draws the printout on a DC whose layout has its page size set (the rest is computed here).
void RenderObservingList(HDC dc, PageLayout* layout, PrintObsSettings* settings);
// Prints the shown rows as a job on the chosen printer.
void PrintObservingList(PrintObsSettings* settings);
// The same as tab-separated text on the clipboard.
void CopyObservingList(const PrintObsSettings* settings);
// The text of the copy (what CopyObservingList puts on the clipboard).
std::string ObservingListCopyText(const PrintObsSettings* settings);
// Modal "PrintObsDlg": 1 after Print or Copy, 0 after Cancel.
INT_PTR RunPrintObsDialog(HWND owner);

// --- Upload to a Sky Commander.

constexpr int kSkyCommanderUserObjects = 59;
constexpr uint16_t kNotUploaded = 0xFFFF;
// Set while an upload runs: the telescope driver then starts no slew and the Real Time tab's
// telescope timer skips its ticks (listUploadActive, set as well, keeps the refresh away).
extern volatile int32_t skyCommanderUploadActive;
void UploadListToSkyCommander(HWND dialog);
// Sets every entry's upload number of the current list to 0xFFFF in one write. 1/0.
int ClearUploadNumbers();
// Stores the upload number of one entry of the open list. 1/0.
int SetUploadNumber(FILE* list, int32_t entry, int32_t count, int number);
// An observed apparent RA/Dec (radians) made free of atmospheric refraction, for the current
// tab's site.
void RemoveRefraction(const AstroTime* time, double* ra, double* dec);
