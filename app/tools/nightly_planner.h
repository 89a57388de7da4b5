// nightly_planner.h: the Nightly Events Planner, the single top-level window "KVDailyEvents" that
// shows one night at the site of an event set (the Current Events set): a NightBar with the
// night's darkness and the Sun and Moon curves, a RichEdit summary of the Sun, twilight, Moon and
// dark-sky times, and a tree of the set's visible events of that night, each expandable into its
// circumstances. Selecting an event or a circumstance puts the object's curve and its labelled
// event marks on the NightBar; the tree's pop-up menu opens charts, the object information and a
// new log entry; the night's events can be printed and copied.
//
// Opened from the tool bar (command 908) and the Events Calendar through OpenNightlyEventsPlanner
// (declared with the shell's calls in shell/neighbour_services.h), closed at shut-down. UI thread
// only; the planner reads the set's file whenever it fills the tree, prints or copies.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdint>

#include "astro/time_scales.h"
#include "catalog/sun_moon_times.h"
#include "engine/event_sets.h"
#include "shell/printing.h"

struct EventSetSite;
struct TextBuffer;

// Child controls and panel controls.
enum NightlyPlannerControl : int {
  kPlannerTree = 6219,
  kPlannerSummary = 6220,
  kPlannerSite = 781,            // right panel: the set's site name
  kPlannerPrint = 780,           // right panel
  kPlannerCopy = 788,            // right panel
  kPlannerHelp = 9,              // right panel
  kPlannerYear = 783,            // left panel
  kPlannerDayUpDown = 784,       // left panel
  kPlannerDay = 785,             // left panel
  kPlannerMonth = 786,           // left panel, HyperText
  kPlannerMonthUpDown = 787,     // left panel
  kPlannerFirstMonthItem = 767,  // "CalMonthPopMenu": January .. December = 767 .. 778
};

// Commands of the tree's pop-up menu "CircumstancePopMenu".
enum NightlyPlannerMenuCommand : int {
  kPlannerObjectInfo = 1403,
  kPlannerLogEntry = 1404,
  kPlannerPrintChart = 1406,
  kPlannerAtlas = 1408,
  kPlannerOverheadSky = 1409,
  kPlannerNakedEye = 1410,
  kPlannerSlewTo = 1413,
  kPlannerFirstChartType = 1600,  // "View Scope/Binocs": chart type n + 3
};

// Settings of user/dds.bin: the window's screen rectangle, and the printout's page setup.
constexpr int kPlannerPlacementKey = 42;
constexpr int kPlannerPrintKey = 63;

#pragma pack(push, 1)
struct PlannerPlacement {
  int32_t x, y;
  int32_t width;  // -1: none stored
  int32_t height;
  int32_t maximised;
};
struct PlannerPrintSettings {
  PageMargins margins;
  LOGFONTA font;
  int32_t landscape;
};
#pragma pack(pop)
static_assert(sizeof(PlannerPlacement) == 20, "placement blob");
static_assert(sizeof(PlannerPrintSettings) == 160 && offsetof(PlannerPrintSettings, font) == 96 &&
                  offsetof(PlannerPrintSettings, landscape) == 156,
              "print settings blob");

// One tree event: its item and a copy of its record, slots in time order.
struct PlannerEvent {
  HTREEITEM item;
  EventRecord record;
};

struct NightlyPlannerState {
  AstroTime night;  // month, day and year of the evening that begins the night
  SunMoonTimes times;
  HWND nightBar;
  HWND tree;
  HWND summary;
  HWND leftPanel;
  HWND rightPanel;
  int32_t treeEvents;
  EventSetHeader* set;  // not owned
  HFONT summaryFont;
  PlannerPlacement placement;
  PlannerEvent* events;  // room for the set's count + 1
  EventRecord currentEvent;
  int32_t currentSlot;  // -1: the whole event
  int32_t chartTypeCount;
};

// Registers "KVDailyEvents" (and the planner's panel classes).
ATOM RegisterNightlyEventsClass(HINSTANCE instance);
// The open planner's window and state; null while it is closed.
HWND NightlyPlannerWindow();
NightlyPlannerState* NightlyPlanner();

