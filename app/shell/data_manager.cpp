// data_manager.cpp: the Data Manager window, its eight page tabs, its status and progress bars
// and its one-job protocol.
#include "shell/data_manager.h"

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "shell/app_state.h"
#include "shell/exchange_import.h"
#include "shell/export_pages.h"
#include "shell/job_protocol.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell/shell_seams.h"

namespace {

// The one open Data Manager, or null. OpenDataManager refuses a second one, and WM_DESTROY deletes
// it and sets it back to null.
DataManagerState* g_state = nullptr;

struct TabPage {
  const char* title;
  const char* templateName;
  DLGPROC proc;
};

// Tabs 4 to 6 share a template and procedure, so moving among them keeps the page and refills it
// instead of recreating it.
const TabPage kPages[8] = {
    {"Backup", "BackupDlg", BackupPageProc},           {"Restore", "RestoreDlg", RestorePageProc},
    {"Import", "ImportDlg", ImportPageProc},           {"Observing Lists", "ExportListDlg", ListExportPageProc},
    {"Notes", "ExportAssocDlg", AssocExportPageProc},  {"Links", "ExportAssocDlg", AssocExportPageProc},
    {"Images", "ExportAssocDlg", AssocExportPageProc}, {"Plottable Images", "ImplotDlg", ImplotPageProc},
};

// A job in flight: the job and the count of running workers that keeps the main window open.
struct ActiveDataJob {
  DataJob* job;
  RunningJob running;
};

// True only when both indices lie in 4..6, so SharedPage(tab, tab) tests a single tab.
bool SharedPage(int a, int b) { return a >= 4 && a <= 6 && b >= 4 && b <= 6; }

// The tab control's screen rectangle is mapped into the dialog's client coordinates.
// TabCtrl_AdjustRect with FALSE then shrinks it to the display area below the tabs, which the page
// fills.
void PlacePage(DataManagerState* s) {
  HWND tabs = GetDlgItem(s->window, kDataManagerTabId);
  RECT r;
  GetWindowRect(tabs, &r);
  MapWindowPoints(nullptr, s->window, reinterpret_cast<POINT*>(&r), 2);
  TabCtrl_AdjustRect(tabs, FALSE, &r);
  SetWindowPos(s->page, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
}

// A new page is made when forced, when none exists, or when moving between tabs that are not both
// in 4..6. Restore (1) to Import (2) recreates the page; Notes (4) to Links (5) keeps it and sends
// MsgAssocPageRefill. The status and bar are cleared on every switch.
void SwitchTab(DataManagerState* s, int tab, int force) {
  const bool newPage = force || !s->page || (tab != s->currentTab && !SharedPage(tab, s->currentTab));
  SetDataManagerStatus("");
  if (s->progressBar) SendMessageA(s->progressBar, PBM_SETPOS, 0, 0);
  s->currentTab = tab;
  if (newPage) {
    if (s->page) DestroyWindow(s->page);  // pages write their settings as they go
    s->page = CreateDialogParamA(s->instance, kPages[tab].templateName, s->window, kPages[tab].proc, 0);
    if (s->page) {
      PlacePage(s);
      RedrawWindow(s->page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
  } else if (s->page && SharedPage(tab, tab)) {
    SendMessageA(s->page, MsgAssocPageRefill, 0, 0);
  }
}

// The status bar is split at 60% of its width, and the second part (-1) runs to the right edge.
// The bar sits in that part, inset by the border b: for w = 500 it starts at x = 300 + b and is
// 200 - b wide.
void CreateProgressBar(DataManagerState* s) {
  HWND bar = GetDlgItem(s->window, kDataManagerStatusId);
  RECT client;
  GetClientRect(bar, &client);
  const int w = client.right, h = client.bottom;
  int parts[2] = {static_cast<int>(std::lround(0.6 * w)), -1};
  SendMessageA(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  int borders[3] = {};
  SendMessageA(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
  const int b = borders[1];
  s->progressBar =
      CreateWindowExA(0, PROGRESS_CLASSA, "Progress Bar", WS_CHILD | WS_VISIBLE, parts[0] + b, b,
                      static_cast<int>(std::lround(0.4 * w)) - b, h - b, bar,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDataManagerProgressId)), s->instance, nullptr);
}

// Runs on the window's thread from MsgDataJobDone. restore and succeeded are copied before the job
// is deleted. Deleting active ends its RunningJob, so the job counts as running until this point.
// MsgRestoreDone is posted so the updater runs only after this handler returns.
void FinishDataJob(DataManagerState* s, ActiveDataJob* active) {
  DataJob* job = active->job;
  SetDataManagerStatus(job->result);
  if (job->succeeded && s->progressBar) SendMessageA(s->progressBar, PBM_SETPOS, 100, 0);
  if (job->finish) job->finish(job);
  EnableWindow(s->window, TRUE);
  if (s->page) EnableWindow(s->page, TRUE);
  MessageBeep(job->succeeded ? 0 : MB_ICONASTERISK);
  // After 2 s, WM_TIMER resets the bar to 0.
  SetTimer(s->window, kDataJobTimerId, 2000, nullptr);
  const int restore = job->restore;
  const WPARAM failed = job->succeeded ? 0 : 1;
  delete job;
  delete active;
  if (restore) appState->busy = 0;
  s->busy = 0;
  if (restore) PostMessageA(s->window, MsgRestoreDone, failed, 0);
}

// The program's own updater, beside the running program (never one from the data folder).
void RunUpdater(HINSTANCE instance) {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(instance, path, sizeof path);
  char* slash = std::strrchr(path, '\\');
  if (!slash) return;
  slash[1] = '\0';
  if (std::strlen(path) + std::strlen("updater.exe") >= sizeof path) return;
  std::strcat(path, "updater.exe");
  shellSeams.runAndWait(path, nullptr);
}

// The updater runs after a failed restore too. Only success asks the user and closes the program
// without saving.
void OnRestoreDone(DataManagerState* s, WPARAM failed) {
  if (!s->restorePending) return;  // only a restore this window started counts
  s->restorePending = 0;
  if (!failed) SetDataManagerStatus("Restore complete -- updating files to latest version");
  RunUpdater(s->instance);
  if (failed) return;
  shellSeams.messageBox(s->window, "Kelvaron must close to complete data restoration.", "Kelvaron Message", MB_OK);
  CloseWithoutSaving();
}

INT_PTR CALLBACK DataManagerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // g_state is set before the dialog is created, so s is valid from WM_INITDIALOG on.
  DataManagerState* s = g_state;
  switch (message) {
    case WM_INITDIALOG: {
      s->window = window;
      HWND tabs = GetDlgItem(window, kDataManagerTabId);
      for (int i = 0; i < 8; i++) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(kPages[i].title);
        SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
      }
      CreateProgressBar(s);
      TabCtrl_SetCurSel(tabs, 0);
      SwitchTab(s, 0, 1);
      SetFocus(tabs);
      // FALSE because focus was placed on the tabs explicitly.
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->idFrom == kDataManagerTabId && hdr->code == TCN_SELCHANGING) {
        // A TRUE result cancels the tab change while a job runs.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, s->busy ? TRUE : FALSE);
        return TRUE;
      }
      if (hdr->idFrom == kDataManagerTabId && hdr->code == TCN_SELCHANGE) {
        const int tab = TabCtrl_GetCurSel(hdr->hwndFrom);
        if (tab >= 0 && tab < 8) SwitchTab(s, tab, 0);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kDataManagerHelpId) {
        shellSeams.winHelp(window, helpFilePath, HELP_CONTEXT, kDataManagerHelpBase + s->currentTab);
        return TRUE;
      }
      if (LOWORD(wParam) == kDataManagerLogLinkId) {
        OpenLogBrowser(s->owner, s->instance, nullptr, nullptr);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        SendMessageA(window, WM_CLOSE, 0, 0);
        return TRUE;
      }
      return FALSE;
    // lParam is the worker's ActiveDataJob; FinishDataJob frees it.
    case MsgDataJobDone: FinishDataJob(s, reinterpret_cast<ActiveDataJob*>(lParam)); return TRUE;
    case MsgRestoreDone: OnRestoreDone(s, wParam); return TRUE;
    case WM_TIMER:
      if (wParam != kDataJobTimerId) return FALSE;
      KillTimer(window, kDataJobTimerId);
      if (s->progressBar) SendMessageA(s->progressBar, PBM_SETPOS, 0, 0);
      return TRUE;
    case WM_CLOSE:
      // A job always runs to its end: its state must outlive the worker.
      if (!s->busy) DestroyWindow(window);
      return TRUE;
    case WM_DESTROY:
      if (s->page) DestroyWindow(s->page);
      s->page = nullptr;
      g_state = nullptr;
      delete s;
      return TRUE;
    default: return FALSE;
  }
}

void RunDataWorker(ActiveDataJob* active, HWND window) {
  DataJob* job = active->job;
  job->succeeded = job->run(job);
  PostMessageA(window, MsgDataJobDone, 0, reinterpret_cast<LPARAM>(active));
}

}  // namespace

// Null while no Data Manager is open.
DataManagerState* DataManager() { return g_state; }

// The instance comes from the owner window, falling back to appInstance. The state is freed after
// a failed creation only if it is still g_state, because WM_DESTROY may already have deleted it.
void OpenDataManager(HWND owner) {
  if (g_state) return;
  auto* s = new (std::nothrow) DataManagerState{};
  if (!s) return;
  s->owner = owner;
  s->instance = owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)) : appInstance;
  if (!s->instance) s->instance = appInstance;
  s->currentTab = -1;
  g_state = s;
  HWND window = CreateDialogParamA(s->instance, "DataManDlg", owner, DataManagerProc, 0);
  if (!window) {
    if (g_state == s) {
      g_state = nullptr;
      delete s;
    }
    return;
  }
  SetWindowTextA(window, "      Data Manager");
  if (HICON icon = static_cast<HICON>(LoadImageA(s->instance, MAKEINTRESOURCEA(510), IMAGE_ICON, 16, 16, 0)))
    SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  ShowWindow(window, SW_SHOW);
}

