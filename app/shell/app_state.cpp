/*
 * Holds the program-wide globals and AppState's lifetime: CreateAppState zeroes the record and
 * sets the few start-up values that are not zero, and FreeAppState releases what the record owns
 * before deleting it. The accessors dereference appState without a check, so it must be set before
 * any of them is called. The chart-track helpers manage the new[] array of instants a
 * ChartObjectTrack owns.
 */
#include "shell/app_state.h"

#include <cstring>
#include <new>

AppState* appState = nullptr;
HINSTANCE appInstance = nullptr;
HWND mainWindow = nullptr;
HWND splashWindow = nullptr;
char helpFilePath[128] = "";
HACCEL mainAccelerators = nullptr;
HACCEL logAccelerators = nullptr;
HMODULE richEditModule = nullptr;
int32_t skipLayoutSave = 0;
DisplayPreferences displayPreferences = DefaultDisplayPreferences();

DisplayPreferences DefaultDisplayPreferences() {
  DisplayPreferences p = {};
  p.hypertextColour = 0xFF0000;  // blue
  p.nightVisionBrightness = 0.75;
  return p;
}

AppState* CreateAppState() {
  // The empty braces value-initialise the record, which is what makes every member not set below
  // start at zero.
  AppState* s = new (std::nothrow) AppState{};  // every handle, pointer, count and flag 0
  if (!s) return nullptr;
  s->listStartHour = 12.0;
  s->listEndHour = 36.0;
  s->listMagnitudeLimit = 100.0;
  s->listMagnitudeSource = -1;
  s->currentEventSet.setType = 'c';  // not yet initialised
  s->currentEventIndex = -1;
  s->listSavedIndex = -1;
  InitObjectRecord(&s->telescopeTarget);
  InitObjectRecord(&s->currentObject);
  return s;
}

void FreeAppState(AppState* state) {
  if (!state) return;
  // The track's instants and the printer setup belong to the record, so they are released before
  // the record itself.
  EmptyChartTrack(&state->chartTrack);
  FreePrinterSetup(&state->printer);
  delete state;
}

ObserverSite* GetToolSite(int which) {
  switch (which) {
    case 0:
      // The Observing Lists and Ephemerides tabs, and any other, fall through to the lists site.
      switch (appState->currentTab) {
        case TabCurrentEvents: return &appState->currentEventSet.site;
        case TabSpecialEvents: return &appState->specialEventSet.site;
        case TabRealTime: return &appState->realTimeSite;
        default: return &appState->listsSite;
      }
    case 1: return &appState->listsSite;
    case 2: return &appState->currentEventSet.site;
    case 3: return &appState->realTimeSite;
    default: return nullptr;
  }
}

ObserverProfile* GetCurrentObserver() { return &appState->currentObserver; }
AstroTime* GetListsTime() { return &appState->listsTime; }
AltDesignationPrefs* GetAltDesignationSetup() { return &appState->altDesignationPrefs; }

// Copies the eight times in this fixed order and always reports 1.
int GetNightTimes(double out[8]) {
  const SunMoonTimes& t = appState->nightTimes;
  const double v[8] = {t.sunRise, t.sunTransit, t.sunSet, t.darkEnd, t.darkStart, t.moonRise, t.moonTransit, t.moonSet};
  std::memcpy(out, v, sizeof v);
  return 1;
}

int GetNightVision(double* brightness) {
  if (brightness) *brightness = displayPreferences.nightVisionBrightness;
  // The brightness comes from the display preferences, the on/off flag from AppState.
  return appState->nightVision;
}

HWND GetMainWindow() { return mainWindow; }

void EmptyChartTrack(ChartObjectTrack* track) {
  delete[] track->points;
  track->points = nullptr;
  track->count = 0;
}

// The old instants are always freed first; a capacity of 0 or less leaves the track empty and
// still reports 1.
int ResizeChartTrack(ChartObjectTrack* track, int32_t capacity) {
  EmptyChartTrack(track);
  if (capacity <= 0) return 1;
  track->points = new (std::nothrow) double[static_cast<size_t>(capacity)];
  // Nothrow new yields null when memory runs out, so the result is 0 and the track stays empty.
  return track->points != nullptr;
}
