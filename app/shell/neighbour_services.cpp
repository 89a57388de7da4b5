/*
 * Records calls from the main shell into the other windows and tools and returns fixed answers, so
 * start-up, the message loop and shut-down can run in order. Each call appends its name to
 * NeighbourCallLog through Note. The chart-window calls also append a ChartWindowCall to
 * ChartWindowCalls, holding byte copies of the site, time, target, track and object list they were
 * handed. The atlas, simulation and print-dialog open flags decide whether the target and
 * print-entry calls are recorded at all. The telescope calls read and update telescopeStandIn,
 * which tests set through SetTelescopeStandIn and clear through ResetTelescopeStandIn.
 */
#include "shell/neighbour_services.h"

#include "shell/app_state.h"
#include "store/chart_types.h"
#include "tools/nightly_planner.h"
#include "ui/window_classes.h"

namespace {

void Note(const char* name) { NeighbourCallLog().emplace_back(name); }

// The stand-in chart windows' open state and the print dialog's queue.
struct ChartStandIns {
  // Set by OpenAtlas and cleared by CloseAtlas or ResetChartWindowStandIns; SetAtlasTarget records
  // nothing while it is 0.
  int atlasOpen = 0;
  int simulationOpen = 0;
  // Only ResetChartWindowStandIns clears this, so after one OpenPrintChartDialog every later open
  // is refused until a reset.
  int printDialogOpen = 0;
};
ChartStandIns chartStandIns;

// Starts disconnected, not push-to, driver kind 0, failing never (failFromCall -1), with no user
// objects.
TelescopeStandIn telescopeStandIn;

}  // namespace

// A function-local static, built on first use, so Note can append from any call, whichever is made
// first.
std::vector<std::string>& NeighbourCallLog() {
  static std::vector<std::string> log;
  return log;
}

// These five hooks return 0, so the message loop treats every message as unhandled by them and
// goes on to its other handlers.
int TranslateAtlasAccelerator(MSG*) { return 0; }
int TranslateSimulationAccelerator(MSG*) { return 0; }
int IsObjectInfoDialogMessage(MSG*) { return 0; }
int TranslateLogMessage(HACCEL, MSG*) { return 0; }
int IsPrintChartDialogMessage(MSG*) { return 0; }

void CloseAtlas() {
  Note("CloseAtlas");
  chartStandIns.atlasOpen = 0;
}
void CloseSimulation() {
  Note("CloseSimulation");
  chartStandIns.simulationOpen = 0;
}
void CloseImageViewer() { Note("CloseImageViewer"); }

void RegisterNeighbourClasses(HINSTANCE instance) {
  // Registered in the start-up's order, between the program's own controls; each window's code
  // replaces its plain class here when it is built.
  static const char* const kClasses[] = {"KVAtlas",       "AtlasView",      "SimView", "KVSimulation", "KVImageFrame",
                                         "KVImageCanvas", "KVPrintPreview", "Pushto",  "PushtoFS"};
  // Each of the nine names gets the same styles, arrow cursor and window background colour; the
  // nightly events class is registered after them.
  for (const char* name : kClasses)
    RegisterControlClass(instance, {name, CS_HREDRAW | CS_VREDRAW, 0, nullptr, IDC_ARROW, COLOR_WINDOW}, nullptr);
  RegisterNightlyEventsClass(instance);
  Note("RegisterNeighbourClasses");
}

void InitScopeState() { Note("InitScopeState"); }
// These read whatever the last SetTelescopeStandIn stored; both are 0 until then or after
// ResetTelescopeStandIn.
int IsTelescopeConnected() { return telescopeStandIn.connected; }
int IsPushToTelescope() { return telescopeStandIn.pushTo; }
void SetTelescopeStandIn(const TelescopeStandIn& standIn) { telescopeStandIn = standIn; }
const TelescopeStandIn& TelescopeStandInState() { return telescopeStandIn; }
void ResetTelescopeStandIn() { telescopeStandIn = {}; }
void SlewTelescopeToObject(const ObjectRecord*) { Note("SlewTelescopeToObject"); }
void DisconnectTelescope() { Note("DisconnectTelescope"); }
void StopScopeStatusTimer() { Note("StopScopeStatusTimer"); }
void StopListRefreshTimer() { Note("StopListRefreshTimer"); }

void OpenLogBrowser(HWND, HINSTANCE, const void*, ListChangedCallback) { Note("OpenLogBrowser"); }

