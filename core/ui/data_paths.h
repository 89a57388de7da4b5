// data_paths.h: where the program finds its reference data. The file "kelvaron.ini" in the
// current folder names eight data folders, below the current folder or on the data CD:
//
//   lines 1-3  reference-catalogue folders, tiers 0, 1, 2   ("./ref/" or "#:/ref/")
//   lines 4-6  star-map folders, tiers 0, 1, 2              ("./map/" or "#:/map/")
//   lines 7-8  solar-system folders, tiers 0, 1             ("./ss/"  or "#:/ss/")
//
// A leading '#' stands for the drive letter of the data CD, the first drive from D: to Z: that
// holds "kelvaron2.id". Tier 0 is always on the disk; the install level L (0..2) puts every tier
// i <= L on the disk too. Nothing here shows a message; results say what happened.
#pragma once

// Longest line of the ini file, its line feed included.
constexpr int kIniLineSize = 64;
constexpr int kIniLineCount = 8;
constexpr const char* kIniFileName = "kelvaron.ini";
constexpr const char* kIniBackupName = "kelvaronini.bak";

// Reads "<stem>.ini", puts the CD's letter in place of each '#', checks that all eight folders
// exist and only then hands them to the catalogue, star-map and solar-system readers, and loads
// the series files from the first solar-system folder (its result is not examined). 1 when all
// eight folders were found and handed over; 0 (the folders in use stay as they were) for a
// missing file, a short or over-long line, a missing folder, or no CD for a '#' line.
int LoadDataPaths(const char* stem);

// Drive letter of the data CD ('D'..'Z'), 0 when none.
char FindDataCd();

// The eight lines of "kelvaron.ini" for install level 0..2 into `out` (NUL-terminated);
// 0 for a level outside 0..2.
int FormatIniLines(int level, char* out, int size);
// Writes "kelvaron.ini" for the level in one replacement (a failed write leaves the old file
// whole). 1 on success, 0 on failure or a level outside 0..2.
int WriteIniFile(int level);
// Copies the eight lines of "kelvaron.ini" to "kelvaronini.bak"; 1 only when eight lines were
// copied (the backup is then complete and replaces any older one).
int BackupIniFile();
// The reverse copy, "kelvaronini.bak" to "kelvaron.ini", under the same rule.
int RestoreIniFile();
