// The Special Events tab in the running program, driven by messages: a new site's General and
// Two Bodies pages, the search worker with its closing texts and Abort, the lunar phases of one
// month against PyEphem (lunar_phase_reference.inc, made by make_lunar_phase_reference.py), the
// lists with Visible Events Only, Clear and the Delete key, and the circumstance columns of the
// total lunar eclipse of 2000 January 21 (built reference data named by KV_REFDATA_OUT; skipped
// without it).
#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "astro/body_types.h"
#include "astro/time_scales.h"
#include "catalog/object_record.h"
#include "engine/event_search.h"
#include "engine/event_sets.h"
#include "engine/event_texts.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell_harness.h"
#include "events_tab_driver.h"
#include "store/settings_store.h"
#include "tools/events_tab.h"
#include "support/window_pictures.h"
#include "ui/data_paths.h"

using namespace shelltest;

namespace {

#include "lunar_phase_reference.inc"

constexpr double kDeg = kEventTestDeg;
constexpr int kTabControl = kMainTabs;

HWND Page() { return appState->eventOptionPage; }
int Rows(int id) { return static_cast<int>(SendDlgItemMessageA(appState->tabDialog, id, LB_GETCOUNT, 0, 0)); }

void Choose(HWND dialog, int id, int index) {
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, index, 0);
  Command(dialog, id, CBN_SELCHANGE);
}
void ShowPage(int page) {
  HWND tabs = GetDlgItem(appState->tabDialog, kEventPageTabs);
  SendMessageA(tabs, TCM_SETCURSEL, page, 0);
  NMHDR header = {tabs, static_cast<UINT_PTR>(kEventPageTabs), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageA(appState->tabDialog, WM_NOTIFY, kEventPageTabs, reinterpret_cast<LPARAM>(&header));
}
void SelectEvent(int row) {
  SendDlgItemMessageA(appState->tabDialog, kEventList, LB_SETCURSEL, row, 0);
  Command(appState->tabDialog, kEventList, LBN_SELCHANGE);
}
void Header(int code, int item, int width = 0) {
  HWND header = GetDlgItem(appState->tabDialog, kEventCircumstanceHeader);
  HDITEMA hi = {};
  hi.mask = HDI_WIDTH;
  hi.cxy = width;
  NMHEADERA nm = {{header, static_cast<UINT_PTR>(kEventCircumstanceHeader), static_cast<UINT>(code)}, item, 0, &hi};
  SendMessageA(appState->tabDialog, WM_NOTIFY, kEventCircumstanceHeader, reinterpret_cast<LPARAM>(&nm));
}
int HeaderWidth(int item) {
  HDITEMA hi = {};
  hi.mask = HDI_WIDTH;
  SendDlgItemMessageA(appState->tabDialog, kEventCircumstanceHeader, HDM_GETITEMA, item, reinterpret_cast<LPARAM>(&hi));
  return hi.cxy;
}
int HeaderItems() {
  return static_cast<int>(SendDlgItemMessageA(appState->tabDialog, kEventCircumstanceHeader, HDM_GETITEMCOUNT, 0, 0));
}

void WaitForSearch(RunningShell& shell) {
  for (int i = 0; i < 6000; i++) {
    SendMessageA(shell.window, WM_NULL, 0, 0);
    if (!appState->busy) {
      SendMessageA(shell.window, WM_NULL, 0, 0);
      if (!appState->busy) return;
    }
    Sleep(10);
  }
  ADD_FAILURE() << "the search did not end";
}

ObserverSite FortyNorth() { return FortyNorthSite("Forty North"); }

std::vector<EventRecord> StoredEvents() {
  std::vector<EventRecord> events;
  FILE* f = OpenEventSetRecords(&appState->specialEventSet);
  EventRecord r;
  for (int32_t i = 0; i < appState->specialEventSet.count && ReadEventRecord(f, i, &r); i++) events.push_back(r);
  if (f) std::fclose(f);
  return events;
}

using SpecialEventsTabTest = DataFolderTest;

// A new site: the defaults on the General page; an unusable span searches nothing, 2.5 is kept and
// shown rounded; the Two Bodies page's separation texts, unit cycle and body choosers.
TEST_F(SpecialEventsTabTest, NewSiteDefaultsSpanAndTwoBodiesPage) {
  StoreSpecialEventsSite(FortyNorth());
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ClickTab(shell, TabSpecialEvents);
  ASSERT_TRUE(appState->tabDialog && Page());
  EXPECT_EQ(StatusText(), "Welcome to the Special Events Tool");
  EXPECT_EQ(Text(appState->tabDialog, kEventSiteLink), "Forty North");
  const std::vector<int> bar = {CmdChart,
                                CmdObservingLog,
                                0,
                                CmdTelescopes,
                                CmdBinoculars,
                                0,
                                CmdDataManager,
                                CmdConfigure,
                                CmdNightVision,
                                0,
                                CmdHelpContents,
                                CmdHelpTab,
                                CmdHelpTabUse};
  EXPECT_EQ(ToolbarCommands(appState->tabDialog), bar) << "no event-tool buttons";
  HelpContexts().clear();
  shellSeams.winHelp = NoteHelpContexts;
  Command(appState->tabDialog, kEventHelp);
  Command(Page(), kEventHelp);
  EXPECT_EQ(HelpContexts(), (std::vector<ULONG_PTR>{18150, 18070})) << "the tab, then the General page";
  EXPECT_EQ(Text(Page(), kPageStart), "2000 January 1  07h00m") << "12h UT at zone -5";
  EXPECT_EQ(Text(Page(), kPageSpan), "7");
  EXPECT_EQ(SendDlgItemMessageA(Page(), kPageSpanUnit, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(Text(Page(), kPageMagnitudeLimit), "10.0");
  for (int id = kPageFirstClass; id <= kPageLastClass; id++) EXPECT_EQ(IsDlgButtonChecked(Page(), id), 0u) << id;
  EXPECT_EQ(appState->specialEventSet.setType, kEventSetGeneral);

  Check(Page(), 1250, true);  // Lunar Phases
  SetDlgItemTextA(Page(), kPageSpan, "0.5");
  Command(Page(), kPageCompute);
  EXPECT_EQ(appState->busy.load(), 0);
  EXPECT_EQ(Text(Page(), kPageCompute), "Compute") << "nothing started";

  SetDlgItemTextA(Page(), kPageSpan, "2.5");
  Command(Page(), kPageCompute);
  WaitForSearch(shell);
  EXPECT_DOUBLE_EQ(appState->specialEventSet.span, 2.5);
  EXPECT_EQ(Text(Page(), kPageCompute), "Run");
  EXPECT_EQ(StatusText(), " 0 new events found") << "no phase within 2.5 days of the start";

  ShowPage(1);
  EXPECT_EQ(appState->specialEventSet.setType, kEventSetTwoBodies);
  EXPECT_EQ(appState->specialEventSet.classFlags, 1u << 3) << "the General switches stay stored";
  EXPECT_EQ(Text(Page(), kPageSpan), "3");
  EXPECT_EQ(Text(Page(), kPageSeparation), "    1");
  EXPECT_EQ(Text(Page(), kPageSeparationUnit), "degrees");
  const char* units[] = {"arc min", "arc sec", "degrees"};
  for (const char* unit : units) {
    Command(Page(), kPageSeparationUnit);
    EXPECT_EQ(Text(Page(), kPageSeparationUnit), unit);
  }
  Check(Page(), 1243, true);  // Lunar Eclipses
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kPageFirstBody)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kPageSecondBody)));
  Check(Page(), kPageAppulses, true);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kPageFirstBody)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kPageSecondBody)));
  SetDlgItemTextA(Page(), kPageSeparation, "12.5");
  ShowPage(0);
  ShowPage(1);
  EXPECT_EQ(Text(Page(), kPageSeparation), "12.50");
  EXPECT_EQ(appState->specialEventSet.twoBodyKind, 5);

  // A negative separation or an hour past 24 makes Compute do nothing.
  for (const char* bad : {"-1", "abc"}) {
    SetDlgItemTextA(Page(), kPageSeparation, bad);
    Command(Page(), kPageCompute);
    EXPECT_EQ(appState->busy.load(), 0) << bad;
  }
  SetDlgItemTextA(Page(), kPageSeparation, "1");
  SetDlgItemTextA(Page(), kPageAfterHour, "25");
  Command(Page(), kPageCompute);
  EXPECT_EQ(appState->busy.load(), 0);
  ASSERT_TRUE(shell.Close());

  // The page and the site come back with key 11.
  RunningShell again;
  ASSERT_TRUE(again.window);
  ClickTab(again, TabSpecialEvents);
  EXPECT_EQ(appState->specialEventsPage, 1);
  EXPECT_EQ(Text(appState->tabDialog, kEventSiteLink), "Forty North");
  EXPECT_EQ(Text(Page(), kPageSeparation), "12.50") << "the read stopped at the hour, before the separation";
}

