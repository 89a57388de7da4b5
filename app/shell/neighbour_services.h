// neighbour_services.h: what the main program's shell calls in the windows and tools built
// elsewhere (the atlas and simulation windows, telescope control, object information, images and
// the observing log, the Data Manager, the tool windows). Until each is built it is a stand-in
// here that does nothing beyond noting the call, so that the start-up, the message loop and the
// shut-down keep their order; a window's own code replaces its stand-in.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The Data Manager (its window, the backup reminder) is built: its calls are declared there.
#include "shell/data_manager.h"
// The Configure dialog is built: see there.
#include "shell/configure_dialog.h"
// The object requestor (PickObject, the Designation Search Tool) is built: see there.
#include "shell/object_requestor.h"
// The Events Calendar is built: see there.
#include "tools/event_calendar.h"

struct AstroTime;
struct ChartObjectTrack;
struct EventSetSite;
struct ObjectRecord;
struct ObserverProfile;
struct ObserverSite;

// The stand-ins' calls, in order (their names).
std::vector<std::string>& NeighbourCallLog();

// Message-loop hooks: non-zero when the message was handled.
int TranslateAtlasAccelerator(MSG* msg);
int TranslateSimulationAccelerator(MSG* msg);
// The Ephemerides tab (app/tools): Enter and Escape go to its focused control, not to the
// dialog manager, while the tab's dialog has the focus.
int RouteEphemerisKeys(HACCEL accelerators, MSG* msg);
int IsObjectInfoDialogMessage(MSG* msg);
int TranslateLogMessage(HACCEL accelerators, MSG* msg);
int IsPrintChartDialogMessage(MSG* msg);

// Single-instance windows closed at shut-down.
void CloseAtlas();
void CloseSimulation();
void CloseImageViewer();
void CloseNightlyEventsPlanner();

// Class registrars of the windows of other subsystems, called once at start-up.
void RegisterNeighbourClasses(HINSTANCE instance);

// Telescope control.
void InitScopeState();
int IsTelescopeConnected();
// 1 when the connected telescope is a push-to device (the user moves it by hand).
int IsPushToTelescope();
// Sends the connected telescope to the object.
void SlewTelescopeToObject(const ObjectRecord* object);
void DisconnectTelescope();
void StopScopeStatusTimer();
void StopListRefreshTimer();

// The tools that the tool-bar commands open; `listChanged` is called when a tool changed the
// observing lists.
using ListChangedCallback = void (*)();
void OpenLogBrowser(HWND parent, HINSTANCE instance, const void* criteria, ListChangedCallback listChanged);
// The observing-list tabs (app/tools). RefreshListIfShown: for tools that changed lists (list
// < 0: lists were added or removed): on the lists tabs the title combo is refilled and the shown
// list refreshed when it is `list`; 0 on other tabs or for another list. The callback form is
// RefreshListIfShown(-1). RedrawObservingList empties the rows and, with auto refresh, refreshes.
int RefreshListIfShown(int list);
void RefreshListIfShown();
void RedrawObservingList();
// The Current Events set: (re)initialises the set held in AppState for its site.
void InitCurrentEventSet();
int OpenNightlyEventsPlanner(EventSetSite* set, const AstroTime* time);

// Chart windows. The chart site and time are the values the chart windows read.
ObserverSite* ChartSite();
AstroTime* ChartTime();
// The modal chart controls on the caller's records; chartType is a whole chart-type record.
// 1 after OK, 0 after Cancel.
int EditChartControls(HWND parent, HINSTANCE instance, ObserverSite* site, AstroTime* time, ObjectRecord* target,
                      void* chartType, int32_t* index);
int OpenAtlas(ObserverSite* site, AstroTime* time, ObjectRecord* target, ChartObjectTrack* track, double trailSpan,
              int trailMode, const ObjectRecord* objects, int objectCount, int follow);
int OpenSimulation(ObserverSite* site, AstroTime* time, ObjectRecord* target, ObserverProfile* observer, int chartType,
                   ChartObjectTrack* track, double trailSpan, int trailMode, const ObjectRecord* objects,
                   int objectCount, int follow);
// Re-target the open window (site and time may be null: kept); nothing when it is closed.
void SetAtlasTarget(const ObjectRecord* target, const ObserverSite* site, const AstroTime* time);
void SetSimulationTarget(const ObjectRecord* target, const ObserverSite* site, const AstroTime* time);
int IsAtlasOpen();
int IsSimulationOpen();

// The single modeless Print Chart dialog, opened with its first chart (chartType: a whole
// chart-type record; livePanels/liveLayout: the caller's panels and per-panel page switches, or
// null for the chart type's own; eyepieceIndex -1: the composer chooses); refused (0) while it
// is open. AddChartPrintEntry queues one more chart while the dialog collects its list.
int OpenPrintChartDialog(HWND parent, HINSTANCE instance, const ObserverSite* site, const AstroTime* time,
                         const ObjectRecord* target, const ObserverProfile* observer, const ChartObjectTrack* track,
                         const void* chartType, int32_t eyepieceIndex, const void* livePanels, const void* liveLayout,
                         double eyepieceRotation, const void* fovCircles, const ObjectRecord* markObjects,
                         int32_t markCount);
