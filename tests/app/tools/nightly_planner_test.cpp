// The Nightly Events Planner in the running program, driven by messages: the tree of a night of a
// Current Events set searched by the engine, the circumstances' marks on the NightBar, the chart,
// object and log commands, copying and printing; the summary's times against PyEphem, a night
// with the Moon up throughout, the date controls, the narrowest size, re-targeting and the stored
// placement.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "astro/body_types.h"
#include "astro/observer_site.h"
#include "engine/event_finders.h"
#include "engine/event_search.h"
#include "engine/event_texts.h"
#include "events_tab_driver.h"
#include "metafile_texts.h"
#include "modal_driver.h"
#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "shell/toolbar_commands.h"
#include "shell_harness.h"
#include "store/settings_store.h"
#include "test_printer.h"
#include "tools/nightly_planner.h"
#include "ui/night_bar.h"
#include "ui/ui_seams.h"

using namespace shelltest;

namespace {

#include "nightly_planner_reference.inc"

class NightlyPlannerTest : public DataFolderTest {
 protected:
  void SetUp() override {
    uiSeams = DefaultUiSeams();
    uiSeams.messageBox = NoteBox;
    uiSeams.trackPopupMenu = [](HMENU, UINT, int, int, HWND) -> BOOL { return TRUE; };
  }
  void TearDown() override { uiSeams = DefaultUiSeams(); }
};

HWND Planner() { return NightlyPlannerWindow(); }
NightlyPlannerState* State() { return NightlyPlanner(); }

// A Current Events set at 40 N 75 W without events (static: the open planner keeps a pointer).
EventSetSite& EmptyCurrentSet() {
  static EventSetSite set;
  set = {};
  set.site = FortyNorthSite("Forty North");
  set.setType = kEventSetCurrent;
  return set;
}

void Open(RunningShell& shell, EventSetSite* set, int month, int day, int year) {
  shell.RunOnUi([=] {
    AstroTime t = {};
    SetTimeFromDate(&t, &set->site, month, day, year, 21.0, kHoursAreLocal);
    JulianDayToTime(&set->site, &t);
    EXPECT_EQ(OpenNightlyEventsPlanner(set, &t), 1);
  });
}

std::string ItemText(HWND tree, HTREEITEM item) {
  char text[300] = "";
  TVITEMA it = {};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = text;
  it.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  return text;
}

std::vector<HTREEITEM> Items(HWND tree, HTREEITEM parent) {
  std::vector<HTREEITEM> items;
  HTREEITEM i = parent ? TreeView_GetChild(tree, parent) : TreeView_GetRoot(tree);
  for (; i; i = TreeView_GetNextSibling(tree, i)) items.push_back(i);
  return items;
}

std::vector<std::string> Texts(HWND tree, HTREEITEM parent) {
  std::vector<std::string> texts;
  for (HTREEITEM i : Items(tree, parent)) texts.push_back(ItemText(tree, i));
  return texts;
}

std::string Summary() {
  char text[600] = "";
  GetWindowTextA(State()->summary, text, sizeof text);
  return text;
}

// The event labels the NightBar draws, in drawing order.
std::vector<std::string> Marks(RunningShell& shell) {
  static const std::set<std::string> kLabels = {"Peak", "M",    "C1",   "C2",   "C3",   "C4",   "P1",   "P2",
                                                "En",   "Ex",   "Ap",   "El",   "Tr.M", "Tr.I", "Tr.E", "Sh.M",
                                                "Sh.I", "Sh.E", "Oc.I", "Oc.E", "Ec.D", "Ec.R", "Tr"};
  HENHMETAFILE picture = nullptr;
  shell.RunOnUi([&] {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    PaintNightBar(State()->nightBar, dc, 0, 0, 800, 160, 1, 1.0, 0);
    picture = CloseEnhMetaFile(dc);
  });
  std::vector<std::string> marks;
  for (const DrawnText& t : DrawnTexts(picture))
    if (kLabels.count(t.text)) marks.push_back(t.text);
  DeleteEnhMetaFile(picture);
  return marks;
}

std::string Clipboard() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

struct ExpectedEvent {
  std::string title;
  EventRecord record;
  char titleCells[kEventTitleSize];
};

// The set's visible events that the event texts put on the night, in file order.
std::vector<ExpectedEvent> EventsOfNight(const EventSetHeader* set, int month, int day, int year) {
  AstroTime night = {};
  night.month = static_cast<int16_t>(month);
  night.day = static_cast<int16_t>(day);
  night.year = static_cast<int16_t>(year);
  std::vector<ExpectedEvent> events;
  FILE* f = OpenEventSetRecords(set);
  for (int32_t i = 0; f && i < set->count; i++) {
    ExpectedEvent e = {};
    if (!ReadEventRecord(f, i, &e.record) || !HasVisibleEventSlot(&e.record)) continue;
    const int shown = FormatEventTitle(set, &night, i, e.titleCells);
    if (shown != 3 && shown != 4) continue;
    e.title = e.titleCells + kEventTextCell;
    events.push_back(e);
  }
  if (f) std::fclose(f);
  return events;
}

// The slot lines of the events, each event's slots by instant, as the copy and the printout give
// them.
std::vector<std::string> SlotLines(const EventSetHeader* set, std::vector<ExpectedEvent> events) {
  std::vector<std::string> lines;
  for (ExpectedEvent& e : events) {
    EventSlot* slots = e.record.slots;
    if (e.record.kind == kEventGalilean ||
        (e.record.kind >= kEventSolarEclipse && e.record.kind <= kEventOccultation) || e.record.kind == kEventTransit)
      std::stable_sort(slots, slots + UsedSlotCount(&e.record),
                       [](const EventSlot& a, const EventSlot& b) { return a.instant < b.instant; });
    for (int32_t i = 0; i < UsedSlotCount(&e.record); i++) {
      char line[kEventLineSize];
      if (FormatEventDetailLine(set, &e.record, i, e.titleCells, line, sizeof line)) lines.push_back(line);
    }
    lines.push_back("");
  }
  return lines;
}

// Local hours of "hh:mm" after `label` in the summary; -1 when missing.
double HoursAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  int h, m;
  if (at == std::string::npos || std::sscanf(text.c_str() + at + label.size(), "%d:%d", &h, &m) != 2) return -1;
  return h + m / 60.0;
}