// One month of lunar phases from 2026 January 1 0h UT at a real site: the count found, the phases
// of PyEphem in time order, the flags cleared and the main tabs enabled again. A ten-year search
// aborted at once reports the abort and lists what it found.
TEST_F(SpecialEventsTabTest, LunarPhasesOfAMonthAndAbort) {
  StoreSpecialEventsSite(FortyNorth());
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ClickTab(shell, TabSpecialEvents);
  ASSERT_TRUE(Page());
  const double start = 2461041.5;
  shell.RunOnUi([&] {
    appState->specialEventSet.start = start;
    Check(Page(), 1250, true);
    SetDlgItemTextA(Page(), kPageSpan, "1");
    Choose(Page(), kPageSpanUnit, 1);  // Months
    Command(Page(), kPageCompute);
    EXPECT_EQ(Text(Page(), kPageCompute), "Abort");
    EXPECT_FALSE(IsWindowEnabled(shell.Item(kTabControl)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kPageSpan)));
    // Tool-bar 907 and 908 reload the Current Events set: nothing while the search runs.
    const size_t calls = NeighbourCallLog().size();
    Command(appState->tabDialog, 907);
    Command(appState->tabDialog, 908);
    EXPECT_EQ(NeighbourCallLog().size(), calls);
  });
  WaitForSearch(shell);
  // The month's search runs to the same day of the next month, that day included.
  AstroTime from = {};
  from.julianDay = start;
  JulianDayToTime(&appState->specialEventSet.site, &from);
  const double end = start + SpecialEventSpan(&appState->specialEventSet, &from);
  std::vector<PhaseReference> expected;
  for (const PhaseReference& p : kPyEphemPhases)
    if (p.jd > start && p.jd < end) expected.push_back(p);
  ASSERT_EQ(expected.size(), 5u);
  EXPECT_EQ(StatusText(), " 5 new events found");
  EXPECT_EQ(appState->busy.load(), 0);
  EXPECT_EQ(appState->abortRequested.load(), 0);
  EXPECT_TRUE(IsWindowEnabled(shell.Item(kTabControl)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kPageSpan)));
  const std::vector<EventRecord> events = StoredEvents();
  ASSERT_EQ(Rows(kEventList), 5);
  ASSERT_EQ(events.size(), 5u) << "the stored count is the records written";
  for (size_t i = 0; i < 5; i++) {
    EXPECT_NEAR(events[i].slots[0].instant, expected[i].jd, 2.0 / 1440) << i;
    char title[kEventTitleSize];
    EXPECT_NE(FormatEventTitle(&appState->specialEventSet, &appState->eventsTonight, appState->eventRows[i], title), 0);
    EXPECT_EQ(appState->eventRows[i], static_cast<int32_t>(i));
  }
  // A lunar phase: three columns, no visibility cell.
  SelectEvent(0);
  EXPECT_EQ(HeaderItems(), 3);
  EXPECT_EQ(Rows(kEventCircumstanceList), 1);

  shell.RunOnUi([] {
    Check(Page(), 1251, true);  // and the meteor showers
    SetDlgItemTextA(Page(), kPageSpan, "10");
    Choose(Page(), kPageSpanUnit, 0);  // Years
    Command(Page(), kPageCompute);
    Command(Page(), kPageCompute);  // Abort
  });
  WaitForSearch(shell);
  EXPECT_EQ(StatusText(), "Event Search Aborted");
  EXPECT_EQ(appState->abortRequested.load(), 0);
  EXPECT_TRUE(IsWindowEnabled(shell.Item(kTabControl)));
  EXPECT_GE(appState->specialEventSet.count, 5);
  EXPECT_EQ(Rows(kEventList), appState->specialEventSet.count);
  EXPECT_EQ(static_cast<int>(StoredEvents().size()), appState->specialEventSet.count);
}

