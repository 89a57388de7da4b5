// backup_reminder.cpp: on closing the main program, asks for a backup when the reminder's
// period has passed since the last one.
#include <windows.h>

#include <cmath>
#include <cstdio>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "shell/app_state.h"
#include "shell/data_manager.h"
#include "shell/shell_seams.h"
#include "store/settings_store.h"

namespace {

// Month and year of a Julian day at Greenwich.
void UtMonth(double jd, int* month, int* year) {
  ObserverSite neutral = {};
  AstroTime t = {};
  t.julianDay = jd;
  JulianDayToTime(&neutral, &t);
  *month = t.month;
  *year = t.year;
}

bool Due(const BackupSettings& s, double now) {
  const double days = now - s.lastBackup;
  switch (s.reminder) {
    case 0: return days >= 1.0;
    case 1: return days >= 7.0;
    case 2: {
      int m1, y1, m2, y2;
      UtMonth(now, &m1, &y1);
      UtMonth(s.lastBackup, &m2, &y2);
      return m1 != m2 || y1 != y2;
    }
    default: return false;
  }
}

}  // namespace

int BackupReminder() {
  const double now = ClockJulianDay();
  BackupSettings s = ReadBackupSettings("./");
  if (!Due(s, now)) return 0;
  if (s.lastBackup == 0.0) {
    // No backup yet: the period starts now.
    s.lastBackup = now;
    WriteSettingsBlob(&s, sizeof s, kBackupSettingsKey);
    return 0;
  }
  char question[160];
  std::snprintf(question, sizeof question,
                "It has been %d days since your last backup.\r\n  Do you wish to backup now?",
                static_cast<int>(std::lround(now - s.lastBackup)));
  if (shellSeams.messageBox(mainWindow, question, "Kelvaron Message", MB_YESNO) != IDYES) return 0;
  s.lastBackup = now;
  WriteSettingsBlob(&s, sizeof s, kBackupSettingsKey);
  OpenDataManager(mainWindow);
  return 1;
}