void AddChartPrintEntry(const ObserverSite* site, const AstroTime* time, const ObjectRecord* target);

// What the chart-window stand-ins were asked, one entry per call, for the tests that drive the
// tools' chart commands: "OpenAtlas", "OpenSimulation", "SetAtlasTarget", "SetSimulationTarget",
// "OpenPrintChartDialog" or "AddChartPrintEntry", with copies of what each was handed.
struct ChartWindowCall {
  std::string name;
  std::vector<uint8_t> site;    // ObserverSite bytes (empty when none was passed)
  std::vector<uint8_t> time;    // AstroTime bytes
  std::vector<uint8_t> target;  // ObjectRecord bytes
  int32_t trackSource = 0, trackId = 0;
  uint8_t trackMode = 0, trackFlag = 0;
  std::vector<double> trackInstants;
  double trailSpan = 0;
  int trailMode = 0;
  int chartTypeIndex = -1;           // OpenSimulation's index; -1 elsewhere
  std::vector<uint8_t> chartType;    // OpenPrintChartDialog's chart-type record
  std::vector<uint8_t> markObjects;  // the object list, ObjectRecord after ObjectRecord
  int32_t markCount = 0;
  int follow = 0;
};
std::vector<ChartWindowCall>& ChartWindowCalls();
// Closes the stand-in windows and forgets the calls (the tests' fresh start).
void ResetChartWindowStandIns();

// The windows that draw their own night colours.
void SetPushtoNightVision(HWND window, int on, double brightness);
int SetAtlasNightVision(int on);
int SetSimulationNightVision(int on);
void SetObjectInfoNightVision(int on, double brightness);
void SetNightlyEventsNightVision(int on, double brightness);

// The plottable images (user/images/implot.bin) and the windows that draw them: the import and
// edit dialogs (1 on OK), the image viewer, the "Get Image" dialog (object may be null; `done`
// runs once an image was fetched) and the charts told that the plotted images changed.
int ImportPlottableImage(HWND owner);
int EditPlottableImage(HWND owner, int32_t plate);
void ShowImage(HWND owner, const char* fileName);
void OpenGetImageDialog(HWND owner, const ObjectRecord* object, void (*done)(void* context), void* context);
void RefreshAtlasImages();
void RefreshSimulationImages();

// The object information window for the object at the site and time.
void OpenObjectInfo(HWND owner, const ObjectRecord* object, const ObserverSite* site, const AstroTime* time);
// The log-entry editor on a new entry for the object seen from the site at the time.
void CreateLogEntry(HWND owner, const ObjectRecord* object, const ObserverSite* site, const AstroTime* time);
// Object information: the 1-based class-symbol number of a single-class ObjectTypeMask (0 when
// the mask is not one), and the site's time-zone label (1 when there is one).
int TypeMaskSymbolIndex(uint32_t typeMask);
int FormatTimeZoneName(const ObserverSite* site, const AstroTime* time, char* out);

// --- The observing-list rows' telescope, log and Sky Commander services (stand-ins until the
// telescope driver and the observing log are built): a slew in progress and its abort (the
// "abortslew" sound and the slew-aborted flag with it), the sync on the telescope's target, the
// log window of an entry, the log defaults of several entries, the driver kind (1 the Sky
// Commander) and the load of one of its user objects (RA and Dec of date, radians; 1 when the
// device acknowledged).
int IsTelescopeSlewing();
void AbortTelescopeSlew();
void SyncTelescopeOnTarget();
void OpenLogWindow(HWND owner, const ObjectRecord* object, int32_t entryId, ListChangedCallback listChanged);
void OpenLogDefaults(HWND owner, const ObjectRecord* object, const ObserverSite* site, const AstroTime* time);
int ScopeDriverKind();
int SetUser(int number, double ra, double dec);

// The one telescope stand-in behind IsTelescopeConnected, IsPushToTelescope, ScopeDriverKind and
// SetUser, for the tests of the telescope commands: what a test sets (the connection, a push-to
// device, the driver kind, the 0-based SetUser call from which loads fail, -1 never) and the user
// objects loaded since. None connected until set.
struct TelescopeStandIn {
  int connected = 0;
  int pushTo = 0;
  int driverKind = 0;
  int failFromCall = -1;
  struct UserObject {
    int number;
    double ra, dec;
  };
  std::vector<UserObject> userObjects;
};
void SetTelescopeStandIn(const TelescopeStandIn& standIn);
const TelescopeStandIn& TelescopeStandInState();
void ResetTelescopeStandIn();