// Two stored events, one with a visible slot: Visible Events Only lists one and is kept in key 41;
// the object commands of a circumstance; the Delete key does nothing; "Delete Entry" removes the
// selected event; "Clear" deletes the file.
TEST_F(SpecialEventsTabTest, VisibleOnlyDeletionsAndClear) {
  const ObserverSite site = FortyNorth();
  StoreSpecialEventsSite(site);
  {
    EventSetHeader set = {};
    set.site = site;
    set.setType = kEventSetGeneral;
    set.span = 7;
    set.spanUnit = 3;
    set.start = 2451545.0;
    FILE* f = OpenEventSet(&set);
    ASSERT_TRUE(f);
    for (int i = 0; i < 2; i++) {
      EventRecord r = {};
      r.kind = kEventPhenomenon;
      r.source1 = kSourceSolarSystem;
      r.id1 = kBodyMoon;
      r.instant = 2451550.0 + 7 * i;
      r.slotCount = 1;
      r.slots[0] = {i == 0 ? 10 : 11, r.instant, 0, 0, 30 * kDeg, 0, static_cast<uint8_t>(i)};
      ASSERT_EQ(InsertEventRecord(f, &set, 30, &r, 0), 1);
    }
    std::fclose(f);
    ASSERT_TRUE(SaveEventSetHeader(&set));
  }
  char path[MAX_PATH];
  ASSERT_TRUE(EventSetFileName(&site, 0, path, sizeof path));
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ClickTab(shell, TabSpecialEvents);
  HWND tab = appState->tabDialog;
  ASSERT_EQ(Rows(kEventList), 2);
  Command(tab, kEventShowVisible);
  ASSERT_EQ(Rows(kEventList), 1);
  EXPECT_EQ(appState->eventRows[0], 1);
  EXPECT_EQ(StatusText(), "1 Events Displayed");
  ASSERT_TRUE(shell.Close());
  int32_t visible = 0;
  ASSERT_TRUE(ReadSettingsBlob(&visible, sizeof visible, kEventsVisibleOnlyKey));
  EXPECT_EQ(visible, 1);

  RunningShell again;
  ASSERT_TRUE(again.window);
  ClickTab(again, TabSpecialEvents);
  tab = appState->tabDialog;
  EXPECT_EQ(IsDlgButtonChecked(tab, kEventShowVisible), BST_CHECKED);
  EXPECT_EQ(Rows(kEventList), 1);
  Command(tab, kEventShowAll);
  ASSERT_EQ(Rows(kEventList), 2);
  // The circumstance list's object commands act on the selected slot; no telescope is connected.
  SelectEvent(0);
  int drawn = 0;
  again.RunOnUi([w = again.window, &drawn] {
    drawn = kvtest::SaveWindowPicture(w, (kvtest::ExeFolderPath() + "\\event_search_tab.bmp").c_str());
  });
  EXPECT_GT(drawn, 0) << "the tab drew nothing into its window DC";
  NeighbourCallLog().clear();
  Command(tab, kEventObjectInfo);
  EXPECT_TRUE(NeighbourCallLog().empty()) << "no slot selected";
  SendDlgItemMessageA(tab, kEventCircumstanceList, LB_SETCURSEL, 0, 0);
  for (int id : {kEventObjectInfo, kEventLogEntry, kEventSlewTo}) Command(tab, id);
  EXPECT_EQ(NeighbourCallLog(), (std::vector<std::string>{"OpenObjectInfo", "CreateLogEntry"}));
  EXPECT_EQ(appState->currentObject.source, kSourceSolarSystem);
  EXPECT_EQ(appState->currentObject.id, kBodyMoon);
  EXPECT_DOUBLE_EQ(appState->eventChartTime.julianDay, 2451550.0);
  again.RunOnUi([] { appState->currentEvent.slots[0].code = 100; });
  NeighbourCallLog().clear();
  Command(tab, kEventLogEntry);
  EXPECT_TRUE(NeighbourCallLog().empty()) << "no log entry for a meteor shower";
  SelectEvent(0);
  SendDlgItemMessageA(tab, kEventList, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Rows(kEventList), 2);
  EXPECT_EQ(appState->specialEventSet.count, 2);
  Command(tab, kEventDeleteEntry);
  ASSERT_EQ(Rows(kEventList), 1);
  EXPECT_EQ(appState->specialEventSet.count, 1);
  EXPECT_EQ(StoredEvents()[0].slots[0].code, 11);
  EXPECT_EQ(appState->currentEventIndex, -1);
  Command(tab, kEventClear);
  EXPECT_EQ(Rows(kEventList), 0);
  EXPECT_EQ(appState->specialEventSet.count, 0);
  // The records went with the file; the refresh wrote the header alone again.
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  ASSERT_TRUE(GetFileAttributesExA(path, GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, sizeof(EventSetHeader));
}

// The total lunar eclipse of 2000 January 21 from Two Bodies: the event row and its circumstance
// rows as the event texts give them; "Alt" sorts the slots highest first, also when the event is
// selected again; a dragged width belongs to its column group.
TEST_F(SpecialEventsTabTest, LunarEclipseCircumstances) {
  if (!UseBuiltReferenceData()) GTEST_SKIP() << "no built reference data";
  StoreSpecialEventsSite(FortyNorth());
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ClickTab(shell, TabSpecialEvents);
  ShowPage(1);
  shell.RunOnUi([] {
    appState->specialEventSet.start = 2451559.5;  // 2000 Jan 15
    SetDlgItemTextA(Page(), kPageSpan, "10");
    Choose(Page(), kPageSpanUnit, 3);
    Check(Page(), 1243, true);
    Command(Page(), kPageCompute);
  });
  WaitForSearch(shell);
  EXPECT_EQ(StatusText(), " 1 new events found");
  ASSERT_EQ(Rows(kEventList), 1);
  char title[kEventTitleSize];
  EXPECT_EQ(FormatEventTitle(&appState->specialEventSet, &appState->eventsTonight, 0, title), 2) << "drawn red";
  EXPECT_STREQ(title + kEventTextCell, "Lunar Eclipse");
  SelectEvent(0);
  ASSERT_EQ(HeaderItems(), 6);
  const char* titles[] = {"Local Date/Time", "Description", "Sep", "Alt", "Dark %", "Vis"};
  for (int c = 0; c < 6; c++) {
    char text[64] = "";
    HDITEMA hi = {};
    hi.mask = HDI_TEXT;
    hi.pszText = text;
    hi.cchTextMax = sizeof text;
    SendDlgItemMessageA(appState->tabDialog, kEventCircumstanceHeader, HDM_GETITEMA, c, reinterpret_cast<LPARAM>(&hi));
    EXPECT_STREQ(text, titles[c]);
  }
  const int slots = Rows(kEventCircumstanceList);
  ASSERT_GE(slots, 3);
  for (int s = 0; s < slots; s++) {
    EventCells row, cells;
    int dark = -1, alt = -1, dark2 = -1, alt2 = -1;
    ASSERT_EQ(FormatCircumstanceRow(&appState->specialEventSet, &appState->currentEvent, s, row, &dark, &alt), 5);
    FormatEventDetails(&appState->specialEventSet, &appState->currentEvent, s, cells, &dark2, &alt2);
    EXPECT_EQ(std::string(row[0]), std::string(cells[0]) + " " + cells[1]);
    EXPECT_STREQ(row[1], cells[2]);
    EXPECT_GE(dark, 0);
  }

  Header(HDN_ITEMCLICKA, 3);  // Alt
  auto altitudesDescending = [&] {
    const EventRecord& r = appState->currentEvent;
    for (int s = 1; s < UsedSlotCount(&r); s++) EXPECT_GE(r.slots[s - 1].valueC, r.slots[s].valueC) << s;
  };
  altitudesDescending();
  SelectEvent(0);
  EXPECT_EQ(appState->currentEvent.sortColumn, 3);
  altitudesDescending();

  // A wider "Sep" of the eclipse stays with the eclipse group only.
  const int sepOfAppulse = appState->eventColumnWidths[0][4];
  const int before = HeaderWidth(2);
  Header(HDN_ENDTRACKA, 2, before + 40);
  EXPECT_EQ(appState->eventColumnWidths[1][2], before + 40);
  EXPECT_EQ(appState->eventColumnWidths[0][4], sepOfAppulse);
  SelectEvent(0);
  EXPECT_EQ(HeaderWidth(2), before + 40);

  if (HWND welcome = FindWindowA(nullptr, "Welcome to Kelvaron 2")) SendMessageA(welcome, WM_COMMAND, 1450, 0);
  shell.RunOnUi([&] {
    MoveWindow(shell.window, 0, 0, 1000, 700, TRUE);
    RedrawWindow(shell.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  });
  SaveScreenshot(shell.window, (ExeFolder() + "\\special_events_eclipse.bmp").c_str());
}

}  // namespace
