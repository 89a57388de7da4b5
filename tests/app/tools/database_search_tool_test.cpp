// The Database Power Search Tool in the running program on the built reference data: the radius
// checks, the criteria kept across page changes, the "None" values, a deep-sky search against
// the engine called directly, Stop, the column sorts, Add to List under the list guard,
// settings key 16, the "Search Limits" dialog and F1 on the tool's controls. The cell texts and
// the radius parser are checked without windows.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catalog/object_designation.h"
#include "catalog/object_names.h"
#include "modal_driver.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/toolbar_commands.h"
#include "shell_harness.h"
#include "store/observing_lists.h"
#include "store/settings_store.h"
#include "tools/database_search_tool.h"
#include "ui/data_paths.h"
#include "ui/ui_seams.h"
#include "ui/value_editor.h"

using namespace shelltest;

namespace {

// RA and Dec in the record are radians: RA hours times pi/12 and Dec degrees times pi/180.
constexpr double kPi = 3.141592653589793;

TEST(SearchToolTexts, RadiusCellsAndRecordOrder) {
  struct RadiusCase {
    const char* text;
    double degrees;
  };
  // "1 30" reads as sexagesimal, so it is 1 + 30/60 = 1.5 degrees. A zero, an unreadable text, an
  // empty text and a negative value all come back as 0, which the tool refuses as a radius.
  for (const RadiusCase& c : {RadiusCase{"1 30", 1.5}, RadiusCase{"0", 0}, RadiusCase{"000", 0}, RadiusCase{"x", 0},
                              RadiusCase{"", 0}, RadiusCase{"-2", 0}, RadiusCase{"2.25", 2.25}})
    EXPECT_NEAR(ParseSearchRadius(c.text), c.degrees, 1e-12) << c.text;

  ObjectRecord star;
  // Zeroing the whole record leaves every field not set below at 0, so the cells depend only on
  // RA, Dec, magnitude and the constellation.
  std::memset(&star, 0, sizeof star);
  // 5h35m is 5.5833 hours, times pi/12 radians. The declination below is -5 degrees 23 minutes.
  star.apparentRa = (5 + 35.0 / 60) * kPi / 12;
  star.apparentDec = -(5 + 23.0 / 60) * kPi / 180;
  star.magnitude = 4.25f;
  star.constellation = 255;
  char name[kObjectNameSize], con[16], ra[16], dec[16], mag[16];
  FormatResultCells(&star, name, con, ra, dec, mag);
  EXPECT_STREQ(ra, " 05h35") << "the minute letter falls outside the six characters";
  // Only the width of the declination cell is pinned, not its digits.
  EXPECT_EQ(std::strlen(dec), 6u);
  // The magnitude cell is five characters wide with one decimal, so 4.25 appears as 4.2.
  EXPECT_STREQ(mag, "  4.2");
  ObjectRecord none = star;
  // 99.9 marks a record with no magnitude. Its cell shows dashes instead of a number.
  none.magnitude = 99.9f;
  FormatResultCells(&none, name, con, ra, dec, mag);
  EXPECT_STREQ(mag, " --- ");
  // Column 5 sorts by magnitude. The comparator returns -1, 0 or 1, and a column number it does
  // not know (9) compares as equal.
  EXPECT_EQ(CompareResultRecords(&none, &star, 5), 1) << "no magnitude sorts last";
  EXPECT_EQ(CompareResultRecords(&star, &none, 5), -1);
  EXPECT_EQ(CompareResultRecords(&star, &star, 3), 0);
  EXPECT_EQ(CompareResultRecords(&star, &none, 9), 0);
}

class SearchToolTest : public DataFolderTest {
 protected:
  // Every case runs the program on the built catalogues, in a data folder with its settings store.
  void SetUp() override {
    if (!UseBuiltReferenceData()) GTEST_SKIP() << "no built reference data";
    ASSERT_TRUE(CreateSettingsStore());
    // The pop-up menu returns at once without showing, so the presets chosen through value menus
    // never block the test thread.
    uiSeams.trackPopupMenu = [](HMENU, UINT, int, int, HWND) -> BOOL { return TRUE; };
  }
  // Putting the default seams back keeps the menu stub from leaking into later tests.
  void TearDown() override { uiSeams = DefaultUiSeams(); }
};

// The command goes to the tab dialog, and the empty RunOnUi lets the UI thread finish handling it.
// The result is null when no tool was made. A second call returns the same window.
HWND OpenTool(RunningShell& shell) {
  SendMessageA(appState->tabDialog, WM_COMMAND, CmdDatabaseSearch, 0);
  shell.RunOnUi([] {});
  return searchTool ? searchTool->dialog : nullptr;
}

// Status-bar part 0 is read into a 256-byte buffer.
std::string Status(HWND tool) {
  char text[256] = "";
  SendDlgItemMessageA(tool, kSearchStatus, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  return text;
}

// This polls every 10 ms, for at most ms/10 rounds (12000 rounds, about 120 s, by default). Each
// round pumps the UI thread so the completion message can clear busy. It returns false if the tool
// is gone or stays busy.
bool WaitIdle(RunningShell& shell, int ms = 120000) {
  for (int i = 0; i < ms / 10; ++i) {
    shell.RunOnUi([] {});
    if (searchTool && !searchTool->busy) return true;
    Sleep(10);
  }
  return false;
}

// TCM_SETCURSEL sends no TCN_SELCHANGE, so the notification is sent by hand. That makes the tool
// swap in the new page.
void SelectTab(HWND tool, int tab) {
  SendDlgItemMessageA(tool, kSearchTabs, TCM_SETCURSEL, tab, 0);
  NMHDR n = {GetDlgItem(tool, kSearchTabs), static_cast<UINT_PTR>(kSearchTabs), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageA(tool, WM_NOTIFY, kSearchTabs, reinterpret_cast<LPARAM>(&n));
}

// This fakes a click on a result-list column title, which re-sorts the rows by that column.
void ClickHeader(HWND tool, int column) {
  NMHEADERA n = {};
  n.hdr = {GetDlgItem(tool, kSearchResultHeader), static_cast<UINT_PTR>(kSearchResultHeader),
           static_cast<UINT>(HDN_ITEMCLICKA)};
  n.iItem = column;
  SendMessageA(tool, WM_NOTIFY, kSearchResultHeader, reinterpret_cast<LPARAM>(&n));
}

// A preset of a click-to-change value: the click opens the (suppressed) menu, then the choice.
void ChoosePreset(HWND page, int id, int preset) {
  // The first command opens the stubbed menu, and the second delivers the menu item for the chosen
  // preset.
  Command(page, id);
  SendMessageA(page, WM_COMMAND, kValueMenuFirstId + preset, 0);
}

// A missing file gives -1, which tells "no search ran" apart from an empty result file (0).
long FileSize(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size;
}

// The work file is read as whole records in file order, and a partial trailing record is dropped.
std::vector<int32_t> FileIds() {
  std::vector<int32_t> ids;
  if (FILE* f = std::fopen(kSearchWorkFile, "rb")) {
    ObjectRecord r;
    while (std::fread(&r, sizeof r, 1, f) == 1) ids.push_back(r.id);
    std::fclose(f);
  }
  return ids;
}

// This returns -1 when the list cannot be opened, otherwise the entry count reported by OpenList.
int32_t EntryCount(int32_t list) {
  int32_t count = -1;
  if (FILE* f = OpenList(list, &count)) std::fclose(f);
  return count;
}

TEST_F(SearchToolTest, CriteriaPagesAndRadius) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  HWND tool = OpenTool(shell);
  ASSERT_TRUE(tool);
  // Opening the tool again returns the existing window instead of making a second one.
  EXPECT_EQ(OpenTool(shell), tool) << "one tool";
  EXPECT_EQ(Text(tool, kSearchCentre), "Nothing");
  EXPECT_EQ(Text(tool, kSearchRadiusUnit), "degrees");
  EXPECT_EQ(SendDlgItemMessageA(tool, kSearchConstellationList, LB_GETCOUNT, 0, 0), 89);

  // Stars page: kinds, designations and the two ticks that start unticked.
  HWND page = searchTool->page;
  ASSERT_TRUE(page);
  EXPECT_EQ(IsDlgButtonChecked(page, 3415), BST_CHECKED) << "primary reference stars by default";
  EXPECT_EQ(SendDlgItemMessageA(page, kPageDesignations, LB_GETCOUNT, 0, 0), 18);
  CheckDlgButton(page, 3417, BST_CHECKED);
  // CheckDlgButton sends no notification, so Command follows it for the tool to record the tick.
  Command(page, 3417);
  CheckRadioButton(page, kPageAllDesignations, kPageSelectedDesignations, kPageSelectedDesignations);
  Command(page, kPageSelectedDesignations);
  // LB_SETSEL does not notify either. Index 2 is selected here and LBN_SELCHANGE is sent by hand.
  SendDlgItemMessageA(page, kPageDesignations, LB_SETSEL, TRUE, 2);
  Command(page, kPageDesignations, LBN_SELCHANGE);
  // These two are ticked without a Command, so the tool never records them. After the pages are
  // switched back they come back unticked.
  CheckDlgButton(page, 3421, BST_CHECKED);
  CheckDlgButton(page, 3322, BST_CHECKED);
  ChoosePreset(page, kPageMagnitudeMax, 0);
  Screenshot(tool, "database_search_stars");

  // Each tab change replaces the page window, so the handle is read again.
  SelectTab(tool, 1);
  page = searchTool->page;
  EXPECT_EQ(searchTool->kindCount, 9);
  SendDlgItemMessageA(page, kDeepClasses, LB_SETSEL, TRUE, 0);
  SendDlgItemMessageA(page, kDeepClasses, LB_SETSEL, TRUE, 7);
  Command(page, kDeepClasses, LBN_SELCHANGE);
  // Each selected class gets a header line in the designation list, followed by its lines. With
  // class 0 holding N lines, its header is at 0, its lines at 1..N, class 7's header at N+1 and
  // class 7's lines from N+2.
  EXPECT_EQ(ListText(page, kPageDesignations, 0), "---Galaxies---");
  EXPECT_EQ(searchTool->classLineStart[0], 1);
  EXPECT_EQ(searchTool->classLineStart[7], searchTool->classLineCount[0] + 2);
  // This tick is also unrecorded, which is why the page later shows it cleared and no designations
  // selected.
  CheckDlgButton(page, kPageSupplemental, BST_CHECKED);
  // "None" stores 0 for the group count and 2147483647 for the opacity; both mean no limit.
  ChoosePreset(page, kDeepOpacity, 3);
  EXPECT_EQ(searchTool->criteria.opacityMin, 3);
  ChoosePreset(page, kDeepOpacity, 0);
  EXPECT_EQ(searchTool->criteria.opacityMin, 2147483647);
  EXPECT_EQ(Text(page, kDeepOpacity), "None");
  ChoosePreset(page, kDeepGroupMembers, 0);
  EXPECT_EQ(searchTool->criteria.groupMembersMin, 0);

  // Returning to the stars page restores only the criteria the tool was notified of.
  SelectTab(tool, 0);
  page = searchTool->page;
  EXPECT_EQ(IsDlgButtonChecked(page, 3417), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(page, kPageSelectedDesignations), BST_CHECKED);
  EXPECT_GT(SendDlgItemMessageA(page, kPageDesignations, LB_GETSEL, 2, 0), 0);
  EXPECT_EQ(IsDlgButtonChecked(page, 3421), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(page, 3322), BST_UNCHECKED);
  SelectTab(tool, 1);
  page = searchTool->page;
  EXPECT_GT(SendDlgItemMessageA(page, kDeepClasses, LB_GETSEL, 0, 0), 0);
  EXPECT_GT(SendDlgItemMessageA(page, kDeepClasses, LB_GETSEL, 7, 0), 0);
  EXPECT_EQ(SendDlgItemMessageA(page, kDeepClasses, LB_GETSEL, 1, 0), 0);
  EXPECT_EQ(IsDlgButtonChecked(page, kPageSupplemental), BST_UNCHECKED);
  EXPECT_EQ(SendDlgItemMessageA(page, kPageDesignations, LB_GETSELCOUNT, 0, 0), 0);

  // The radius: 0 or unreadable is refused, as is a radius with no centre; no search starts.
  CheckDlgButton(tool, kSearchWithinCheck, BST_CHECKED);
  Command(tool, kSearchWithinCheck);
  for (const char* text : {"0", "abc"}) {
    Boxes().clear();
    SetDlgItemTextA(tool, kSearchRadiusEdit, text);
    Command(tool, kSearchStart);
    ASSERT_EQ(Boxes().size(), 1u) << text;
    EXPECT_EQ(Boxes()[0], "Invalid search radius.\r\nPlease enter a new search radius.");
  }
  // "1 30" passes the radius check and is kept as 1.5 in the criteria. The start is still refused
  // because the centre is "Nothing".
  Boxes().clear();
  SetDlgItemTextA(tool, kSearchRadiusEdit, "1 30");
  Command(tool, kSearchStart);
  EXPECT_EQ(Boxes().size(), 1u) << "no centre chosen";
  EXPECT_NEAR(searchTool->criteria.radius, 1.5, 1e-12);
  EXPECT_EQ(FileSize(kSearchWorkFile), -1) << "no search ran";
  EXPECT_EQ(searchTool->busy.load(), 0);

  // "Selected" constellations with none selected find nothing.
  CheckDlgButton(tool, kSearchWithinCheck, BST_UNCHECKED);
  CheckRadioButton(tool, kSearchAnyConstellation, kSearchSelectedConstellations, kSearchSelectedConstellations);
  Command(tool, kSearchSelectedConstellations);
  // Deselecting class 0 leaves class 7 selected. With no constellation selected, the search runs
  // but matches nothing, so the work file exists and is empty.
  SendDlgItemMessageA(page, kDeepClasses, LB_SETSEL, FALSE, 0);
  Command(page, kDeepClasses, LBN_SELCHANGE);
  Command(tool, kSearchStart);
  ASSERT_TRUE(WaitIdle(shell));
  EXPECT_EQ(Status(tool), "Search Complete: 0 objects found");
  EXPECT_EQ(FileSize(kSearchWorkFile), 0);
  ASSERT_TRUE(shell.Close());
}

TEST_F(SearchToolTest, DeepSkySearchSortsStopAndAddToList) {
  ASSERT_EQ(CreateList("Autumn", nullptr), 0);
  ASSERT_EQ(CreateList("Winter", nullptr), 1);
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  HWND tool = OpenTool(shell);
  ASSERT_TRUE(tool);
  SelectTab(tool, 1);
  HWND page = searchTool->page;
  SendDlgItemMessageA(page, kDeepClasses, LB_SETSEL, TRUE, 7);
  Command(page, kDeepClasses, LBN_SELCHANGE);
  // Arc-second units without limits still find every size.
  Command(page, kDeepSizeMinUnit);
  Command(page, kDeepSizeMinUnit);
  EXPECT_EQ(searchTool->criteria.sizeMinUnit, 0);
  EXPECT_EQ(Text(page, kDeepSizeMinUnit), "\"");
  Command(tool, kSearchStart);
  ASSERT_TRUE(WaitIdle(shell));
  const int found = searchTool->resultCount;
  EXPECT_GT(found, 100);
  EXPECT_EQ(Status(tool), "Search Complete: " + std::to_string(found) + " objects found");
  // The work file holds one 264-byte record for each object found.
  EXPECT_EQ(FileSize(kSearchWorkFile), found * 264L);
  EXPECT_EQ(SendDlgItemMessageA(tool, kSearchResults, LB_GETCOUNT, 0, 0), found);

  // The engine alone, with the same criteria and kind.
  std::vector<int32_t> direct;
  {
    auto c = std::make_unique<SearchCriteria>();
    *c = searchTool->criteria;
    // Only kind 7 is set, matching the single class selected at list index 7.
    const int32_t kinds[9] = {0, 0, 0, 0, 0, 0, 0, 1, 0};
    VisibilityCriteria v = searchTool->visibility;
    v.constellation = -1;
    // The abort flag is read through a pointer and stays 0, so the engine runs to the end.
    const volatile int32_t abort = 0;
    ASSERT_TRUE(StartDatabaseSearch(c.get(), &searchTool->site, &searchTool->night, &v, kSearchGlobularClusters, kinds,
                                    9, &abort));
    ObjectRecord r;
    // Results other than kSearchMatch and kSearchDone are passed over. Only matches are collected,
    // in engine order.
    for (int result; (result = NextDatabaseMatch(c.get(), &r)) != kSearchDone;)
      if (result == kSearchMatch) direct.push_back(r.id);
    EndDatabaseSearch(c.get());
  }
  // The tool's work file must hold the same ids in the same order as the direct engine run.
  EXPECT_EQ(FileIds(), direct);
  Screenshot(tool, "database_search_tool");

  // Sorts, on a work file of three galaxies: NGC 999 before NGC 1000 by name (as numbers), no
  // magnitude last.
  std::vector<ObjectRecord> fixture;
  for (const char* text : {"NGC 1000", "NGC 999", "NGC 891"}) {
    ObjectRecord r[3];
    // Only the first match for each text is kept.
    ASSERT_GE(IdentifyObjectByText(text, 0.0, nullptr, nullptr, r), 1) << text;
    fixture.push_back(r[0]);
  }
  // The magnitudes are set so that index 0 is brightest, index 1 is next and index 2 (99.9) has
  // none.
  fixture[2].magnitude = 99.9f;
  fixture[1].magnitude = 12.0f;
  fixture[0].magnitude = 3.0f;
  if (FILE* f = std::fopen(kSearchWorkFile, "wb")) {
    std::fwrite(fixture.data(), sizeof(ObjectRecord), fixture.size(), f);
    std::fclose(f);
  }
  // resultCount is set on the UI thread so that the sort covers the three rewritten records.
  shell.RunOnUi([] { searchTool->resultCount = 3; });
  auto order = [] { return std::vector<int16_t>(searchTool->order, searchTool->order + 3); };
  ClickHeader(tool, 1);
  std::string names;
  for (const ObjectRecord& r : fixture) {
    char name[kObjectNameSize];
    FormatObjectName(&r, name, nullptr, nullptr, nullptr);
    names += std::string(name) + "; ";
  }
  const std::vector<int16_t> byName = order();
  // order() holds indices into the fixture. NGC 999 (index 1) must come before NGC 1000 (index 0),
  // and the formatted names are printed if this fails.
  EXPECT_EQ(byName, (std::vector<int16_t>{1, 0, 2})) << names;
  ClickHeader(tool, 5);
  // By magnitude the order is 3.0 (index 0), then 12.0 (index 1), then no magnitude (index 2).
  EXPECT_EQ(order(), (std::vector<int16_t>{0, 1, 2})) << "99.9 sorts last";
  EXPECT_EQ(SendDlgItemMessageA(tool, kSearchResults, LB_GETCOUNT, 0, 0), 3);

  // Add to List: the two selected rows, while nothing else holds the lists.
  ChooseEntry(tool, kSearchListCombo, 1);
  // This waits up to 5 s for the start-up refresh to release busy, so that the guard check below
  // starts from a free state.
  for (int i = 0; i < 500 && appState->busy; ++i) Sleep(10);  // the start-up refresh of the tab
  SendDlgItemMessageA(tool, kSearchResults, LB_SETSEL, TRUE, 0);
  SendDlgItemMessageA(tool, kSearchResults, LB_SETSEL, TRUE, 2);
  // Holding appState->busy stands in for another writer. Add to List then writes nothing and
  // leaves the tool idle.
  shell.RunOnUi([] { appState->busy = 1; });
  Command(tool, kSearchAddToList);
  EXPECT_EQ(searchTool->busy.load(), 0);
  EXPECT_EQ(EntryCount(1), 0) << "the list guard is held by another writer";
  shell.RunOnUi([] { appState->busy = 0; });
  Command(tool, kSearchAddToList);
  ASSERT_TRUE(WaitIdle(shell));
  // Rows 0 and 2 go to list 1 only, and the list guard is released afterwards.
  EXPECT_EQ(Status(tool), "Complete! Objects added: 2");
  EXPECT_EQ(EntryCount(1), 2);
  EXPECT_EQ(EntryCount(0), 0);
  EXPECT_EQ(appState->busy.load(), 0);

  // Stop: a search of every galaxy cut short keeps what it found.
  SendDlgItemMessageA(page, kDeepClasses, LB_SETSEL, TRUE, 0);
  Command(page, kDeepClasses, LBN_SELCHANGE);
  Command(tool, kSearchStart);
  // This waits until 20 records are written or the search ends (at most 15000 one-millisecond
  // sleeps). The second Start then acts as Stop.
  for (int i = 0; i < 15000 && searchTool->busy && FileSize(kSearchWorkFile) < 264L * 20; ++i) Sleep(1);
  Command(tool, kSearchStart);
  ASSERT_TRUE(WaitIdle(shell));
  const int kept = searchTool->resultCount;
  EXPECT_EQ(Status(tool), "Search Aborted: " + std::to_string(kept) + " objects found");
  // The aborted search leaves exactly the kept records in the file, with the list and status
  // agreeing.
  EXPECT_EQ(FileSize(kSearchWorkFile), kept * 264L);
  EXPECT_EQ(SendDlgItemMessageA(tool, kSearchResults, LB_GETCOUNT, 0, 0), kept);
  ClickHeader(tool, 5);
  EXPECT_EQ(SendDlgItemMessageA(tool, kSearchResults, LB_GETCOUNT, 0, 0), kept) << "the rows stay usable";

  // Key 16 on close: 109 bytes with the destination and six column widths.
  PostCommand(tool, IDCANCEL);
  ASSERT_TRUE(WaitGone(tool));
  EXPECT_EQ(searchTool, nullptr);
  uint8_t blob[kSearchToolBlobSize];
  ASSERT_TRUE(ReadSettingsBlob(blob, sizeof blob, kSearchToolKey));
  int32_t list = -1, widths[6] = {};
  std::memcpy(&list, blob, sizeof list);
  std::memcpy(widths, blob + kSearchToolWidthsOffset, sizeof widths);
  EXPECT_EQ(list, 1);
  for (int32_t w : widths) EXPECT_GT(w, 0);
  // The 65 bytes after the list index stay zero in this run.
  EXPECT_EQ(std::vector<uint8_t>(blob + 4, blob + 69), std::vector<uint8_t>(65, 0));
  // Reopening the tool restores the destination list from key 16.
  tool = OpenTool(shell);
  ASSERT_TRUE(tool);
  EXPECT_EQ(SendDlgItemMessageA(tool, kSearchListCombo, CB_GETCURSEL, 0, 0), 1);
  ASSERT_TRUE(shell.Close());
}

struct HelpCall {
  HWND owner;
  UINT command;
  ULONG_PTR data;
};
std::vector<HelpCall>& HelpCalls() {
  static std::vector<HelpCall> calls;
  return calls;
}
// This records each help request and reports success without opening any help.
BOOL NoteHelp(HWND owner, const char*, UINT command, ULONG_PTR data) {
  HelpCalls().push_back({owner, command, data});
  return TRUE;
}

// The "Search Limits" dialog opened from the tool's button (null when it does not show).
HWND OpenLimits(HWND tool) {
  // The command is posted rather than sent because the modal dialog would hold a sent message
  // until it closed. The dialog is then found by its title.
  PostCommand(tool, kSearchLimits);
  return WaitForDialog("Search Limits");
}

void SubmitLimits(HWND limits, const char* magnitude, const char* resolvingPower) {
  SetDlgItemTextA(limits, kLimitsMagnitude, magnitude);
  SetDlgItemTextA(limits, kLimitsResolvingPower, resolvingPower);
  Command(limits, IDOK);
}

// F1 as the system reports it: the control's id and window.
void PressF1(HWND to, HWND control) {
  HELPINFO info = {};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = GetDlgCtrlID(control);
  info.hItemHandle = control;
  SendMessageA(to, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

TEST_F(SearchToolTest, SearchLimitsDialogAndControlHelp) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  HWND tool = OpenTool(shell);
  ASSERT_TRUE(tool);

  // The Limits button opens the dialog; both fields start blank (no limits).
  HWND limits = OpenLimits(tool);
  ASSERT_TRUE(limits);
  EXPECT_EQ(Text(limits, kLimitsMagnitude), "");
  EXPECT_EQ(Text(limits, kLimitsResolvingPower), "");
  Screenshot(limits, "search_limits");
  // A value that does not read keeps the dialog open and stores nothing.
  SubmitLimits(limits, "12.5", "fine");
  EXPECT_TRUE(IsWindow(limits));
  EXPECT_EQ(searchTool->limitingMagnitude, kSearchNoLimitingMagnitude);
  EXPECT_EQ(searchTool->resolvingPower, 0.0);
  // "0 30" reads as 0 + 30/60 = 0.5.
  SubmitLimits(limits, "12.5", "0 30");  // sexagesimal like every field
  ASSERT_TRUE(WaitGone(limits));
  EXPECT_EQ(searchTool->limitingMagnitude, 12.5);
  EXPECT_EQ(searchTool->resolvingPower, 0.5);

  // Shown again with "%lg"; Cancel keeps them; emptied fields mean no limits again.
  limits = OpenLimits(tool);
  ASSERT_TRUE(limits);
  EXPECT_EQ(Text(limits, kLimitsMagnitude), "12.5");
  EXPECT_EQ(Text(limits, kLimitsResolvingPower), "0.5");
  // The magnitude field is cleared and then cancelled, so the stored 12.5 survives.
  SetDlgItemTextA(limits, kLimitsMagnitude, "");
  PostCommand(limits, IDCANCEL);
  ASSERT_TRUE(WaitGone(limits));
  EXPECT_EQ(searchTool->limitingMagnitude, 12.5);
  limits = OpenLimits(tool);
  ASSERT_TRUE(limits);
  // A field holding only a space counts as empty and sets no limit.
  SubmitLimits(limits, " ", "");
  ASSERT_TRUE(WaitGone(limits));
  EXPECT_EQ(searchTool->limitingMagnitude, kSearchNoLimitingMagnitude);
  EXPECT_EQ(searchTool->resolvingPower, 0.0);

  // F1: the result list's own pop-up; a control the program's help table names, through that
  // table; the Search button, a page's value and a menu, the help contents.
  shellSeams.winHelp = NoteHelp;
  HWND named = nullptr;
  shell.RunOnUi([&] {
    // A child button whose control id is CmdDatabaseSearch is made on the UI thread. F1 on it
    // should go through the program's help table.
    named = CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 10, 10, tool, reinterpret_cast<HMENU>(CmdDatabaseSearch),
                            nullptr, nullptr);
  });
  ASSERT_TRUE(named);
  HelpCalls().clear();
  PressF1(tool, GetDlgItem(tool, kSearchResults));
  PressF1(tool, named);
  PressF1(tool, GetDlgItem(tool, kSearchStart));
  PressF1(searchTool->page, GetDlgItem(searchTool->page, kPageMagnitudeMax));
  // A menu-item context carries kSearchResults as its id. It still goes to the help contents
  // instead of the result list's pop-up.
  HELPINFO menu = {sizeof(HELPINFO), HELPINFO_MENUITEM, kSearchResults, nullptr, 0, {}};
  SendMessageA(tool, WM_HELP, 0, reinterpret_cast<LPARAM>(&menu));
  // Each of the five F1 presses makes exactly one help call, in the order pressed.
  ASSERT_EQ(HelpCalls().size(), 5u);
  EXPECT_EQ(HelpCalls()[0].command, static_cast<UINT>(HELP_CONTEXTPOPUP));
  EXPECT_EQ(HelpCalls()[0].data, 870u);
  EXPECT_EQ(HelpCalls()[1].command, static_cast<UINT>(HELP_WM_HELP));
  EXPECT_EQ(HelpCalls()[1].owner, named);
  EXPECT_EQ(HelpCalls()[1].data, reinterpret_cast<ULONG_PTR>(kToolHelpTable));
  for (size_t i = 2; i < 5; ++i) EXPECT_EQ(HelpCalls()[i].command, static_cast<UINT>(HELP_CONTENTS)) << i;
  // The window is destroyed on the UI thread because DestroyWindow only works from the thread that
  // created the window.
  shell.RunOnUi([&] { DestroyWindow(named); });
  ASSERT_TRUE(shell.Close());
}

}  // namespace
