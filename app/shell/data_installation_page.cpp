// data_installation_page.cpp: the Data Installation page: the current level, the free space and
// the change of level with its progress, Abort and messages.
#include <windows.h>
#include <commctrl.h>
#include <process.h>

#include <cstdio>

#include "shell/app_state.h"
#include "shell/data_installation.h"
#include "shell/job_protocol.h"
#include "shell/shell_seams.h"
#include "ui/data_copy.h"
#include "ui/data_paths.h"

namespace {

constexpr const char* kCaption = "Kelvaron Message";
constexpr UINT_PTR kReloadTimer = 1;
constexpr UINT kReloadRetryMs = 250;
constexpr int kProgressPerTick = 2;

// The box shown when the reload after a change fails (the text differs after a partial deletion).
const char* g_reloadFailureText = "";

// Shows the free space with one decimal, e.g. 1234.56 MB becomes "1234.6 MB", and "0.0 MB" when
// the space cannot be told. Each worker tick calls it again, so the figure follows the copy or
// deletion as it runs.
void ShowFreeSpace(HWND page) {
  char text[32];
  std::snprintf(text, sizeof text, "%0.1lf MB", GetFreeDiskMegabytes());
  SetDlgItemTextA(page, IdFreeDiskSpace, text);
}

// With show 1 (a change starting), the status text and bar appear and the level radios are
// disabled. With show 0, FinishChange hides both again and re-enables the radios.
void ShowCopyControls(HWND page, int show) {
  ShowWindow(GetDlgItem(page, IdInstallStatus), show ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(page, IdInstallProgress), show ? SW_SHOW : SW_HIDE);
  // The radios stay put while a change runs: the worker reads its target when it starts.
  for (int id = IdLevelMinimum; id <= IdLevelMaximum; ++id) EnableWindow(GetDlgItem(page, id), !show);
}

// Every change ends here: after a reload, after an abort or failure, and when the worker could not
// be started. running is cleared last, so DataCopyRunning stays 1 and the host keeps refusing
// Close until the buffer from PrepareDataCopy is freed and the page is reset.
void FinishChange(HWND page) {
  KillTimer(page, kReloadTimer);
  SetDlgItemTextA(page, IdInstallChange, "Change");
  ShowCopyControls(page, 0);
  FreeCopyBuffer();
  dataCopy.running = 0;
}

// Other workers read the catalogue paths and the series tables: the folders are reloaded only
// when none runs. Workers start on this thread, so none can start between the test and the load.
void ReloadWhenIdle(HWND page) {
  // While any job runs, the load waits. The timer fires every 250 ms and comes back here through
  // WM_TIMER; setting it again with the same id only restarts it.
  if (RunningJobCount() > 0) {
    SetTimer(page, kReloadTimer, kReloadRetryMs, nullptr);
    return;
  }
  KillTimer(page, kReloadTimer);
  if (!LoadDataPaths("kelvaron")) shellSeams.messageBox(page, g_reloadFailureText, kCaption, MB_ICONERROR);
  FinishChange(page);
}

// Aborted and Failed come only from a raise, after the worker has removed the levels it started to
// copy and has written no level. So the page just re-reads the unchanged level and skips the
// reload. The other outcomes have already written the registry and the ini file.
void OnChangeEnded(HWND page, int outcome, int registryFailed) {
  if (outcome == InstallAborted || outcome == InstallFailed) {
    shellSeams.messageBox(page,
                          outcome == InstallAborted ? "Install level change aborted" : "Error changing install level",
                          kCaption, MB_ICONERROR);
    ShowInstallLevel(page);
    FinishChange(page);
    return;
  }
  if (outcome == InstallLoweredPartly)
    shellSeams.messageBox(mainWindow, "Warning: Not all of the files could be deleted!", kCaption, MB_ICONWARNING);
  // Pins the bar at 100 however many ticks actually arrived, since the worker's step is a
  // whole-number division of the byte or file total.
  SendDlgItemMessageA(page, IdInstallProgress, PBM_SETPOS, 100, 0);
  if (registryFailed)
    shellSeams.messageBox(page, "The new install level could not be written to the registry.", kCaption, MB_ICONERROR);
  ShowInstallLevel(page);  // the level as the registry now gives it
  // Kept in a global because LoadDataPaths may run only later, from a timer tick, and that is when
  // this text is shown.
  g_reloadFailureText =
      outcome == InstallLoweredPartly ? "Error reinitialing Kelvaron!" : "Error reiinitializing Kelvaron!";
  ReloadWhenIdle(page);
}

// The button toggles between starting and aborting. While a change runs, a click only sets the
// abort flag; the worker then ends with InstallAborted and the page finishes through
// OnChangeEnded.
void OnChange(HWND page) {
  if (appState && appState->busy) return;
  if (dataCopy.running) {
    SetCopyAbort(1);
    return;
  }
  if (!PrepareDataCopy(page)) return;
  // running is set before the worker exists, so radio clicks and the host's page switches are
  // refused from here on. Clearing the abort flag drops one left over from an earlier abort.
  dataCopy.running = 1;
  SetCopyAbort(0);
  SendDlgItemMessageA(page, IdInstallProgress, PBM_SETPOS, 0, 0);
  SetDlgItemTextA(page, IdInstallStatus,
                  dataCopy.targetLevel > dataCopy.currentLevel ? "Copying files..." : "Deleting files...");
  SetDlgItemTextA(page, IdInstallChange, "Abort");
  ShowCopyControls(page, 1);
  // The page is the worker's only link back: it posts ticks and its end there. The thread handle
  // is closed at once because nothing waits on it.
  const uintptr_t thread = _beginthreadex(nullptr, 0, DataInstallThread, page, 0, nullptr);
  if (!thread) {
    FinishChange(page);
    ShowInstallLevel(page);
    return;
  }
  CloseHandle(reinterpret_cast<HANDLE>(thread));
}

// level is the radio's offset from IdLevelMinimum, e.g. IdLevelMedium 9038 - 9037 = 1. Change is
// enabled only when the current level is known and differs from the chosen one.
void OnLevelChosen(HWND page, int level) {
  if (dataCopy.running) return;
  dataCopy.targetLevel = level;
  // An unreadable level (-1) gives no starting point for a change.
  EnableWindow(GetDlgItem(page, IdInstallChange), dataCopy.currentLevel >= 0 && level != dataCopy.currentLevel);
}

}  // namespace

