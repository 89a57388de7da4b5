// list_upload.cpp: the checked rows of the shown list sent to a Sky Commander as its user objects
// 0 to 58, in the order of the rows, each entry keeping the number it received; and the removal
// of atmospheric refraction from a position that a telescope reports.
#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "astro/coordinates.h"
#include "catalog/object_loader.h"
#include "engine/visibility_criteria.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell/shell_seams.h"
#include "store/observing_lists.h"
#include "tools/list_commands.h"
#include "tools/observing_lists_tab.h"
#include "ui/night_bar.h"

volatile int32_t skyCommanderUploadActive = 0;

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr int kSkyCommanderDriver = 1;
constexpr DWORD kBetweenLoadsMs = 100;

// The instant an entry is sent for: the best time within the time window on the lists night, the
// present on the Real Time tab.
void UploadInstant(ObjectRecord* entry, const AstroTime* now, const uint8_t* strip, int32_t length, AstroTime* out) {
  if (appState->currentTab == TabRealTime) {
    *out = *now;
    return;
  }
  ObserverSite* site = GetToolSite(0);
  if (entry->bestTime == -1.0f) ComputeListEntryBestTime(entry, site, &appState->listsTime, strip, length);
  SetListNightTime(ListRowChartHour(entry), site, out);
}

// Each object is loaded twice, the device being slow to take the first load after a slew.
int LoadUserObject(int number, const ObjectRecord* entry) {
  if (!SetUser(number, entry->apparentRa, entry->apparentDec)) return 0;
  SleepEx(kBetweenLoadsMs, FALSE);
  return SetUser(number, entry->apparentRa, entry->apparentDec);
}

void AdvanceProgress(int step) {
  if (appState->statusProgress) SendMessageA(appState->statusProgress, PBM_DELTAPOS, step, 0);
}

}  // namespace

int ClearUploadNumbers() {
  int32_t count = 0;
  FILE* list = OpenList(appState->currentList, &count);
  if (!list) return 0;
  int ok = 1;
  if (count > 0) {
    std::unique_ptr<ObjectRecord[]> entries(new (std::nothrow) ObjectRecord[count]);
    ok = entries && RewindList(list) &&
         std::fread(entries.get(), sizeof(ObjectRecord), count, list) == static_cast<size_t>(count);
    if (ok) {
      for (int32_t i = 0; i < count; i++) entries[i].listValue = static_cast<int16_t>(kNotUploaded);
      ok = RewindList(list) &&
           std::fwrite(entries.get(), sizeof(ObjectRecord), count, list) == static_cast<size_t>(count) &&
           std::fflush(list) == 0;
    }
  }
  std::fclose(list);
  return ok;
}

int SetUploadNumber(FILE* list, int32_t entry, int32_t count, int number) {
  ObjectRecord record;
  if (!ReadListEntry(list, entry, count, &record)) return 0;
  record.listValue = static_cast<int16_t>(number);
  return WriteListEntry(list, entry, count, &record);
}

void UploadListToSkyCommander(HWND dialog) {
  if (ScopeDriverKind() != kSkyCommanderDriver) return;
  // The upload numbers are written into the list file: not while a refresh rewrites it.
  if (!TakeListWriterGuard()) return;
  int n = 0, tick = 0;
  ClearUploadNumbers();
  int32_t count = 0;
  FILE* list = OpenList(appState->currentList, &count);
  if (!list) {
    ReleaseListWriterGuard();
    return;
  }
  listUploadActive = 1;
  skyCommanderUploadActive = 1;
  SetMainStatusText("Uploading objects...");
  if (appState->statusProgress) SendMessageA(appState->statusProgress, PBM_SETPOS, 0, 0);
  const int step = count / 20;
  HCURSOR previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));

  ObserverSite* site = GetToolSite(0);
  AstroTime now = {};
  SetTimeToNow(site, &now);
  ComputeDynamicalTime(&now, 0.0);
  ComputeSiderealTime(site, &now);
  int32_t length = 0;
  const uint8_t* strip = appState->nightBar ? GetNightBarDarkness(appState->nightBar, &length) : nullptr;

  for (int row = 0; row < appState->listRowCount && appState->rowEntries; row++) {
    const int32_t number = appState->rowEntries[row];
    ObjectRecord entry;
    if (ReadListEntry(list, number, count, &entry) && IsListEntrySelected(&entry)) {
      AstroTime instant;
      UploadInstant(&entry, &now, strip, length, &instant);
      LoadObjectById(&entry, 0.0, &appState->realTimeSite, &instant);
      if (!LoadUserObject(n, &entry)) break;
      SetUploadNumber(list, number, count, n);
      if (++n == kSkyCommanderUserObjects) break;
    }
    if (++tick > step) {
      AdvanceProgress(5);
      tick = 0;
    }
  }
  std::fclose(list);
  listUploadActive = 0;
  skyCommanderUploadActive = 0;
  SetCursor(previousCursor ? previousCursor : LoadCursor(nullptr, IDC_ARROW));
  ReleaseListWriterGuard();

  char text[64];
  std::snprintf(text, sizeof text, "%d user objects uploaded", n);
  shellSeams.messageBox(dialog, text, "Kelvaron Message", MB_OK);
  SendMessageA(dialog, WM_COMMAND, kObsStartRefresh, 1);
}

void RemoveRefraction(const AstroTime* time, double* ra, double* dec) {
  const ObserverSite* site = GetToolSite(0);
  double hourAngle = HourAngle(time, *ra, kLocalApparentSidereal);
  double azimuth = 0, altitude = 0;
  EquatorialToHorizontal(site, hourAngle, *dec, &azimuth, &altitude, 1);
  altitude -= RefractionFromApparentAltitude(altitude);
  if (altitude > kHalfPi) altitude = kHalfPi;
  HorizontalToEquatorial(site, &hourAngle, dec, azimuth, altitude);
  *ra = HourAnglePositive(time, hourAngle, kLocalApparentSidereal);
}
