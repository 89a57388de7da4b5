// The events tabs' charts, printout and copy in the running program, driven through the lists'
// real pop-up menus: the chart-window stand-ins record the target, instant, track and chart type
// they are handed; the printed page is drawn into a metafile and the whole print goes to the
// print-to-file printer; the copy is read back from the clipboard. The total lunar eclipse of
// 2000 January 21 is found by the tab's own search over the built reference data (skipped
// without it); the other events are small stored sets.
#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "astro/body_types.h"
#include "catalog/object_record.h"
#include "engine/event_finders.h"
#include "engine/event_sets.h"
#include "chart_type_files.h"
#include "events_tab_driver.h"
#include "metafile_texts.h"
#include "shell/neighbour_services.h"
#include "store/chart_types.h"
#include "store/settings_store.h"
#include "test_printer.h"
#include "tools/event_charts.h"
#include "tools/events_tab.h"
#include "ui/ui_seams.h"

using namespace shelltest;

namespace {

constexpr double kMinute = 1.0 / 1440.0;

HWND Tab() { return appState->tabDialog; }
int Rows(int id) { return static_cast<int>(SendDlgItemMessageA(Tab(), id, LB_GETCOUNT, 0, 0)); }

// The open menu of the program's UI thread: its items, with the items of its pop-ups after them.
struct MenuItem {
  int id;
  std::string text;
  bool grayed;
};
void ReadMenu(HMENU menu, std::vector<MenuItem>* items) {
  for (int i = 0; i < GetMenuItemCount(menu); i++) {
    char text[80] = "";
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
    items->push_back({static_cast<int>(GetMenuItemID(menu, i)), text, (state & MF_GRAYED) != 0});
    if (HMENU popup = GetSubMenu(menu, i)) ReadMenu(popup, items);
  }
}

// Waits for the tracked menu that `open` brings up, reads it and closes it with Escape (the
// command that follows is then sent as the menu would post it).
template <typename Open>
std::vector<MenuItem> OpenAndCloseMenu(RunningShell& shell, Open open) {
  open();
  std::vector<MenuItem> items;
  HWND window = nullptr;
  for (const ULONGLONG end = GetTickCount64() + 10000; !window && GetTickCount64() < end; Sleep(20)) {
    HWND w = FindWindowA("#32768", nullptr);
    if (w && IsWindowVisible(w)) window = w;
  }
  if (!window) {
    ADD_FAILURE() << "no menu opened";
    return items;
  }
  ReadMenu(reinterpret_cast<HMENU>(SendMessageA(window, MN_GETHMENU, 0, 0)), &items);
  for (const ULONGLONG end = GetTickCount64() + 10000; IsWindowVisible(window) && GetTickCount64() < end; Sleep(50))
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
  SendMessageA(shell.window, WM_NULL, 0, 0);  // the menu call has returned
  return items;
}
// A right click on `row` of list `id`.
std::vector<MenuItem> RightClick(RunningShell& shell, int id, int row) {
  return OpenAndCloseMenu(shell, [id, row] {
    HWND list = GetDlgItem(Tab(), id);
    RECT r = {};
    SendMessageA(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    PostMessageA(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(r.left + 8, (r.top + r.bottom) / 2));
  });
}
std::vector<MenuItem> EventsLinkMenu(RunningShell& shell) {
  return OpenAndCloseMenu(shell, [] { PostCommand(Tab(), kEventMenuLink); });
}
const MenuItem* Find(const std::vector<MenuItem>& items, int id) {
  for (const MenuItem& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

// The last chart-window call, and the object and time it was handed.
const ChartWindowCall* LastCall() { return ChartWindowCalls().empty() ? nullptr : &ChartWindowCalls().back(); }
ObjectRecord TargetOf(const ChartWindowCall& call) {
  ObjectRecord r = {};
  if (call.target.size() == sizeof r) std::memcpy(&r, call.target.data(), sizeof r);
  return r;
}
double JdOf(const ChartWindowCall& call) {
  AstroTime t = {};
  if (call.time.size() == sizeof t) std::memcpy(&t, call.time.data(), sizeof t);
  return t.julianDay;
}

ObserverSite FortyNorth() { return FortyNorthSite("Forty North"); }

EventRecord Record(uint8_t kind, int32_t source1, int32_t id1, int32_t source2, int32_t id2,
                   std::vector<std::pair<int32_t, double>> slots, int visible = 1) {
  EventRecord r = {};
  r.kind = kind;
  r.source1 = source1;
  r.id1 = id1;
  r.source2 = source2;
  r.id2 = id2;
  r.slotCount = static_cast<int32_t>(slots.size());
  for (size_t i = 0; i < slots.size(); i++)
    r.slots[i] = {
        slots[i].first, slots[i].second, 0.001, 0.9, 30 * kEventTestDeg, 0xE080, static_cast<uint8_t>(visible)};
  for (size_t i = slots.size(); i < kEventSlotCount; i++) r.slots[i].code = -1;
  r.instant = slots.empty() ? 0 : slots[0].second;
  return r;
}

// The Special Events set of the site holding the records (in order of their instants).
void StoreEvents(const ObserverSite& site, const std::vector<EventRecord>& records) {
  StoreSpecialEventsSite(site);
  EventSetHeader set = {};
  set.site = site;
  set.setType = kEventSetGeneral;
  set.span = 30;
  set.spanUnit = 3;
  set.start = 2451545.0;
  FILE* f = OpenEventSet(&set);
  ASSERT_TRUE(f);
  for (const EventRecord& r : records) ASSERT_EQ(InsertEventRecord(f, &set, 100, &r, 0), 1);
  std::fclose(f);
  ASSERT_TRUE(SaveEventSetHeader(&set));
}

void WaitForSearch(RunningShell& shell) {
  for (int i = 0; i < 6000; i++) {
    SendMessageA(shell.window, WM_NULL, 0, 0);
    if (!appState->busy) return;
    Sleep(10);
  }
  ADD_FAILURE() << "the search did not end";
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) text = p;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

using EventChartsTest = DataFolderTest;

// The lunar eclipse of 2000 January 21 as the tab's search finds it: the whole event opens the
// atlas on the Earth's shadow at mid-eclipse with the Moon marked at the contacts; an instrument
// chart type from "View Scope/Binocs" reaches the simulation; a circumstance row opens on the
// Moon at its instant without a track, and its Print Chart hands over chart type 0.
TEST_F(EventChartsTest, LunarEclipseWholeEventAndCircumstance) {
  if (!UseBuiltReferenceData()) GTEST_SKIP() << "no built reference data";
  StoreSpecialEventsSite(FortyNorth());
  WriteChartTypes(4);
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ClickTab(shell, TabSpecialEvents);
  shell.RunOnUi([] {
    HWND tabs = GetDlgItem(Tab(), kEventPageTabs);
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    NMHDR header = {tabs, static_cast<UINT_PTR>(kEventPageTabs), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(Tab(), WM_NOTIFY, kEventPageTabs, reinterpret_cast<LPARAM>(&header));
    HWND page = appState->eventOptionPage;
    appState->specialEventSet.start = 2451559.5;  // 2000 Jan 15
    SetDlgItemTextA(page, kPageSpan, "10");
    SendDlgItemMessageA(page, kPageSpanUnit, CB_SETCURSEL, 3, 0);
    Command(page, kPageSpanUnit, CBN_SELCHANGE);
    Check(page, 1243, true);  // Lunar Eclipses
    Command(page, kPageCompute);
  });
  WaitForSearch(shell);
  ASSERT_EQ(Rows(kEventList), 1);

  const std::vector<MenuItem> menu = RightClick(shell, kEventList, 0);
  ASSERT_EQ(appState->currentEventIndex, 0) << "the right click selected the row";
  for (int id : {1408, 1409, 1410, 1406, 1411, 1412, 1400, 1401, 1402}) EXPECT_TRUE(Find(menu, id)) << id;
  const MenuItem* scope = Find(menu, kEventFirstChartType);
  ASSERT_TRUE(scope) << "the user's chart type";
  EXPECT_EQ(scope->text, "Type 3");
  EXPECT_FALSE(Find(menu, kEventFirstChartType + 1)) << "types 0 to 2 are not listed";

  const EventRecord eclipse = appState->currentEvent;
  double middle = 0;
  std::vector<double> contacts;
  for (int s = 0; s < UsedSlotCount(&eclipse); s++) {
    const EventSlot& slot = eclipse.slots[s];
    if (slot.code == kCodeMidEclipse) middle = slot.instant;
    if (slot.code == kCodeFirstContact || slot.code == kCodeFirstContact + 3 || slot.code == kCodeEntry ||
        slot.code == kCodeExit)
      contacts.push_back(slot.instant);
  }
  ASSERT_GE(contacts.size(), 2u);
  // Greatest eclipse 04:44 UT (Espenak, NASA eclipse web site: 04:43:37 TD).
  EXPECT_NEAR(middle, 2451564.5 + (4 + 43.0 / 60) / 24, 3 * kMinute);

  ResetChartWindowStandIns();
  Command(Tab(), kEventViewAtlas);
  const ChartWindowCall* call = LastCall();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "OpenAtlas");
  EXPECT_EQ(TargetOf(*call).source, kSourceSolarSystem);
  EXPECT_EQ(TargetOf(*call).id, kBodyEarthShadow);
  EXPECT_DOUBLE_EQ(JdOf(*call), middle);
  EXPECT_EQ(call->trackSource, kSourceSolarSystem);
  EXPECT_EQ(call->trackId, kBodyMoon);
  EXPECT_EQ(call->trackMode, 1);
  EXPECT_EQ(call->trackFlag, 1);
  EXPECT_EQ(call->trackInstants, contacts);
  EXPECT_EQ(call->trailSpan, 0.0);
  EXPECT_EQ(appState->chartTrack.count, static_cast<int32_t>(contacts.size()));

  Command(Tab(), kEventFirstChartType);
  call = LastCall();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "OpenSimulation");
  EXPECT_EQ(call->chartTypeIndex, 3);
  EXPECT_EQ(TargetOf(*call).id, kBodyEarthShadow);
  EXPECT_EQ(IsAtlasOpen(), 0) << "the atlas is closed for the simulation";

  // A circumstance: the Moon at that row's instant, no track.
  const int row = 1;
  RightClick(shell, kEventCircumstanceList, row);
  ASSERT_EQ(SendDlgItemMessageA(Tab(), kEventCircumstanceList, LB_GETCURSEL, 0, 0), row);
  Command(Tab(), kEventViewOverheadSky);
  call = LastCall();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "OpenSimulation");
  EXPECT_EQ(call->chartTypeIndex, 1);
  EXPECT_EQ(TargetOf(*call).source, kSourceSolarSystem);
  EXPECT_EQ(TargetOf(*call).id, kBodyMoon);
  EXPECT_DOUBLE_EQ(JdOf(*call), appState->currentEvent.slots[row].instant);
  EXPECT_TRUE(call->trackInstants.empty());
  Command(Tab(), kEventPrintChart);
  call = LastCall();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "OpenPrintChartDialog");
  ASSERT_EQ(call->chartType.size(), kChartTypeRecordSize);
  EXPECT_STREQ(reinterpret_cast<const char*>(call->chartType.data()), "Type 0");
  EXPECT_EQ(TargetOf(*call).id, kBodyMoon);
}

// A star occulted by the Moon centres the atlas on the star with the Moon tracked, and the
// printed chart on the Moon; two fixed objects open nothing; a Galilean transit of three slots
// opens on Jupiter at the middle slot with a trail as long as the transit.
TEST_F(EventChartsTest, OccultationsAndGalileanTransit) {
  const double t = 2451600.0;
  const int32_t star = 4242;
  StoreEvents(FortyNorth(), {Record(kEventOccultation, kSourceSolarSystem, kBodyMoon, kSourceStar, star,
                                    {{kCodeEntry, t}, {kCodeMidOccultation, t + 0.01}, {kCodeExit, t + 0.02}}),
                             Record(kEventOccultation, kSourceStar, 1, kSourceStar, 2, {{kCodeMidOccultation, t + 1}}),
                             Record(kEventGalilean, kSourceSolarSystem, kBodyJupiter, 0, 0,
                                    {{2, t + 2}, {1, t + 2.05}, {3, t + 2.1}})});
  WriteChartTypes(3);
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ClickTab(shell, TabSpecialEvents);
  ASSERT_EQ(Rows(kEventList), 3);

  ResetChartWindowStandIns();
  const std::vector<MenuItem> menu = RightClick(shell, kEventList, 0);
  ASSERT_GT(menu.size(), 3u);
  EXPECT_EQ(menu[3].text, "View Scope/Binocs");
  EXPECT_TRUE(menu[3].grayed) << "no chart types of the user's instruments";
  Command(Tab(), kEventViewAtlas);
  const ChartWindowCall* call = LastCall();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "OpenAtlas");
  EXPECT_EQ(TargetOf(*call).source, kSourceStar);
  EXPECT_EQ(TargetOf(*call).id, star);
  EXPECT_EQ(call->trackSource, kSourceSolarSystem);
  EXPECT_EQ(call->trackId, kBodyMoon);
  EXPECT_EQ(call->trackInstants, (std::vector<double>{t, t + 0.02}));
  EXPECT_DOUBLE_EQ(JdOf(*call), t + 0.01);
  Command(Tab(), kEventPrintChart);
  call = LastCall();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "OpenPrintChartDialog");
  EXPECT_EQ(TargetOf(*call).id, kBodyMoon);
  EXPECT_EQ(TargetOf(*call).source, kSourceSolarSystem);
  EXPECT_EQ(call->trackSource, kSourceStar);

  ResetChartWindowStandIns();
  RightClick(shell, kEventList, 1);
  Command(Tab(), kEventViewAtlas);
  Command(Tab(), kEventPrintChart);
  EXPECT_TRUE(ChartWindowCalls().empty()) << "no chart of two fixed objects";

  RightClick(shell, kEventList, 2);
  Command(Tab(), kEventViewNakedEye);
  call = LastCall();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "OpenSimulation");
  EXPECT_EQ(call->chartTypeIndex, 2);
  EXPECT_EQ(TargetOf(*call).id, kBodyJupiter);
  EXPECT_DOUBLE_EQ(JdOf(*call), t + 2.05);
  EXPECT_NEAR(call->trailSpan, 0.1, 1e-9);
  EXPECT_EQ(call->trailMode, 3);
  EXPECT_TRUE(call->trackInstants.empty());
}