int DataCopyRunning() { return dataCopy.running; }

void ShowInstallLevel(HWND page) {
  static const char* const kLevelTexts[4] = {"Error!", "Minimum (Default: using 11MB)", "Medium (using 230MB)",
                                             "Maximum (using 540MB)"};
  ShowFreeSpace(page);
  int level = ReadInstallLevel();
  // Clamping to -1..2 keeps kLevelTexts[level + 1] inside its four entries: -1 shows "Error!" and
  // 2 shows "Maximum". An unknown level checks the Minimum radio.
  if (level < -1 || level > 2) level = -1;
  dataCopy.currentLevel = dataCopy.targetLevel = level;
  SetDlgItemTextA(page, IdCurrentLevel, kLevelTexts[level + 1]);
  CheckRadioButton(page, IdLevelMinimum, IdLevelMaximum, IdLevelMinimum + (level < 0 ? 0 : level));
  EnableWindow(GetDlgItem(page, IdInstallChange), FALSE);
  ShowWindow(GetDlgItem(page, IdInstallStatus), SW_HIDE);
  ShowWindow(GetDlgItem(page, IdInstallProgress), SW_HIDE);
}

// Steps run in order: the buffer, the current folder as destination, the ini backup, then the CD.
// Each failure after the buffer frees it again. On success the source root is the CD's drive, e.g.
// "D:".
int PrepareDataCopy(HWND page) {
  if (!AllocateCopyBuffer()) {
    shellSeams.messageBox(page, "There is not enough space on the system drive", kCaption, MB_ICONERROR);
    return 0;
  }
  // GetCurrentDirectoryA returns the size it needs when the buffer is too small, so n >= size
  // rejects a folder that does not fit.
  const DWORD n = GetCurrentDirectoryA(sizeof dataCopy.destinationRoot, dataCopy.destinationRoot);
  if (n == 0 || n >= sizeof dataCopy.destinationRoot || !BackupIniFile()) {
    shellSeams.messageBox(page, "Kelvaron.ini not found!", kCaption, MB_ICONERROR);
    FreeCopyBuffer();
    return 0;
  }
  // Loops until a data CD is found or the box returns anything but Retry.
  for (;;) {
    if (const char cd = FindDataCd()) {
      std::snprintf(dataCopy.sourceRoot, sizeof dataCopy.sourceRoot, "%c:", cd);
      return 1;
    }
    if (shellSeams.messageBox(page, "Please Insert the Kelvaron CD", kCaption, MB_RETRYCANCEL) != IDRETRY) {
      FreeCopyBuffer();
      return 0;
    }
  }
}

INT_PTR CALLBACK DataInstallPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The range is set first, so the 2-per-tick steps add up to 100 over the worker's 50 planned
      // ticks.
      SendDlgItemMessageA(page, IdInstallProgress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
      ShowInstallLevel(page);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) break;
      if (LOWORD(wParam) == IdInstallChange) {
        OnChange(page);
        return TRUE;
      }
      if (LOWORD(wParam) >= IdLevelMinimum && LOWORD(wParam) <= IdLevelMaximum) {
        OnLevelChosen(page, LOWORD(wParam) - IdLevelMinimum);
        return TRUE;
      }
      break;
    case MsgDataInstallTick:
      SendDlgItemMessageA(page, IdInstallProgress, PBM_DELTAPOS, kProgressPerTick, 0);
      ShowFreeSpace(page);
      return TRUE;
    case MsgDataInstallEnded: OnChangeEnded(page, static_cast<int>(wParam), static_cast<int>(lParam)); return TRUE;
    case WM_TIMER:
      if (wParam != kReloadTimer) break;
      ReloadWhenIdle(page);
      return TRUE;
  }
  return FALSE;
}
