// The Observing Lists tab in the running program, driven by messages: key 19 and its defaults,
// the refresh worker's rows and status texts (filters, Stop, a failing list, the cache of a
// second refresh and a site change), the Messier list against PyEphem (messier_reference.inc,
// made by make_messier_reference.py), the filters' time window and "ObsMagDlg". The nights read
// the built reference data named by KV_REFDATA_OUT; those tests skip without it.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "astro/optics.h"
#include "catalog/chart_projection.h"
#include "catalog/deepsky_index.h"
#include "catalog/object_loader.h"
#include "modal_driver.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell/tool_helpers.h"
#include "shell_harness.h"
#include "store/instruments.h"
#include "store/observing_lists.h"
#include "tools/observing_lists_tab.h"
#include "ui/data_paths.h"

using namespace shelltest;

namespace {

#include "messier_reference.inc"

constexpr double kDeg = 3.141592653589793 / 180.0;

std::string StatusText() {
  char text[160] = "";
  SendDlgItemMessageA(mainWindow, kMainStatusBarId, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  return text;
}

std::string ItemText(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

int RowCount() { return static_cast<int>(SendDlgItemMessageA(appState->tabDialog, kObsListBox, LB_GETCOUNT, 0, 0)); }

// Lets the program's UI thread run until no refresh is under way.
void WaitForRefresh(RunningShell& shell) {
  shell.RunOnUi([] {});  // a refresh posted before has started
  for (int i = 0; i < 3000; i++) {
    SendMessageA(shell.window, WM_NULL, 0, 0);
    if (!appState->busy) {
      SendMessageA(appState->tabDialog, WM_NULL, 0, 0);  // posted end messages are through
      if (!appState->busy) return;
    }
    Sleep(10);
  }
  ADD_FAILURE() << "the refresh did not end";
}

// Chooses item `index` of a combo the way the user does.
void Choose(HWND dialog, int id, int index) {
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, index, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

ObjectRecord SkyPosition(double raHours, double decDegrees) {
  ObjectRecord r;
  MakeSkyPositionObject(&r, raHours * 15 * kDeg, decDegrees * kDeg, 0, 0);
  r.flags = 2;
  r.bestTime = -2;
  r.visible = 0;
  return r;
}

// A new list holding the records; its number.
int32_t MakeList(const char* title, const std::vector<ObjectRecord>& records) {
  const int32_t list = CreateList(title, nullptr);
  int32_t count = 0;
  FILE* f = OpenList(list, &count);
  for (const ObjectRecord& r : records) AppendListEntry(f, &r, &count);
  StoreListEntryCount(f, list, count);
  return list;
}

std::vector<uint8_t> FileBytes(const char* path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path, "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}

ObserverSite Site(double latitude, double eastLongitude, double zone, const char* name) {
  ObserverSite site;
  InitObserverSite(&site, -eastLongitude * kDeg, latitude * kDeg, 0.0, 6.0, zone, name);
  return site;
}

// Local midnight of the night of 2026 October 10 to 11 (a new Moon) at the site.
AstroTime NewMoonNight(const ObserverSite& site) {
  AstroTime t = {};
  SetTimeFromDate(&t, &site, 10, 11, 2026, 0.0, kHoursAreLocal);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&site, &t);
  return t;
}

// Key 19 with the site, night and criteria; list 0, auto refresh on, auto sort off.
void StoreListTab(const ObserverSite& site, const AstroTime& night, const VisibilityCriteria& criteria) {
  std::vector<uint8_t> blob(kListTabSettingsSize, 0);
  std::memcpy(blob.data(), &site, sizeof site);
  std::memcpy(blob.data() + 132, &night, sizeof night);
  blob[258] = 1;
  const double noLimit = kNoMagnitudeLimit;
  const int32_t noSource = kLimitSourceNone;
  std::memcpy(blob.data() + 262, &noLimit, sizeof noLimit);
  std::memcpy(blob.data() + 270, &noSource, sizeof noSource);
  std::memcpy(blob.data() + kListTabCriteriaOffset, &criteria, sizeof criteria);
  ASSERT_TRUE(CreateSettingsStore() || HasSettingsStore());
  ASSERT_TRUE(WriteSettingsBlob(blob.data(), kListTabSettingsSize, kListTabSettingsKey));
}

class ListsTabTest : public DataFolderTest {
 protected:
  ~ListsTabTest() override { listRefreshLoader = LoadObjectById; }
  // Points kelvaron.ini at the built reference data; false when there is none.
  bool UseBuiltData() { return UseBuiltReferenceData(); }
};

// Without key 19 the tab shows list 0 with the default columns, auto refresh and auto sort on;
// a blob one byte short or long is not read. Key 19 is written whole when the tab goes.
TEST_F(ListsTabTest, DefaultsWithoutKey19AndBlobsOfAnotherSizeIgnored) {
  ASSERT_TRUE(CreateSettingsStore());
  MakeList("First", {SkyPosition(1, 89)});
  MakeList("Second", {SkyPosition(2, 89)});
  for (int size : {0, 444, 446}) {
    if (size) {
      std::vector<uint8_t> blob(size, 0);
      blob[250] = 1;  // list 1
      blob[258] = 0;  // auto refresh off
      ASSERT_TRUE(WriteSettingsBlob(blob.data(), size, kListTabSettingsKey));
    }
    RunningShell shell;
    ASSERT_TRUE(shell.window);
    WaitForRefresh(shell);
    HWND dialog = appState->tabDialog;
    EXPECT_EQ(appState->currentTab, TabObservingLists);
    EXPECT_EQ(appState->currentList, 0) << size;
    EXPECT_EQ(appState->listAutoRefresh, 1);
    EXPECT_EQ(appState->listRefreshNotify, 1);
    for (int c = 0; c < 23; c++) {
      const bool on = c == 2 || c == 9 || c == 12 || c == 13 || c == 16 || c == 18 || c == 19;
      EXPECT_EQ(appState->listColumnSwitches[c], on ? 1 : 0) << c;
    }
    EXPECT_EQ(ItemText(dialog, kObsMagnitudeLink), "----");
    EXPECT_EQ(SendDlgItemMessageA(dialog, kObsListCombo, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kObsClassCombo, CB_GETCOUNT, 0, 0), 20);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kObsConstellationCombo, CB_GETCOUNT, 0, 0), 90);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kObsHorizonCombo, CB_GETCOUNT, 0, 0), 6);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kObsDarknessCombo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(StatusText(), "1 objects out of 1 meet visibility criteria");
    ASSERT_TRUE(shell.Close());
  }
  // The tab's last state was stored: 445 bytes with the class filter and sort flags.
  {
    RunningShell shell;
    ASSERT_TRUE(shell.window);
    WaitForRefresh(shell);
    Choose(appState->tabDialog, kObsClassCombo, 19);
    WaitForRefresh(shell);
    EXPECT_EQ(appState->listFilter.classes, 0x4000u);
    EXPECT_EQ(RowCount(), 1) << "a sky position is a fixed position";
    Choose(appState->tabDialog, kObsClassCombo, 11);
    WaitForRefresh(shell);
    EXPECT_EQ(RowCount(), 0);
    ASSERT_TRUE(shell.Close());
  }
  uint8_t blob[kListTabSettingsSize];
  ASSERT_TRUE(ReadSettingsBlob(blob, sizeof blob, kListTabSettingsKey));
  EXPECT_EQ(blob[256], 11);
  EXPECT_EQ(blob[258], 1);
  EXPECT_EQ(blob[259], 1);
}

