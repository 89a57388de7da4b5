// prefs_backup.h: backup and restore of the user's preferences: the settings store, the
// instrument, observer, site, eyepiece, screen-scheme, scenario, chart-type and scheme-registry
// files, every user/*.dat file and the horizon profiles, as the "/prefs" sub-folder of a dated
// backup folder. The print-scheme store is not among them.
#pragma once

// How many times a restore's roll-back is run over before it gives up.
constexpr int kPrefsRollBackAttempts = 3;

// 1; 2 when this backup's "/prefs" folder exists already (nothing copied); 0 on failure. A
// missing or empty file is not copied.
int BackupPreferences(const char* folder, const char* date);
// 1 restored; 0 when there is no backup, a copy failed or the roll-back ran. A file missing
// from the backup is deleted. When the roll-back itself keeps failing it gives up after
// kPrefsRollBackAttempts runs and leaves the saved files in tmp/prefs.
int RestorePreferences(const char* folder, const char* date);
// Removes tmp/prefs with everything in it.
void RemovePrefsTempFolder();
