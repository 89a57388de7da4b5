// The Current Events tab in the running program, driven by messages: the panel of a new site, the
// options' months, the separation limit, the 100-object limit, a site whose stored file brings
// its classes, objects and events back, and Update's search from now.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "astro/body_types.h"
#include "catalog/object_record.h"
#include "engine/event_search.h"
#include "engine/event_sets.h"
#include "shell/main_window.h"
#include "events_tab_driver.h"
#include "shell_harness.h"
#include "store/settings_store.h"
#include "tools/events_tab.h"

using namespace shelltest;

namespace {

HWND Panel() { return appState->eventOptionPage; }
void OpenTab(const RunningShell& shell) { ClickTab(shell, TabCurrentEvents); }

// Writes a zeroed kEventTabSettingsSize blob with the site copied at byte offset 2, creating the
// settings store first if there is none. The end of StoredSiteAndUpdate reads the name back at the
// same offset.
void StoreKey12(const ObserverSite& site) {
  ASSERT_TRUE(CreateSettingsStore() || HasSettingsStore());
  std::vector<uint8_t> blob(kEventTabSettingsSize, 0);
  std::memcpy(blob.data() + 2, &site, sizeof site);
  ASSERT_TRUE(WriteSettingsBlob(blob.data(), kEventTabSettingsSize, kCurrentEventsKey));
}

using CurrentEventsTabTest = DataFolderTest;

// A new site: no class, separation 1 degrees, no objects; Options refuses 0 and 121 months and
// rounds 12.5; a separation of 10000 is refused with its box; at 100 objects Add is disabled.
TEST_F(CurrentEventsTabTest, NewSitePanelOptionsAndLimits) {
  StoreKey12(FortyNorthSite("Forty North"));
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  OpenTab(shell);
  ASSERT_TRUE(Panel());
  EXPECT_EQ(StatusText(), "Welcome to the Current Events Tool");
  EXPECT_EQ(Text(appState->tabDialog, kEventSiteLink), "Forty North");
  EXPECT_EQ(appState->currentEventSet.setType, kEventSetCurrent);
  // The expected toolbar, in order, with the zeros at the positions shown.
  const std::vector<int> bar = {CmdChart,
                                CmdObservingLog,
                                0,
                                CmdTelescopes,
                                CmdBinoculars,
                                0,
                                CmdEventsCalendar,
                                CmdNightlyPlanner,
                                0,
                                CmdDataManager,
                                CmdConfigure,
                                CmdNightVision,
                                0,
                                CmdHelpContents,
                                CmdHelpTab,
                                CmdHelpTabUse};
  EXPECT_EQ(ToolbarCommands(appState->tabDialog), bar);
  // Help calls are routed to NoteHelpContexts, so the tab's help and the options' WM_HELP record
  // their contexts in call order.
  HelpContexts().clear();
  shellSeams.winHelp = NoteHelpContexts;
  Command(appState->tabDialog, kEventHelp);
  for (int id :
       {kPanelLunarPhases, kPanelMeteorShowers, kPanelEclipses, kPanelPlanetary, kPanelGalilean, kPanelElongations})
    EXPECT_EQ(IsDlgButtonChecked(Panel(), id), 0u) << id;
  // The stored separation of 1.0 is shown padded to five characters.
  EXPECT_EQ(Text(Panel(), kPanelSeparation), "    1");
  EXPECT_EQ(Text(Panel(), kPageSeparationUnit), "degrees");
  EXPECT_EQ(SendDlgItemMessageA(Panel(), kPanelObjects, LB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Panel(), kPanelAdd)));

  // Posted because the options dialog is modal.
  PostMessageA(Panel(), WM_COMMAND, kPanelOptions, 0);
  HWND options = WaitForDialog("Current Events Options");
  ASSERT_TRUE(options);
  EXPECT_EQ(Text(options, kOptionsMonths), "2");
  EXPECT_EQ(IsDlgButtonChecked(options, kOptionsFirstPurge + 2), BST_CHECKED);
  HELPINFO help = {sizeof help, HELPINFO_WINDOW, 0, options, 0, {0, 0}};
  SendMessageA(options, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
  EXPECT_EQ(HelpContexts(), (std::vector<ULONG_PTR>{18130, 18120})) << "the tab, then the options";
  // Both 0 and 121 keep the dialog open and show the range box each time.
  for (const char* bad : {"0", "121"}) {
    SetDlgItemTextA(options, kOptionsMonths, bad);
    SendMessageA(options, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindow(options)) << bad;
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(), "The number of months to compute ahead must be between 1 and 120.");
  }
  // 12.5 months is accepted and rounded up, which gives 13 below.
  SetDlgItemTextA(options, kOptionsMonths, "12.5");
  SendMessageA(options, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitGone(options));
  // The sent WM_NULL returns only after the shell window's thread has handled a message, so
  // monthsAhead is read after the options have been applied.
  SendMessageA(shell.window, WM_NULL, 0, 0);
  EXPECT_EQ(appState->currentEventSet.monthsAhead, 13);