// A meteor shower's chart centres on the radiant of the shower's year.
TEST_F(EventChartsTest, MeteorShowerOnItsRadiant) {
  if (!UseBuiltReferenceData()) GTEST_SKIP() << "no built reference data";
  const double peakJd = 2451767.5;  // 2000 Aug 12
  // The shower table is read from the data folder's ref folder.
  const std::string table = WindowsPath(std::getenv("KV_REFDATA_OUT")) + "\\ref\\showers.bin";
  ASSERT_TRUE(CopyFileA(table.c_str(), "ref\\showers.bin", FALSE)) << table;
  ShowerRecord shower;
  AstroTime peak;
  int32_t number = 0;
  while (number < 40 && !ReadShowerPeak(number, 2000, &shower, &peak)) number++;
  ASSERT_LT(number, 40) << "no shower in the table";
  StoreEvents(FortyNorth(), {Record(kEventPhenomenon, 0, number, 0, 0, {{kCodeShowerPeak, peakJd}})});
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ClickTab(shell, TabSpecialEvents);
  ASSERT_EQ(Rows(kEventList), 1);
  ResetChartWindowStandIns();
  RightClick(shell, kEventList, 0);
  Command(Tab(), kEventViewAtlas);
  const ChartWindowCall* call = LastCall();
  ASSERT_TRUE(call);
  const ObjectRecord target = TargetOf(*call);
  EXPECT_EQ(target.source, kSourceSkyPosition);
  EXPECT_EQ(target.packedRa, static_cast<int32_t>(std::lround(shower.radiantRa / 6.283185307179586 * 2147483647.0)));
  EXPECT_EQ(target.packedDec, static_cast<int32_t>(std::lround(shower.radiantDec / 6.283185307179586 * 2147483647.0)));
}

