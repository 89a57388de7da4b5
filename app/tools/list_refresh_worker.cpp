// list_refresh_worker.cpp: the refresh of the shown observing list. The UI thread prepares
// everything a window is needed for (filters, the NightBar's darkness strip, the emptied list
// box and a fresh row table) and starts the worker; the worker evaluates the list's entries for
// the tab's site and night, appends the passing entries' numbers to the row table and posts to
// the tab dialog, which adds the list-box items and at the end reports the count.
#include "tools/observing_lists_tab.h"

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "shell/app_state.h"
#include "shell/job_protocol.h"
#include "shell/main_window.h"
#include "catalog/object_loader.h"
#include "store/list_evaluation.h"
#include "store/observing_lists.h"
#include "ui/night_bar.h"
#include "ui/window_messages.h"

volatile int32_t listUploadActive = 0;
ListEntryLoader listRefreshLoader = LoadObjectById;

namespace {

// What the worker needs, copied on the UI thread before it starts.
struct RefreshRequest {
  HWND dialog;
  FILE* list;
  int32_t count;
  ObserverSite site;
  AstroTime time;
  VisibilityCriteria criteria;
  double magnitudeLimit;
  int hideChecked;
  int realTime;
  int darknessCheck;
  int separation;
  double referenceRa, referenceDec;
  std::vector<uint8_t> strip;
  SunMoonTimes times;
};

// The evaluation polls a plain flag; AppState's abort flag is a lock-free atomic of the same
// size, which the Stop button sets.
static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t) && std::atomic<int32_t>::is_always_lock_free,
              "the abort flag is read as a plain int32_t");
const volatile int32_t* AbortFlag() { return reinterpret_cast<const volatile int32_t*>(&appState->abortRequested); }

std::thread g_worker;
std::atomic<int32_t> g_rowsFound{0};    // row-table slots written by the worker
std::atomic<bool> g_rowsPosted{false};  // a MsgListRowsFound is on its way to the dialog
int g_giveFocusBack = 0;

void AdvanceProgress() {
  if (appState->statusProgress) PostMessageA(appState->statusProgress, PBM_DELTAPOS, 5, 0);
}

void RunRefresh(RefreshRequest* r) {
  RunningJob running;
  int outcome = kRefreshCompleted;
  ListEvaluation context;
  if (!BeginListEvaluation(r->list, &r->site, &r->time, &r->criteria, r->magnitudeLimit, static_cast<int16_t>(r->count),
                           r->hideChecked, AbortFlag(), r->referenceRa, r->referenceDec, r->separation, r->realTime,
                           r->darknessCheck, &context)) {
    outcome = kRefreshFailed;
  } else {
    context.load = listRefreshLoader;
    const int32_t step = r->count / 20;
    int32_t next = step;
    int n;
    while ((n = EvaluateNextListEntry(r->list, &context, r->strip.empty() ? nullptr : r->strip.data(),
                                      static_cast<int32_t>(r->strip.size()), r->realTime ? nullptr : &r->times)) > 0) {
      const int32_t row = g_rowsFound.load(std::memory_order_relaxed);
      appState->rowEntries[row] = static_cast<int16_t>(n - 1);
      g_rowsFound.store(row + 1, std::memory_order_release);
      if (n - 1 > next) {
        AdvanceProgress();
        next += step;
      }
      // One notice at a time: the dialog adds every row found up to when it reads the count.
      if (!g_rowsPosted.exchange(true)) PostMessageA(r->dialog, MsgListRowsFound, 0, 0);
    }
    EndListEvaluation(&context);
    if (n < 0) outcome = appState->abortRequested ? kRefreshAborted : kRefreshFailed;
  }
  std::fclose(r->list);
  PostMessageA(r->dialog, MsgListRefreshEnded, outcome, r->count);
  delete r;
}

}  // namespace

void JoinListRefresh() {
  if (!g_worker.joinable()) return;
  const bool running = appState->busy != 0;
  appState->abortRequested = 1;
  g_worker.join();
  // Its end message goes to a dialog that is going away: the job ends here.
  if (running) {
    appState->abortRequested = 0;
    appState->busy = 0;
  }
}

