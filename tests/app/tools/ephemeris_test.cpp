// The Ephemerides tab in the running program, driven by messages: the first request and its
// inputs, the worker with its closing texts, an hourly table of Mars against PyEphem
// (mars_ephemeris_reference.inc, made by make_mars_ephemeris_reference.py), a month of best
// times of M31 against FindBestObservingTime, the columns' widths and sort, the menus and chart
// commands on small stored tables, the printed page and the copy. The computations that need
// the built reference data (KV_REFDATA_OUT) are skipped without it.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "astro/angle_text.h"
#include "astro/time_scales.h"
#include "astro/time_text.h"
#include "catalog/catalog_files.h"
#include "catalog/double_stars.h"
#include "catalog/star_catalog.h"
#include "catalog/object_record.h"
#include "chart_type_files.h"
#include "engine/object_tracker.h"
#include "events_tab_driver.h"
#include "metafile_texts.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell_harness.h"
#include "store/settings_store.h"
#include "tools/ephemeris_tab.h"
#include "ui/data_paths.h"
#include "ui/gdi_objects.h"
#include "ui/ui_seams.h"
#include "ui/window_messages.h"

using namespace shelltest;

namespace {

#include "mars_ephemeris_reference.inc"

constexpr double kDeg = kEventTestDeg;
constexpr double kArcsec = kDeg / 3600;

HWND Tab() { return appState->tabDialog; }
EphemerisRequest& Request() { return appState->ephemerisRequest; }
int Rows() { return static_cast<int>(SendDlgItemMessageA(Tab(), kEphemList, LB_GETCOUNT, 0, 0)); }

void Choose(int id, int index) {
  SendDlgItemMessageA(Tab(), id, CB_SETCURSEL, index, 0);
  Command(Tab(), id, CBN_SELCHANGE);
}

std::vector<std::string> HeaderTitles() {
  std::vector<std::string> titles;
  HWND header = GetDlgItem(Tab(), kEphemHeader);
  const int n = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
  for (int c = 0; c < n; c++) {
    char text[64] = "";
    HDITEMA hi = {};
    hi.mask = HDI_TEXT;
    hi.pszText = text;
    hi.cchTextMax = sizeof text;
    SendMessageA(header, HDM_GETITEMA, c, reinterpret_cast<LPARAM>(&hi));
    titles.push_back(text);
  }
  return titles;
}
int HeaderWidth(int item) {
  HDITEMA hi = {};
  hi.mask = HDI_WIDTH;
  SendDlgItemMessageA(Tab(), kEphemHeader, HDM_GETITEMA, item, reinterpret_cast<LPARAM>(&hi));
  return hi.cxy;
}
void HeaderNotify(int code, int item, int width = 0) {
  HWND header = GetDlgItem(Tab(), kEphemHeader);
  HDITEMA hi = {};
  hi.mask = HDI_WIDTH;
  hi.cxy = width;
  NMHEADERA nm = {{header, static_cast<UINT_PTR>(kEphemHeader), static_cast<UINT>(code)}, item, 0, &hi};
  SendMessageA(Tab(), WM_NOTIFY, kEphemHeader, reinterpret_cast<LPARAM>(&nm));
}

// The texts of row `row` through the table's formatter.
std::vector<std::string> RowTexts(int row) {
  std::vector<char> texts(8 * kEphemerisTextSize);
  int32_t darkness = 0, altitude = 0;
  const int n = FormatEphemerisRow(&Request().site, Request().kind, row, texts.data(), &darkness, &altitude);
  std::vector<std::string> out;
  for (int c = 0; c < n; c++) out.emplace_back(texts.data() + c * kEphemerisTextSize);
  return out;
}

std::vector<EphemerisRow> StoredRows() {
  std::vector<EphemerisRow> rows;
  EphemerisRequest head;
  FILE* f = OpenEphemerisStore(&head);
  EphemerisRow row;
  for (int32_t i = 0; f && i < head.rowCount && ReadNextEphemerisRow(f, &row); i++) rows.push_back(row);
  if (f) std::fclose(f);
  return rows;
}

void WaitForJob(RunningShell& shell) {
  for (int i = 0; i < 12000; i++) {
    SendMessageA(shell.window, WM_NULL, 0, 0);
    if (!appState->busy) {
      SendMessageA(shell.window, WM_NULL, 0, 0);
      if (!appState->busy) return;
    }
    Sleep(10);
  }
  ADD_FAILURE() << "the computation did not end";
}

// The tab opened on the stored request, computed to its end.
void ComputeOnTab(RunningShell& shell) {
  ClickTab(shell, TabEphemerides);
  ASSERT_TRUE(Tab());
  Command(Tab(), kEphemCompute);
  WaitForJob(shell);
  EXPECT_EQ(StatusText(), "Ephemeris complete");
}

// The request with the stored rows, as a computation left them, and key 57 holding it.
void StoreTable(EphemerisRequest r, const std::vector<EphemerisRow>& rows) {
  ASSERT_TRUE(CreateSettingsStore() || HasSettingsStore());
  r.rowCount = static_cast<int32_t>(rows.size());
  FILE* f = CreateEphemerisStore(&r);
  ASSERT_TRUE(f);
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(&r, sizeof r, 1, f);
  if (!rows.empty()) std::fwrite(rows.data(), sizeof(EphemerisRow), rows.size(), f);
  std::fclose(f);
  ASSERT_TRUE(WriteSettingsBlob(&r, sizeof r, kEphemerisRequestKey));
}

EphemerisRequest FixtureRequest(uint8_t kind, const ObserverSite& site) {
  EphemerisRequest r;
  InitEphemerisRequest(&r);
  r.kind = kind;
  r.component = 255;
  r.site = site;
  r.start = 2461000.5;
  r.step = 1;
  r.stepUnit = kUnitDays;
  r.span = 8;
  r.spanUnit = kUnitDays;
  r.criteria = {0, 0, 18.0f, 6.0f, -1, 0, 0};
  return r;
}

// The tab opened on the stored table, shown as a finished computation shows it.
void OpenOnStoredTable(RunningShell& shell) {
  ClickTab(shell, TabEphemerides);
  ASSERT_TRUE(Tab());
  SendMessageA(Tab(), MsgEphemerisEnded, 0, 0);
}

struct SeenItem {
  UINT id;
  std::string text;
  bool grayed;
  bool separator;
};
std::vector<SeenItem> g_seen;
int g_menus = 0;
BOOL SeeMenu(HMENU menu, UINT, int, int, HWND) {
  g_menus++;
  g_seen.clear();
  for (int i = 0; i < GetMenuItemCount(menu); i++) {
    char text[64] = "";
    MENUITEMINFOA mi = {};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_FTYPE;
    mi.dwTypeData = text;
    mi.cch = sizeof text;
    GetMenuItemInfoA(menu, i, TRUE, &mi);
    g_seen.push_back({mi.wID, text, (mi.fState & MFS_GRAYED) != 0, (mi.fType & MFT_SEPARATOR) != 0});
  }
  return TRUE;
}
struct MenuSeam {
  MenuSeam() {
    g_menus = 0;
    uiSeams.trackPopupMenu = SeeMenu;
  }
  ~MenuSeam() { uiSeams = DefaultUiSeams(); }
};

// A right click on the list at the middle of row `row`.
void RightClickRow(int row) {
  const int y = row * appState->listItemHeight + appState->listItemHeight / 2;
  SendDlgItemMessageA(Tab(), kEphemList, WM_RBUTTONDOWN, 0, MAKELPARAM(6, y));
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

double ParseRa(const std::string& text) { return ParseSexagesimal(text.c_str()) * 15 * kDeg; }
double ParseDec(const std::string& text) { return ParseSexagesimal(text.c_str()) * kDeg; }

using EphemerisTabTest = DataFolderTest;

// No key 57: the Moon, Position, 7 Years at 1 Year, topocentric at the lists site, an empty
// table. The parameter checks, the units of each type and the geocentric refusal; a computation
// the engine cannot make says so; the span and interval come back rounded the next time.
TEST_F(EphemerisTabTest, FirstRequestInputsAndFailedComputation) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ClickTab(shell, TabEphemerides);
  ASSERT_TRUE(Tab());
  EXPECT_EQ(StatusText(), "Welcome to the Ephemeris Tool");
  EXPECT_EQ(Request().kind, kEphemerisPosition);
  EXPECT_EQ(Request().source, 2);
  EXPECT_EQ(Request().id, 10);
  EXPECT_EQ(Request().component, 255);
  EXPECT_EQ(Request().evaluateVisibility, 1);
  EXPECT_DOUBLE_EQ(Request().start, appState->listsTime.julianDay);
  EXPECT_EQ(SendDlgItemMessageA(Tab(), kEphemType, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Text(Tab(), kEphemSpan), "7");
  EXPECT_EQ(Text(Tab(), kEphemInterval), "1");
  EXPECT_EQ(Text(Tab(), kEphemSpanUnit), "Years");
  EXPECT_EQ(Text(Tab(), kEphemIntervalUnit), "Years");
  EXPECT_EQ(Text(Tab(), kEphemLocation), appState->listsSite.name);
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(HeaderTitles().empty());

  // 0.4 is no interval.
  SetDlgItemTextA(Tab(), kEphemInterval, "0.4");
  Command(Tab(), kEphemCompute);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error in parameter"});
  EXPECT_EQ(appState->busy.load(), 0);
  SetDlgItemTextA(Tab(), kEphemInterval, "1");

  // Minutes of a Position table become Years for the other types; type 2 cycles three units.
  for (int i = 0; i < 5; i++) Command(Tab(), kEphemSpanUnit);
  EXPECT_EQ(Text(Tab(), kEphemSpanUnit), "Minutes");
  Choose(kEphemType, 1);
  EXPECT_EQ(Text(Tab(), kEphemSpanUnit), "Years");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Tab(), kEphemInterval)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Tab(), kEphemIntervalUnit)));
  Choose(kEphemType, 2);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Tab(), kEphemInterval)));
  for (const char* unit : {"Months", "Weeks", "Years"}) {
    Command(Tab(), kEphemSpanUnit);
    EXPECT_EQ(Text(Tab(), kEphemSpanUnit), unit);
  }
  // Binary Star Orbit of the Moon, then of a whole star system: the component box.
  const std::string companionBox =
      "A component star with an orbit was not selected.\r\nSelect a double star, then select a component with an "
      "orbit:\r\nsee \"Double Star Pair\" in the Object Requestor.";
  Boxes().clear();
  Command(Tab(), kEphemCompute);
  shell.RunOnUi([] {
    Request().source = kSourceStar;
    Request().id = 1;
    Request().component = 255;
  });
  Command(Tab(), kEphemCompute);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{companionBox, companionBox}));
  EXPECT_EQ(appState->busy.load(), 0);

  // Geocentric is for Position tables only.
  Choose(kEphemType, 0);
  Command(Tab(), kEphemGeocentric);
  EXPECT_EQ(Text(Tab(), kEphemLocation), "Geocentric (center of the earth)");
  Boxes().clear();
  Choose(kEphemType, 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"A Geocentric location is not supported for this type of ephemeris."
                                              "\r\nPlease select a new location and try again."});
  EXPECT_EQ(SendDlgItemMessageA(Tab(), kEphemType, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Request().kind, kEphemerisPosition);

  // Span 1.5 is kept, interval 2.6 becomes 3. Without a comet catalogue the engine fails, and
  // the status line says so.
  shell.RunOnUi([] {
    Request().source = kSourceComet;
    Request().id = 0;
  });
  Boxes().clear();
  SetDlgItemTextA(Tab(), kEphemSpan, "1.5");
  SetDlgItemTextA(Tab(), kEphemInterval, "2.6");
  Command(Tab(), kEphemCompute);
  WaitForJob(shell);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_DOUBLE_EQ(Request().span, 1.5);
  EXPECT_DOUBLE_EQ(Request().step, 3.0);
  EXPECT_EQ(StatusText(), "Ephemeris failed: the table could not be computed");
  EXPECT_EQ(Text(Tab(), kEphemCompute), "Compute");
  EXPECT_TRUE(IsWindowEnabled(shell.Item(kMainTabs)));
  // A geocentric table: seven columns, no "Vis".
  EXPECT_EQ(HeaderTitles(), (std::vector<std::string>{"Local Date/Time", "RA", "Dec", "Rs", "Re", "Elon", "Mag"}));
  EXPECT_EQ(Rows(), 0);
  ASSERT_TRUE(shell.Close());

  RunningShell again;
  ASSERT_TRUE(again.window);
  ClickTab(again, TabEphemerides);
  EXPECT_EQ(Text(Tab(), kEphemSpan), "2");
  EXPECT_EQ(Text(Tab(), kEphemInterval), "3");
  EXPECT_EQ(Text(Tab(), kEphemLocation), "Geocentric (center of the earth)");
}