// --- Texts (nightly_planner_texts.cpp)

// The summary: Sun and twilight times, the Moon's rise and set when it does both, its phase from
// the elongation (radians), and the completely dark interval. CR LF line ends.
void FormatPlannerSummary(const SunMoonTimes* times, double moonElongation, char* out, size_t size);
// The NightBar label of a slot by event kind and slot code; "" when the slot gets no mark.
const char* PlannerSlotLabel(int32_t kind, int32_t code);
// The record with its used slots in time order (the eclipses, occultations, transits and
// Galilean events; other kinds keep theirs), as the planner shows it.
void SortPlannerSlots(EventRecord* record);
// Calls `line` for every printed line of the night's events (the slot lines of each visible event
// on the night, an empty line after each event). 0 when the set cannot be read.
using PlannerLineSink = void (*)(void* context, const char* line);
int ForEachPlannerLine(const EventSetHeader* set, const AstroTime* night, PlannerLineSink line, void* context);
// The copy's text: the heading line, an empty line, then the slot lines. 0 when the set cannot be
// read (nothing appended).
int FillPlannerCopy(const EventSetHeader* set, const AstroTime* night, TextBuffer* buffer);
// The printout on a prepared page: the centred two-line title in the bold font, then the lines.
void RenderPlannerPage(HDC dc, PageLayout* layout, const EventSetHeader* set, const AstroTime* night,
                       const LOGFONTA* font);

// --- The tree (nightly_planner_tree.cpp)

// Empties the tree and lists the set's visible events of the night in file order.
void FillPlannerTree(NightlyPlannerState* s);
// TVN_ITEMEXPANDING: the circumstances of an event item, inserted once.
void ExpandPlannerEvent(NightlyPlannerState* s, HTREEITEM item);
// TVN_SELCHANGED: the current event and slot, the object's curve and marks on the NightBar.
void SelectPlannerItem(NightlyPlannerState* s, HTREEITEM item);
// The event entry of an item (an event or one of its circumstances) and the slot (-1 for the
// event); null for none.
PlannerEvent* PlannerEventOf(NightlyPlannerState* s, HTREEITEM item, int32_t* slot);

// --- The pop-up menu and charts (nightly_planner_menu.cpp)

// NM_RCLICK on the tree: the menu of the selected item at the cursor.
void ShowPlannerMenu(NightlyPlannerState* s, HWND window);
// A command of the menu; 1 when handled.
int DoPlannerCommand(NightlyPlannerState* s, HWND window, int id);

// --- The panels (nightly_planner_panels.cpp)

// Creates the two panels when missing, puts the right one at the top right corner, shows both.
void PlacePlannerPanels(NightlyPlannerState* s, HWND window, int clientWidth);
// The state's date in the left panel.
void ShowPlannerDate(NightlyPlannerState* s);
// The night becomes month/day/year (out-of-range values carry over), shown and laid out.
void SetPlannerDate(NightlyPlannerState* s, int32_t month, int32_t day, int32_t year);
// The narrowest client width that holds both panels.
int PlannerPanelsWidth(const NightlyPlannerState* s);

// --- The window (nightly_planner_window.cpp)

// The night's local midnight (the morning's date), completed at the set's site.
void PlannerMidnight(const NightlyPlannerState* s, AstroTime* midnight);
// Lays the window out for its client width and the state's night.
void LayOutPlanner(NightlyPlannerState* s, HWND window);

// --- Printing and copying (nightly_planner_print.cpp)

// Key 63, or the defaults: 0.5 inch margins, "Ariel" 15, not landscape.
void LoadPlannerPrintSettings(PlannerPrintSettings* settings);
// The modal "DailyPrintDlg" over the planner; 1 after Print.
int RunPlannerPrintDialog(NightlyPlannerState* s, HWND owner);
// Prints the night's events on the chosen printer.
void PrintPlannerNight(NightlyPlannerState* s, HWND owner, PlannerPrintSettings* settings);
// Copies the night's events to the clipboard.
void CopyPlannerNight(NightlyPlannerState* s, HWND owner);
// The printer the planner prints on (set up on the first opening).
PrinterSetup* PlannerPrinter();
