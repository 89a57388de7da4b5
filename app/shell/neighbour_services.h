// neighbour_services.h: what the main program's shell calls in the windows and tools built
// elsewhere (the atlas and simulation windows, telescope control, object information, images and
// the observing log, the Data Manager, the tool windows). Until each is built it is a stand-in
// here that does nothing beyond noting the call, so that the start-up, the message loop and the
// shut-down keep their order; a window's own code replaces its stand-in.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The stand-ins' calls, in order (their names).
std::vector<std::string>& NeighbourCallLog();

// Message-loop hooks: non-zero when the message was handled.
int TranslateAtlasAccelerator(MSG* msg);
int TranslateSimulationAccelerator(MSG* msg);
int RouteEphemerisKeys(HACCEL accelerators, MSG* msg);
int IsObjectInfoDialogMessage(MSG* msg);
int TranslateRequestorAccelerator(HACCEL accelerators, MSG* msg);
int TranslateLogMessage(HACCEL accelerators, MSG* msg);
int IsDataManagerMessage(MSG* msg);
int IsDatabaseSearchMessage(MSG* msg);
int IsPrintChartDialogMessage(MSG* msg);

// Single-instance windows closed at shut-down.
void CloseAtlas();
void CloseSimulation();
void CloseImageViewer();
void CloseEventCalendar();
void CloseNightlyEventsPlanner();
void CloseDataManager();

// Class registrars of the windows of other subsystems, called once at start-up.
void RegisterNeighbourClasses(HINSTANCE instance);

// Telescope control.
void InitScopeState();
int IsTelescopeConnected();
void DisconnectTelescope();
void StopScopeStatusTimer();
void StopListRefreshTimer();

// The Data Manager's backup reminder on closing: non-zero when it opened the Data Manager for a
// backup (the main window then stays open).
int BackupReminder();
// Night vision: -1 restores the user's system colours.
void SetNightVision(int mode);

// The Configure dialog (tool-bar command 910; reached from the main window's system menu until
// the tool bar is built). Its stand-in hosts only the Data Installation page.
constexpr UINT kConfigureCommand = 910;
void ShowConfigureDialog(HWND owner);
