#include "shell/neighbour_services.h"

#include "shell/app_state.h"
#include "ui/window_classes.h"

namespace {

void Note(const char* name) { NeighbourCallLog().emplace_back(name); }

}  // namespace

std::vector<std::string>& NeighbourCallLog() {
  static std::vector<std::string> log;
  return log;
}

int TranslateAtlasAccelerator(MSG*) { return 0; }
int TranslateSimulationAccelerator(MSG*) { return 0; }
int RouteEphemerisKeys(HACCEL, MSG*) { return 0; }
int IsObjectInfoDialogMessage(MSG*) { return 0; }
int TranslateLogMessage(HACCEL, MSG*) { return 0; }
int IsPrintChartDialogMessage(MSG*) { return 0; }

void CloseAtlas() { Note("CloseAtlas"); }
void CloseSimulation() { Note("CloseSimulation"); }
void CloseImageViewer() { Note("CloseImageViewer"); }
void CloseEventCalendar() { Note("CloseEventCalendar"); }
void CloseNightlyEventsPlanner() { Note("CloseNightlyEventsPlanner"); }

void RegisterNeighbourClasses(HINSTANCE instance) {
  // Registered in the start-up's order, between the program's own controls; each window's code
  // replaces its plain class here when it is built.
  static const char* const kClasses[] = {"KVAtlas",         "AtlasView",     "SimView",      "KVSimulation",
                                         "KVEventCalendar", "KVDailyEvents", "KVImageFrame", "KVImageCanvas",
                                         "KVPrintPreview",  "Pushto",        "PushtoFS"};
  for (const char* name : kClasses)
    RegisterControlClass(instance, {name, CS_HREDRAW | CS_VREDRAW, 0, nullptr, IDC_ARROW, COLOR_WINDOW}, nullptr);
  Note("RegisterNeighbourClasses");
}

void InitScopeState() { Note("InitScopeState"); }
int IsTelescopeConnected() { return 0; }
int IsPushToTelescope() { return 0; }
void SlewTelescopeToObject(const ObjectRecord*) { Note("SlewTelescopeToObject"); }
void DisconnectTelescope() { Note("DisconnectTelescope"); }
void StopScopeStatusTimer() { Note("StopScopeStatusTimer"); }
void StopListRefreshTimer() { Note("StopListRefreshTimer"); }

void OpenLogBrowser(HWND, HINSTANCE, const void*, ListChangedCallback) { Note("OpenLogBrowser"); }
int OpenEventCalendar(EventSetSite*, const AstroTime*) {
  Note("OpenEventCalendar");
  return 1;
}
int OpenNightlyEventsPlanner(EventSetSite*, const AstroTime*) {
  Note("OpenNightlyEventsPlanner");
  return 1;
}

ObserverSite* ChartSite() {
  static ObserverSite site;
  return &site;
}
AstroTime* ChartTime() {
  static AstroTime time;
  return &time;
}
int EditChartControls(HWND, HINSTANCE, ObserverSite*, AstroTime*, ObjectRecord*, void*, int32_t*) {
  Note("EditChartControls");
  return 0;
}
int OpenAtlas(ObserverSite*, AstroTime*, ObjectRecord*, ChartTrack*, double, int, const ObjectRecord*, int, int) {
  Note("OpenAtlas");
  return 1;
}
int OpenSimulation(ObserverSite*, AstroTime*, ObjectRecord*, ObserverProfile*, int, ChartTrack*, double, int,
                   const ObjectRecord*, int, int) {
  Note("OpenSimulation");
  return 1;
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
void SetEventCalendarNightVision(int, double) { Note("SetEventCalendarNightVision"); }
void SetNightlyEventsNightVision(int, double) { Note("SetNightlyEventsNightVision"); }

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
  for (int i = 0; i < 21; i++)
    if (kSymbolMasks[i] == typeMask) return i + 1;
  return 0;
}

int FormatTimeZoneName(const ObserverSite*, const AstroTime*, char* out) {
  if (out) *out = '\0';
  return 0;
}