void ExpectWithinAMinute(double shown, double reference, const char* what) {
  // The summary truncates to the minute.
  double d = shown - std::floor(reference * 60 + 1e-9) / 60;
  if (d > 12) d -= 24;
  if (d < -12) d += 24;
  EXPECT_LE(std::fabs(d), 1.0 / 60 + 1e-9) << what << ": " << shown << " against " << reference;
}

// The Current Events set of March 2026 at 40 N 75 W, searched by the engine for the lunar phases
// and eclipses: the tree of the night of the lunar eclipse and full Moon, the eclipse's contact
// marks, charts, object and log commands, copy and printout; a night without events.
TEST_F(NightlyPlannerTest, NightOfEngineEvents) {
  if (!UseBuiltReferenceData()) GTEST_SKIP() << "no built reference data";
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  static EventSetSite set;
  set = {};
  set.setType = kEventSetUninitialised;
  set.site = FortyNorthSite("Forty North");
  set.classFlags = kClassLunarPhases | kClassEclipses;
  set.monthsAhead = 1;
  set.span = 1;  // March
  set.purgeOption = kPurgeNever;
  set.lastPurgeMonth = -1;
  for (VisibilityCriteria& c : set.criteria) c = {0, 0, 18.0f, 6.0f, -1, 0, 0};
  set.start = CalendarToJulianDay(3, 1, 2026, 12.0);
  const int32_t abort = 0;
  ASSERT_GE(SearchCurrentEvents(&set, &abort, nullptr), 5) << "phases and the lunar eclipse";

  // The night with the most listed events, and an event of it with two marks or more.
  int best = 0, bestCount = 0;
  for (int d = 1; d <= 28; d++) {
    const int n = (int)EventsOfNight(&set, 3, d, 2026).size();
    if (n > bestCount) best = d, bestCount = n;
  }
  ASSERT_GE(bestCount, 2);
  const std::vector<ExpectedEvent> expected = EventsOfNight(&set, 3, best, 2026);
  for (size_t i = 1; i < expected.size(); i++) EXPECT_LE(expected[i - 1].record.instant, expected[i].record.instant);

  Open(shell, &set, 3, best, 2026);
  ASSERT_TRUE(Planner());
  HWND tree = State()->tree;
  std::vector<std::string> titles;
  for (const ExpectedEvent& e : expected) titles.push_back(e.title);
  EXPECT_EQ(Texts(tree, nullptr), titles) << "night of March " << best;
  EXPECT_EQ(Text(State()->rightPanel, kPlannerSite), "Forty North");

  // Every event is expanded into its circumstances: date cell's time and description.
  const std::vector<HTREEITEM> events = Items(tree, nullptr);
  int marked = -1;
  for (size_t e = 0; e < events.size(); e++) {
    std::vector<std::string> rows;
    EventRecord sorted = State()->events[e].record;
    for (int32_t i = 0; i < UsedSlotCount(&sorted); i++) {
      EventCells cells;
      int dark, alt;
      if (!FormatEventDetails(&set, &sorted, i, cells, &dark, &alt)) continue;
      rows.push_back(std::string(cells[1]) + " " + cells[2]);
    }
    EXPECT_EQ(Texts(tree, events[e]), rows) << titles[e];
    int labels = 0;
    for (int32_t i = 0; i < UsedSlotCount(&sorted); i++)
      labels += *PlannerSlotLabel(sorted.kind, sorted.slots[i].code) != 0;
    if (marked < 0 && labels >= 2) marked = (int)e;
  }
  ASSERT_GE(marked, 0) << "an event with two marks or more";

  // The NightBar draws a mark on the object's curve, while the object is up. The event shows the
  // marks of all its circumstances; each circumstance its own alone.
  const EventRecord& record = State()->events[marked].record;
  TreeView_SelectItem(tree, events[marked]);
  EXPECT_EQ(State()->currentSlot, -1);
  std::vector<std::string> shown = Marks(shell);
  ASSERT_GE(shown.size(), 2u);
  const std::vector<HTREEITEM> circumstances = Items(tree, events[marked]);
  ASSERT_EQ((int)circumstances.size(), UsedSlotCount(&record));
  std::vector<std::string> each;
  int32_t labelled = -1;
  for (int32_t i = 0; i < UsedSlotCount(&record); i++) {
    TreeView_SelectItem(tree, circumstances[i]);
    EXPECT_EQ(State()->currentSlot, i);
    const std::vector<std::string> marks = Marks(shell);
    const char* label = PlannerSlotLabel(record.kind, record.slots[i].code);
    EXPECT_LE(marks.size(), 1u) << i;
    if (marks.empty()) continue;
    EXPECT_EQ(marks[0], label) << i;
    each.push_back(marks[0]);
    if (labelled < 0) labelled = i;
  }
  std::sort(shown.begin(), shown.end());
  std::sort(each.begin(), each.end());
  EXPECT_EQ(shown, each);
  ASSERT_GE(labelled, 0);
  TreeView_SelectItem(tree, circumstances[labelled]);
  Screenshot(Planner(), "nightly_planner");

  // "View Overhead Sky" on the circumstance: the simulation alone, chart type 1, at its instant.
  ResetChartWindowStandIns();
  NeighbourCallLog().clear();
  SendMessageA(tree, WM_NULL, 0, 0);
  NMHDR click = {tree, static_cast<UINT_PTR>(kPlannerTree), static_cast<UINT>(NM_RCLICK)};
  SendMessageA(Planner(), WM_NOTIFY, kPlannerTree, reinterpret_cast<LPARAM>(&click));
  SendMessageA(Planner(), WM_COMMAND, kPlannerOverheadSky, 0);
  ASSERT_EQ(ChartWindowCalls().size(), 1u);
  EXPECT_EQ(ChartWindowCalls()[0].name, "OpenSimulation");
  EXPECT_EQ(ChartWindowCalls()[0].chartTypeIndex, 1);
  EXPECT_FALSE(IsAtlasOpen());
  AstroTime chartTime;
  std::memcpy(&chartTime, ChartWindowCalls()[0].time.data(), sizeof chartTime);
  EXPECT_DOUBLE_EQ(chartTime.julianDay, record.slots[labelled].instant);
  ObjectRecord target;
  std::memcpy(&target, ChartWindowCalls()[0].target.data(), sizeof target);
  EXPECT_EQ(target.source, record.source1);
  EXPECT_EQ(ChartWindowCalls()[0].trackInstants.size(), 0u);
  SendMessageA(Planner(), WM_COMMAND, kPlannerObjectInfo, 0);
  SendMessageA(Planner(), WM_COMMAND, kPlannerLogEntry, 0);
  for (const char* call : {"OpenObjectInfo", "CreateLogEntry"})
    EXPECT_NE(std::find(NeighbourCallLog().begin(), NeighbourCallLog().end(), call), NeighbourCallLog().end()) << call;

  // Copy: the heading, then the slot lines of each event and an empty line after it.
  const std::vector<std::string> lines = SlotLines(&set, expected);
  char heading[128];
  std::snprintf(heading, sizeof heading, "Events for Forty North on the night of 2026 March %d\r\n\r\n", best);
  std::string copy = heading;
  for (const std::string& line : lines) copy += line + "\r\n";
  Command(State()->rightPanel, kPlannerCopy);
  EXPECT_EQ(Clipboard(), copy);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "Copy to Clipboard Complete");

  // The printout on a metafile page: the centred title, then the same lines.
  HENHMETAFILE page = nullptr;
  int left = 0, right = 0;
  shell.RunOnUi([&] {
    PlannerPrintSettings settings;
    LoadPlannerPrintSettings(&settings);
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    PageLayout layout = {};
    layout.pageWidth = 2400;
    layout.pageHeight = 3300;
    ComputePageLayout(dc, &layout, &settings.margins, nullptr);
    left = layout.left;
    right = layout.right;
    RenderPlannerPage(dc, &layout, &set, &State()->night, &settings.font);
    page = CloseEnhMetaFile(dc);
  });
  const std::vector<DrawnText> printed = DrawnTexts(page);
  DeleteEnhMetaFile(page);
  std::vector<std::string> printedLines;
  for (const std::string& line : lines)
    if (!line.empty()) printedLines.push_back(line);
  ASSERT_EQ(printed.size(), 2 + printedLines.size());
  EXPECT_EQ(printed[0].text, "Events for Forty North");
  char night[64];
  std::snprintf(night, sizeof night, "on the night of 2026 March %d", best);
  EXPECT_EQ(printed[1].text, night);
  for (int t = 0; t < 2; t++) EXPECT_GT(printed[t].x, left + (right - left) / 8) << "centred";
  for (size_t i = 0; i < printedLines.size(); i++) {
    EXPECT_EQ(printed[2 + i].text, printedLines[i]);
    EXPECT_EQ(printed[2 + i].x, left);
  }

  // The print dialog without key 63 shows the defaults and writes them when it closes.
  PostCommand(State()->rightPanel, kPlannerPrint);
  HWND print = WaitForDialog("Print Nightly Events");
  ASSERT_TRUE(print);
  for (int id : {2351, 2352, 2353, 2354}) EXPECT_EQ(Text(print, id), "0.50") << id;
  Command(print, IDCANCEL);
  ASSERT_TRUE(WaitGone(print));
  PlannerPrintSettings kept = {};
  ASSERT_TRUE(ReadSettingsBlob(&kept, sizeof kept, kPlannerPrintKey));
  EXPECT_STREQ(kept.font.lfFaceName, "Ariel");
  EXPECT_EQ(kept.font.lfHeight, 15);
  EXPECT_EQ(kept.font.lfWeight, 400);
  EXPECT_EQ(kept.font.lfPitchAndFamily, 32);
  EXPECT_EQ(kept.landscape, 0);
  EXPECT_DOUBLE_EQ(kept.margins.edge[0].margin, 0.5);

  // A night outside the search: the NightBar and the summary, an empty tree; an empty copy.
  Open(shell, &set, 5, 10, 2026);
  EXPECT_EQ(TreeView_GetCount(State()->tree), 0u);
  EXPECT_EQ(State()->treeEvents, 0);
  EXPECT_TRUE(IsWindowVisible(State()->nightBar));
  EXPECT_EQ(Summary().find("Sunset "), 0u);
  Command(State()->rightPanel, kPlannerCopy);
  EXPECT_EQ(Clipboard(), "Events for Forty North on the night of 2026 May 10\r\n\r\n");
  shell.RunOnUi([] { CloseNightlyEventsPlanner(); });
  EXPECT_EQ(Planner(), nullptr);
}

