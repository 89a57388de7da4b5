// data_manager.h: the Data Manager, the modeless window through which the user backs up,
// restores, imports and exports personal data; its one-job-at-a-time protocol; the Backup and
// Restore pages with their settings; and the backup reminder asked when the program closes.
//
// Job protocol: a page command claims `busy` on the UI thread (a second start while a job runs
// does nothing), disables the window and the page, and starts a worker that holds a RunningJob,
// so the main window cannot close under it. The worker touches no window: it posts its progress
// steps to the progress bar and MsgDataJobDone with its result to the window, where the UI thread
// writes the closing status, enables everything again and clears `busy`.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "ui/window_messages.h"

// MsgDataJobDone (lParam the ended job) is posted to the window at the end of every job; after a
// restore this window started, MsgRestoreDone follows with wParam 0 on success and 1 on failure.
constexpr UINT_PTR kDataJobTimerId = 101;

constexpr int kDataManagerTabId = 4500;
constexpr int kDataManagerLogLinkId = 4501;
constexpr int kDataManagerStatusId = 4502;
constexpr int kDataManagerProgressId = 4519;
constexpr int kDataManagerHelpId = 9;
constexpr int kDataManagerHelpBase = 18220;

// Controls of the Backup and Restore pages.
enum BackupPageControl : int {
  kBackupTableId = 4540,
  kRestoreButtonId = 4541,
  kDeleteBackupButtonId = 4542,
  kBackupFolderListId = 4550,
  kBackupNowButtonId = 4551,
  kBackupBrowseButtonId = 4552,
  kReminderDailyId = 4553,
  kReminderWeeklyId = 4554,
  kReminderMonthlyId = 4555,
  kReminderNeverId = 4556,
  kPrefsCheckId = 4560,
  kIncludeImagesCheckId = 4561,  // Restore page: "Image links / images"
  kLinksCheckId = 4562,
  kNotesCheckId = 4563,
  kListsCheckId = 4564,
  kLogsCheckId = 4565,
  kImageLinksCheckId = 4566,
  kSuppCheckId = 4567,
};

constexpr int kBackupSettingsKey = 49;
constexpr int kRestoreSettingsKey = 50;
constexpr int kBackupFolderSlots = 5;

#pragma pack(push, 1)
struct BackupSettings {
  uint8_t backupLogs, backupLists, backupNotes, backupLinks, backupImageLinks, includeImageFiles, backupSupp,
      backupPreferences;
  double lastBackup;  // Julian day (UT), 0 = never
  char folders[kBackupFolderSlots][256];
  int32_t folderCount;
  int32_t selectedFolder;
  uint8_t reminder;  // 0 daily, 1 weekly, 2 monthly, 3 never
};
struct RestoreSettings {
  // logs, observing lists, notes, web links, images, supplemental databases, preferences
  uint8_t restoreFlags[7];
  char folders[kBackupFolderSlots][256];
  int32_t folderCount;
  int32_t selectedFolder;
  int16_t columnWidths[4];
  int32_t columnCount;
};
#pragma pack(pop)
static_assert(sizeof(BackupSettings) == 1305, "BackupSettings size");
static_assert(offsetof(BackupSettings, lastBackup) == 8 && offsetof(BackupSettings, folders) == 16, "layout");
static_assert(offsetof(BackupSettings, folderCount) == 1296 && offsetof(BackupSettings, reminder) == 1304, "layout");
static_assert(sizeof(RestoreSettings) == 1307, "RestoreSettings size");
static_assert(offsetof(RestoreSettings, folders) == 7 && offsetof(RestoreSettings, folderCount) == 1287, "layout");
static_assert(offsetof(RestoreSettings, columnWidths) == 1295 && offsetof(RestoreSettings, columnCount) == 1303,
              "layout");

enum RestoreCategory : int {
  kRestoreLogs,
  kRestoreLists,
  kRestoreNotes,
  kRestoreLinks,
  kRestoreImages,
  kRestoreSupp,
  kRestorePrefs,
};

// One job of the Data Manager. Filled on the UI thread; `run` works on the worker thread and
// writes only `result` and `succeeded`; `finish`, when set, runs on the UI thread at the end.
struct DataJob {
  int (*run)(DataJob* job);  // 1 on success
  void (*finish)(DataJob* job);
  const char* startText;
  HWND progressBar;
  char folder[512];
  char stamp[64];
  uint8_t flags[8];    // the page's categories, in its own order
  uint8_t enabled[8];  // Restore: which category boxes were enabled at the start
  int restore;         // 1 for a restore: MsgRestoreDone follows
  int succeeded;
  char result[128];
};

struct DataManagerState {
  HWND owner, window, page, progressBar;
  HINSTANCE instance;
  int32_t busy;
  int32_t currentTab;
  int32_t restorePending;  // a restore started by this window has not reported yet
  char restoreStamp[256];
};

// The window while it exists, else null.
DataManagerState* DataManager();
// Tool-bar command 909 and the backup reminder: opens the window on the Backup page; nothing
// when it exists already or cannot be made.
void OpenDataManager(HWND owner);
// The main loop's keyboard navigation of the window: non-zero when the message was handled.
int IsDataManagerMessage(MSG* msg);
// Shut-down: destroys the window.
void CloseDataManager();
// Advances the window's progress bar by `step` (from any thread: it is posted).
void DataManagerProgress(int step);
// UI thread: claims `busy`, locks the window and the page, shows job->startText and starts the
// worker. 0 when a job runs already or the thread could not start (the job is then freed).
int StartDataJob(DataJob* job);
// Part 0 of the status bar.
void SetDataManagerStatus(const char* text);

// In place: every '\' becomes '/', a run of separators beginning with '\' becomes one '/', and
// one trailing '/' is removed. Returns 1.
int NormalizeBackupPath(char* path);
// Key 49, or the defaults with `defaultFolder` as the only folder.
BackupSettings ReadBackupSettings(const char* defaultFolder);
RestoreSettings ReadRestoreSettings();
// Julian day (UT) of the shell's clock.
double ClockJulianDay();

// A listed backup: the date part of its folder name and its Julian day.
struct BackupListEntry {
  char stamp[20];
  double julianDay;
};
constexpr int kMaxListedBackups = 500;
// Reads a "kelvaron backup <date>" folder name: 1 with the entry filled when the name follows
// the stamp format and lies between 1900 and 2099.
int ParseBackupFolderName(const char* name, BackupListEntry* entry);
// The backups in `folder` (normalised), latest first, at most kMaxListedBackups; returns the count.
int ListBackups(const char* folder, BackupListEntry* out);

// Page dialogs, created by the Data Manager as its children.
INT_PTR CALLBACK BackupPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RestorePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// On closing the main window: asks for a backup when one is due; 1 when it opened the Data
// Manager for one (the main window then stays open).
int BackupReminder();
// The folder-list helpers shared by both pages: fill the drop-down from the slots, and insert a
// browsed folder at the top (a sixth drops the last); read the list back into the slots.
void FillFolderList(HWND list, const char (*folders)[256], int32_t count, int32_t selected);
int BrowseIntoFolderList(HWND page, HWND list, int normalize);
void ReadFolderList(HWND list, char (*folders)[256], int32_t* count, int32_t* selected);
// The chosen folder of the list, normalised; empty when none is chosen or it does not fit.
void ChosenBackupFolder(HWND list, char* out, size_t size);