// Three events: a lunar eclipse of three slots and a full Moon, both visible, and between them a
// Galilean occultation that is not visible, whose "Occulted by Jupiter" slot has no line.
class EventOutputTest : public DataFolderTest {
 protected:
  static void SetUpTestSuite() { printer_ = InstallTestPrinter(); }
  static void TearDownTestSuite() { RemoveTestPrinter(); }
  EventOutputTest() {
    uiSeams.messageBox = NoteBox;
    const double t = 2451700.0;
    StoreEvents(
        FortyNorth(),
        {Record(kEventLunarEclipse, kSourceSolarSystem, kBodyMoon, 0, 0,
                {{kCodeFirstContact, t}, {kCodeMidEclipse, t + 0.05}, {kCodeFirstContact + 3, t + 0.1}}),
         Record(kEventGalilean, kSourceSolarSystem, kBodyJupiter, 0, 0, {{8, t + 1}, {7, t + 1.02}, {9, t + 1.04}}, 0),
         Record(kEventPhenomenon, kSourceSolarSystem, kBodyMoon, 0, 0, {{kCodeNewMoon + 4, t + 2}})});
  }
  ~EventOutputTest() override { uiSeams = DefaultUiSeams(); }
  static bool printer_;
};
bool EventOutputTest::printer_ = false;

