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

struct AstroTime;
struct ChartTrack;
struct EventSetSite;
struct ObjectRecord;
struct ObserverProfile;
struct ObserverSite;

// The stand-ins' calls, in order (their names).
std::vector<std::string>& NeighbourCallLog();

// Message-loop hooks: non-zero when the message was handled.
int TranslateAtlasAccelerator(MSG* msg);
int TranslateSimulationAccelerator(MSG* msg);
int RouteEphemerisKeys(HACCEL accelerators, MSG* msg);
int IsObjectInfoDialogMessage(MSG* msg);
int TranslateLogMessage(HACCEL accelerators, MSG* msg);
int IsPrintChartDialogMessage(MSG* msg);

// Single-instance windows closed at shut-down.
void CloseAtlas();
void CloseSimulation();
void CloseImageViewer();
void CloseEventCalendar();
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
int OpenEventCalendar(EventSetSite* set, const AstroTime* time);
int OpenNightlyEventsPlanner(EventSetSite* set, const AstroTime* time);

// Chart windows. The chart site and time are the values the chart windows read.
ObserverSite* ChartSite();
AstroTime* ChartTime();
// The modal chart controls on the caller's records; chartType is a whole chart-type record.
// 1 after OK, 0 after Cancel.
int EditChartControls(HWND parent, HINSTANCE instance, ObserverSite* site, AstroTime* time, ObjectRecord* target,
                      void* chartType, int32_t* index);
int OpenAtlas(ObserverSite* site, AstroTime* time, ObjectRecord* target, ChartTrack* track, double trailSpan,
              int trailMode, const ObjectRecord* objects, int objectCount, int follow);
int OpenSimulation(ObserverSite* site, AstroTime* time, ObjectRecord* target, ObserverProfile* observer, int chartType,
                   ChartTrack* track, double trailSpan, int trailMode, const ObjectRecord* objects, int objectCount,
                   int follow);

// The windows that draw their own night colours.
void SetPushtoNightVision(HWND window, int on, double brightness);
int SetAtlasNightVision(int on);
int SetSimulationNightVision(int on);
void SetObjectInfoNightVision(int on, double brightness);
void SetEventCalendarNightVision(int on, double brightness);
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
