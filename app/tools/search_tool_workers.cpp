// search_tool_workers.cpp: the two worker threads of the Database Power Search Tool. The search
// runs the database search kind by kind and streams every match into the work file; Add to List
// copies the selected rows into the destination observing list. Both talk to the dialog only by
// posted messages; the UI thread has claimed the tool's busy flag before either starts.
#include <windows.h>

#include <commctrl.h>
#include <process.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "catalog/constellations.h"
#include "catalog/object_loader.h"
#include "shell/app_state.h"
#include "shell/job_protocol.h"
#include "tools/database_search_tool.h"
#include "tools/list_dialogs.h"
#include "tools/observing_lists_tab.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNoSet = kSearchNoLimit;

double SizeToArcminutes(double value, int unit) {
  if (value >= kNoSet) return value;
  return unit == 0 ? value / 60.0 : unit == 2 ? value * 60.0 : value;
}

struct SearchJob {
  SearchToolState* tool;
  std::unique_ptr<SearchCriteria> criteria;
  int32_t kinds[9];
  int32_t kindCount;
  std::vector<uint8_t> designationLines;
  FILE* file;  // the work file, opened for writing
};

void Post(SearchToolState* t, UINT message, WPARAM w, LPARAM l) { PostMessageA(t->dialog, message, w, l); }

// The progress bar restarts with each kind and advances by one step per progress report of the
// engine; the dialog is told only when it has taken in the previous report.
void ReportProgress(SearchToolState* t, int32_t steps, int32_t found) {
  t->progressSteps = steps;
  t->progressFound = found;
  if (t->progressQueued.exchange(1) == 0) Post(t, MsgSearchProgress, 0, 0);
}

// The kinds searched: multiple stars alone when chosen (with the variable criteria when
// variables were chosen too), variables alone otherwise, else the reference and supplemental
// stars; every chosen deep-sky kind.
void ChooseKinds(SearchToolState* t, SearchCriteria* c, int32_t* kinds) {
  if (c->objectClass == kSearchDeepSky) {
    for (int k = 0; k < 8; ++k) kinds[k] = c->deepSkyClasses[k];
    kinds[8] = c->supplementalDeepSky;
    c->sizeMin = SizeToArcminutes(c->sizeMin, c->sizeMinUnit);
    c->sizeMax = SizeToArcminutes(c->sizeMax, c->sizeMaxUnit);
    return;
  }
  for (int k = 0; k < 5; ++k) kinds[k] = c->starKinds[k];
  if (kinds[kSearchVariableStars]) {
    c->flags |= kSearchVariableCriteria;
    t->criteria.flags |= kSearchVariableCriteria;
  }
  const bool multiple = kinds[kSearchMultipleStars] != 0;
  const bool variable = kinds[kSearchVariableStars] != 0 && !multiple;
  if (multiple || variable) kinds[kSearchPrimaryStars] = kinds[kSearchTychoAnnex] = kinds[kSearchUserStars] = 0;
  if (multiple) kinds[kSearchVariableStars] = 0;
}