// Mars every hour over three days at 40 N 75 W against PyEphem: the topocentric apparent RA and
// Dec as the table shows them, and the altitude from them. Eight columns with "Vis"; a sort by Dec; a column dragged to
// 120 px stays 120 after a restart; the copy of the table.
TEST_F(EphemerisTabTest, MarsHourlyAgainstPyEphem) {
  if (!UseBuiltReferenceData()) GTEST_SKIP() << "no built reference data";
  const ObserverSite site = FortyNorthSite("Forty North");
  EphemerisRequest r = FixtureRequest(kEphemerisPosition, site);
  r.source = kSourceSolarSystem;
  r.id = 4;  // Mars
  r.start = kPyEphemMars[0].jd;
  r.span = 3;
  r.spanUnit = kUnitDays;
  r.step = 1;
  r.stepUnit = kUnitHours;
  StoreTable(r, {});
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ClickTab(shell, TabEphemerides);
  ASSERT_TRUE(Tab());
  EXPECT_EQ(Text(Tab(), kEphemLocation), "Forty North");
  Command(Tab(), kEphemCompute);
  WaitForJob(shell);
  EXPECT_EQ(StatusText(), "Ephemeris complete");
  EXPECT_EQ(HeaderTitles(),
            (std::vector<std::string>{"Local Date/Time", "RA", "Dec", "Rs", "Re", "Elon", "Mag", "Vis"}));
  const std::vector<EphemerisRow> rows = StoredRows();
  ASSERT_GE(rows.size(), 72u);
  ASSERT_EQ(Rows(), static_cast<int>(rows.size()));
  double worstRa = 0, worstDec = 0, worstAlt = 0;
  size_t matched = 0;
  for (size_t i = 0; i < rows.size(); i++) {
    const MarsReference* ref = nullptr;
    for (const MarsReference& m : kPyEphemMars)
      if (std::fabs(m.jd - rows[i].instant) < 1e-6) ref = &m;
    ASSERT_TRUE(ref) << "row " << i << " at " << rows[i].instant;
    matched++;
    const std::vector<std::string> texts = RowTexts(static_cast<int>(i));
    ASSERT_EQ(texts.size(), 7u);
    const double ra = ParseRa(texts[1]), dec = ParseDec(texts[2]);
    worstRa = std::fmax(worstRa, std::fabs(std::remainder(ra - ref->topoRa, 360 * kDeg)) * std::cos(dec) / kArcsec);
    worstDec = std::fmax(worstDec, std::fabs(dec - ref->topoDec) / kArcsec);
    AstroTime t = {};
    t.julianDay = rows[i].instant;
    JulianDayToTime(&site, &t);
    ComputeDynamicalTime(&t, 0.0);
    ComputeSiderealTime(&site, &t);
    const double lat = 40 * kDeg, h = t.last - ra;
    const double alt = std::asin(std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(h));
    worstAlt = std::fmax(worstAlt, std::fabs(alt - ref->altitude) / kArcsec);
  }
  EXPECT_EQ(matched, rows.size());
  // The object tracker's 1.2" for a planet, plus the texts' rounding (0.05 s, 0.5").
  EXPECT_LT(worstRa, 2.0);
  EXPECT_LT(worstDec, 1.8);
  EXPECT_LT(worstAlt, 2.0);

  // A sort by Dec reorders the stored rows by declination.
  HeaderNotify(HDN_ITEMCLICKA, 2);
  EXPECT_EQ(Request().sortColumn, 2);
  const std::vector<EphemerisRow> sorted = StoredRows();
  ASSERT_EQ(sorted.size(), rows.size());
  const bool rising = sorted.front().dec <= sorted.back().dec;
  for (size_t i = 1; i < sorted.size(); i++)
    EXPECT_TRUE(rising ? sorted[i - 1].dec <= sorted[i].dec : sorted[i - 1].dec >= sorted[i].dec) << i;

  // The copy: title, titles and rows tab-separated, no "Vis".
  Boxes().clear();
  uiSeams.messageBox = NoteBox;
  Command(Tab(), kEphemCopy);
  const std::string copied = ClipboardText();
  const std::string head = "Position Ephemeris for Mars\r\n\r\nLocal Date/Time\tRA\tDec\tRs\tRe\tElon\tMag\r\n";
  EXPECT_EQ(copied.substr(0, head.size()), head);
  const std::vector<std::string> first = RowTexts(0);
  std::string line;
  for (size_t c = 0; c < first.size(); c++) line += first[c] + (c + 1 < first.size() ? "\t" : "\r\n");
  EXPECT_EQ(copied.substr(head.size(), line.size()), line);
  EXPECT_EQ(copied.find("Vis"), std::string::npos);
  EXPECT_EQ(static_cast<size_t>(std::count(copied.begin(), copied.end(), '\n')), rows.size() + 3);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Copy to Clipboard Complete"});
  uiSeams = DefaultUiSeams();

  // The tab with its table, looked at.
  if (HWND welcome = FindWindowA(nullptr, "Welcome to Kelvaron 2")) SendMessageA(welcome, WM_COMMAND, 1450, 0);
  shell.RunOnUi([&] {
    MoveWindow(shell.window, 0, 0, 1000, 700, TRUE);
    RedrawWindow(shell.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  });
  SaveScreenshot(shell.window, (ExeFolder() + "\\ephemeris_mars.bmp").c_str());

  HeaderNotify(HDN_ENDTRACKA, 1, 120);
  EXPECT_EQ(appState->ephemerisColumnWidths[0][1], 120);
  ASSERT_TRUE(shell.Close());
  RunningShell again;
  ASSERT_TRUE(again.window);
  OpenOnStoredTable(again);
  EXPECT_EQ(HeaderWidth(1), 120);
  EXPECT_EQ(Rows(), static_cast<int>(rows.size()));
}

// A month of best times of M31 (PGC 2557): each row's instant is FindBestObservingTime's for its
// night. A long computation aborted at once ends with "Ephemeris Aborted" and no rows.
TEST_F(EphemerisTabTest, NightlyOptimalViewingOfAGalaxyAndAbort) {
  if (!UseBuiltReferenceData()) GTEST_SKIP() << "no built reference data";
  const ObserverSite site = FortyNorthSite("Forty North");
  EphemerisRequest r = FixtureRequest(kEphemerisNightly, site);
  r.source = kSourceGalaxy;
  r.id = 2557;
  r.start = 2461315.5;  // 2026 Oct 2 0h UT: the evening of Oct 1
  r.span = 1;
  r.spanUnit = kUnitMonths;
  StoreTable(r, {});
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ComputeOnTab(shell);
  const std::vector<EphemerisRow> rows = StoredRows();
  ASSERT_GE(rows.size(), 28u);
  EXPECT_EQ(Rows(), static_cast<int>(rows.size()));
  EXPECT_EQ(HeaderTitles(),
            (std::vector<std::string>{"Date of Evening", "Time", "RA", "Dec", "Mag", "Alt", "Dark %", "Vis"}));
  for (size_t i = 0; i < rows.size(); i++) {
    AstroTime evening = {};
    evening.julianDay = rows[i].instant - 0.5;
    JulianDayToTime(&site, &evening);
    AstroTime noon = {};
    SetTimeFromDate(&noon, &site, evening.month, evening.day, evening.year, 12.0, kHoursAreLocal);
    ComputeDynamicalTime(&noon, 0.0);
    ComputeSiderealTime(&site, &noon);
    ObjectTracker tracker;
    ASSERT_EQ(InitObjectTracker(&site, &tracker, &noon, 0.020833333, 1.0, kSourceGalaxy, 2557, 0, 0, 2, 1, nullptr), 1);
    BodyEphemeris body;
    TrackedBodyValues values;
    double best = 0, ra, dec, darkness, fraction, culmination;
    uint16_t packed;
    ASSERT_EQ(FindBestObservingTime(&tracker, &body, &values, &best, &ra, &dec, nullptr, 0, &darkness, &fraction,
                                    &culmination, &packed),
              1);
    CloseObjectTracker(&tracker);
    EXPECT_DOUBLE_EQ(rows[i].instant, best) << i;
    AstroTime at = {};
    at.julianDay = best;
    JulianDayToTime(&site, &at);
    char clock[32];
    EXPECT_EQ(RowTexts(static_cast<int>(i))[1], FormatClockTime(clock, at.localHours)) << i;
  }

  shell.RunOnUi([] {
    SetDlgItemTextA(Tab(), kEphemSpan, "3000");
    Command(Tab(), kEphemSpanUnit);  // Months -> Weeks
    Command(Tab(), kEphemCompute);
    EXPECT_EQ(Text(Tab(), kEphemCompute), "Abort");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Tab(), kEphemSpan)));
    Command(Tab(), kEphemCompute);
  });
  WaitForJob(shell);
  EXPECT_EQ(StatusText(), "Ephemeris Aborted");
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Request().rowCount, 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Tab(), kEphemInterval))) << "type 1 keeps its interval off";
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Tab(), kEphemSpan)));
}

