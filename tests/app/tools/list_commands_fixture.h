// list_commands_fixture.h: the Observing Lists tab of the running program with a list placed row
// for row (no refresh has to run), for the tests of the row commands, printing and upload.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/chart_projection.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell/tool_helpers.h"
#include "shell_harness.h"
#include "store/observing_lists.h"
#include "store/settings_store.h"
#include "tools/list_commands.h"
#include "tools/observing_lists_tab.h"

namespace listtest {

using namespace shelltest;

constexpr double kDeg = 3.141592653589793 / 180.0;

// Key 19: a site at 40 N, 75 W, zone -5, the night ending on 2026 `month` 11 (November: the
// night of Nov 10/11), auto refresh off (the rows are placed by the tests), every class and
// condition, the given column switches (both Uranometria editions with that switch).
inline void StoreTab(const std::vector<int>& switchesOn = {kSwitchPrimary, kSwitchMagnitude}, int month = 11) {
  std::vector<uint8_t> blob(kListTabSettingsSize, 0);
  ObserverSite site;
  InitObserverSite(&site, 75 * kDeg, 40 * kDeg, 0.0, 6.0, -5, "Forty North");
  AstroTime night = {};
  SetTimeFromDate(&night, &site, month, 11, 2026, 0.0, kHoursAreLocal);
  std::memcpy(blob.data(), &site, sizeof site);
  std::memcpy(blob.data() + 132, &night, sizeof night);
  const double noLimit = kNoMagnitudeLimit;
  const int32_t noSource = kLimitSourceNone;
  std::memcpy(blob.data() + 262, &noLimit, sizeof noLimit);
  std::memcpy(blob.data() + 270, &noSource, sizeof noSource);
  const VisibilityCriteria all = {0, 0, 12.0f, 36.0f, -1, 0xFFFFFFFF, 1};
  std::memcpy(blob.data() + kListTabCriteriaOffset, &all, sizeof all);
  for (int s : switchesOn) blob[415 + s] = s == kSwitchUranometria ? 3 : 1;
  ASSERT_TRUE(CreateSettingsStore());
  ASSERT_TRUE(WriteSettingsBlob(blob.data(), kListTabSettingsSize, kListTabSettingsKey));
}

// A fixed position with a best time (hours of the night) and, when checked, its mark.
inline ObjectRecord Entry(double raHours, double decDegrees, float bestTime, bool checked = false) {
  ObjectRecord r;
  MakeSkyPositionObject(&r, raHours * 15 * kDeg, decDegrees * kDeg, 0, 0);
  r.bestTime = bestTime;
  r.transitTime = bestTime;
  r.flags = checked ? 1 : 0;
  r.listValue = -1;
  return r;
}

// Entries of list `list` as the file holds them.
inline std::vector<ObjectRecord> ListEntries(int32_t list = 0) {
  std::vector<ObjectRecord> out;
  int32_t count = 0;
  if (FILE* f = OpenList(list, &count)) {
    for (int32_t i = 0; i < count; i++) {
      ObjectRecord r;
      if (ReadListEntry(f, i, count, &r)) out.push_back(r);
    }
    std::fclose(f);
  }
  return out;
}

// List "View" with the entries, every one shown in file order.
inline void ShowEntries(RunningShell& shell, const std::vector<ObjectRecord>& entries) {
  const int32_t list = CreateList("View", nullptr);
  int32_t count = 0;
  FILE* f = OpenList(list, &count);
  for (const ObjectRecord& r : entries) AppendListEntry(f, &r, &count);
  StoreListEntryCount(f, list, count);
  std::fclose(f);
  // An append clears the mark: set afterwards.
  f = OpenList(list, &count);
  for (size_t i = 0; i < entries.size(); i++)
    if (entries[i].flags & 1) SetListEntrySelection(f, static_cast<int32_t>(i), 1);
  std::fclose(f);
  shell.RunOnUi([n = static_cast<int>(entries.size())] {
    HWND dialog = appState->tabDialog;
    FillListTitleCombo(dialog);
    delete[] appState->rowEntries;
    appState->rowEntries = new int16_t[n > 0 ? n : 1];
    for (int i = 0; i < n; i++) appState->rowEntries[i] = static_cast<int16_t>(i);
    appState->listRowCount = n;
    SendDlgItemMessageA(dialog, kObsListBox, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < n; i++) SendDlgItemMessageA(dialog, kObsListBox, LB_ADDSTRING, 0, i + 1);
  });
}

// Lets the UI thread run until no refresh is under way.
inline void WaitIdle(RunningShell& shell) {
  shell.RunOnUi([] {});
  for (int i = 0; i < 3000; i++) {
    SendMessageA(shell.window, WM_NULL, 0, 0);
    if (!appState->busy) {
      SendMessageA(appState->tabDialog, WM_NULL, 0, 0);
      if (!appState->busy) return;
    }
    Sleep(10);
  }
  ADD_FAILURE() << "the refresh did not end";
}

template <class T>
T FromBytes(const std::vector<uint8_t>& bytes) {
  T value = {};
  if (bytes.size() == sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

inline std::vector<ObjectRecord> MarkedObjects(const ChartWindowCall& call) {
  std::vector<ObjectRecord> out(call.markObjects.size() / sizeof(ObjectRecord));
  if (!out.empty()) std::memcpy(out.data(), call.markObjects.data(), out.size() * sizeof(ObjectRecord));
  return out;
}

}  // namespace listtest
