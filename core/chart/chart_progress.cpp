// chart_progress.cpp: what a chart job's progress callback answers the chart engine: the abort
// flag is polled on every call, so a stop asked for on the UI thread ends the drawing thread's
// work at its next call.
#include <cstdio>

#include "chart/layer_cache.h"
#include "platform/platform.h"

namespace {

constexpr int32_t kFirstStatus = 9328, kLastStatus = 9334;

void ShowStatus(ChartJobProgress* job, const char* text) { std::snprintf(job->status, sizeof job->status, "%s", text); }

}  // namespace

int32_t AnswerChartProgress(ChartJobProgress* job, int32_t code, int32_t value, int32_t** abortFlag) {
  if (!job) return 0;
  if (abortFlag) {
    *abortFlag = &job->abortFlag;
    return 0;
  }
  if (job->abortFlag) {
    ShowStatus(job, "Aborted");
    job->bar = 0;
    return 1;
  }
  if (code == kProgressAdvance) {
    job->bar = job->bar + value > 100 ? 100 : job->bar + value;
  } else if (code == kProgressFinished) {
    ShowStatus(job, "");
    job->bar = 100;
  } else if (code == kProgressBarReset) {
    job->bar = 0;
  } else if (code >= kFirstStatus && code <= kLastStatus) {
    char text[sizeof job->status];
    if (!PlatformLoadString(code, text, (int)sizeof text)) text[0] = 0;
    ShowStatus(job, text);
    job->bar = 0;
  }
  return 0;
}