// Three sky positions at 40 N on a moonless autumn night: the pole star's neighbour and M31's
// place are up in the dark, Dec -80 never rises; with no conditions all three are listed. A
// second refresh for the same night leaves the list file as it was; a site change recomputes.
TEST_F(ListsTabTest, ThreePositionsByHorizonAndDarkness) {
  if (!UseBuiltData()) GTEST_SKIP() << "no built reference data";
  const ObserverSite site = Site(40, -75, -5, "Forty North");
  const AstroTime night = NewMoonNight(site);
  StoreListTab(site, night, {1, 2, 12.0f, 36.0f, -1, 0xFFFFFFFF, 1});
  MakeList("Three", {SkyPosition(2, 89), SkyPosition(12, -80), SkyPosition(0.712, 41.27)});
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  WaitForRefresh(shell);
  HWND dialog = appState->tabDialog;
  EXPECT_EQ(SendDlgItemMessageA(dialog, kObsHorizonCombo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessageA(dialog, kObsDarknessCombo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(StatusText(), "2 objects out of 3 meet visibility criteria");
  ASSERT_EQ(RowCount(), 2);
  EXPECT_EQ(appState->rowEntries[0], 0);
  EXPECT_EQ(appState->rowEntries[1], 2);
  if (HWND welcome = FindWindowA(nullptr, "Welcome to Kelvaron 2")) SendMessageA(welcome, WM_COMMAND, 1450, 0);
  shell.RunOnUi([&] {
    MoveWindow(shell.window, 0, 0, 1000, 640, TRUE);
    RedrawWindow(shell.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  });
  SaveScreenshot(shell.window, (ExeFolder() + "\\lists_tab_three_positions.bmp").c_str());

  const std::vector<uint8_t> before = FileBytes("user/lists21/obs.000");
  SendMessageA(dialog, WM_COMMAND, kObsStartRefresh, 0);
  WaitForRefresh(shell);
  EXPECT_EQ(FileBytes("user/lists21/obs.000"), before) << "nothing recomputed for the same night";
  EXPECT_EQ(StatusText(), "2 objects out of 3 meet visibility criteria");

  Choose(dialog, kObsHorizonCombo, 0);
  WaitForRefresh(shell);
  Choose(dialog, kObsDarknessCombo, 0);
  WaitForRefresh(shell);
  EXPECT_EQ(StatusText(), "3 objects out of 3 meet visibility criteria");
  EXPECT_EQ(RowCount(), 3);

  // Another site: the stored site differs, so every entry is computed again.
  shell.RunOnUi([] {
    appState->listsSite = Site(40, -74, -5, "Next Door");
    SendMessageA(appState->tabDialog, WM_COMMAND, kObsStartRefresh, 0);
  });
  WaitForRefresh(shell);
  const std::vector<uint8_t> after = FileBytes("user/lists21/obs.000");
  ASSERT_GE(after.size(), 49u + 3 * 264u);
  double longitude = 0;
  std::memcpy(&longitude, after.data() + 15, sizeof longitude);
  EXPECT_DOUBLE_EQ(longitude, 74 * kDeg);
  int changed = 0;
  for (int e = 0; e < 3; e++)
    changed += std::memcmp(after.data() + 49 + 264 * e, before.data() + 49 + 264 * e, 264) != 0;
  EXPECT_EQ(changed, 3) << "every entry recomputed for the new site";
}

// The Messier list for one night at 40 N and 35 S: objects higher than 30 degrees between 21:00
// and 03:00 ("Above 2X (Airmass) Only" with that time window) are those PyEphem finds.
TEST_F(ListsTabTest, MessierListMatchesPyEphem) {
  if (!UseBuiltData()) GTEST_SKIP() << "no built reference data";
  FILE* index = OpenMessierIndex();
  ASSERT_TRUE(index);
  std::vector<ObjectRecord> records;
  std::vector<int> numbers;  // Messier number of each entry
  for (int n = 1; n <= 110; n++) {
    int32_t cls = -1, record = -1;
    if (!ReadMessierEntry(index, n, &cls, &record) || record < 0) continue;
    if (std::find(kMessierKnown.begin(), kMessierKnown.end(), n) == kMessierKnown.end()) continue;
    ObjectRecord r;
    InitObjectRecord(&r);
    r.source = static_cast<uint8_t>(DeepSkyClassToSource(static_cast<unsigned>(cls)));
    r.id = record;
    r.flags = 2;
    r.bestTime = -2;
    records.push_back(r);
    numbers.push_back(n);
  }
  std::fclose(index);
  ASSERT_GT(records.size(), 100u);
  MakeList("Messier", records);

  struct Case {
    ObserverSite site;
    const std::vector<int>* listed;
    const std::vector<int>* close;
  };
  const Case cases[] = {{Site(40, -75, -5, "Forty North"), &kMessierNorthListed, &kMessierNorthClose},
                        {Site(-35, 149, 10, "Thirty-five South"), &kMessierSouthListed, &kMessierSouthClose}};
  for (const Case& c : cases) {
    StoreListTab(c.site, NewMoonNight(c.site), {3, 0, 21.0f, 27.0f, -1, 0xFFFFFFFF, 7});
    RunningShell shell;
    ASSERT_TRUE(shell.window);
    WaitForRefresh(shell);
    EXPECT_EQ(ItemText(appState->tabDialog, kListStartHourId), "21:00");
    EXPECT_EQ(ItemText(appState->tabDialog, kListEndHourId), "03:00");
    EXPECT_EQ(appState->listFilter.flags, 7);
    std::vector<int> listed;
    for (int row = 0; row < RowCount(); row++) listed.push_back(numbers[appState->rowEntries[row]]);
    std::sort(listed.begin(), listed.end());
    for (int n : numbers) {
      if (std::find(c.close->begin(), c.close->end(), n) != c.close->end()) continue;
      const bool expected = std::find(c.listed->begin(), c.listed->end(), n) != c.listed->end();
      const bool found = std::find(listed.begin(), listed.end(), n) != listed.end();
      EXPECT_EQ(found, expected) << c.site.name << ": M " << n;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%d objects out of %d meet visibility criteria", RowCount(),
                  static_cast<int>(records.size()));
    EXPECT_EQ(StatusText(), text);
    ASSERT_TRUE(shell.Close());
  }
}

// Stop after 30 of 100 entries: the rows found so far stay, the aborted text counts them, the
// flags are cleared and the controls, the tab control and the hidden Stop are back.
HANDLE g_thirtiethLoad = nullptr;
HANDLE g_goOn = nullptr;
int g_loads = 0;
int HoldingLoader(ObjectRecord* rec, double h0, const ObserverSite* site, const AstroTime* time) {
  if (++g_loads == 31) {
    SetEvent(g_thirtiethLoad);
    WaitForSingleObject(g_goOn, 10000);
  }
  return LoadObjectById(rec, h0, site, time);
}

TEST_F(ListsTabTest, StopKeepsTheRowsFoundSoFar) {
  ASSERT_TRUE(CreateSettingsStore());
  MakeList("Hundred", std::vector<ObjectRecord>(100, SkyPosition(3, 89)));
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  WaitForRefresh(shell);
  HWND dialog = appState->tabDialog;
  EXPECT_EQ(StatusText(), "100 objects out of 100 meet visibility criteria");

  g_thirtiethLoad = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  g_goOn = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  g_loads = 0;
  listRefreshLoader = HoldingLoader;
  SendMessageA(dialog, WM_COMMAND, kObsRefreshList, 0);  // recomputes every entry
  ASSERT_EQ(WaitForSingleObject(g_thirtiethLoad, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, kObsStopButton)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kObsListCombo)));
  EXPECT_FALSE(IsWindowEnabled(shell.Item(kMainTabControlId)));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kObsStopButton, BN_CLICKED), 0);
  SetEvent(g_goOn);
  WaitForRefresh(shell);
  EXPECT_EQ(StatusText(), "Aborted! 31 objects out of 100 listed");
  EXPECT_EQ(RowCount(), 31);
  EXPECT_EQ(appState->busy.load(), 0);
  EXPECT_EQ(appState->abortRequested.load(), 0);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kObsStopButton)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kObsListCombo)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kObsListBox)));
  EXPECT_TRUE(IsWindowEnabled(shell.Item(kMainTabControlId)));
  EXPECT_EQ(FileBytes("user/lists21/obs.000")[48], 1) << "the list is marked for a full recompute";
  listRefreshLoader = LoadObjectById;
  CloseHandle(g_thirtiethLoad);
  CloseHandle(g_goOn);
}

