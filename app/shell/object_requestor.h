// object_requestor.h: the one place where the user names any object of the catalogues. The
// "RequestorDlg" panel (quick search, browsing by database, catalogue, constellation and
// identifier, the chosen object's data) lives either in the modal "RequestDlgBox" of PickObject
// or in the modeless Designation Search Tool, which appends the object to an observing list.
// Only one requestor exists at a time: opening one closes the other.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

struct AstroTime;
struct DesignationSearch;
struct ObjectRecord;
struct ObserverSite;

// Controls of "RequestorDlg".
enum RequestorControl : int {
  kReqPairCombo = 2200,
  kReqName = 2201,
  kReqRa = 2202,
  kReqDec = 2203,
  kReqEpoch = 2204,
  kReqMagnitude = 2205,
  kReqMoreInfo = 2206,
  kReqClear = 2207,
  kReqConstellationCombo = 2208,
  kReqIdentifier = 2209,
  kReqList = 2210,
  kReqKindCombo = 2211,
  kReqDatabaseCombo = 2212,
  kReqQuickSearch = 2213,
  kReqSize = 2214,
  kReqConstellation = 2215,
  kReqClassIcon = 2218,
  kReqCount = 2219,
  kReqPageUpDown = 2220,
  kReqSearch = 2221,
};

// Accelerator commands of the panel (main "Accels" table).
enum RequestorKey : int {
  kReqKeyPreviousPage = 12000,
  kReqKeyNextPage = 12001,
  kReqKeyPreviousRow = 12002,
  kReqKeyNextRow = 12003,
  kReqKeyScrollUp = 12005,
  kReqKeyScrollDown = 12006,
  kReqKeyScrollPageUp = 12007,
  kReqKeyScrollPageDown = 12008,
};

// Controls of the Designation Search Tool "ObsRequestDlg".
enum DesignationToolControl : int {
  kToolListCombo = 3202,
  kToolAddToList = 3203,
  kToolNewList = 3204,
  kToolDone = 3205,
};

// Settings key 15: the tool's 250 zero bytes, its ObjectRecord and its destination list (i16).
constexpr int kDesignationToolKey = 15;
constexpr int kDesignationToolBlobSize = 516;
constexpr size_t kDesignationToolRecordOffset = 250;
constexpr size_t kDesignationToolListOffset = 514;

// Rows of the identifier list's row table; a page never lists more.
constexpr int32_t kRequestorRowCapacity = 14001;
// Rows per page where the catalogue's own search is not paged.
constexpr int32_t kRequestorPageRows = 1000;

// --- The hosts.

// The modal "Object Requestor" starting at *object: 1 after OK (object then holds the choice),
// 0 after Cancel or the close box (object unchanged) or when no state can be allocated, -1 when
// the dialog cannot be made. An open Designation Search Tool is closed first.
int PickObject(HWND owner, HINSTANCE instance, const ObserverSite* site, const AstroTime* time, ObjectRecord* object);

// Tool-bar command 904: the single Designation Search Tool; nothing when it is open already.
// listChanged(list) is called after an object was appended to `list` or a list was made.
using ListRefreshCallback = int (*)(int list);
void OpenDesignationSearchTool(HWND owner, HINSTANCE instance, ListRefreshCallback listChanged);
// The tool's dialog, null when it is not open.
HWND DesignationSearchToolWindow();

// The main loop offers every message: while a panel exists, the panel's keys (for messages to
// its host) and the modeless tool's dialog keys. Non-zero when the message was handled.
int TranslateRequestorAccelerator(HACCEL accelerators, MSG* msg);

// --- The panel.

// Creates the state when there is none (not modal), then "RequestorDlg" as a child of host.
// Null when it cannot be made.
HWND CreateRequestorPanel(HWND host, HINSTANCE instance, int show);
// The panel of the requestor, null when none exists.
HWND RequestorPanel();
// Create the state when absent and store the site and time / the record the panel starts from.
// 0 when no state can be allocated.
int SetRequestorSiteTime(const ObserverSite* site, const AstroTime* time);
int SetRequestorTarget(ObjectRecord* target);
// The current object into the target: 0 without a state or target, or when the object is no
// catalogue object (source 0, a sky position 15 or above 18).
int CopyRequestorObject();
// Ends the requestor that exists: a modal panel is destroyed, the tool closed.
void CloseRequestor();
// The current object of the panel (null without a state), and the browse page (0-based) with
// the page count of the last listing.
const ObjectRecord* RequestorObject();
int32_t RequestorPage();
int32_t RequestorPageCount();

// --- Texts and paging (window-free).

// "%5.2lg°" above 1.5 degrees, "%5.2lg'" above 100 arcseconds, "%5.2lg\"" above 0.001
// arcseconds, else empty. size in radians.
void FormatRequestorSize(double size, char* out, size_t outSize);
// One line of the double-star pair combo: "AB Mag  5.0+ 7.2   3.4\"" or without the separation
// when it is 0; " Orbit" appended for a pair with an orbit.
void FormatPairLine(char first, char second, double primary, double secondary, double separation, int orbit, char* out,
                    size_t outSize);
// "RA Dec" typed for "Enter J2000 Position": RA hours and Dec degrees, each as the sexagesimal
// parser reads it. The Dec begins at the first field with a sign, else the fields are halved.
// 1 with both read, else 0.
int ParseJ2000PositionText(const char* text, double* raHours, double* decDegrees);

// One page of a designation listing. The catalogue's own pages are used when it has them (its
// page follows *page, which a typed number may move); otherwise the entries are cut into pages
// of pageRows. At most capacity rows are kept (texts of 64 bytes each into texts, ids into
// rows). *select is the row to preselect on the page (-1 none), *pageCount the pages.
struct DesignationPage {
  int32_t count;      // rows kept
  int32_t total;      // the search's total figure
  int32_t listed;     // entries the search returned
  int32_t pageCount;  // 1 for a single page
  int32_t select;     // row of the page to select, -1 none
  int32_t status;     // the search's last result: 0 or -1
};
DesignationPage ListDesignationPage(DesignationSearch* ctx, uint8_t source, uint8_t kind, int32_t constellation,
                                    const char* text, int32_t* page, int32_t pageRows, int32_t capacity, int32_t* rows,
                                    char (*texts)[64]);