// An empty table greys the whole "EphemMenu"; a stored 9-night table: the whole-table atlas at
// the night nearest mid-span with the other 8 as the track, a tie going to the earlier row; the
// row menu's Slew To and the row commands; a click below the last row opens nothing.
TEST_F(EphemerisTabTest, MenusAndChartsOfStoredTables) {
  const ObserverSite site = FortyNorthSite("Forty North");
  EphemerisRequest r = FixtureRequest(kEphemerisNightly, site);
  std::vector<EphemerisRow> nights(9);
  for (int i = 0; i < 9; i++) nights[i].instant = r.start + i + 0.2;
  StoreTable(r, nights);
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  MenuSeam seam;
  ClickTab(shell, TabEphemerides);
  ASSERT_TRUE(Tab());
  EXPECT_EQ(Rows(), 0) << "a new tab shows no table until a computation ends";
  Command(Tab(), kEphemMenuLink);
  ASSERT_EQ(g_menus, 1);
  ASSERT_EQ(g_seen.size(), 9u);
  for (const SeenItem& item : g_seen) EXPECT_TRUE(item.grayed) << item.text;

  SendMessageA(Tab(), MsgEphemerisEnded, 0, 0);
  ASSERT_EQ(Rows(), 9);
  Command(Tab(), kEphemMenuLink);
  for (const SeenItem& item : g_seen) EXPECT_TRUE(item.separator || !item.grayed) << item.text;
  ResetChartWindowStandIns();
  Command(Tab(), kEphemAtlas);
  ASSERT_EQ(ChartWindowCalls().size(), 1u);
  const ChartWindowCall& atlas = ChartWindowCalls()[0];
  EXPECT_EQ(atlas.name, "OpenAtlas");
  AstroTime at;
  ASSERT_EQ(atlas.time.size(), sizeof at);
  std::memcpy(&at, atlas.time.data(), sizeof at);
  EXPECT_DOUBLE_EQ(at.julianDay, nights[4].instant);
  std::vector<double> others;
  for (int i = 0; i < 9; i++)
    if (i != 4) others.push_back(nights[i].instant);
  EXPECT_EQ(atlas.trackInstants, others);
  EXPECT_EQ(atlas.trackMode, 1);
  EXPECT_EQ(atlas.trailMode, 0);
  EXPECT_DOUBLE_EQ(atlas.trailSpan, 0.0);

  // The row menu: Slew To greyed without a telescope; the row's instant for its commands.
  RightClickRow(2);
  ASSERT_EQ(g_menus, 3);
  ASSERT_EQ(g_seen.size(), 11u);
  EXPECT_EQ(g_seen.back().id, static_cast<UINT>(kEphemSlewTo));
  EXPECT_EQ(g_seen.back().text, "Slew To");
  EXPECT_TRUE(g_seen.back().grayed);
  EXPECT_EQ(SendDlgItemMessageA(Tab(), kEphemList, LB_GETCURSEL, 0, 0), 2);
  ResetChartWindowStandIns();
  Command(Tab(), kEphemOverheadSky);
  ASSERT_EQ(ChartWindowCalls().size(), 1u);
  EXPECT_EQ(ChartWindowCalls()[0].name, "OpenSimulation");
  EXPECT_EQ(ChartWindowCalls()[0].chartTypeIndex, 1);
  std::memcpy(&at, ChartWindowCalls()[0].time.data(), sizeof at);
  EXPECT_DOUBLE_EQ(at.julianDay, nights[2].instant);
  EXPECT_EQ(ChartWindowCalls()[0].trailMode, 0);
  // "Print Chart": the row's object at the row's instant, without the table's nights.
  WriteChartTypes(1);
  ResetChartWindowStandIns();
  Command(Tab(), kEphemPrintChart);
  ASSERT_EQ(ChartWindowCalls().size(), 1u);
  const ChartWindowCall& print = ChartWindowCalls()[0];
  EXPECT_EQ(print.name, "OpenPrintChartDialog");
  std::memcpy(&at, print.time.data(), sizeof at);
  EXPECT_DOUBLE_EQ(at.julianDay, nights[2].instant);
  ObjectRecord printed;
  ASSERT_EQ(print.target.size(), sizeof printed);
  std::memcpy(&printed, print.target.data(), sizeof printed);
  EXPECT_EQ(printed.source, Request().source);
  EXPECT_EQ(printed.id, Request().id);
  EXPECT_TRUE(print.trackInstants.empty());
  EXPECT_FALSE(print.chartType.empty());
  ResetChartWindowStandIns();
  NeighbourCallLog().clear();
  for (int id : {kEphemObjectInfo, kEphemLogEntry, kEphemSlewTo}) Command(Tab(), id);
  EXPECT_EQ(NeighbourCallLog(), (std::vector<std::string>{"OpenObjectInfo", "CreateLogEntry"}));
  EXPECT_DOUBLE_EQ(appState->ephemerisTime.julianDay, nights[2].instant);
  RightClickRow(12);
  EXPECT_EQ(g_menus, 3) << "no menu below the last row";
  // A connected telescope: "Slew To" enabled; a push-to device reads "Push To".
  struct TelescopeGuard {
    ~TelescopeGuard() { ResetTelescopeStandIn(); }
  } telescope;
  for (int pushTo : {0, 1}) {
    TelescopeStandIn scope;
    scope.connected = 1;
    scope.pushTo = pushTo;
    SetTelescopeStandIn(scope);
    RightClickRow(2);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.back().id, static_cast<UINT>(kEphemSlewTo));
    EXPECT_EQ(g_seen.back().text, pushTo ? "Push To" : "Slew To");
    EXPECT_FALSE(g_seen.back().grayed);
  }
  EXPECT_EQ(g_menus, 5);
  ASSERT_TRUE(shell.Close());

  // Two nights equally near the middle: the earlier row in the table's order.
  std::vector<EphemerisRow> tie(2);
  tie[0].instant = r.start + 3.5;
  tie[1].instant = r.start + 4.5;
  StoreTable(r, tie);
  RunningShell again;
  ASSERT_TRUE(again.window);
  OpenOnStoredTable(again);
  ASSERT_EQ(Rows(), 2);
  ResetChartWindowStandIns();
  Command(Tab(), kEphemMenuLink);
  Command(Tab(), kEphemAtlas);
  ASSERT_EQ(ChartWindowCalls().size(), 1u);
  std::memcpy(&at, ChartWindowCalls()[0].time.data(), sizeof at);
  EXPECT_DOUBLE_EQ(at.julianDay, tie[0].instant);
  EXPECT_EQ(ChartWindowCalls()[0].trackInstants, std::vector<double>{tie[1].instant});
}

