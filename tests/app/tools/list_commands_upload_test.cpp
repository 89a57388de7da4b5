// The checked rows uploaded to the Sky Commander stand-in in the running program: at most 59
// user objects, contiguous numbers over unchecked rows, the numbers stored in the list and
// cleared by the next upload; and RemoveRefraction against ERFA's refraction constants.
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/coordinates.h"
#include "list_commands_fixture.h"

using namespace listtest;

namespace {

// A connected Sky Commander (driver kind 1).
TelescopeStandIn SkyCommander(int driverKind = 1, int failFromCall = -1) {
  TelescopeStandIn device;
  device.connected = 1;
  device.driverKind = driverKind;
  device.failFromCall = failFromCall;
  return device;
}

class ListUploadTest : public DataFolderTest {
 protected:
  ListUploadTest() { SetTelescopeStandIn(SkyCommander()); }
  ~ListUploadTest() override { ResetTelescopeStandIn(); }
};

int Number(const ObjectRecord& r) { return static_cast<uint16_t>(r.listValue); }

// 70 checked rows: objects 0 to 58, each loaded twice; the others keep no number.
TEST_F(ListUploadTest, SeventyCheckedRowsFillTheDevice) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  std::vector<ObjectRecord> rows;
  for (int i = 0; i < 70; i++) rows.push_back(Entry(i * 0.3, -20 + i * 0.5, 22.0f, true));
  ShowEntries(shell, rows);
  shell.RunOnUi([] { SendMessageA(appState->tabDialog, WM_COMMAND, kObsUpload, 0); });
  WaitIdle(shell);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "59 user objects uploaded");
  const auto& loads = TelescopeStandInState().userObjects;
  ASSERT_EQ(loads.size(), 118u);
  EXPECT_EQ(loads[0].number, 0);
  EXPECT_EQ(loads[1].number, 0);
  EXPECT_EQ(loads[117].number, 58);
  const std::vector<ObjectRecord> stored = ListEntries();
  ASSERT_EQ(stored.size(), 70u);
  for (int i = 0; i < 70; i++) EXPECT_EQ(Number(stored[i]), i < 59 ? i : 0xFFFF) << i;
}

// Unchecked rows between checked ones keep the numbers contiguous; nothing checked uploads
// nothing and clears every number; a driver that is not the Sky Commander does nothing.
TEST_F(ListUploadTest, NumberingAndClearing) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ShowEntries(shell, {Entry(1, 10, 22.0f, true), Entry(2, 10, 22.0f), Entry(3, 10, 22.0f, true)});
  shell.RunOnUi([] { UploadListToSkyCommander(appState->tabDialog); });
  EXPECT_EQ(Boxes().back(), "2 user objects uploaded");
  std::vector<ObjectRecord> stored = ListEntries();
  EXPECT_EQ(Number(stored[0]), 0);
  EXPECT_EQ(Number(stored[1]), 0xFFFF);
  EXPECT_EQ(Number(stored[2]), 1);

  WaitIdle(shell);
  shell.RunOnUi([] {
    SetAllListChecks(0);
    UploadListToSkyCommander(appState->tabDialog);
  });
  EXPECT_EQ(Boxes().back(), "0 user objects uploaded");
  for (const ObjectRecord& r : ListEntries()) EXPECT_EQ(Number(r), 0xFFFF);

  WaitIdle(shell);
  const size_t boxes = Boxes().size();
  SetTelescopeStandIn(SkyCommander(2));
  shell.RunOnUi([] { UploadListToSkyCommander(appState->tabDialog); });
  EXPECT_EQ(Boxes().size(), boxes) << "not a Sky Commander: nothing";
}

// A failing load ends the upload; the box counts the objects sent before it.
TEST_F(ListUploadTest, FailedLoadStops) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ShowEntries(shell, {Entry(1, 10, 22.0f, true), Entry(2, 10, 22.0f, true), Entry(3, 10, 22.0f, true)});
  SetTelescopeStandIn(SkyCommander(1, 3));  // fails at the second object's second load
  shell.RunOnUi([] { UploadListToSkyCommander(appState->tabDialog); });
  EXPECT_EQ(Boxes().back(), "1 user objects uploaded");
  const std::vector<ObjectRecord> stored = ListEntries();
  EXPECT_EQ(Number(stored[0]), 0);
  EXPECT_EQ(Number(stored[1]), 0xFFFF);
}

// An object on the meridian 40 degrees from the zenith comes down by the refraction there (ERFA,
// make_refraction_reference.py: 48.845 arcseconds) and stays on the meridian.
TEST_F(ListUploadTest, RemoveRefraction) {
  StoreTab();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  double ra = 0, dec = 0, last = 0;
  shell.RunOnUi([&] {
    AstroTime t = {};
    SetTimeFromDate(&t, GetToolSite(0), 11, 11, 2026, 0.0, kHoursAreLocal);
    ComputeDynamicalTime(&t, 0.0);
    ComputeSiderealTime(GetToolSite(0), &t);
    last = t.last;
    ra = last;
    dec = 0.0;
    RemoveRefraction(&t, &ra, &dec);
  });
  EXPECT_NEAR(dec / kDeg * 3600.0, -48.845, 2.0);
  EXPECT_NEAR(std::remainder(ra - last, 2 * 3.141592653589793), 0.0, 1e-9);
}

}  // namespace
