// The Events Calendar's month rebuild as the user meets it after a month change: the day controls
// dropped and made again at the next paint (31 NightBars with their nights, a RichEdit of bulleted
// titles for every day, one pass over the event file), the grid, numbers, Moon and good-night
// icons drawn. January 2026 at 40 N 75 W with the month's lunar phases and one described event
// each night.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "bench_data.h"
#include "engine/event_finders.h"
#include "engine/event_search.h"
#include "engine/event_sets.h"
#include "engine/sky_darkness.h"
#include "shell/app_state.h"
#include "tools/event_calendar.h"
#include "ui/night_bar.h"

namespace {

const double kDeg = 3.141592653589793 / 180;

struct CalendarHost {
  bool ok = false;
  CalendarHost() {
    const std::string ss = BuiltDataFolder("ss", "nutcon.bin");
    if (ss.empty()) return;
    const std::string ssAbs = std::filesystem::absolute(ss).string() + "/";
    if (LoadEphemerisData(ssAbs.c_str()) != 1) return;
    const std::string folder = KvBenchScratchFolder("kv_event_calendar_bench");
    if (folder.empty()) return;
    std::filesystem::create_directories(folder + "user/events");
    std::filesystem::current_path(folder);

    appInstance = GetModuleHandleA(nullptr);
    appState = CreateAppState();
    if (!appState || !LoadLibraryA("riched32.dll")) return;
    EventSetHeader& set = appState->currentEventSet;
    set = {};
    InitObserverSite(&set.site, 75 * kDeg, 40 * kDeg, 0, 6, -5, "bench");
    set.setType = kEventSetCurrent;
    set.span = 1;
    set.monthsAhead = 1;
    set.purgeOption = kPurgeNever;
    set.lastPurgeMonth = -1;
    set.separationLimit = 1;
    set.classFlags = kClassLunarPhases;
    set.start = CalendarToJulianDay(1, 1, 2026, 17.0);
    int32_t abort = 0;
    if (SearchCurrentEvents(&set, &abort, nullptr) <= 0) return;
    if (!AppendEventDescription("Jupiter and its moons well placed after dark")) return;
    FILE* f = OpenEventSet(&set);
    if (!f) return;
    for (int day = 1; day <= 31; day++) {
      EventRecord r = {};
      r.kind = kEventDescribed;
      r.instant = CalendarToJulianDay(1, day, 2026, 3.0);  // 22:00 local
      r.slotCount = 1;
      r.slots[0] = {0, r.instant, 0, 0, 0, 0, 1};
      InsertEventRecord(f, &set, 1000, &r, 0);
    }
    std::fclose(f);
    if (!SaveEventSetHeader(&set)) return;

    RegisterNightBarClass(appInstance);
    RegisterEventCalendarClass(appInstance);
    AstroTime month = {};
    SetTimeFromDate(&month, &set.site, 1, 1, 2026, 0.0, kHoursAreLocal);
    if (!OpenEventCalendar(&appState->currentEventSet, &month)) return;
    MoveWindow(EventCalendarWindow(), 0, 0, 1000, 760, FALSE);
    ok = true;
  }
};

CalendarHost& Host() {
  static CalendarHost host;
  return host;
}

// One rebuild: the day controls dropped, then the paint that makes them again.
int Rebuild() {
  HWND window = EventCalendarWindow();
  RebuildCalendarDays(window);
  UpdateWindow(window);
  return EventCalendar()->dayControls;
}

}  // namespace

KV_BENCH(Event_calendar_month_rebuild_31_days) {
  if (!Host().ok) return;
  for (int64_t i = 0; i < iterations; ++i) KvDoNotOptimize(Rebuild());
}

// The share of the rebuild that is astronomy: each day's Sun and Moon times and the darkness strip
// of a NightBar as wide as a cell, without any window.
KV_BENCH(Event_calendar_month_nights_only) {
  if (!Host().ok) return;
  const EventCalendarState* s = EventCalendar();
  const int width = static_cast<int>(s->cellWidth) - 1;
  std::vector<uint8_t> strip(width > 2 ? width : 2);
  for (int64_t i = 0; i < iterations; ++i) {
    for (int day = 1; day <= 31; day++) {
      AstroTime night;
      CalendarDayTime(&s->set->site, 1, day, 2026, &night);
      SunMoonTimes times;
      ComputeSunMoonTimes(&s->set->site, &night, &times);
      FillNightDarknessStrip(&s->set->site, &night, strip.data(), static_cast<int32_t>(strip.size()));
      KvDoNotOptimize(times.darkStart);
    }
  }
}
