// lists_tab_bars.cpp: the NightBar under the page of the Observing Lists and Real Time tabs, and
// the YearBar of the object the NightBar follows, on the page that holds those tabs until their
// own dialogs are built. The page has no list yet: the object both bars follow is the sky
// position overhead at the night's midnight.
#include "shell/lists_tab_bars.h"

#include <cmath>
#include <cstring>

#include "catalog/object_loader.h"
#include "catalog/chart_projection.h"
#include "shell/app_state.h"
#include "ui/night_bar.h"
#include "ui/window_messages.h"
#include "ui/year_bar.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kGap = 4;
constexpr int kNightBarHeight = 96;
constexpr int kYearBarHeight = 130;

HWND g_yearBar = nullptr;
ObjectRecord g_barObject;  // what both bars show; read by the YearBar at every recomputation
ObserverSite g_barSite;    // the tab's site, read by the YearBar at every recomputation

// The tab's site with its derived terms: a site still at its cleared value (no site store read
// yet) has none, and its altitudes would be meaningless.
const ObserverSite* CompleteSite(const ObserverSite* site) {
  g_barSite = *site;
  if (site->sinLatitude == 0 && site->cosLatitude == 0) {
    InitObserverSite(&g_barSite, site->longitude, site->latitude, site->elevation, site->limitingMagnitude,
                     site->zoneOffset, site->name);
    g_barSite.dst = site->dst;
  }
  return &g_barSite;
}

void MakeOverheadObject(const ObserverSite* site, const AstroTime* night) {
  std::memset(&g_barObject, 0, sizeof g_barObject);
  InitObjectRecord(&g_barObject);
  double ra = std::fmod(night->lmst, 2 * kPi);
  if (ra < 0) ra += 2 * kPi;
  MakeSkyPositionObject(&g_barObject, ra, site->latitude, 0.0, 0.0);
  ObjectRecord loaded = g_barObject;
  if (LoadObjectById(&loaded, 0.0, site, night)) g_barObject = loaded;
}

}  // namespace

void CreateListsTabBars(HWND page, int realTime) {
  RECT r;
  GetClientRect(page, &r);
  const int width = r.right - 2 * kGap;
  double brightness = 1.0;
  const int nightVision = GetNightVision(&brightness);
  const int32_t style = realTime ? kNightBarFixedMarkers | kNightBarNowMarker : 0;
  const int top = r.bottom - kNightBarHeight - kGap;
  HWND bar = CreateNightBar(GetModuleHandleA(nullptr), page, kGap, top > 0 ? top : 0, width, kNightBarHeight,
                            nightVision, style);
  appState->nightBar = bar;
  if (!bar) return;
  const ObserverSite* site = CompleteSite(realTime ? &appState->realTimeSite : &appState->listsSite);
  ComputeSunMoonTimes(site, &appState->listsTime, &appState->nightTimes);
  SetNightBarNightTimes(bar, &appState->nightTimes);
  SetNightBarNight(bar, site, &appState->listsTime);
  SetNightBarNightVision(bar, nightVision, brightness);
  MakeOverheadObject(site, &appState->listsTime);
  AddNightBarCurve(bar, site, &appState->listsTime, &g_barObject, kNightBarObjectCurve);
  if (realTime) {
    AstroTime now = {};
    SetTimeToNow(&g_barSite, &now);
    SetNightBarNowMarker(bar, now.localHours);
  } else {
    SetNightBarStartMarker(bar, appState->listStartHour);
    SetNightBarEndMarker(bar, appState->listEndHour);
    const int yearTop = top - kYearBarHeight - kGap;
    g_yearBar = CreateYearBar(GetModuleHandleA(nullptr), page, kGap, yearTop > 0 ? yearTop : 0, width, kYearBarHeight,
                              nightVision);
    if (g_yearBar) SetYearBarObject(g_yearBar, site, &g_barObject, appState->listsTime.year, 22.0);
  }
}

void PlaceListsTabBars(HWND page) {
  RECT r;
  GetClientRect(page, &r);
  const int width = r.right - 2 * kGap;
  const int top = r.bottom - kNightBarHeight - kGap;
  if (appState->nightBar) MoveWindow(appState->nightBar, kGap, top > 0 ? top : 0, width, kNightBarHeight, TRUE);
  if (g_yearBar && IsWindow(g_yearBar)) {
    const int yearTop = top - kYearBarHeight - kGap;
    SetWindowPos(g_yearBar, nullptr, kGap, yearTop > 0 ? yearTop : 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
}

int HandleNightBarMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case MsgNightBarMarkerMoved:
      if (wParam == 1) appState->listStartHour = lParam / 10000.0;
      if (wParam == 2) appState->listEndHour = lParam / 10000.0;
      return 1;
    case MsgNightBarRightClick: appState->nightBarClickHour = lParam * 0.01; return 1;
    case MsgNightBarMarkerDropped: return 1;
  }
  return 0;
}

void ForgetListsTabBars() {
  appState->nightBar = nullptr;
  g_yearBar = nullptr;
}