// One record for the program's life; every call returns the same address, so writes made through
// it are seen by every later caller.
ObserverSite* ChartSite() {
  static ObserverSite site;
  return &site;
}
AstroTime* ChartTime() {
  static AstroTime time;
  return &time;
}
// Returns 0 without touching the records, which the header's contract reads as Cancel.
int EditChartControls(HWND, HINSTANCE, ObserverSite*, AstroTime*, ObjectRecord*, void*, int32_t*) {
  Note("EditChartControls");
  return 0;
}
namespace {

// Raw copy of sizeof(T) bytes of the pointed-to record; a null pointer gives an empty vector,
// which is how a ChartWindowCall shows that nothing was passed.
template <typename T>
std::vector<uint8_t> BytesOf(const T* value) {
  if (!value) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(value);
  return std::vector<uint8_t>(p, p + sizeof(T));
}

// The returned reference points into ChartWindowCalls, so it stays valid only until the next
// recorded call grows that vector; callers fill in their extra fields at once.
ChartWindowCall& NoteChartCall(const char* name, const ObserverSite* site, const AstroTime* time,
                               const ObjectRecord* target, const ChartObjectTrack* track) {
  Note(name);
  ChartWindowCall call;
  call.name = name;
  call.site = BytesOf(site);
  call.time = BytesOf(time);
  call.target = BytesOf(target);
  if (track) {
    call.trackSource = track->source;
    call.trackId = track->id;
    call.trackMode = track->mode;
    call.trackFlag = track->flag;
    // The track's instants are copied only when points is non-null and count is positive;
    // otherwise trackInstants stays empty while the other track fields are still kept.
    if (track->points && track->count > 0) call.trackInstants.assign(track->points, track->points + track->count);
  }
  ChartWindowCalls().push_back(std::move(call));
  return ChartWindowCalls().back();
}

// markCount keeps the count as passed, even a negative one, while markObjects holds raw
// ObjectRecord bytes only for a non-null list with a positive count.
void NoteObjectList(ChartWindowCall& call, const ObjectRecord* objects, int count) {
  call.markCount = count;
  if (objects && count > 0)
    call.markObjects.assign(reinterpret_cast<const uint8_t*>(objects),
                            reinterpret_cast<const uint8_t*>(objects + count));
}

}  // namespace

std::vector<ChartWindowCall>& ChartWindowCalls() {
  static std::vector<ChartWindowCall> calls;
  return calls;
}

// Clears the three open flags and the chart call list; NeighbourCallLog and telescopeStandIn are
// left as they are.
void ResetChartWindowStandIns() {
  chartStandIns = {};
  ChartWindowCalls().clear();
}

int OpenAtlas(ObserverSite* site, AstroTime* time, ObjectRecord* target, ChartObjectTrack* track, double trailSpan,
              int trailMode, const ObjectRecord* objects, int objectCount, int follow) {
  ChartWindowCall& call = NoteChartCall("OpenAtlas", site, time, target, track);
  call.trailSpan = trailSpan;
  call.trailMode = trailMode;
  call.follow = follow;
  NoteObjectList(call, objects, objectCount);
  chartStandIns.atlasOpen = 1;
  return 1;
}
int OpenSimulation(ObserverSite* site, AstroTime* time, ObjectRecord* target, ObserverProfile*, int chartType,
                   ChartObjectTrack* track, double trailSpan, int trailMode, const ObjectRecord* objects,
                   int objectCount, int follow) {
  ChartWindowCall& call = NoteChartCall("OpenSimulation", site, time, target, track);
  call.chartTypeIndex = chartType;
  call.trailSpan = trailSpan;
  call.trailMode = trailMode;
  call.follow = follow;
  NoteObjectList(call, objects, objectCount);
  chartStandIns.simulationOpen = 1;
  return 1;
}
void SetAtlasTarget(const ObjectRecord* target, const ObserverSite* site, const AstroTime* time) {
  // The call is recorded only while the atlas is open; before OpenAtlas or after CloseAtlas it
  // leaves no ChartWindowCall, though OpenAtlas itself is always recorded.
  if (chartStandIns.atlasOpen) NoteChartCall("SetAtlasTarget", site, time, target, nullptr);
}
void SetSimulationTarget(const ObjectRecord* target, const ObserverSite* site, const AstroTime* time) {
  if (chartStandIns.simulationOpen) NoteChartCall("SetSimulationTarget", site, time, target, nullptr);
}
int IsAtlasOpen() { return chartStandIns.atlasOpen; }
int IsSimulationOpen() { return chartStandIns.simulationOpen; }

