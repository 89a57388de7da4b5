// event_search_worker.cpp: the Special Events search on a worker thread. The shell's job protocol
// claims the one-job flag, locks the option page (Compute excepted, which reads "Abort") and the
// main tab control, and puts everything back with the closing text at the end. The worker only
// runs the search on the set in AppState; its progress texts and its end are posted to the tab
// dialog, which refills the lists before the job's end reaches the main window.
#include "tools/events_tab.h"

#include <commctrl.h>

#include <cstdio>

#include "engine/event_search.h"
#include "shell/app_state.h"
#include "shell/job_protocol.h"
#include "shell/main_window.h"

namespace {

constexpr const char* kProgressTexts[8] = {"",
                                           "Computing... Lunar Phases",
                                           "Computing... Meteor Showers",
                                           "Computing... Eclipses",
                                           "Computing... Planetary Phenomena",
                                           "Computing... Satellite Events",
                                           "Computing... Satellite Elongations",
                                           "Computing... Appulses/Occultations/Transits"};

// The one search that can run; its closing text is written by the worker before the job ends.
struct SearchJob {
  HWND dialog;
  EventSetHeader* set;
  int current;  // the Current Events search
  char doneText[96];
};
SearchJob g_job;

void PostProgress(int code) {
  if (code == 0) {
    if (appState->statusProgress) PostMessageA(appState->statusProgress, PBM_DELTAPOS, 5, 0);
    return;
  }
  PostMessageA(g_job.dialog, MsgEventSearchProgress, code, 0);
}

// The engine polls a plain flag; AppState's abort flag is a lock-free atomic of the same size.
static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t) && std::atomic<int32_t>::is_always_lock_free,
              "the abort flag is read as a plain int32_t");

void RunSearch(void* context, const std::atomic<int32_t>* abort, JobProgress) {
  auto* job = static_cast<SearchJob*>(context);
  const auto* flag = reinterpret_cast<const int32_t*>(abort);
  const int result = job->current ? SearchCurrentEvents(job->set, flag, PostProgress)
                                  : SearchSpecialEvents(job->set, flag, PostProgress);
  FormatEventSearchResult(result, abort->load() != 0, job->doneText, sizeof job->doneText);
  // Ahead of the job's end on the same thread's queue: the lists are refilled while busy holds.
  PostMessageA(job->dialog, MsgEventSearchEnded, static_cast<WPARAM>(result), 0);
}

}  // namespace

const char* EventProgressText(int code) { return code >= 1 && code <= 7 ? kProgressTexts[code] : ""; }

void FormatEventSearchResult(int result, int aborted, char* out, size_t size) {
  if (aborted)
    std::snprintf(out, size, "Event Search Aborted");
  else if (result < 0)
    std::snprintf(out, size, "The event search failed: the site's event file could not be written");
  else
    std::snprintf(out, size, " %d new events found", result);
}

int StartEventSearch(HWND dialog, HWND startButton, EventSetHeader* set, int current) {
  if (appState->busy) return 0;
  g_job.dialog = dialog;
  g_job.set = set;
  g_job.current = current;
  g_job.doneText[0] = '\0';
  TabJob job = {};
  job.dialog = appState->eventOptionPage;
  job.startButton = startButton;
  job.startText = "Computing...";
  job.doneText = g_job.doneText;
  job.abortText = "Event Search Aborted";
  job.run = RunSearch;
  job.context = &g_job;
  char before[32] = "";
  GetWindowTextA(startButton, before, sizeof before);
  // Compute reads "Run" once a search has been made; Update keeps its text.
  if (!current) SetWindowTextA(startButton, "Run");
  const EventSetHeader saved = *set;
  if (current) {
    // The Current Events search runs from now over the months ahead.
    AstroTime now = {};
    SetTimeToNow(&set->site, &now);
    set->start = now.julianDay;
    set->span = set->monthsAhead;
  }
  if (StartTabJob(job)) {
    // The records move under the worker: no row is drawn from them until the lists are refilled
    // at its end.
    SendDlgItemMessageA(dialog, kEventList, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessageA(dialog, kEventCircumstanceList, LB_RESETCONTENT, 0, 0);
    appState->currentEventIndex = -1;
    delete[] appState->eventRows;
    appState->eventRows = nullptr;
    appState->eventRowCount = 0;
    return 1;
  }
  *set = saved;
  SetWindowTextA(startButton, before);
  return 0;
}
