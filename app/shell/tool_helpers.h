// tool_helpers.h: the small helpers that the tab dialogs and tools share: the object-class
// bitmaps and the SCBitmap control that shows one, help ids of list headers, the check marks of
// the shown observing list, the painting of one visibility cell of a list row, the "Evening of"
// header line, the list time-window limits and a few control helpers. The program's error box
// is ShowProgramError (fatal_errors.h).
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "chart/bitmaps.h"

struct AstroTime;
struct ObserverProfile;
struct ObserverSite;

// --- Object-class bitmaps (14 x 14) and the SCBitmap control.

constexpr int kClassIconCount = 21;
constexpr int kNoClassIcon = 999;
// Bitmap resources of entries 0 and 2; the others are bin/NN.bmp (bin/NNd.bmp on a palette
// display).
constexpr int kClassIconResource0 = 2;
constexpr int kClassIconResource2 = 3;

// Loads the 21 class bitmaps into AppState (missing files leave an entry empty).
void LoadClassIcons(HWND window);
// Frees what LoadClassIcons loaded.
void FreeClassIcons();
// Copies entry index (0..20) out; 0 for any other index (the outputs are then cleared).
int GetClassIcon(int index, HBITMAP* bitmap, DibInfo* info);
// "SCBitmap": shows the class bitmap chosen by MsgSetClassIcon (wParam an ObjectTypeMask).
ATOM RegisterSCBitmapClass(HINSTANCE instance);

// --- Headers of the list views.

// Observing Lists tab only: 350 + 10 x the position of the header item containing x (widths
// from listColumnWidths in header order); 0 on other tabs or outside the items.
int GetListHeaderHelpId(HWND header, int x, int y);
// Position of the header item under the mouse cursor, with the widths the current tab keeps;
// -1 when none.
int GetHeaderColumnAtCursor(HWND header);
// Every item's width into widths; returns the item count.
int GetHeaderWidths(HWND header, int32_t* widths);
// The extent of `text` in the window's font.
SIZE WindowTextExtent(HWND window, const char* text);
// Inserts a header item at `index` with the text, the width and an HDF_ alignment.
void InsertHeaderColumn(HWND header, int index, const char* text, int width, int format);
// An owner-drawn row's texts (`count` of them, `stride` bytes apart) drawn left to right under the
// header's item widths, in the DC's text colour on a transparent background: each starts 4 pixels
// in from its item's left edge and keeps the item's width, cut with an ellipsis where it would
// run past that or the row. Returns the right edge of the last item drawn under (row.left for
// none), where a trailing cell such as the visibility box goes.
int DrawHeaderRowTexts(HDC hdc, HWND header, const RECT& row, const char* texts, size_t stride, int count);
// The tab lists' subclass: the Delete key is swallowed; a right click selects the row under it
// and sends the parent WM_COMMAND (list id, MsgShowListMenu) with the screen point; all else goes
// to `previous`.
LRESULT RouteTabListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC previous);

// --- Check marks of the shown observing list (the entries' selection bit). Each opens the
// current list and closes it again.

void SetAllListChecks(int on);
// Only the entries whose visibility byte is neither 0 nor 255.
void SetDisplayedListChecks(int on);
// The mark of the entry shown in `row`; 0 when the list cannot be read.
int IsListRowChecked(int row);
// state < 0 toggles the mark of `entry`, else sets (non-zero) or clears it.
void SetListEntryCheck(int entry, int state);
// Marked entries; 0 when the list cannot be opened or an entry cannot be read.
int CountCheckedListEntries();

// --- Painting and texts.

// One time cell of a list row: a grey (red in night vision) box whose lightness falls with the
// sky darkness (0..255), and a marker at the altitude level (0..255, 0 none): a square when
// dotStyle is set, else a small cross.
void DrawVisibilityCell(HDC hdc, int left, int top, int right, int bottom, int darkness, int altitude, int dotStyle);
// "Evening of 2026 Dec 13": the local date on which the night of `time` began (time - 12 h).
void FormatEveningDate(const ObserverSite* site, const AstroTime* time, char* out, size_t size);
// "2026 December 13 21h30m": the local date and clock of the instant at the site.
void FormatLocalDateTime(const ObserverSite* site, const AstroTime* time, char* out, size_t size);
// Control 1210 of the dialog: the evening of listsTime at the tool site with the zone label;
// nothing on the Real Time tab.
void ShowEveningHeader(HWND dialog);
void ShowObserverName(HWND dialog, int id, const ObserverProfile* observer);
// which 1: listStartHour, shown in control 1213 of the tab dialog; which 2: listEndHour, in
// control 1212; hours past 24 are shown as the next day's clock.
void SetListHourLimit(double hours, int which);
// Keeps the control's left, top and height and makes it width - 2 x left wide.
void StretchControlToWidth(HWND dialog, int id, int width);

constexpr int kEveningHeaderId = 1210;
constexpr int kListEndHourId = 1212;
constexpr int kListStartHourId = 1213;
