// job_protocol.h: how the main program runs its long jobs in worker threads.
//
// Tab jobs (list refresh, events searches, ephemeris, Real Time jobs) share AppState's `busy` and
// `abortRequested`. StartTabJob claims `busy` by an atomic exchange on the UI thread before the
// worker exists, so a second start while a job runs does nothing. While it runs the tab dialog's
// controls (its Start button excepted, which reads "Abort") and the tab control are disabled; the
// worker only polls the abort flag and posts progress and its end to the main window, which puts
// everything back on the UI thread.
//
// Every worker of the program, also those with flags of their own (Data Manager, installation,
// search tool, lists download), holds a RunningJob while it runs: the main window refuses to close
// while the count is above 0.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>

// Posted by a finished tab worker to the main window: wParam 1 when aborted, lParam its job.
constexpr UINT MsgTabJobEnded = WM_APP + 1;

using JobProgress = void (*)(int value);

struct TabJob {
  HWND dialog;            // tab dialog whose controls are locked during the job, or null
  HWND startButton;       // its Start button, or null
  const char* startText;  // status text while running, e.g. "Computing..."
  const char* doneText;   // closing status text of a completed job
  const char* abortText;  // closing status text of an aborted job
  // Runs on the worker thread: no window calls; polls *abort between steps and calls
  // progress(0) after each step. Returns nothing; an abort is read from the flag.
  void (*run)(void* context, const std::atomic<int32_t>* abort, JobProgress progress);
  void* context;
};

// UI thread. 1 when the job was started; 0 when a tab job runs already (nothing changes) or the
// thread could not start.
int StartTabJob(const TabJob& job);
// The Abort button: asks the running tab job to stop at its next poll.
void AbortTabJob();
// UI thread, on MsgTabJobEnded: closing status text, progress 0, controls back, flags cleared.
void FinishTabJob(WPARAM wParam, LPARAM lParam);

// Number of worker threads of any kind that run now.
int RunningJobCount();
struct RunningJob {
  RunningJob();
  ~RunningJob();
  RunningJob(const RunningJob&) = delete;
  RunningJob& operator=(const RunningJob&) = delete;
};