// Copy from the "Events" menu with Visible Events Only: the title, an empty line, three lines, an
// empty line, one line, an empty line. From the event's pop-up menu one event; the Galilean
// event's "Occulted by" slot gives no line. The menu is greyed for an empty list.
TEST_F(EventOutputTest, CopyOneEventOrTheVisibleSet) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ClickTab(shell, TabSpecialEvents);
  Command(Tab(), kEventShowVisible);
  ASSERT_EQ(Rows(kEventList), 2);
  const std::vector<MenuItem> menu = EventsLinkMenu(shell);
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0].text, "Print");
  EXPECT_FALSE(menu[0].grayed);
  Command(Tab(), kEventCopy);
  EXPECT_EQ(Boxes().back(), "Copy to Clipboard Complete");
  const std::vector<std::string> lines = Lines(ClipboardText());
  ASSERT_EQ(lines.size(), 8u) << ClipboardText();
  EXPECT_EQ(lines[0], "Events for Forty North");
  for (int blank : {1, 5, 7}) EXPECT_EQ(lines[blank], "") << blank;
  for (int i = 2; i <= 4; i++) EXPECT_NE(lines[i].find("Lunar Eclipse, "), std::string::npos) << lines[i];
  EXPECT_NE(lines[6].find("Full Moon"), std::string::npos) << lines[6];

  Command(Tab(), kEventShowAll);
  ASSERT_EQ(Rows(kEventList), 3);
  RightClick(shell, kEventList, 1);
  Command(Tab(), kEventCopy);
  const std::vector<std::string> galilean = Lines(ClipboardText());
  ASSERT_EQ(galilean.size(), 5u) << ClipboardText();
  EXPECT_NE(galilean[2].find(", Occultation ingress, "), std::string::npos) << galilean[2];
  EXPECT_NE(galilean[3].find(", Occultation egress, "), std::string::npos) << galilean[3];
  EXPECT_EQ(galilean[4], "");

  Command(Tab(), kEventClear);
  for (const MenuItem& item : EventsLinkMenu(shell)) EXPECT_TRUE(item.grayed) << item.text;
  // The Current Events tab has the same menu.
  ClickTab(shell, TabCurrentEvents);
  ASSERT_EQ(appState->currentTab, TabCurrentEvents);
  EXPECT_EQ(EventsLinkMenu(shell).size(), 2u);
}