// "Print Nightly Events" printing to the print-to-file printer: the file holds one page of the
// night, titled as the job.
class PlannerPrinterTest : public NightlyPlannerTest {
 protected:
  static void SetUpTestSuite() { printer_ = InstallTestPrinter(); }
  static void TearDownTestSuite() { RemoveTestPrinter(); }
  static bool printer_;
};
bool PlannerPrinterTest::printer_ = false;

TEST_F(PlannerPrinterTest, PrintsTheNightThroughTheDialog) {
  if (!UseBuiltReferenceData()) GTEST_SKIP() << "no built reference data";
  ASSERT_TRUE(printer_) << "the print-to-file printer could not be installed";
  const std::string output = dir_.File("night.ps");
  PrintJobsToFile(output);
  EventSetSite& set = EmptyCurrentSet();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  Open(shell, &set, 3, 20, 2026);
  ASSERT_TRUE(Planner());
  PostCommand(State()->rightPanel, kPlannerPrint);
  HWND print = WaitForDialog("Print Nightly Events");
  ASSERT_TRUE(print);
  EXPECT_EQ(Text(print, PageSetupPrinterLine), std::string(kTestPrinterName) + " (portrait)");
  PostCommand(print, IDOK);
  ASSERT_TRUE(WaitGone(print));
  SendMessageA(shell.window, WM_NULL, 0, 0);
  ExpectOnePrintedPage(output, "Nightly Events");
  shell.RunOnUi([] { CloseNightlyEventsPlanner(); });
}

