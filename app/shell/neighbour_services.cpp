#include "shell/neighbour_services.h"

#include "shell/app_state.h"
#include "shell/data_installation.h"
#include "ui/window_classes.h"

namespace {

void Note(const char* name) { NeighbourCallLog().emplace_back(name); }

// Close ends the stand-in, except while a data change runs; Escape and the close box do not.
INT_PTR CALLBACK ConfigStandInProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    CreateDialogParamA(appInstance, kDataInstallPageTemplate, dialog, DataInstallPageProc, 0);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK && !DataCopyRunning()) {
    EndDialog(dialog, 1);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

std::vector<std::string>& NeighbourCallLog() {
  static std::vector<std::string> log;
  return log;
}

int TranslateAtlasAccelerator(MSG*) { return 0; }
int TranslateSimulationAccelerator(MSG*) { return 0; }
int RouteEphemerisKeys(HACCEL, MSG*) { return 0; }
int IsObjectInfoDialogMessage(MSG*) { return 0; }
int TranslateRequestorAccelerator(HACCEL, MSG*) { return 0; }
int TranslateLogMessage(HACCEL, MSG*) { return 0; }
int IsDataManagerMessage(MSG*) { return 0; }
int IsDatabaseSearchMessage(MSG*) { return 0; }
int IsPrintChartDialogMessage(MSG*) { return 0; }

void CloseAtlas() { Note("CloseAtlas"); }
void CloseSimulation() { Note("CloseSimulation"); }
void CloseImageViewer() { Note("CloseImageViewer"); }
void CloseEventCalendar() { Note("CloseEventCalendar"); }
void CloseNightlyEventsPlanner() { Note("CloseNightlyEventsPlanner"); }
void CloseDataManager() { Note("CloseDataManager"); }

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
void DisconnectTelescope() { Note("DisconnectTelescope"); }
void StopScopeStatusTimer() { Note("StopScopeStatusTimer"); }
void StopListRefreshTimer() { Note("StopListRefreshTimer"); }

int BackupReminder() {
  Note("BackupReminder");
  return 0;
}

void SetNightVision(int) { Note("SetNightVision"); }

void ShowConfigureDialog(HWND owner) {
  Note("ShowConfigureDialog");
  DialogBoxParamA(appInstance, "ConfigStandIn", owner, ConfigStandInProc, 0);
  if (mainWindow) InvalidateRect(mainWindow, nullptr, TRUE);
}