// The printed page on a metafile: the bold title centred, then the lines of the chosen events.
TEST_F(EventOutputTest, PrintedPage) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ClickTab(shell, TabSpecialEvents);
  EventPrintSettings settings;
  LoadEventPrintSettings(&settings);
  auto page = [&](int32_t event) {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    PageLayout layout = {};
    layout.pageWidth = 2400;
    layout.pageHeight = 3300;
    RenderEventsPage(dc, &layout, &appState->specialEventSet, event, &settings);
    HENHMETAFILE file = CloseEnhMetaFile(dc);
    std::vector<DrawnText> texts = DrawnTexts(file);
    DeleteEnhMetaFile(file);
    return texts;
  };
  std::vector<DrawnText> texts = page(-1);
  ASSERT_EQ(texts.size(), 1u + 3 + 2 + 1);
  EXPECT_EQ(texts[0].text, "Events for Forty North");
  EXPECT_GT(texts[0].x, texts[1].x) << "the title is centred";
  EXPECT_GT(texts[4].y - texts[3].y, texts[3].y - texts[2].y) << "an empty line after each event";
  appState->eventsVisibleOnly = 1;
  EXPECT_EQ(page(-1).size(), 1u + 3 + 1);
  appState->eventsVisibleOnly = 0;
  texts = page(2);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[1].text.find("Full Moon"), std::string::npos);
}