// Night vision switched while the planner is open recolours its NightBar: the greys of day,
// twilight and night turn to reds, and back when it is switched off.
TEST_F(NightlyPlannerTest, NightVisionRecoloursTheOpenPlanner) {
  if (!UseBuiltReferenceData()) GTEST_SKIP() << "no built reference data";
  EventSetSite& set = EmptyCurrentSet();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  Open(shell, &set, 3, 20, 2026);
  ASSERT_TRUE(Planner());
  constexpr int kWidth = 400, kHeight = 80, kPixels = kWidth * kHeight;
  // The bar painted after the switch: its pixels of red alone and of grey.
  struct Count {
    int red = 0, grey = 0;
  };
  auto paintedAfter = [&](int on) {
    Count count;
    shell.RunOnUi([&] {
      SetNightlyEventsNightVision(on, 1.0);
      BITMAPINFO info = {};
      info.bmiHeader = {sizeof info.bmiHeader, kWidth, -kHeight, 1, 32, BI_RGB};
      void* bits = nullptr;
      HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, dib);
      PaintNightBar(State()->nightBar, dc, 0, 0, kWidth, kHeight, 0, 1.0, 0);
      GdiFlush();
      const auto* px = static_cast<const uint8_t*>(bits);  // blue, green, red, unused
      for (int i = 0; i < kPixels; i++, px += 4) {
        count.red += px[2] > 0 && px[1] == 0 && px[0] == 0;
        count.grey += px[0] == px[1] && px[1] == px[2] && px[0] > 0 && px[0] < 255;
      }
      SelectObject(dc, old);
      DeleteDC(dc);
      DeleteObject(dib);
    });
    return count;
  };
  for (int on : {0, 1, 0}) {
    const Count c = paintedAfter(on);
    EXPECT_EQ(c.red > kPixels / 2, on == 1) << on;
    EXPECT_EQ(c.grey > kPixels / 4, on == 0) << on;
  }
}