// A stored Binary Star Orbit table: three columns without "Vis", the whole-table chart with the
// orbit trail over the span. Enter and Escape go to the tab's focused control only while the
// tab has the focus. The print dialog keeps its settings in key 59.
TEST_F(EphemerisTabTest, OrbitTableKeysAndPrintSettings) {
  const ObserverSite site = FortyNorthSite("Forty North");
  EphemerisRequest r = FixtureRequest(kEphemerisBinaryOrbit, site);
  r.source = kSourceStar;
  r.id = 1;
  r.component = 0;
  r.spanUnit = kUnitYears;
  EphemerisRow orbit = {};
  orbit.year = 2026.5;
  orbit.positionAngle = 63.28;
  orbit.separation = 11.256;
  StoreTable(r, {orbit, orbit});
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  OpenOnStoredTable(shell);
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(HeaderTitles(), (std::vector<std::string>{"Date", "PA", "Sep\""}));
  const std::vector<std::string> texts = RowTexts(0);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], " 63.3");
  EXPECT_EQ(texts[2], " 11.26");
  {
    MenuSeam seam;
    ResetChartWindowStandIns();
    Command(Tab(), kEphemMenuLink);
    Command(Tab(), kEphemNakedEye);
  }
  ASSERT_EQ(ChartWindowCalls().size(), 1u);
  const ChartWindowCall& chart = ChartWindowCalls()[0];
  EXPECT_EQ(chart.name, "OpenSimulation");
  EXPECT_EQ(chart.chartTypeIndex, 2);
  EXPECT_EQ(chart.trailMode, 4);
  EXPECT_DOUBLE_EQ(chart.trailSpan, 8 * 365.25);
  AstroTime at;
  std::memcpy(&at, chart.time.data(), sizeof at);
  EXPECT_DOUBLE_EQ(at.julianDay, r.start + 4 * 365.25);

  shell.RunOnUi([&] {
    HWND span = GetDlgItem(Tab(), kEphemSpan);
    SetFocus(span);
    MSG enter = {span, WM_KEYDOWN, VK_RETURN, 0};
    MSG escape = {span, WM_KEYDOWN, VK_ESCAPE, 0};
    MSG letter = {span, WM_KEYDOWN, 'A', 0};
    EXPECT_EQ(RouteEphemerisKeys(nullptr, &enter), 1);
    EXPECT_EQ(RouteEphemerisKeys(nullptr, &escape), 1);
    EXPECT_EQ(RouteEphemerisKeys(nullptr, &letter), 0);
    HWND tabs = shell.Item(kMainTabs);
    SetFocus(tabs);
    MSG elsewhere = {tabs, WM_KEYDOWN, VK_RETURN, 0};
    EXPECT_EQ(RouteEphemerisKeys(nullptr, &elsewhere), 0) << "the focus is outside the tab";
  });

  PostCommand(Tab(), kEphemPrint);
  HWND print = WaitForDialog("Print Ephemeris");
  ASSERT_TRUE(print);
  EXPECT_EQ(Text(print, PageSetupLeftMargin), "0.50");
  Command(print, IDCANCEL);
  ASSERT_TRUE(WaitGone(print));
  EphemerisPrintSettings kept = {};
  ASSERT_TRUE(ReadSettingsBlob(&kept, sizeof kept, kEphemerisPrintKey));
  EXPECT_STREQ(kept.font.lfFaceName, "Arial");
  EXPECT_EQ(kept.landscape, 1);
  EXPECT_DOUBLE_EQ(kept.margins.edge[0].margin, 0.5);
}