// "Print Events" without key 61: Courier New at height 14, half-inch margins, portrait; printed
// from the event's pop-up menu to the print-to-file printer, after which key 61 holds the
// settings used.
TEST_F(EventOutputTest, PrintDialogDefaultsAndKey61) {
  ASSERT_TRUE(printer_) << "the print-to-file printer could not be installed";
  const std::string output = dir_.File("events.ps");
  PrintJobsToFile(output);
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ClickTab(shell, TabSpecialEvents);
  ASSERT_EQ(Rows(kEventList), 3);
  RightClick(shell, kEventList, 0);
  PostCommand(Tab(), kEventPrint);
  HWND dialog = WaitForDialog("Print Events");
  ASSERT_TRUE(dialog);
  for (int id : {PageSetupLeftMargin, PageSetupRightMargin, PageSetupTopMargin, PageSetupBottomMargin})
    EXPECT_EQ(Text(dialog, id), "0.50") << id;
  EXPECT_EQ(Text(dialog, PageSetupFontLine).rfind("Courier New ", 0), 0u) << Text(dialog, PageSetupFontLine);
  EXPECT_EQ(Text(dialog, PageSetupPrinterLine), std::string(kTestPrinterName) + " (portrait)");
  if (HWND welcome = FindWindowA(nullptr, "Welcome to Kelvaron 2")) SendMessageA(welcome, WM_COMMAND, 1450, 0);
  Screenshot(dialog, "print_events_dialog");
  SetDlgItemTextA(dialog, PageSetupLeftMargin, "0.75");
  PostCommand(dialog, IDOK);
  ASSERT_TRUE(WaitGone(dialog));
  SendMessageA(shell.window, WM_NULL, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(Tab())) << "the tab is enabled again";
  ExpectOnePrintedPage(output, "Events");
  EventPrintSettings kept = {};
  ASSERT_TRUE(ReadSettingsBlob(&kept, sizeof kept, kEventPrintSettingsKey));
  EXPECT_STREQ(kept.font.lfFaceName, "Courier New");
  EXPECT_EQ(kept.font.lfHeight, 14);
  EXPECT_EQ(kept.font.lfWeight, FW_NORMAL);
  EXPECT_EQ(kept.font.lfPitchAndFamily, 32);
  EXPECT_DOUBLE_EQ(kept.margins.edge[0].margin, 0.75);
  EXPECT_DOUBLE_EQ(kept.margins.edge[1].margin, 0.5);
  EXPECT_EQ(kept.landscape, 0);
}

}  // namespace