// A list whose index counts more entries than its file holds: the read error ends the refresh
// with an error text, not with the count of objects meeting the criteria.
TEST_F(ListsTabTest, ReadErrorIsReportedAsSuch) {
  ASSERT_TRUE(CreateSettingsStore());
  const int32_t list = MakeList("Short", {SkyPosition(1, 89), SkyPosition(2, 89)});
  ASSERT_TRUE(StoreListEntryCount(nullptr, list, 5));
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  WaitForRefresh(shell);
  EXPECT_EQ(StatusText(), "The list could not be read or written: 2 objects out of 5 listed");
  EXPECT_EQ(RowCount(), 2);
  EXPECT_EQ(appState->busy.load(), 0);
}

int SayYes(HWND, const char* text, const char*, UINT) {
  Boxes().emplace_back(text);
  return IDYES;
}

// Other tools tell the tab about changed lists; deleting the list shown shows the first one left,
// and with none left the combo and the rows stay empty.
TEST_F(ListsTabTest, ChangedAndDeletedLists) {
  ASSERT_TRUE(CreateSettingsStore());
  MakeList("First", {SkyPosition(1, 89)});
  MakeList("Second", {SkyPosition(2, 89), SkyPosition(3, 89)});
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  WaitForRefresh(shell);
  HWND dialog = appState->tabDialog;
  Choose(dialog, kObsListCombo, 1);
  WaitForRefresh(shell);
  EXPECT_EQ(appState->currentList, 1);
  EXPECT_EQ(RowCount(), 2);

  int result = -1;
  shell.RunOnUi([&] { result = RefreshListIfShown(0); });
  EXPECT_EQ(result, 0) << "another list";
  shell.RunOnUi([&] {
    int32_t count = 0;
    FILE* f = OpenList(1, &count);
    const ObjectRecord r = SkyPosition(4, 89);
    AppendListEntry(f, &r, &count);
    StoreListEntryCount(f, 1, count);
    result = RefreshListIfShown(1);
  });
  EXPECT_EQ(result, 1);
  WaitForRefresh(shell);
  EXPECT_EQ(RowCount(), 3);

  shellSeams.messageBox = SayYes;
  SendMessageA(dialog, WM_COMMAND, kObsDeleteList, 0);
  WaitForRefresh(shell);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Are you sure you want to delete the observing list?");
  EXPECT_EQ(appState->currentList, 0);
  EXPECT_EQ(SendDlgItemMessageA(dialog, kObsListCombo, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(RowCount(), 1);
  SendMessageA(dialog, WM_COMMAND, kObsDeleteList, 0);
  WaitForRefresh(shell);
  EXPECT_EQ(appState->currentList, -1);
  EXPECT_EQ(SendDlgItemMessageA(dialog, kObsListCombo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(RowCount(), 0);

  // On another tab nothing is touched.
  HWND tabs = shell.Item(kMainTabControlId);
  SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
  NMHDR header = {tabs, static_cast<UINT_PTR>(kMainTabControlId), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageA(shell.window, WM_NOTIFY, kMainTabControlId, reinterpret_cast<LPARAM>(&header));
  ASSERT_EQ(appState->currentTab, 1);
  shell.RunOnUi([&] { result = RefreshListIfShown(-1); });
  EXPECT_EQ(result, 0);
}

// The time window of the criteria from the tab's hours.
TEST(ListFilters, TimeWindowIsClampedAndFlagged) {
  const struct {
    double start, end;
    double wantStart, wantEnd;
    uint16_t flags;
  } cases[] = {
      {11.5, 30.0, 12.0, 30.0, 3},  {12.0, 36.0, 12.0, 35.98, 3}, {30.0, 20.0, 12.0, 35.98, 3},
      {21.0, 36.0, 21.0, 35.98, 7}, {12.0, 24.0, 12.0, 24.0, 3},  {20.0, 20.0, 12.0, 35.98, 3},
  };
  for (const auto& c : cases) {
    double start = c.start, end = c.end;
    VisibilityCriteria criteria = {};
    ApplyListTimeWindow(&start, &end, &criteria);
    EXPECT_DOUBLE_EQ(start, c.wantStart) << c.start << " " << c.end;
    EXPECT_DOUBLE_EQ(end, c.wantEnd) << c.start << " " << c.end;
    EXPECT_FLOAT_EQ(criteria.earliest, static_cast<float>(c.wantStart));
    EXPECT_FLOAT_EQ(criteria.latest, static_cast<float>(c.wantEnd));
    EXPECT_EQ(criteria.flags, c.flags) << c.start << " " << c.end;
  }
  EXPECT_EQ(ListClassMask(0), 0xFFFFFFFFu);
  EXPECT_EQ(ListClassMask(10), 0x33F00u);
  EXPECT_EQ(ListClassMask(19), 0x4000u);
}

// "ObsMagDlg": "No Limit" stores 100 and shows "----"; "12 30" typed reads 12.5; an instrument's
// limit at 25 x per inch (binoculars 0.75 less); Cancel puts the old limit back; no refresh
// starts while the dialog is open.
TEST_F(ListsTabTest, MagnitudeLimitDialog) {
  ASSERT_TRUE(CreateSettingsStore());
  MakeList("One", {SkyPosition(1, 89)});
  ASSERT_EQ(CreateInstrumentStore(), 1);
  int32_t count = 0;
  FILE* store = OpenInstrumentStore(&count);
  ASSERT_TRUE(store);
  static InstrumentRecord scope, binoculars;
  static TelescopeOptics optics;
  ASSERT_EQ(InitTelescope(&optics, "Dob", kReflector, 8, 48, 0, 1, 1, 1), 1);
  PackTelescopeOptics(&optics, &scope.main);
  scope.kind = kInstrumentTelescope;
  std::strcpy(scope.name, "Eight inch");
  ASSERT_EQ(AppendInstrument(store, &scope), 1);
  ASSERT_EQ(InitBinocular(&optics, "10x50", 10, 50, 0), 1);
  PackTelescopeOptics(&optics, &binoculars.main);
  binoculars.kind = kInstrumentBinoculars;
  std::strcpy(binoculars.name, "Ten by fifty");
  ASSERT_EQ(AppendInstrument(store, &binoculars), 1);
  std::fclose(store);

  RunningShell shell;
  ASSERT_TRUE(shell.window);
  WaitForRefresh(shell);
  HWND tab = appState->tabDialog;
  auto open = [&] {
    PostMessageA(tab, WM_COMMAND, MAKEWPARAM(kObsMagnitudeLink, 0), 0);
    return WaitForDialog("Magnitude Limit Filter");
  };
  auto choose = [](HWND d, int item) { Choose(d, 105, item); };

  HWND d = open();
  ASSERT_TRUE(d);
  EXPECT_EQ(SendDlgItemMessageA(d, 105, CB_GETCOUNT, 0, 0), 4);
  const std::string before = StatusText();
  SendMessageA(tab, WM_COMMAND, kObsStartRefresh, 0);
  EXPECT_EQ(appState->busy.load(), 0) << "no refresh while the dialog is open";
  EXPECT_EQ(StatusText(), before);
  choose(d, 0);
  SetDlgItemTextA(d, 106, "12 30");
  SendMessageA(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitGone(d));
  WaitForRefresh(shell);
  EXPECT_DOUBLE_EQ(appState->listMagnitudeLimit, 12.5);
  EXPECT_EQ(appState->listMagnitudeSource, 0);
  EXPECT_EQ(ItemText(tab, kObsMagnitudeLink), "12.5");

  // The instruments' limits: TelescopeLimitingMagnitude at 25 x per inch for the observer and
  // the site's naked-eye limit, colour 0, zenith, seeing 1".
  const ObserverSite* site = GetToolSite(0);
  UnpackTelescopeOptics(&scope.main, &optics);
  optics.magnification = optics.aperture * 0.03937 * 25;
  const double scopeLimit =
      TelescopeLimitingMagnitude(&optics, &appState->currentObserver, site->limitingMagnitude, 0, 0, 1.0);
  UnpackTelescopeOptics(&binoculars.main, &optics);
  optics.magnification = optics.aperture * 0.03937 * 25;
  const double binocularLimit =
      TelescopeLimitingMagnitude(&optics, &appState->currentObserver, site->limitingMagnitude, 0, 0, 1.0) - 0.75;
  EXPECT_GT(scopeLimit, binocularLimit + 1.0);

  d = open();
  ASSERT_TRUE(d);
  choose(d, 3);
  EXPECT_NEAR(appState->listMagnitudeLimit, binocularLimit, 1e-9);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 106)));
  SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitGone(d));
  EXPECT_DOUBLE_EQ(appState->listMagnitudeLimit, 12.5) << "Cancel puts the old limit back";
  EXPECT_EQ(appState->listMagnitudeSource, 0);

  d = open();
  ASSERT_TRUE(d);
  choose(d, 2);
  SendMessageA(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitGone(d));
  WaitForRefresh(shell);
  EXPECT_EQ(appState->listMagnitudeSource, scope.id);
  EXPECT_NEAR(appState->listMagnitudeLimit, scopeLimit, 1e-9);
  char text[16];
  std::snprintf(text, sizeof text, "%4.1lf", scopeLimit);
  EXPECT_EQ(ItemText(tab, kObsMagnitudeLink), text);

  d = open();
  ASSERT_TRUE(d);
  choose(d, 1);
  EXPECT_EQ(ItemText(d, 106), "");
  SendMessageA(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitGone(d));
  WaitForRefresh(shell);
  EXPECT_DOUBLE_EQ(appState->listMagnitudeLimit, 100.0);
  EXPECT_EQ(appState->listMagnitudeSource, -1);
  EXPECT_EQ(ItemText(tab, kObsMagnitudeLink), "----");
  EXPECT_EQ(listUploadActive, 0);
}

}  // namespace