// The catalogue folder of the built reference data replaced by `folder`, which then holds the
// catalogues a test writes.
bool UseCatalogueFolder(std::string folder) {
  if (!UseBuiltReferenceData()) return false;
  std::vector<std::string> lines;
  if (FILE* ini = std::fopen(kIniFileName, "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, ini)) lines.emplace_back(line);
    std::fclose(ini);
  }
  if (lines.size() < 2) return false;
  std::replace(folder.begin(), folder.end(), '\\', '/');
  lines[1] = folder + "/\n";
  FILE* ini = std::fopen(kIniFileName, "w");
  if (!ini) return false;
  for (const std::string& line : lines) std::fputs(line.c_str(), ini);
  std::fclose(ini);
  return LoadDataPaths("kelvaron") == 1;
}

bool WriteCatalogue(int code, const void* bytes, size_t size) {
  char path[kCatalogPathSize];
  FILE* f = std::fopen(CatalogFilePath(path, code, 1), "wb");
  if (!f) return false;
  const bool ok = size == 0 || std::fwrite(bytes, size, 1, f) == 1;
  return std::fclose(f) == 0 && ok;
}

int32_t PackedAngle(double degrees) { return static_cast<int32_t>(std::lround(degrees / 360 * 2147483647.0)); }

// One double star with an orbit, in the catalogues' record layouts: star 1 of stars.bin is
// system 1 of ccdm_i.bin, whose one pair AB has orbit 1 of lp_index (the orbit of alpha Centauri
// AB, its node referred to the equinox of 1950, so that the position angles are turned to J2000).
bool WriteOrbitFixture() {
  FullStarRecord star = {};
  star.ra = PackedAngle(219.9);
  star.dec = PackedAngle(-60.83);
  star.colourBV = 0x7FFF;
  star.magnitudeDouble = (1u << 11) | 0x7FF;
  DoubleStarSystemRecord system = {};
  system.componentOffset = 2u << 24;  // one pair at offset 0
  system.star[0] = 1;
  system.ra = star.ra;
  system.dec = star.dec;
  system.magnitude = 0x7FFF;
  DoubleStarComponentRecord pair = {};
  std::memcpy(pair.discoverer, "RHD   1", 7);
  pair.positionAngle = 65535;
  pair.firstLetter = 'A';
  pair.secondLetter = 'B';
  pair.magnitude = 0x7FFF;
  pair.orbitIndex = 1;
  const OrbitIndexEntry index = {1, 0, 0};
  OrbitElementRecord elements = {};
  elements.period = 79.91f;
  elements.inclination = static_cast<float>(79.20 * kDeg);
  elements.semiMajorAxis = 17.57f;
  elements.eccentricity = 0.5179f;
  elements.periastronArgument = static_cast<float>(231.65 * kDeg);
  elements.node = static_cast<float>(204.85 * kDeg);
  elements.periastronEpoch = 1955.56f;
  elements.equinox = 1950;
  elements.grade = 1;
  OrbitSupplementRecord supplement = {};
  supplement.ra = 217.2 * kDeg;  // B1900.0
  supplement.dec = -60.42 * kDeg;
  return WriteCatalogue(kStarsCode, &star, sizeof star) && WriteCatalogue(14, &system, sizeof system) &&
         WriteCatalogue(13, &pair, sizeof pair) && WriteCatalogue(17, &index, sizeof index) &&
         WriteCatalogue(18, &elements, sizeof elements) && WriteCatalogue(19, &supplement, sizeof supplement) &&
         WriteCatalogue(20, nullptr, 0);
}

// Binary Star Orbit of the fixture's pair AB over 8 years at 1 year: every row of the 3-column
// table is the binary-orbit routine's position angle and separation at the row's year.
TEST_F(EphemerisTabTest, BinaryOrbitTableFollowsTheOrbitRoutine) {
  if (!UseCatalogueFolder(dir_.Mkdir("orbitref"))) GTEST_SKIP() << "no built reference data";
  ASSERT_TRUE(WriteOrbitFixture());
  EphemerisRequest r = FixtureRequest(kEphemerisBinaryOrbit, FortyNorthSite("Forty North"));
  r.source = kSourceStar;
  r.id = 1;
  r.component = 0;
  r.span = 8;
  r.spanUnit = kUnitYears;
  r.step = 1;
  r.stepUnit = kUnitYears;
  StoreTable(r, {});
  ASSERT_EQ(HasCompanionOrbit(&r), 1);

  OrbitCatalogFiles* files = OpenBinaryOrbitCatalog();
  ASSERT_TRUE(files);
  BinaryOrbit orbit;
  const int32_t read = ReadBinaryOrbits(files, 1, &orbit, 1, nullptr, nullptr, nullptr);
  CloseBinaryOrbitCatalog(files);
  ASSERT_EQ(read, 1);
  const double correction = ComputeOrbitEquinoxCorrection(1, &orbit);
  EXPECT_NE(correction, 0.0) << "the node's equinox is 1950";

  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ComputeOnTab(shell);
  EXPECT_EQ(HeaderTitles(), (std::vector<std::string>{"Date", "PA", "Sep\""}));
  const std::vector<EphemerisRow> rows = StoredRows();
  ASSERT_EQ(rows.size(), 9u);
  ASSERT_EQ(Rows(), 9);
  AstroTime start = {};
  start.julianDay = r.start;
  JulianDayToTime(&r.site, &start);
  EXPECT_NEAR(rows[0].year, start.decimalYear, 1e-6) << "the first row is at the start";
  for (size_t i = 0; i < rows.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(rows[i].year - rows[0].year, static_cast<double>(i), 1e-9);
    double positionAngle = 0, separation = 0;
    ComputeBinaryPositionAngle(1, &orbit, rows[i].year, correction, &positionAngle, &separation);
    EXPECT_DOUBLE_EQ(rows[i].positionAngle, positionAngle);
    EXPECT_DOUBLE_EQ(rows[i].separation, separation);
    const std::vector<std::string> texts = RowTexts(static_cast<int>(i));
    ASSERT_EQ(texts.size(), 3u);
    char expected[2][16];
    std::snprintf(expected[0], sizeof expected[0], "%5.1f", positionAngle);
    std::snprintf(expected[1], sizeof expected[1], "%6.2f", separation);
    EXPECT_EQ(texts[1], expected[0]);
    EXPECT_EQ(texts[2], expected[1]);
  }
  // The pair moves along its orbit: the angles of the span are not all one.
  EXPECT_GT(std::fabs(rows.back().positionAngle - rows.front().positionAngle), 1.0);
}

// Twelve stored rows printed on one page: the title, the underlined column titles and the rows
// in groups of 5, 5 and 2 with a blank line after each group of five.
TEST_F(EphemerisTabTest, PrintedRowsGroupByFive) {
  const ObserverSite site = FortyNorthSite("Forty North");
  EphemerisRequest r = FixtureRequest(kEphemerisPosition, site);
  std::vector<EphemerisRow> rows(12);
  for (int i = 0; i < 12; i++) {
    rows[i].instant = r.start + i / 24.0;
    rows[i].ra = 1.0 + 0.001 * i;
    rows[i].dec = 0.2;
    rows[i].magnitude = -1.5;
    rows[i].earthDistance = 384400;
    rows[i].sunDistance = 1.0;
  }
  StoreTable(r, rows);
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  OpenOnStoredTable(shell);
  ASSERT_EQ(Rows(), 12);
  std::vector<DrawnText> page;
  shell.RunOnUi([&] {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    PageLayout layout = {};
    layout.pageWidth = 3300;
    layout.pageHeight = 2550;
    EphemerisPrintSettings settings;
    LoadEphemerisPrintSettings(&settings);
    RenderEphemerisTable(dc, &layout, &settings);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    page = DrawnTexts(metafile);
    DeleteEnhMetaFile(metafile);
  });
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[0].text.find(" Ephemeris for "), std::string("Position").size()) << page[0].text;
  for (const char* title : {"Local Date/Time", "RA", "Mag", "Vis"})
    EXPECT_TRUE(std::any_of(page.begin(), page.end(), [&](const DrawnText& t) { return t.text == title; })) << title;
  std::vector<int> ys;
  for (int i = 0; i < 12; i++) {
    const std::string date = RowTexts(i)[0];
    for (const DrawnText& t : page)
      if (t.text == date) ys.push_back(t.y);
  }
  ASSERT_EQ(ys.size(), 12u);
  const int step = ys[1] - ys[0];
  ASSERT_GT(step, 0);
  for (int i = 1; i < 12; i++) EXPECT_EQ(ys[i] - ys[i - 1], i == 5 || i == 10 ? 2 * step : step) << i;
}

}  // namespace
