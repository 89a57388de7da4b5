// data_installation.h: the Data Installation page of the Configure dialog, which raises or lowers
// the install level (how much of the reference data is copied from the data CD to the disk).
//
// The level lives in the registry (HKLM "SOFTWARE\Brindlework\Kelvaron\2.0", value "Install
// Level") and in "kelvaron.ini" (ui/data_paths.h). "Change" backs the ini file up and starts a
// worker that copies or deletes the data (ui/data_copy.h), records the new level and rewrites the
// ini file; the page then reloads the data folders once no other worker runs, because other
// workers read catalogue paths and series tables. The worker touches no window: it posts its
// ticks and its end to the page. While it runs "Change" reads "Abort" and the dialog hosting the
// page refuses page changes and Close (DataCopyRunning).
#pragma once
#include <windows.h>

#include <cstdint>

// Page template and its controls.
constexpr const char* kDataInstallPageTemplate = "ConfigDB";
enum DataInstallControl : int {
  IdInstallStatus = 9032,    // "Copying files..." / "Deleting files...", hidden until a change runs
  IdInstallProgress = 9033,  // progress bar 0..100, hidden the same way
  IdInstallChange = 9034,    // "Change" / "Abort"
  IdFreeDiskSpace = 9035,
  IdCurrentLevel = 9036,
  IdLevelMinimum = 9037,
  IdLevelMedium = 9038,
  IdLevelMaximum = 9039,
};

// Worker -> page (posted): a progress tick; the end, wParam a DataInstallOutcome, lParam 1 when
// the new level could not be written to the registry.
constexpr UINT MsgDataInstallTick = WM_APP + 40;
constexpr UINT MsgDataInstallEnded = WM_APP + 41;
enum DataInstallOutcome : int {
  InstallRaised = 0,
  InstallLowered = 1,
  InstallLoweredPartly = 2,  // not every file could be deleted; the level is lowered anyway
  InstallAborted = 3,
  InstallFailed = 4,
};

// The install level from the registry: -1 when the key cannot be opened; a missing value is
// created as 0 and 0 returned.
int ReadInstallLevel();
// 1 when the level was written.
int WriteInstallLevel(int level);
// Free bytes of the current drive available to the user, in MB; 0 when they cannot be told.
double GetFreeDiskMegabytes();

// The page's dialog procedure (template kDataInstallPageTemplate, a child of its host).
INT_PTR CALLBACK DataInstallPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Free space, the current level (remembered) with its radio, "Change" disabled, the status and
// the progress bar hidden.
void ShowInstallLevel(HWND page);
// Buffer, destination root (the current folder), ini backup and the CD; the messages of each
// failure. 1 when the copy may start.
int PrepareDataCopy(HWND page);
// The worker; its argument is the page to post to.
unsigned __stdcall DataInstallThread(void* page);
// 1 while a change runs (until the data folders are reloaded after it).
int DataCopyRunning();
