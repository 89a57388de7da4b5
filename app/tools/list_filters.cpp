// list_filters.cpp: the filter controls of the Observing Lists tab and the criteria they make,
// and the magnitude limit shown in 1209.
#include "tools/observing_lists_tab.h"

#include <cstdio>

#include "shell/app_state.h"
#include "store/instruments.h"

namespace {

// Combo index 0 lets every class through. Some entries are unions of later ones; for example,
// index 2's 0xE equals 0x2|0x4|0x8, the masks of indices 3 to 5.
constexpr uint32_t kClassMasks[20] = {0xFFFFFFFF, 0x1,   0xE,     0x2,   0x4,   0x8,   0xF0,    0x60,   0x40,   0x80,
                                      0x33F00,    0x100, 0x10000, 0x200, 0x400, 0x800, 0x20000, 0x1000, 0x2000, 0x4000};

// Hours on a noon-to-noon axis: 12 is noon, and 35.98 is 11.98 on the next day.
constexpr double kEarliestHour = 12.0;
constexpr double kLatestHour = 35.98;

// CB_ERR (-1) when nothing is selected becomes 0, the first item.
int Selection(HWND dialog, int id) {
  const LRESULT i = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  return i < 0 ? 0 : static_cast<int>(i);
}

}  // namespace

// An index outside 0..19 falls back to every class.
uint32_t ListClassMask(int index) { return index >= 0 && index < 20 ? kClassMasks[index] : 0xFFFFFFFF; }

void ApplyListTimeWindow(double* start, double* end, VisibilityCriteria* criteria) {
  if (*start < kEarliestHour) *start = kEarliestHour;
  if (*end > kLatestHour) *end = kLatestHour;
  // An empty or reversed window, e.g. start 30 and end 20, resets to the whole night.
  if (*start >= *end) {
    *start = kEarliestHour;
    *end = kLatestHour;
  }
  criteria->flags = 1;
  criteria->earliest = static_cast<float>(*start);
  criteria->latest = static_cast<float>(*end);
  if (criteria->earliest > 12.0f) criteria->flags |= kCriteriaEarliestApplies;
  if (criteria->latest < 36.0f) criteria->flags |= kCriteriaLatestApplies;
}

// On the Real Time tab the darkness mode is forced to 0 and the full window is applied to local
// copies, leaving listStartHour and listEndHour untouched. On the other tabs those stored hours
// are clamped in place. Combo item 0 becomes constellation -1.
void ReadListFilterControls(HWND dialog) {
  VisibilityCriteria& c = appState->listFilter;
  const bool realTime = appState->currentTab == TabRealTime;
  c.horizonMode = static_cast<uint8_t>(Selection(dialog, kObsHorizonCombo));
  c.darknessMode = realTime ? 0 : static_cast<uint8_t>(Selection(dialog, kObsDarknessCombo));
  appState->listClassFilter = Selection(dialog, kObsClassCombo);
  c.classes = ListClassMask(appState->listClassFilter);
  c.constellation = static_cast<int8_t>(Selection(dialog, kObsConstellationCombo) - 1);
  if (realTime) {
    double start = 12.0, end = kLatestHour;
    ApplyListTimeWindow(&start, &end, &c);
  } else {
    ApplyListTimeWindow(&appState->listStartHour, &appState->listEndHour, &c);
  }
}

// Does the reverse of ReadListFilterControls. The Real Time tab shows checkbox 1210 in place of
// the darkness combo. The criteria's hours are copied back into listStartHour and listEndHour.
void ShowListFilterControls(HWND dialog) {
  const VisibilityCriteria& c = appState->listFilter;
  SendDlgItemMessageA(dialog, kObsHorizonCombo, CB_SETCURSEL, c.horizonMode, 0);
  if (appState->currentTab == TabRealTime)
    CheckDlgButton(dialog, 1210, appState->listTabCheck ? BST_CHECKED : BST_UNCHECKED);
  else
    SendDlgItemMessageA(dialog, kObsDarknessCombo, CB_SETCURSEL, c.darknessMode, 0);
  SendDlgItemMessageA(dialog, kObsClassCombo, CB_SETCURSEL, appState->listClassFilter, 0);
  SendDlgItemMessageA(dialog, kObsConstellationCombo, CB_SETCURSEL, c.constellation < 0 ? 0 : c.constellation + 1, 0);
  appState->listStartHour = c.earliest;
  appState->listEndHour = c.latest;
  ShowListMagnitudeLimit(dialog);
}

// Magnification is aperture × 0.03937 × 25; for example, 200 gives about 196.9. Without a site,
// 6.0 is passed as the site limit. Binoculars get 0.75 subtracted from the result.
double InstrumentListLimit(const InstrumentRecord* instrument, const ObserverProfile* observer,
                           const ObserverSite* site) {
  static TelescopeOptics optics;  // large: kept off the stack; UI thread only
  UnpackTelescopeOptics(&instrument->main, &optics);
  optics.magnification = optics.aperture * 0.03937 * 25.0;
  double limit = TelescopeLimitingMagnitude(&optics, observer, site ? site->limitingMagnitude : 6.0, 0.0, 0.0, 1.0);
  if (instrument->kind == kInstrumentBinoculars) limit -= 0.75;
  return limit;
}

// A negative source shows "----". Otherwise the format is four characters wide, e.g. 9.5 becomes "
// 9.5" and 13.2 becomes "13.2".
void FormatListMagnitudeLimit(int32_t source, double limit, char* out, size_t size) {
  if (source < 0)
    std::snprintf(out, size, "----");
  else
    std::snprintf(out, size, "%4.1lf", limit);
}

void ShowListMagnitudeLimit(HWND dialog) {
  // Only a positive source is looked up. A source of 0, a store that does not open or an id that
  // is not found keeps the previously stored limit.
  if (appState->listMagnitudeSource > 0) {
    int32_t count = 0;
    if (FILE* store = OpenInstrumentStore(&count)) {
      static InstrumentRecord record;  // 8,750 bytes; UI thread only
      if (FindInstrumentById(store, &record, static_cast<uint16_t>(appState->listMagnitudeSource)))
        appState->listMagnitudeLimit = InstrumentListLimit(&record, &appState->currentObserver, GetToolSite(0));
      std::fclose(store);
    }
  }
  char text[32];
  FormatListMagnitudeLimit(appState->listMagnitudeSource, appState->listMagnitudeLimit, text, sizeof text);
  SetDlgItemTextA(dialog, kObsMagnitudeLink, text);
}