  Boxes().clear();
  // An out-of-range separation shows exactly one box, starts no search (busy stays 0) and leaves
  // the limit at 1.0.
  SetDlgItemTextA(Panel(), kPanelSeparation, "10000");
  Command(Panel(), kPanelUpdate);
  EXPECT_EQ(appState->busy.load(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "The maximum separation is not within the proper limits.  Please re-enter.");
  EXPECT_DOUBLE_EQ(appState->currentEventSet.separationLimit, 1.0);

  // Runs on the UI thread because FillCurrentEventsPanel fills the panel's windows; a full list of
  // kEventListSize entries disables Add.
  shell.RunOnUi([] {
    EventSetHeader& set = appState->currentEventSet;
    set.listCount = kEventListSize;
    for (int i = 0; i < kEventListSize; i++) set.list[i] = {kSourceSolarSystem, kBodyMars};
    FillCurrentEventsPanel(Panel());
  });
  EXPECT_EQ(SendDlgItemMessageA(Panel(), kPanelObjects, LB_GETCOUNT, 0, 0), kEventListSize);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Panel(), kPanelAdd)));
  SendDlgItemMessageA(Panel(), kPanelObjects, LB_SETCURSEL, 0, 0);
  // Deleting one row lowers listCount, but Add stays disabled until the panel is filled again.
  Command(Panel(), kPanelDelete);
  EXPECT_EQ(appState->currentEventSet.listCount, kEventListSize - 1);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Panel(), kPanelAdd))) << "until the panel is filled again";
  // Restored to a valid value before the test ends.
  SetDlgItemTextA(Panel(), kPanelSeparation, "1");
}

// A site with a stored Current Events file: its classes, objects and events come back with the
// tab; Update searches the lunar phases from now and lists them.
TEST_F(CurrentEventsTabTest, StoredSiteAndUpdate) {
  const ObserverSite site = FortyNorthSite("Stored Field");
  {
    EventSetHeader set = {};
    set.site = site;
    set.setType = kEventSetCurrent;
    set.monthsAhead = 2;
    set.purgeOption = kPurgeNever;
    set.lastPurgeMonth = -1;
    set.span = 1;
    set.spanUnit = 3;
    set.separationLimit = 12.5;
    // Eclipses plus bit 4, which the panel shows as the meteor showers box checked.
    set.classFlags = kClassEclipses | (1u << 4);
    set.listCount = 1;
    set.list[0] = {kSourceSolarSystem, kBodyJupiter};
    FILE* f = OpenEventSet(&set);
    ASSERT_TRUE(f);
    EventRecord r = {};
    r.kind = kEventPhenomenon;
    r.source1 = kSourceSolarSystem;
    r.id1 = kBodyMoon;
    r.instant = 2461400.0;
    r.slotCount = 1;
    r.slots[0] = {10, r.instant, 0, 0, 0, 0, 1};
    // One stored Moon event, counted in the final total as the "+ 1".
    ASSERT_EQ(InsertEventRecord(f, &set, 1000, &r, 0), 1);
    std::fclose(f);
    ASSERT_TRUE(SaveEventSetHeader(&set));
  }
  StoreKey12(site);
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  OpenTab(shell);
  ASSERT_TRUE(Panel());
  EXPECT_EQ(IsDlgButtonChecked(Panel(), kPanelEclipses), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(Panel(), kPanelMeteorShowers), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(Panel(), kPanelLunarPhases), 0u);
  EXPECT_EQ(Text(Panel(), kPanelSeparation), "12.50");
  EXPECT_EQ(SendDlgItemMessageA(Panel(), kPanelObjects, LB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessageA(appState->tabDialog, kEventList, LB_GETCOUNT, 0, 0), 1);

  SendDlgItemMessageA(Panel(), kPanelMeteorShowers, BM_SETCHECK, BST_UNCHECKED, 0);
  Command(Panel(), kPanelMeteorShowers);
  SendDlgItemMessageA(Panel(), kPanelEclipses, BM_SETCHECK, BST_UNCHECKED, 0);
  Command(Panel(), kPanelEclipses);
  SendDlgItemMessageA(Panel(), kPanelLunarPhases, BM_SETCHECK, BST_CHECKED, 0);
  Command(Panel(), kPanelLunarPhases);
  // Update is clicked on the UI thread, so the "Abort" label and the disabled class box can be
  // checked before the search ends. With listCount 0 only the checked classes are searched.
  shell.RunOnUi([] {
    appState->currentEventSet.listCount = 0;  // no close approaches to search
    Command(Panel(), kPanelUpdate);
    EXPECT_EQ(Text(Panel(), kPanelUpdate), "Abort");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Panel(), kPanelLunarPhases)));
  });
  // Polls busy for up to 30 s, sending WM_NULL each time so the shell window's thread keeps
  // answering while the search runs.
  for (int i = 0; i < 3000 && appState->busy; i++) {
    SendMessageA(shell.window, WM_NULL, 0, 0);
    Sleep(10);
  }
  SendMessageA(shell.window, WM_NULL, 0, 0);
  ASSERT_EQ(appState->busy.load(), 0);
  int found = -1;
  // The status starts with the number of new events; two months ahead of lunar phases gives at
  // least 6.
  ASSERT_EQ(std::sscanf(StatusText().c_str(), " %d new events found", &found), 1) << StatusText();
  EXPECT_GE(found, 6) << "two months and more of phases";
  EXPECT_EQ(Text(Panel(), kPanelUpdate), "Update");
  EXPECT_EQ(SendDlgItemMessageA(appState->tabDialog, kEventList, LB_GETCOUNT, 0, 0), appState->currentEventSet.count);
  // The set holds the new events plus the one stored before.
  EXPECT_EQ(appState->currentEventSet.count, found + 1);
  // After Close the settings blob still holds the site name at offset 2.
  ASSERT_TRUE(shell.Close());
  uint8_t blob[kEventTabSettingsSize];
  ASSERT_TRUE(ReadSettingsBlob(blob, sizeof blob, kCurrentEventsKey));
  EXPECT_STREQ(reinterpret_cast<const ObserverSite*>(blob + 2)->name, "Stored Field");
}

}  // namespace