unsigned __stdcall SearchWorker(void* argument) {
  RunningJob running;
  std::unique_ptr<SearchJob> job(static_cast<SearchJob*>(argument));
  SearchToolState* t = job->tool;
  SearchCriteria* c = job->criteria.get();
  WPARAM outcome = kSearchComplete;
  int count = 0;
  if (c->flags & kSearchRadius) {
    const double scale = t->radiusUnit == 0 ? kPi / 180.0 : t->radiusUnit == 1 ? kPi / 180.0 / 60.0 : kPi / 648000.0;
    c->radius *= scale;
  }
  ChooseKinds(t, c, job->kinds);
  FILE* file = job->file;
  bool cut = false;
  for (int k = 0; k < job->kindCount && outcome == kSearchComplete; ++k) {
    if (!job->kinds[k]) continue;
    if (c->objectClass == kSearchDeepSky && k < 8) {
      const int32_t start = t->classLineStart[k], lines = t->classLineCount[k];
      c->classDesignationCount = 0;
      std::memset(c->classDesignations, 0, sizeof c->classDesignations);
      for (int32_t i = 0; i < lines && i < kSearchClassDesignations; ++i) {
        const size_t line = static_cast<size_t>(start + i);
        c->classDesignations[i] = line < job->designationLines.size() ? job->designationLines[line] : 0;
        c->classDesignationCount = i + 1;
      }
    }
    int32_t steps = 0;
    ReportProgress(t, steps, count);
    VisibilityCriteria visibility = t->visibility;
    visibility.constellation = -1;
    if (!StartDatabaseSearch(c, &t->site, &t->night, &visibility, static_cast<uint32_t>(k), job->kinds, job->kindCount,
                             &t->abort)) {
      EndDatabaseSearch(c);
      outcome = kSearchNotStarted;
      break;
    }
    ObjectRecord record;
    int result;
    while (!(cut = count >= kSearchMaxResults) && (result = NextDatabaseMatch(c, &record)) != kSearchDone) {
      if (result == kSearchProgress) {
        ReportProgress(t, ++steps, count);
        continue;
      }
      if (result != kSearchMatch) continue;
      record.constellation =
          static_cast<uint8_t>(FindConstellationAt(record.apparentRa, record.apparentDec, t->night.centuriesTT));
      if (std::fwrite(&record, sizeof record, 1, file) != 1) {
        outcome = kSearchWriteFailed;
        break;
      }
      ++count;
    }
    EndDatabaseSearch(c);
  }
  std::fclose(file);
  // A kind the engine could not start leaves the list empty.
  if (outcome == kSearchNotStarted) count = 0;
  t->resultCount = static_cast<int16_t>(count);
  if (outcome == kSearchComplete) outcome = t->abort ? kSearchAbortedOutcome : cut ? kSearchCut : kSearchComplete;
  Post(t, MsgSearchEnded, outcome, count);
  return 0;
}

struct AddJob {
  SearchToolState* tool;
  std::vector<int> rows;  // the selected rows, in order
  int32_t list;
};

unsigned __stdcall AddWorker(void* argument) {
  RunningJob running;
  std::unique_ptr<AddJob> job(static_cast<AddJob*>(argument));
  SearchToolState* t = job->tool;
  const int step = t->resultCount / 20;
  int nextMark = step, added = 0;
  FILE* file = std::fopen(kSearchWorkFile, "rb");
  if (!file) {
    Post(t, MsgAddEnded, 2, 0);
    return 0;
  }
  const ObserverSite site = *GetToolSite(1);
  const AstroTime time = *GetListsTime();
  size_t next = 0;
  bool failed = false;
  for (int r = 0; r < t->resultCount; ++r) {
    if (next < job->rows.size() && job->rows[next] == r) {
      ++next;
      ObjectRecord record;
      if (!ReadResultRecord(t, file, r, &record)) {
        failed = true;
        break;
      }
      if (record.source != kSourceNone) {
        LoadObjectById(&record, 0.0, &site, &time);
        if (AppendObjectToList(job->list, &record)) ++added;
      }
    }
    if (r >= nextMark) {
      Post(t, MsgAddProgress, added, 0);
      nextMark += step;
    }
    if (t->abort) break;
  }
  std::fclose(file);
  // The list-writer guard, taken when the job started, is given back before the tab refreshes.
  appState->busy = 0;
  Post(t, MsgAddEnded, failed ? 2 : t->abort ? 1 : 0, added);
  return 0;
}

int StartThread(unsigned(__stdcall* worker)(void*), void* job) {
  const uintptr_t thread = _beginthreadex(nullptr, 0, worker, job, 0, nullptr);
  if (!thread) return 0;
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  return 1;
}

}  // namespace