// Lets the modeless dialog handle its keyboard navigation; 0 while no window exists.
int IsDataManagerMessage(MSG* msg) { return g_state && g_state->window ? IsDialogMessageA(g_state->window, msg) : 0; }

void CloseDataManager() {
  if (g_state && g_state->window) DestroyWindow(g_state->window);
}

// Posted, so a worker thread can call it without waiting for the window's thread.
void DataManagerProgress(int step) {
  if (g_state && g_state->progressBar) PostMessageA(g_state->progressBar, PBM_DELTAPOS, step, 0);
}

void SetDataManagerStatus(const char* text) {
  if (g_state && g_state->window)
    SendDlgItemMessageA(g_state->window, kDataManagerStatusId, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

// Takes ownership of job and deletes it when refused. Only one job runs at a time, and the window
// and page stay disabled until FinishDataJob. If the thread cannot start, the same finish path
// runs, and restorePending is cleared first so the MsgRestoreDone it posts does not run the
// updater.
int StartDataJob(DataJob* job) {
  DataManagerState* s = g_state;
  if (!s || s->busy) {
    delete job;
    return 0;
  }
  s->busy = 1;
  job->progressBar = s->progressBar;
  EnableWindow(s->window, FALSE);
  if (s->page) EnableWindow(s->page, FALSE);
  KillTimer(s->window, kDataJobTimerId);
  if (s->progressBar) SendMessageA(s->progressBar, PBM_SETPOS, 0, 0);
  SetDataManagerStatus(job->startText);
  if (job->restore) s->restorePending = 1;
  auto* active = new ActiveDataJob{job, {}};
  try {
    std::thread(RunDataWorker, active, s->window).detach();
  } catch (...) {
    std::snprintf(job->result, sizeof job->result, "%s", "The job could not be started!");
    job->succeeded = 0;
    s->restorePending = 0;
    FinishDataJob(s, active);
    return 0;
  }
  return 1;
}
