// app_state.h: AppState, the one record that the main program's tabs, tools and windows share,
// the program-wide globals beside it and the accessors through which other code reaches them.
//
// One job at a time: the tab workers (list refresh, events searches, ephemeris, Real Time jobs)
// share `busy` and `abortRequested`. The UI thread claims `busy` with an atomic exchange before a
// worker starts (job_protocol.h), so a second start while a job runs is ignored; the worker polls
// `abortRequested`, which only the Abort button sets. While `busy` is set the tab cannot change,
// the main window cannot close and night vision cannot switch.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/optics.h"
#include "astro/time_scales.h"
#include "catalog/object_names.h"
#include "catalog/object_record.h"
#include "catalog/sun_moon_times.h"
#include "engine/event_sets.h"
#include "engine/visibility_criteria.h"
#include "shell/printing.h"
#include "store/ephemeris_table.h"

enum ToolTab : int32_t {
  TabObservingLists = 0,
  TabCurrentEvents = 1,
  TabSpecialEvents = 2,
  TabEphemerides = 3,
  TabRealTime = 4,
  kToolTabCount = 5,
};

// An events tab's set in memory: the header of the site's event file with every search setting
// (set type 'c' until the Current Events set is initialised).
struct EventSetSite : EventSetHeader {};

// Object path handed to the atlas and simulation windows: the tracked body (its ObjectSource and
// id) and the instants (Julian days, new[]-allocated, owned here) at which the charts mark it.
struct ChartObjectTrack {
  int32_t source;
  int32_t id;
  int32_t count;
  double* points;
  uint8_t mode;
  uint8_t flag;
};

// Frees the track's instants; count 0. The chart openers call it before each chart.
void EmptyChartTrack(ChartObjectTrack* track);
// Replaces the instants with room for `capacity` (count 0); 0 when memory ran out (track empty).
int ResizeChartTrack(ChartObjectTrack* track, int32_t capacity);

struct AppState {
  int32_t currentTab;
  HWND tabDialog;
  HWND nightBar;
  HWND statusProgress;
  HWND welcomeDialog;
  HWND screenBlank;
  HWND pushtoWindow;
  WNDPROC listBoxProc;
  WNDPROC ephemerisListProc;
  WNDPROC eventListProc;
  HBITMAP classIcons[21];
  int32_t listItemHeight;
  int32_t listsDisplayMode;
  int32_t listSortDescending;  // sort direction of the Observing Lists tab
  int32_t realTimeDisplayMode;
  int16_t* rowEntries;
  int32_t currentList;
  int32_t listCount;
  int32_t listRowCount;
  int16_t listEntryCount;
  FILE* openListFile;
  int32_t listLockCount;
  std::atomic<int32_t> abortRequested;
  std::atomic<int32_t> busy;
  int32_t listClassFilter;
  SunMoonTimes nightTimes;
  AltDesignationPrefs altDesignationPrefs;
  int32_t altDesignationSource;
  int32_t listViewFlag;
  double nightBarClickHour;
  RECT mainWindowRect;
  RECT mainClientRect;
  int32_t tabStripBottom;
  int32_t listLayoutRight, listLayoutBottom;
  ObjectRecord currentObject;
  ObjectRecord* selectedObjects;
  VisibilityCriteria listFilter;
  double listMagnitudeLimit;
  int32_t listMagnitudeSource;
  int32_t listPaintExtent;
  int32_t listRefreshState;
  int32_t listAutoRefresh;
  int32_t listRefreshNotify;
  int32_t refractionCorrection;
  int32_t telescopeSounds;
  int32_t listTabCheck;
  ObjectRecord telescopeTarget;
  ObjectRecord realTimeObject;
  EphemerisRequest ephemerisRequest;  // the Ephemerides tab's request (settings key 57)
  AstroTime ephemerisTime;
  int16_t ephemerisColumnWidths[3][8];
  AstroTime eventChartTime;
  int32_t specialEventsPage;
  HWND eventOptionPage;
  EventSetSite currentEventSet;
  EventSetSite specialEventSet;
  int32_t currentEventIndex;
  EventRecord currentEvent;  // the selected event of an events tab
  int16_t eventColumnWidths[7][8];
  int32_t eventColumnGroup;
  int32_t* eventRows;
  int32_t eventRowCount;
  int32_t eventsVisibleOnly;
  AstroTime eventsTonight;
  int32_t eventPanelGap, eventPanelMargin;
  ObserverProfile currentObserver;
  ObserverSite listsSite;
  ObserverSite realTimeSite;
  int32_t listsSiteDstMode;
  AstroTime listsTime;
  int32_t listStoredValue;
  int32_t observerIndex;
  double listEndHour;
  double listStartHour;
  uint8_t listColumnSwitches[30];
  int16_t listColumnWidths[35];
  int16_t listColumnIds[35];
  int32_t listColumnCount;
  int32_t listMarkerState;
  ChartObjectTrack chartTrack;
  PrinterSetup printer;
  int32_t nightVision;
  int32_t listSavedIndex;
  HBRUSH redBrush;
};

// Settings key 65.
#pragma pack(push, 1)
struct DisplayPreferences {
  uint8_t azimuthFromNorth;  // 0 azimuths westward from south, 1 eastward from north
  uint8_t todayOnListsTab;   // 1: the Observing Lists tab takes today's date
  uint8_t clock12Hour;       // 1: AM/PM times
  uint8_t underlineHypertext;
  uint32_t hypertextColour;  // COLORREF
  double nightVisionBrightness;
};
#pragma pack(pop)
static_assert(sizeof(DisplayPreferences) == 16, "key 65 holds 16 bytes");
static_assert(offsetof(DisplayPreferences, nightVisionBrightness) == 8, "brightness at byte 8");

DisplayPreferences DefaultDisplayPreferences();

// Program-wide globals (one instance each).
extern AppState* appState;
extern HINSTANCE appInstance;
extern HWND mainWindow;
extern HWND splashWindow;
extern char helpFilePath[128];
extern HACCEL mainAccelerators;
extern HACCEL logAccelerators;
extern HMODULE richEditModule;
extern int32_t skipLayoutSave;
extern DisplayPreferences displayPreferences;

// Allocates AppState with its start-up values; null when out of memory.
AppState* CreateAppState();
void FreeAppState(AppState* state);

// which: 0 the current tab's site, 1 the lists site, 2 the Current Events site, 3 the Real Time
// site; null for any other value.
ObserverSite* GetToolSite(int which);
ObserverProfile* GetCurrentObserver();
AstroTime* GetListsTime();
AltDesignationPrefs* GetAltDesignationSetup();
int GetNightTimes(double out[8]);
int GetNightVision(double* brightness);
HWND GetMainWindow();