int OpenPrintChartDialog(HWND, HINSTANCE, const ObserverSite* site, const AstroTime* time, const ObjectRecord* target,
                         const ObserverProfile*, const ChartObjectTrack* track, const void* chartType, int32_t,
                         const void*, const void*, double, const void*, const ObjectRecord* markObjects,
                         int32_t markCount) {
  // Refused before anything is recorded, so a second open leaves no ChartWindowCall and no log
  // entry.
  if (chartStandIns.printDialogOpen) return 0;
  ChartWindowCall& call = NoteChartCall("OpenPrintChartDialog", site, time, target, track);
  if (chartType) {
    const auto* p = static_cast<const uint8_t*>(chartType);
    // chartType is read as a whole record of kChartTypeRecordSize bytes; a null pointer leaves the
    // chartType vector empty.
    call.chartType.assign(p, p + kChartTypeRecordSize);
  }
  NoteObjectList(call, markObjects, markCount);
  chartStandIns.printDialogOpen = 1;
  return 1;
}
void AddChartPrintEntry(const ObserverSite* site, const AstroTime* time, const ObjectRecord* target) {
  // Recorded only after OpenPrintChartDialog has succeeded, since that is what sets
  // printDialogOpen.
  if (chartStandIns.printDialogOpen) NoteChartCall("AddChartPrintEntry", site, time, target, nullptr);
}

void SetPushtoNightVision(HWND, int, double) { Note("SetPushtoNightVision"); }
int SetAtlasNightVision(int) {
  Note("SetAtlasNightVision");
  return 0;
}
int SetSimulationNightVision(int) {
  Note("SetSimulationNightVision");
  return 0;
}
void SetObjectInfoNightVision(int, double) { Note("SetObjectInfoNightVision"); }

int ImportPlottableImage(HWND) {
  Note("ImportPlottableImage");
  return 0;
}
int EditPlottableImage(HWND, int32_t) {
  Note("EditPlottableImage");
  return 0;
}
void ShowImage(HWND, const char*) { Note("ShowImage"); }
void OpenGetImageDialog(HWND, const ObjectRecord*, void (*)(void*), void*) { Note("OpenGetImageDialog"); }
void RefreshAtlasImages() { Note("RefreshAtlasImages"); }
void RefreshSimulationImages() { Note("RefreshSimulationImages"); }
void OpenObjectInfo(HWND, const ObjectRecord*, const ObserverSite*, const AstroTime*) { Note("OpenObjectInfo"); }
void CreateLogEntry(HWND, const ObjectRecord*, const ObserverSite*, const AstroTime*) { Note("CreateLogEntry"); }

int TypeMaskSymbolIndex(uint32_t typeMask) {
  static const uint32_t kSymbolMasks[21] = {0x1,   0xE,   0x2,     0x4,    0x8,    0x10,    0x20,
                                            0x40,  0x80,  0xA0,    0xC0,   0x100,  0x10000, 0x200,
                                            0x400, 0x800, 0x20000, 0x1000, 0x2000, 0x4000,  0x40000};
  // Returns the 1-based position of the first entry equal to the whole mask, so a match with the
  // first entry gives 1; a mask with no equal entry, including one combining several bits, gives
  // 0.
  for (int i = 0; i < 21; i++)
    if (kSymbolMasks[i] == typeMask) return i + 1;
  return 0;
}

// Always reports no label: the output, when given, becomes an empty string and the result is 0.
int FormatTimeZoneName(const ObserverSite*, const AstroTime*, char* out) {
  if (out) *out = '\0';
  return 0;
}

int IsTelescopeSlewing() { return 0; }
void AbortTelescopeSlew() { Note("AbortTelescopeSlew"); }
void SyncTelescopeOnTarget() { Note("SyncTelescopeOnTarget"); }
void OpenLogWindow(HWND, const ObjectRecord*, int32_t, ListChangedCallback) { Note("OpenLogWindow"); }
void OpenLogDefaults(HWND, const ObjectRecord*, const ObserverSite*, const AstroTime*) { Note("OpenLogDefaults"); }
int ScopeDriverKind() { return telescopeStandIn.driverKind; }
// A load fails, unrecorded, once failFromCall or more objects are held. With failFromCall 2, the
// first two calls succeed and the third fails; because a failure adds nothing, every later call
// fails too. With 0 every call fails, and with -1 none do.
int SetUser(int number, double ra, double dec) {
  Note("SetUser");
  TelescopeStandIn& s = telescopeStandIn;
  if (s.failFromCall >= 0 && static_cast<int>(s.userObjects.size()) >= s.failFromCall) return 0;
  s.userObjects.push_back({number, ra, dec});
  return 1;
}
