// ephemeris_tab.h: the Ephemerides tab (dialog "EphemDlg", the fourth tab of the main window):
// one object's table of positions at steps, of its best time each night or of a double star's
// companion orbit. The request lives in AppState (the header of user/ephem/ephem.bin, settings
// key 57); Compute runs the engine on the shell's one tab worker, which rewrites the store; the
// owner-drawn table then shows the store's rows in resizable, sortable columns. The table's two
// menus open the chart windows for the whole table or one row, print a chart, print or copy the
// table, and act on the object of a row.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "shell/printing.h"
#include "store/ephemeris_table.h"

// Controls of "EphemDlg".
enum EphemerisControl : int {
  kEphemHeader = 1300,
  kEphemType = 1301,
  kEphemCompute = 1302,
  kEphemBeforeHour = 1305,
  kEphemAfterHour = 1306,
  kEphemBeforeCheck = 1308,
  kEphemAfterCheck = 1309,
  kEphemStart = 1310,
  kEphemLocation = 1311,
  kEphemDarkness = 1312,
  kEphemHorizon = 1313,
  kEphemObject = 1314,
  kEphemInterval = 1315,
  kEphemSpan = 1317,
  kEphemList = 1319,
  kEphemFrame = 1320,
  kEphemFirstGroup = 1321,  // .. 1328, the group boxes
  kEphemLastGroup = 1328,
  kEphemSpanUnit = 1330,
  kEphemIntervalUnit = 1331,
  kEphemMenuLink = 1332,
  kEphemHelp = 9,
};

// Commands of the table's menus.
enum EphemerisCommand : int {
  kEphemObjectInfo = 1403,
  kEphemLogEntry = 1404,
  kEphemPrintChart = 1406,
  kEphemAtlas = 1408,
  kEphemOverheadSky = 1409,
  kEphemNakedEye = 1410,
  kEphemPrint = 1411,
  kEphemCopy = 1412,
  kEphemSlewTo = 1413,
  kEphemGeocentric = 1414,
  kEphemSelectLocation = 1415,
  kEphemFirstChartType = 1600,  // the user's chart types of "View Scope/Binocs"
};

// Settings keys: the request (195 bytes), the print settings (160 bytes), the column widths (24
// i32, type-major: type 0 columns 0..7, type 1, type 2).
constexpr int kEphemerisRequestKey = 57;
constexpr int kEphemerisPrintKey = 59;
constexpr int kEphemerisWidthsKey = 60;

// Posted to the tab dialog by the worker once the engine has returned (before the job's end
// reaches the main window): the table is reloaded on the UI thread.
constexpr UINT MsgEphemerisEnded = WM_APP + 72;

// Key 59.
#pragma pack(push, 1)
struct EphemerisPrintSettings {
  PageMargins margins;
  LOGFONTA font;
  int32_t landscape;  // 1 landscape, 0 portrait
};
#pragma pack(pop)
static_assert(sizeof(EphemerisPrintSettings) == 160, "key 59 holds 160 bytes");
static_assert(offsetof(EphemerisPrintSettings, font) == 96 && offsetof(EphemerisPrintSettings, landscape) == 156,
              "key 59 layout");

// --- The tab.

INT_PTR CALLBACK EphemDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Creates "EphemDlg" under the main window. Null when it cannot be made.
HWND OpenEphemerisTab(HWND main);
// The request of a first run: the Moon, Position, 7 Years at 1 Year, topocentric at the lists
// site and time, no viewing conditions.
void SetDefaultEphemerisRequest(EphemerisRequest* request);
// The largest span and interval unit of the request's type: 5 (Minutes), 3 (Days) or 2 (Weeks).
int GetMaxEphemerisUnit();
// "Position", "Nightly Optimal Viewing", "Binary Star Orbit"; "" for other types.
const char* EphemerisTypeName(int type);
// "Years" .. "Minutes" for units 0..5.
const char* EphemerisUnitText(int unit);
// Reads span and interval, checks a Binary Star Orbit's component and starts the worker. 1
// started; 0 after a message box or when a job runs (a press while computing asks it to abort).
int ComputeEphemeris(HWND dialog);
// 1 when a Binary Star Orbit can be made for the request's object: a star of the master
// catalogue whose double-star system has the request's component with an orbit. -1 when a
// catalogue cannot be opened, 0 otherwise.
int HasCompanionOrbit(const EphemerisRequest* request);

// --- The table (ephemeris_table_view.cpp).

// 7, 7 or 3 columns; "Vis" comes after them when EphemerisHasVisibility().
int EphemerisColumnCount(int type);
const char* EphemerisColumnTitle(int type, int column);
// The request's table has the "Vis" column: not a Binary Star Orbit and computed for the site.
int EphemerisHasVisibility();
// Reopens the store (its header becomes the request), rebuilds the header's columns, sorts the
// rows by the sort column and refills the list. 0 when the store cannot be opened or a row read.
int LoadEphemerisTable(HWND dialog);
void DrawEphemerisRow(const DRAWITEMSTRUCT* item);
int MeasureEphemerisRow(HWND dialog);
// WM_NOTIFY of the header (widths and sort); 1 when handled.
int HandleEphemerisHeaderNotify(HWND dialog, const NMHDR* header);
LRESULT CALLBACK EphemerisListSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
// Key 60 into the width table (1 when read) and back.
int ReadEphemerisWidths();
void WriteEphemerisWidths();

// --- The menus and the chart commands (ephemeris_menus.cpp).

// "EphemMenu" at the cursor (whole table), or "EphemPopMenu" at a screen point over the list.
void ShowEphemerisTableMenu(HWND dialog);
void ShowEphemerisRowMenu(HWND dialog, POINT screen);
// The menus' commands; 1 when `id` was one of them.
int HandleEphemerisMenuCommand(HWND dialog, int id);
// Row `row` of the store: the working time moves to its instant and currentObject is loaded
// there. 1, or 0 when the row cannot be read.
int LoadEphemerisRowTarget(int32_t row, EphemerisRow* out);
// Chart index 0 the atlas, 1 the overhead sky, 2 naked eye, 3 + n the n-th user chart type.
void ViewEphemerisChart(HWND dialog, int wholeTable, int chartIndex);
void PrintEphemerisChart(HWND dialog, int wholeTable);

// --- Printing and copying (ephemeris_printing.cpp).

// "PrintEphDlg" over the tab: 1 printed, 0 cancelled.
int RunPrintEphemerisDialog(HWND dialog);
// Key 59, or the defaults: 0.5 inch margins, landscape, Arial 16.
void LoadEphemerisPrintSettings(EphemerisPrintSettings* settings);
// The table on pages of `dc`: title, column titles underlined, rows in groups of five.
void RenderEphemerisTable(HDC dc, PageLayout* layout, const EphemerisPrintSettings* settings);
void PrintEphemeris(HWND dialog, EphemerisPrintSettings* settings);
// The title, the column titles and the rows, tab-separated, to the clipboard.
void CopyEphemeris(HWND dialog);
