/*
 * Runs one tab job at a time on a detached worker thread and puts the UI back when the end message
 * comes through the main window. StartTabJob claims busy, disables the tab control and the
 * dialog's enabled children except the Start button, relabels that button "Abort" and starts
 * RunWorker. The worker posts progress steps, then MsgTabJobEnded carrying its ActiveTabJob.
 * FinishTabJob, on the UI thread, re-enables exactly the recorded windows, deletes the block and
 * clears the flags. g_runningJobs counts tab workers together with every RunningJob.
 */
#include "shell/job_protocol.h"

#include <commctrl.h>

#include <thread>
#include <vector>

#include "shell/app_state.h"
#include "shell/main_window.h"

namespace {

std::atomic<int> g_runningJobs{0};

struct ActiveTabJob {
  TabJob job;
  std::vector<HWND> disabled;  // what the job disabled, enabled again at its end
  // The button's label before "Abort", put back by FinishTabJob.
  char startButtonText[64];
};

void DisableForJob(ActiveTabJob* active) {
  HWND tabs = GetDlgItem(mainWindow, kMainTabControlId);
  // Only windows enabled now are recorded, so ones disabled for other reasons stay disabled after
  // the job.
  if (tabs && IsWindowEnabled(tabs)) {
    EnableWindow(tabs, FALSE);
    active->disabled.push_back(tabs);
  }
  if (!active->job.dialog) return;
  for (HWND child = GetWindow(active->job.dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (child != active->job.startButton && IsWindowEnabled(child)) {
      EnableWindow(child, FALSE);
      active->disabled.push_back(child);
    }
  }
}

void AdvanceProgress(int value) {
  // Workers never touch a window: the step is posted to the UI thread's progress bar.
  if (value == 0 && appState->statusProgress) PostMessageA(appState->statusProgress, PBM_DELTAPOS, 5, 0);
}

void RunWorker(ActiveTabJob* active) {
  active->job.run(active->job.context, &appState->abortRequested, AdvanceProgress);
  // The flag is read after run returns, so an abort requested during the last step still reports
  // as aborted.
  const WPARAM aborted = appState->abortRequested.load() ? 1 : 0;
  PostMessageA(mainWindow, MsgTabJobEnded, aborted, reinterpret_cast<LPARAM>(active));
}

}  // namespace

int StartTabJob(const TabJob& job) {
  // The exchange tests and claims busy in one step; a second start returns 0 without touching
  // anything.
  if (appState->busy.exchange(1) != 0) return 0;
  appState->abortRequested = 0;
  auto* active = new ActiveTabJob{job, {}, ""};
  DisableForJob(active);
  if (job.startButton) {
    GetWindowTextA(job.startButton, active->startButtonText, sizeof active->startButtonText);
    SetWindowTextA(job.startButton, "Abort");
  }
  SetMainStatusText(job.startText);
  if (appState->statusProgress) SendMessageA(appState->statusProgress, PBM_SETPOS, 0, 0);
  g_runningJobs++;
  try {
    std::thread(RunWorker, active).detach();
  } catch (...) {
    FinishTabJob(1, reinterpret_cast<LPARAM>(active));
    return 0;
  }
  return 1;
}

void AbortTabJob() {
  if (appState->busy) appState->abortRequested = 1;
}

// lParam must be the ActiveTabJob from RunWorker or StartTabJob; it is deleted here and never used
// again.
void FinishTabJob(WPARAM wParam, LPARAM lParam) {
  auto* active = reinterpret_cast<ActiveTabJob*>(lParam);
  SetMainStatusText(wParam ? active->job.abortText : active->job.doneText);
  if (appState->statusProgress) SendMessageA(appState->statusProgress, PBM_SETPOS, 0, 0);
  if (active->job.startButton) SetWindowTextA(active->job.startButton, active->startButtonText);
  HWND tabs = GetDlgItem(mainWindow, kMainTabControlId);
  for (HWND w : active->disabled) {
    // An open observing-log window keeps the tab control locked beyond the job.
    if (IsWindow(w) && !(w == tabs && appState->listLockCount > 0)) EnableWindow(w, TRUE);
  }
  delete active;
  g_runningJobs--;
  appState->abortRequested = 0;
  appState->busy = 0;
}

int RunningJobCount() { return g_runningJobs.load(); }
RunningJob::RunningJob() { g_runningJobs++; }
RunningJob::~RunningJob() { g_runningJobs--; }