// The summary of nights at 40 N 75 W against PyEphem, reached with the date controls; the Moon up
// all night at Tromsoe; the narrowest width; re-targeting; the placement of key 42.
TEST_F(NightlyPlannerTest, SummaryDatesAndPlacement) {
  if (!UseBuiltReferenceData()) GTEST_SKIP() << "no built reference data";
  EventSetSite& set = EmptyCurrentSet();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  static const char* const kPhases[] = {"New",  "Waxing Crescent", "First Quarter", "Waxing Gibbous",
                                        "Full", "Waning Gibbous",  "Third Quarter", "Waning Crescent"};
  for (const PlannerNightReference& n : kPyEphemNights) {
    Open(shell, &set, n.month, n.day, n.year);
    ASSERT_TRUE(Planner());
    const std::string s = Summary();
    SCOPED_TRACE(s);
    const char* labels[] = {"Sunset ", "Twilight ends ", "Twilight begins ", "Sunrise ", "Moon rise ", "Moon set "};
    for (int i = 0; i < 6; i++) ExpectWithinAMinute(HoursAfter(s, labels[i]), n.hours[i], labels[i]);
    EXPECT_NE(s.find(std::string(kPhases[n.phase]) + " Moon."), std::string::npos);
    if (n.phase == 0) {
      EXPECT_NE(s.find("Completely dark from "), std::string::npos);
    }
    if (n.phase == 4) {
      EXPECT_NE(s.find("Never completely dark."), std::string::npos) << "the Moon up all night";
    }
    EXPECT_EQ(TreeView_GetCount(State()->tree), 0u);
  }

  // The date controls: the day's up arrow (a negative delta) on the last day of a month, then
  // the month's arrows land on day 1.
  HWND left = State()->leftPanel;
  auto upDown = [&](int id, int delta) {
    NMUPDOWN n = {};
    n.hdr = {GetDlgItem(left, id), static_cast<UINT_PTR>(id), static_cast<UINT>(UDN_DELTAPOS)};
    n.iDelta = delta;
    SendMessageA(left, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&n));
  };
  auto date = [] { return std::vector<int>{State()->night.month, State()->night.day, State()->night.year}; };
  Open(shell, &set, 1, 31, 2026);
  upDown(kPlannerDayUpDown, -1);
  EXPECT_EQ(date(), (std::vector<int>{2, 1, 2026}));
  EXPECT_EQ(Text(left, kPlannerMonth), "February");
  EXPECT_EQ(Text(left, kPlannerDay), " 1");
  EXPECT_EQ(Text(left, kPlannerYear), "2026");
  upDown(kPlannerDayUpDown, 1);
  EXPECT_EQ(date(), (std::vector<int>{1, 31, 2026}));
  upDown(kPlannerMonthUpDown, -1);
  EXPECT_EQ(date(), (std::vector<int>{2, 1, 2026}));
  Open(shell, &set, 12, 20, 2026);
  upDown(kPlannerMonthUpDown, -1);
  EXPECT_EQ(date(), (std::vector<int>{1, 1, 2027}));
  upDown(kPlannerMonthUpDown, 1);
  EXPECT_EQ(date(), (std::vector<int>{12, 1, 2026}));
  Command(left, kPlannerFirstMonthItem + 4);  // "May" of the month menu
  EXPECT_EQ(date(), (std::vector<int>{5, 1, 2026}));
  const std::string may = Summary();
  upDown(kPlannerDayUpDown, -1);
  EXPECT_NE(Summary(), may) << "the next night's times";

  // An eclipse stored with its contacts out of time order: while an event search runs the
  // planner shows them sorted and leaves the file alone; opened later, it stores them sorted.
  {
    EventRecord r = {};
    r.kind = kEventLunarEclipse;
    r.source1 = kSourceSolarSystem;
    r.id1 = kBodyMoon;
    r.front = 1;
    const double c1 = CalendarToJulianDay(4, 11, 2026, 4.0);  // 23:00 local on the 10th
    const struct {
      int32_t code;
      double instant;
    } slots[] = {{7, c1 + 0.1}, {4, c1}, {1, c1 + 0.05}};
    for (int i = 0; i < 3; i++) r.slots[i] = {slots[i].code, slots[i].instant, 0, 0.5, 0.5, 0, 1};
    for (int i = 3; i < kEventSlotCount; i++) r.slots[i].code = -1;
    r.slotCount = 3;
    r.instant = c1;
    FILE* f = OpenEventSet(&set);
    ASSERT_TRUE(f);
    ASSERT_EQ(InsertEventRecord(f, &set, 1e6, &r, 0), 1);
    std::fclose(f);
    ASSERT_TRUE(SaveEventSetHeader(&set));
  }
  auto storedCodes = [&set] {
    std::vector<int> codes;
    FILE* f = OpenEventSetRecords(&set);
    EventRecord r = {};
    if (f && ReadEventRecord(f, 0, &r))
      for (int i = 0; i < UsedSlotCount(&r); i++) codes.push_back(r.slots[i].code);
    if (f) std::fclose(f);
    return codes;
  };
  shell.RunOnUi([] { CloseNightlyEventsPlanner(); });
  appState->busy = 1;
  Open(shell, &set, 4, 10, 2026);
  appState->busy = 0;
  ASSERT_EQ(State()->treeEvents, 1);
  const EventRecord& shownEclipse = State()->events[0].record;
  EXPECT_EQ((std::vector<int>{shownEclipse.slots[0].code, shownEclipse.slots[1].code, shownEclipse.slots[2].code}),
            (std::vector<int>{4, 1, 7}));
  EXPECT_EQ(Items(State()->tree, Items(State()->tree, nullptr)[0]).size(), 3u);
  EXPECT_EQ(storedCodes(), (std::vector<int>{7, 4, 1})) << "untouched while a search runs";
  shell.RunOnUi([] { CloseNightlyEventsPlanner(); });
  Open(shell, &set, 4, 10, 2026);
  EXPECT_EQ(storedCodes(), (std::vector<int>{4, 1, 7}));

  // The Moon above the horizon all night: no Moon times, the phase still named.
  static EventSetSite north;
  north = {};
  InitObserverSite(&north.site, -18.96 * kEventTestDeg, 69.65 * kEventTestDeg, 0.0, 6.0, 1.0, "Tromso");
  north.setType = kEventSetCurrent;
  Open(shell, &north, kCircumpolarMoonNight[0], kCircumpolarMoonNight[1], kCircumpolarMoonNight[2]);
  {
    const std::string s = Summary();
    EXPECT_EQ(s.find("Moon rise"), std::string::npos) << s;
    EXPECT_EQ(s.find("Moon set"), std::string::npos) << s;
    bool named = false;
    for (const char* p : kPhases) named = named || s.find(std::string(p) + " Moon.") != std::string::npos;
    EXPECT_TRUE(named) << s;
    EXPECT_EQ(Text(State()->rightPanel, kPlannerSite), "Tromso") << "re-targeted to the new set";
  }

  // Narrower than the two panels is refused, from either side.
  RECT panels[2];
  GetWindowRect(State()->leftPanel, &panels[0]);
  GetWindowRect(State()->rightPanel, &panels[1]);
  const int least = (panels[0].right - panels[0].left) + (panels[1].right - panels[1].left);
  RECT r = {300, 100, 340, 500};
  SendMessageA(Planner(), WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 300);
  EXPECT_GE(r.right - r.left, least);
  r = {300, 100, 340, 500};
  SendMessageA(Planner(), WM_SIZING, WMSZ_BOTTOMLEFT, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.right, 340);
  EXPECT_GE(r.right - r.left, least);
  r = {300, 100, 1300, 500};
  SendMessageA(Planner(), WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.right, 1300) << "wide enough is left alone";

  // One window: opening again re-targets it; the placement is written on close and restored.
  HWND first = Planner();
  Open(shell, &set, 2, 14, 2026);
  EXPECT_EQ(Planner(), first);
  EXPECT_EQ(Text(State()->rightPanel, kPlannerSite), "Forty North");
  EXPECT_EQ(date(), (std::vector<int>{2, 14, 2026}));
  MoveWindow(first, 40, 50, 900, 640, TRUE);
  RECT client;
  GetClientRect(first, &client);
  RECT bar;
  GetWindowRect(State()->nightBar, &bar);
  EXPECT_EQ(bar.right - bar.left, client.right);
  EXPECT_EQ(bar.bottom - bar.top, (int)std::lround(client.right * 2 / 11.0) + 17);
  shell.RunOnUi([] { CloseNightlyEventsPlanner(); });
  PlannerPlacement placement = {};
  ASSERT_TRUE(ReadSettingsBlob(&placement, sizeof placement, kPlannerPlacementKey));
  EXPECT_EQ(placement.x, 40);
  EXPECT_EQ(placement.y, 50);
  EXPECT_EQ(placement.width, 900);
  EXPECT_EQ(placement.height, 640);
  EXPECT_EQ(placement.maximised, 0);
  Open(shell, &set, 2, 14, 2026);
  GetWindowRect(Planner(), &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.right - r.left, 900);
  // The tool bar's button re-targets the open window to the Current Events set.
  SendMessageA(appState->tabDialog, WM_COMMAND, CmdNightlyPlanner, 0);
  EXPECT_EQ(State()->set, static_cast<EventSetHeader*>(&appState->currentEventSet));
  ASSERT_TRUE(shell.Close());
  EXPECT_EQ(Planner(), nullptr) << "closed at shut-down";
}

}  // namespace