void EnableSearchControls(SearchToolState* t, int enable, int keepId) {
  static const int kIds[] = {kSearchTabs,
                             kSearchNight,
                             kSearchSite,
                             kSearchHorizonCombo,
                             kSearchDarknessCombo,
                             kSearchAfterCheck,
                             kSearchBeforeCheck,
                             kSearchWithinCheck,
                             kSearchListCombo,
                             kSearchNewList,
                             kSearchStart,
                             kSearchAddToList,
                             kSearchLoggedAny,
                             kSearchLoggedRadio,
                             kSearchUnlogged,
                             kSearchAnyConstellation,
                             kSearchSelectedConstellations,
                             kSearchSelectAllRows,
                             kSearchUnselectRows};
  for (int id : kIds)
    if (id != keepId) EnableWindow(GetDlgItem(t->dialog, id), enable);
  if (t->page) EnableWindow(t->page, enable);
  if (enable) {
    // The dependent controls follow their check boxes again.
    SendMessageA(t->dialog, WM_COMMAND, kSearchWithinCheck, 0);
  } else {
    for (int id : {kSearchRadiusEdit, kSearchRadiusUnit, kSearchCentre, kSearchAfterHour, kSearchBeforeHour,
                   kSearchConstellationList, kSearchAllConstellations, kSearchNoConstellations})
      EnableWindow(GetDlgItem(t->dialog, id), FALSE);
  }
}

int StartSearchWorker(SearchToolState* t) {
  std::unique_ptr<SearchJob> job(new (std::nothrow) SearchJob());
  if (!job) return 0;
  job->criteria.reset(new (std::nothrow) SearchCriteria());
  if (!job->criteria) return 0;
  job->tool = t;
  *job->criteria = t->criteria;
  job->kindCount = t->criteria.objectClass == kSearchDeepSky ? 9 : 5;
  job->designationLines.assign(t->criteria.deepSkyDesignationList,
                               t->criteria.deepSkyDesignationList + sizeof t->criteria.deepSkyDesignationList);
  // A work file that cannot be made ends the search before anything changed: the previous
  // results stay listed.
  job->file = std::fopen(kSearchWorkFile, "wb");
  if (!job->file) return 0;
  delete[] t->order;
  t->order = nullptr;
  t->abort = 0;
  t->resultCount = 0;
  EnableSearchControls(t, 0, kSearchStart);
  SetDlgItemTextA(t->dialog, kSearchStart, "Stop");
  SetResultRows(t, 0);
  SendDlgItemMessageA(t->dialog, kSearchStatus, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Searching Database..."));
  SendMessageA(t->progress, PBM_SETPOS, 0, 0);
  if (!StartThread(SearchWorker, job.get())) {
    std::fclose(job->file);
    EnableSearchControls(t, 1, kSearchStart);
    SetDlgItemTextA(t->dialog, kSearchStart, "Search");
    return 0;
  }
  job.release();
  return 1;
}

int StartAddToListWorker(SearchToolState* t) {
  // The list refresh rewrites the shown list while it runs: adding waits for it, like every
  // other writer of the lists.
  if (listUploadActive || appState->busy.exchange(1) != 0) {
    SendDlgItemMessageA(t->dialog, kSearchStatus, SB_SETTEXTA, 0,
                        reinterpret_cast<LPARAM>("The observing lists are busy: try again shortly."));
    return 0;
  }
  std::unique_ptr<AddJob> job(new (std::nothrow) AddJob());
  if (!job) {
    appState->busy = 0;
    return 0;
  }
  job->tool = t;
  job->list = t->destination;
  HWND list = GetDlgItem(t->dialog, kSearchResults);
  const LRESULT selected = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
  if (selected > 0) {
    job->rows.resize(static_cast<size_t>(selected));
    const LRESULT got = SendMessageA(list, LB_GETSELITEMS, selected, reinterpret_cast<LPARAM>(job->rows.data()));
    job->rows.resize(got > 0 ? static_cast<size_t>(got) : 0);
  }
  t->abort = 0;
  SetDlgItemTextA(t->dialog, kSearchAddToList, "Stop");
  EnableSearchControls(t, 0, kSearchAddToList);
  SendDlgItemMessageA(t->dialog, kSearchStatus, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Adding..."));
  SendMessageA(t->progress, PBM_SETPOS, 0, 0);
  if (!StartThread(AddWorker, job.get())) {
    appState->busy = 0;
    SetDlgItemTextA(t->dialog, kSearchAddToList, "Add to List");
    EnableSearchControls(t, 1, kSearchAddToList);
    return 0;
  }
  job.release();
  return 1;
}