int StartListRefresh(HWND dialog, int giveFocusBack) {
  if (appState->busy || listUploadActive) return 0;
  if (appState->busy.exchange(1) != 0) return 0;
  if (g_worker.joinable()) g_worker.join();  // the last worker has posted its end already
  appState->abortRequested = 0;
  g_giveFocusBack = giveFocusBack ? 1 : 0;
  const bool realTime = appState->currentTab == TabRealTime;

  auto* r = new RefreshRequest();
  r->dialog = dialog;
  r->realTime = realTime;
  r->time = appState->listsTime;
  r->site = *GetToolSite(0);
  if (realTime) {
    SetTimeToNow(&r->site, &r->time);
    ComputeDynamicalTime(&r->time, 0.0);
    ComputeSiderealTime(&r->site, &r->time);
  }
  // The worker's copy of the site has a by-rule daylight saving resolved for the night.
  if (r->site.dst.mode == 2) r->site.dst.mode = DaylightSavingOffset(&r->site, &r->time, kDstGivenLocal) != 0 ? 1 : 0;
  if (appState->nightBar) {
    int32_t length = 0;
    const uint8_t* strip = GetNightBarDarkness(appState->nightBar, &length);
    if (strip && length > 0) r->strip.assign(strip, strip + length);
  }
  ReadListFilterControls(dialog);
  r->criteria = appState->listFilter;
  r->magnitudeLimit = appState->listMagnitudeLimit;
  r->hideChecked = appState->listViewFlag;
  r->darknessCheck = appState->listTabCheck;
  r->separation = appState->listColumnSwitches[21];
  r->times = appState->nightTimes;
  r->referenceRa = appState->currentObject.apparentRa;
  r->referenceDec = appState->currentObject.apparentDec;

  r->list = OpenList(appState->currentList, &r->count);
  if (!r->list) {
    delete r;
    appState->busy = 0;
    EnableListTabControls(dialog, 1);
    return 0;
  }
  // Empty the list box before the old row table goes, so that no paint reads freed rows.
  HWND listBox = GetDlgItem(dialog, kObsListBox);
  SendMessageA(listBox, WM_SETREDRAW, FALSE, 0);
  SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
  appState->listRowCount = 0;
  delete[] appState->rowEntries;
  appState->rowEntries = new (std::nothrow) int16_t[r->count > 0 ? r->count : 1];
  appState->listEntryCount = static_cast<int16_t>(r->count);
  g_rowsFound = 0;
  g_rowsPosted = false;
  if (!appState->rowEntries) {
    std::fclose(r->list);
    delete r;
    SendMessageA(listBox, WM_SETREDRAW, TRUE, 0);
    appState->busy = 0;
    return 0;
  }
  SetMainStatusText("Updating List Data");
  EnableListTabControls(dialog, 0);
  EnableWindow(GetDlgItem(mainWindow, kMainTabControlId), FALSE);
  HWND stop = GetDlgItem(dialog, kObsStopButton);
  ShowWindow(stop, SW_SHOW);
  EnableWindow(stop, TRUE);
  if (appState->statusProgress) SendMessageA(appState->statusProgress, PBM_SETPOS, 0, 0);
  try {
    g_worker = std::thread(RunRefresh, r);
  } catch (...) {
    std::fclose(r->list);
    delete r;
    PostMessageA(dialog, MsgListRefreshEnded, kRefreshFailed, 0);
  }
  return 1;
}

void AddFoundListRows(HWND dialog) {
  g_rowsPosted = false;
  HWND listBox = GetDlgItem(dialog, kObsListBox);
  const int32_t found = g_rowsFound.load(std::memory_order_acquire);
  while (appState->listRowCount < found) {
    appState->listRowCount++;
    SendMessageA(listBox, LB_ADDSTRING, 0, appState->listRowCount);
  }
}

void FinishListRefresh(HWND dialog, int outcome, int32_t count) {
  if (g_worker.joinable()) g_worker.join();
  AddFoundListRows(dialog);
  HWND listBox = GetDlgItem(dialog, kObsListBox);
  SendMessageA(listBox, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(listBox, nullptr, TRUE);
  char text[128];
  if (outcome == kRefreshAborted)
    std::snprintf(text, sizeof text, "Aborted! %d objects out of %d listed", appState->listRowCount, count);
  else if (outcome == kRefreshFailed)
    std::snprintf(text, sizeof text, "The list could not be read or written: %d objects out of %d listed",
                  appState->listRowCount, count);
  else
    std::snprintf(text, sizeof text, "%d objects out of %d meet visibility criteria", appState->listRowCount, count);
  SetMainStatusText(text);
  if (appState->statusProgress) SendMessageA(appState->statusProgress, PBM_SETPOS, 0, 0);
  if (appState->listRefreshNotify)
    PostMessageA(dialog, WM_COMMAND, kObsRefreshEnded, 0);
  else
    ReselectCurrentListObject();
  EnableListTabControls(dialog, 1);
  if (appState->listLockCount == 0) EnableWindow(GetDlgItem(mainWindow, kMainTabControlId), TRUE);
  ShowWindow(GetDlgItem(dialog, kObsStopButton), SW_HIDE);
  if (g_giveFocusBack) PostMessageA(dialog, MsgRestoreFocus, 0, 0);
  appState->abortRequested = 0;
  appState->busy = 0;
}
