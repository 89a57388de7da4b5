// data_install_worker.cpp: the worker that raises or lowers the install level. It touches no
// window: its ticks and its end are posted to the page.
#include <windows.h>

#include "shell/data_installation.h"
#include "shell/job_protocol.h"
#include "ui/data_copy.h"
#include "ui/data_paths.h"

namespace {

// Ticks per change: each advances the page's bar by 2.
constexpr int64_t kTicksPerChange = 50;

HWND g_tickPage;

void PostTick() { PostMessageA(g_tickPage, MsgDataInstallTick, 0, 0); }

int RaiseLevel(int from, int to) {
  int64_t bytes = 0;
  for (int level = from + 1; level <= to; ++level) bytes += LevelDataBytes(level);
  SetProgressStep(bytes / kTicksPerChange);
  int ok = 1;
  for (int level = from + 1; ok && level <= to; ++level) ok = InstallLevelData(level, PostTick);
  if (ok) return InstallRaised;
  const int outcome = GetCopyAbort() ? InstallAborted : InstallFailed;
  for (int level = from + 1; level <= to; ++level) RemoveLevelData(level, 1, nullptr);
  return outcome;
}

int LowerLevel(int from, int to) {
  int64_t files = 0;
  for (int level = to + 1; level <= from; ++level) files += LevelDataFiles(level);
  SetProgressStep(files / kTicksPerChange);
  int ok = 1;
  for (int level = from; ok && level > to; --level) ok = RemoveLevelData(level, 0, PostTick);
  return ok ? InstallLowered : InstallLoweredPartly;
}

}  // namespace

unsigned __stdcall DataInstallThread(void* page) {
  int outcome;
  int registryFailed = 0;
  {
    RunningJob job;
    g_tickPage = static_cast<HWND>(page);
    const int from = dataCopy.currentLevel, to = dataCopy.targetLevel;
    outcome = to > from ? RaiseLevel(from, to) : LowerLevel(from, to);
    if (outcome == InstallRaised || outcome == InstallLowered || outcome == InstallLoweredPartly) {
      registryFailed = !WriteInstallLevel(to);
      WriteIniFile(to);
    }
  }
  // Posted once this worker no longer counts as running, so the page's reload can start.
  PostMessageA(static_cast<HWND>(page), MsgDataInstallEnded, static_cast<WPARAM>(outcome), registryFailed);
  return 0;
}
