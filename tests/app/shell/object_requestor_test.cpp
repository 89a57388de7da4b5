// The object requestor on the built reference data: PickObject's start, OK and Cancel, a typed
// J2000 position, the quick search, the paging of the identifier list against the designation
// search itself, the constellation filter's enabling, and the Designation Search Tool in the
// running program (append under the list guard, key 15, one requestor at a time). The texts of
// the object data are checked without windows.
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalog/designation_search.h"
#include "catalog/object_designation.h"
#include "catalog/object_loader.h"
#include "modal_driver.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/object_requestor.h"
#include "shell/requestor_state.h"
#include "shell/tool_helpers.h"
#include "shell/toolbar_commands.h"
#include "shell_harness.h"
#include "store/observing_lists.h"
#include "store/settings_store.h"
#include "ui/data_paths.h"

using namespace shelltest;

namespace {

constexpr double kPi = 3.141592653589793;

TEST(RequestorTexts, SizesPairLinesAndTypedPositions) {
  const double arcsec = kPi / 180.0 / 3600.0;
  struct SizeCase {
    double radians;
    const char* text;
  };
  // Exactly 1.5 degrees is still shown in arcminutes; just above, in degrees.
  for (const SizeCase& c : {SizeCase{1.5 * kPi / 180.0, "   90'"}, SizeCase{0.0262, "  1.5\xB0"},
                            SizeCase{101 * arcsec, "  1.7'"}, SizeCase{99 * arcsec, "   99\""},
                            SizeCase{0.5 * arcsec, "  0.5\""}, SizeCase{0.001 * arcsec, ""}, SizeCase{0.0, ""}}) {
    char text[32];
    FormatRequestorSize(c.radians, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.radians;
  }
  char text[64];
  FormatPairLine('A', 'B', 5.0, 7.25, 3.4, 0, text, sizeof text);
  EXPECT_STREQ(text, "AB Mag  5.0+ 7.2   3.4\"");
  FormatPairLine('A', 'C', 5.0, 9.0, 0.0, 0, text, sizeof text);
  EXPECT_STREQ(text, "AC Mag  5.0+ 9.0") << "no separation column";
  FormatPairLine('A', 'B', 2.1, 8.5, 0.0, 1, text, sizeof text);
  EXPECT_STREQ(text, "AB Mag  2.1+ 8.5 Orbit");

  struct PositionCase {
    const char* text;
    int ok;
    double hours, degrees;
  };
  for (const PositionCase& c :
       {PositionCase{"12 30 -45 0", 1, 12.5, -45.0}, PositionCase{"12 30 45 30", 1, 12.5, 45.5},
        PositionCase{"5.5 +7", 1, 5.5, 7.0},
        PositionCase{"1 2 3 -4 5 6", 1, 1 + 2 / 60.0 + 3 / 3600.0, -(4 + 5 / 60.0 + 6 / 3600.0)},
        PositionCase{"12 30 45", 0, 0, 0}, PositionCase{"12", 0, 0, 0}, PositionCase{"", 0, 0, 0},
        PositionCase{"25 0 10 0", 0, 0, 0}, PositionCase{"12 0 -95 0", 0, 0, 0}, PositionCase{"ab cd", 0, 0, 0}}) {
    double hours = -1, degrees = -1;
    EXPECT_EQ(ParseJ2000PositionText(c.text, &hours, &degrees), c.ok) << c.text;
    if (c.ok) {
      EXPECT_NEAR(hours, c.hours, 1e-9) << c.text;
      EXPECT_NEAR(degrees, c.degrees, 1e-9) << c.text;
    }
  }
}

class RequestorTest : public DataFolderTest {
 protected:
  // Points kelvaron.ini at the built reference data of KV_REFDATA_OUT; false without it.
  bool UseReferenceData() { return UseBuiltReferenceData(); }
  void SetUp() override {
    RegisterDialogClasses();
    RegisterSCBitmapClass(GetModuleHandleA(nullptr));
    InitObserverSite(&site_, 75 * kPi / 180, 40 * kPi / 180, 0.0, 6.0, -5.0, "Forty North");
    SetTimeFromDate(&time_, &site_, 10, 11, 2026, 0.0, kHoursAreLocal);
    ComputeDynamicalTime(&time_, 0.0);
    ComputeSiderealTime(&site_, &time_);
  }
  // Opens PickObject on record (run_) and returns its panel, null on failure.
  HWND Open(ObjectRecord* record) {
    run_ = std::make_unique<ModalRun>(
        [this, record] { return PickObject(nullptr, GetModuleHandleA(nullptr), &site_, &time_, record); });
    dialog_ = WaitForDialog("Object Requestor");
    return dialog_ ? RequestorPanel() : nullptr;
  }
  // Ends the dialog with the button: PickObject's result.
  int Finish(int button) {
    PostCommand(dialog_, button);
    return run_->Join();
  }
  ObserverSite site_;
  AstroTime time_ = {};
  HWND dialog_ = nullptr;
  std::unique_ptr<ModalRun> run_;
};

ObjectRecord Loaded(uint8_t source, uint8_t kind, const char* text) {
  ObjectRecord r[kMaxLoadCandidates];
  std::memset(r, 0, sizeof r);
  for (ObjectRecord& c : r) InitObjectRecord(&c);
  if (LoadObjectByDesignation(source, kind, 0, 0, text, 0.0, nullptr, nullptr, r) <= 0) r[0].source = kSourceNone;
  return r[0];
}

TEST_F(RequestorTest, StartObjectOkCancelAndTypedPosition) {
  if (!UseReferenceData()) GTEST_SKIP() << "no built reference data";
  // An empty record starts at constellation 1; Cancel leaves the record as it came.
  ObjectRecord record;
  std::memset(&record, 0, sizeof record);
  {
    HWND panel = Open(&record);
    ASSERT_TRUE(panel);
    EXPECT_EQ(RequestorObject()->source, kSourceConstellation);
    EXPECT_EQ(RequestorObject()->id, 1);
    EXPECT_EQ(SendDlgItemMessageA(panel, kReqDatabaseCombo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendDlgItemMessageA(panel, kReqConstellationCombo, CB_GETCOUNT, 0, 0), 90);
    EXPECT_FALSE(Text(panel, kReqName).empty());
    Screenshot(dialog_, "object_requestor");
    EXPECT_EQ(Finish(IDCANCEL), 0);
  }
  EXPECT_EQ(record.source, kSourceNone);
  EXPECT_EQ(RequestorPanel(), nullptr);

  // A comet stays the comet; "Enter J2000 Position" with a typed place makes a sky position,
  // which OK hands back.
  InitObjectRecord(&record);
  record.source = kSourceComet;
  record.id = 0;
  ASSERT_GT(LoadObjectById(&record, 0.0, &site_, &time_), 0);
  {
    HWND panel = Open(&record);
    ASSERT_TRUE(panel);
    EXPECT_EQ(RequestorObject()->source, kSourceComet);
    EXPECT_EQ(RequestorObject()->id, 0);
    EXPECT_EQ(SendDlgItemMessageA(panel, kReqDatabaseCombo, CB_GETCURSEL, 0, 0), 2);
    ChooseEntry(panel, kReqDatabaseCombo, 17);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, kReqKindCombo)));
    SetDlgItemTextA(panel, kReqIdentifier, "12 30 -45 0");
    Command(panel, kReqIdentifier, EN_KILLFOCUS);
    EXPECT_EQ(RequestorObject()->source, kSourceSkyPosition);
    EXPECT_EQ(Text(panel, kReqRa), "12h30m00s");
    EXPECT_EQ(Text(panel, kReqDec).substr(0, 3), "-45");
    // An unreadable place changes nothing.
    SetDlgItemTextA(panel, kReqIdentifier, "12 30 45");
    Command(panel, kReqIdentifier, EN_KILLFOCUS);
    EXPECT_EQ(RequestorObject()->source, kSourceSkyPosition);
    EXPECT_EQ(Finish(IDOK), 1);
  }
  EXPECT_EQ(record.source, kSourceSkyPosition);
  EXPECT_NEAR(UnpackSkyAngle(record.packedRa), 12.5 * kPi / 12, 1e-7);
  EXPECT_NEAR(UnpackSkyAngle(record.packedDec), -45 * kPi / 180, 1e-7);
}

TEST_F(RequestorTest, QuickSearchPagingAndConstellationFilter) {
  if (!UseReferenceData()) GTEST_SKIP() << "no built reference data";
  ObjectRecord record;
  std::memset(&record, 0, sizeof record);
  HWND panel = Open(&record);
  ASSERT_TRUE(panel);

  // "M 31": the galaxy that the loader gives for M 31, which is NGC 224; the field empties.
  const ObjectRecord m31 = Loaded(kSourceGalaxy, 2, "M 31");
  ASSERT_EQ(m31.source, kSourceGalaxy);
  EXPECT_EQ(Loaded(kSourceGalaxy, 3, "NGC 224").id, m31.id);
  SetDlgItemTextA(panel, kReqQuickSearch, "M 31");
  Command(panel, kReqSearch);
  EXPECT_EQ(RequestorObject()->source, kSourceGalaxy);
  EXPECT_EQ(RequestorObject()->id, m31.id);
  EXPECT_EQ(Text(panel, kReqQuickSearch), "");
  EXPECT_EQ(SendDlgItemMessageA(panel, kReqDatabaseCombo, CB_GETCURSEL, 0, 0), 5);
  EXPECT_FALSE(Text(panel, kReqMagnitude).empty());
  // Unknown text stays for retyping and changes nothing.
  SetDlgItemTextA(panel, kReqQuickSearch, "no such object xyz");
  Command(panel, kReqSearch);
  EXPECT_EQ(RequestorObject()->id, m31.id);
  EXPECT_EQ(Text(panel, kReqQuickSearch), "no such object xyz");

  // A double star lists its pairs after "All Components".
  SetDlgItemTextA(panel, kReqQuickSearch, "Mizar");
  Command(panel, kReqSearch);
  EXPECT_EQ(RequestorObject()->source, kSourceStar);
  HWND pairs = GetDlgItem(panel, kReqPairCombo);
  EXPECT_TRUE(IsWindowEnabled(pairs));
  ASSERT_GE(SendMessageA(pairs, CB_GETCOUNT, 0, 0), 2);
  char line[80] = "";
  SendMessageA(pairs, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_STREQ(line, "All Components");
  SendMessageA(pairs, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(line));
  EXPECT_EQ(std::string(line).substr(0, 7), "AB Mag ");
  EXPECT_EQ(SendMessageA(pairs, CB_GETCURSEL, 0, 0), 0);
  ChooseEntry(panel, kReqPairCombo, 1);
  EXPECT_EQ(GetComponentIndex(RequestorObject()), 0);

  // NGC galaxies page by page: the rows are the search's own entries, in order, across the
  // page boundary.
  std::vector<std::pair<std::string, int32_t>> direct;
  {
    DesignationSearch search;
    ResetDesignationSearch(&search);
    int32_t page = 0, total = 0, select = 0, id = 0;
    char text[kDesignationListTextSize];
    while (FindNextByDesignation(&search, kSourceGalaxy, 3, 0, "*", &page, &total, &select, &id, text) > 0)
      direct.emplace_back(text, id);
  }
  ASSERT_GT(direct.size(), static_cast<size_t>(kRequestorPageRows));
  ChooseEntry(panel, kReqDatabaseCombo, 5);
  ChooseEntry(panel, kReqKindCombo, 2);
  EXPECT_EQ(RequestorPage(), 0);
  EXPECT_EQ(RequestorPageCount(), static_cast<int32_t>((direct.size() + kRequestorPageRows - 1) / kRequestorPageRows));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel, kReqPageUpDown)));
  EXPECT_EQ(Text(panel, kReqCount), std::to_string(direct.size()) + " total, listing 1000");
  auto expectPage = [&](int page) {
    ASSERT_EQ(ListCount(panel, kReqList), kRequestorPageRows);
    for (int row : {0, 1, 500, kRequestorPageRows - 1}) {
      EXPECT_EQ(ListText(panel, kReqList, row), direct[page * kRequestorPageRows + row].first) << page << " " << row;
      EXPECT_EQ(requestorState->rows[row], direct[page * kRequestorPageRows + row].second) << page << " " << row;
    }
  };
  expectPage(0);
  // PgDn in the modal dialog comes through its accelerator.
  PostMessageA(GetDlgItem(panel, kReqList), WM_KEYDOWN, VK_NEXT, 0);
  for (int i = 0; i < 250 && RequestorPage() != 1; ++i) Sleep(20);
  SendMessageA(panel, WM_NULL, 0, 0);
  EXPECT_EQ(RequestorPage(), 1);
  expectPage(1);
  SendMessageA(panel, WM_COMMAND, kReqKeyPreviousPage, 0);
  EXPECT_EQ(RequestorPage(), 0);
  SendMessageA(panel, WM_COMMAND, kReqKeyPreviousPage, 0);
  EXPECT_EQ(RequestorPage(), 0) << "no page before the first";
  // A typed number is listed on its own page, selected.
  SetDlgItemTextA(panel, kReqIdentifier, "NGC 7331");
  Command(panel, kReqIdentifier, EN_KILLFOCUS);
  const int selected = ListSelection(panel, kReqList);
  ASSERT_GE(selected, 0);
  EXPECT_EQ(ListText(panel, kReqList, selected), "NGC 7331");
  EXPECT_EQ(RequestorObject()->id, Loaded(kSourceGalaxy, 3, "NGC 7331").id);

  // The constellation filter belongs to Bayer, Flamsteed and variable-star designations only.
  ChooseEntry(panel, kReqDatabaseCombo, 4);
  for (int kind : {0, 1, 2, 3, 4, 5, 13, 16}) {
    ChooseEntry(panel, kReqKindCombo, kind);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(panel, kReqConstellationCombo)) != 0, kind >= 1 && kind <= 3) << kind;
  }
  ChooseEntry(panel, kReqDatabaseCombo, 11);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, kReqConstellationCombo)));
  EXPECT_EQ(Finish(IDCANCEL), 0);
}

// A page never outgrows the rows it is given: small pages of the constellations cover every
// entry once, in order.
TEST_F(RequestorTest, PagesStayWithinTheRowTable) {
  if (!UseReferenceData()) GTEST_SKIP() << "no built reference data";
  DesignationSearch search;
  std::vector<std::string> all, paged;
  {
    ResetDesignationSearch(&search);
    int32_t page = 0, total = 0, select = 0, id = 0;
    char text[kDesignationListTextSize];
    while (FindNextByDesignation(&search, kSourceConstellation, 1, 0, "*", &page, &total, &select, &id, text) > 0)
      all.emplace_back(text);
  }
  ASSERT_EQ(all.size(), 89u);
  int32_t rows[41];
  char texts[41][64];
  rows[40] = -7;
  for (int32_t page = 0; page < 3; ++page) {
    int32_t at = page;
    const DesignationPage p = ListDesignationPage(&search, kSourceConstellation, 1, 0, "*", &at, 1000, 40, rows, texts);
    EXPECT_EQ(p.pageCount, 3);
    EXPECT_EQ(p.count, page < 2 ? 40 : 9);
    EXPECT_EQ(p.listed, 89);
    for (int32_t i = 0; i < p.count; ++i) paged.emplace_back(texts[i]);
  }
  EXPECT_EQ(rows[40], -7);
  EXPECT_EQ(paged, all);
}

// --- The Designation Search Tool in the running program.

class DesignationToolTest : public RequestorTest {};

int32_t EntryCount(int32_t list) {
  int32_t count = -1;
  if (FILE* f = OpenList(list, &count)) std::fclose(f);
  return count;
}

HWND OpenTool(RunningShell& shell) {
  SendMessageA(appState->tabDialog, WM_COMMAND, CmdDesignationSearch, 0);
  shell.RunOnUi([] {});
  return DesignationSearchToolWindow();
}

void CALLBACK PickFromTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  static ObjectRecord record;
  std::memset(&record, 0, sizeof record);
  PickObject(mainWindow, appInstance, GetToolSite(1), GetListsTime(), &record);
}

TEST_F(DesignationToolTest, AddToListKeyFifteenAndOneRequestor) {
  if (!UseReferenceData()) GTEST_SKIP() << "no built reference data";
  ASSERT_TRUE(CreateSettingsStore());
  ASSERT_EQ(CreateList("Autumn", nullptr), 0);
  ASSERT_EQ(CreateList("Winter", nullptr), 1);
  int32_t galaxyId = 0;
  {
    RunningShell shell;
    ASSERT_TRUE(shell.window);
    HWND tool = OpenTool(shell);
    ASSERT_TRUE(tool);
    HWND panel = RequestorPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(GetParent(panel), tool);
    EXPECT_EQ(SendDlgItemMessageA(tool, kToolListCombo, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(OpenTool(shell), tool) << "a second press keeps the one tool";

    // Without a catalogue object (a typed sky position) nothing is appended.
    ChooseEntry(panel, kReqDatabaseCombo, 17);
    SetDlgItemTextA(panel, kReqIdentifier, "1 0 10 0");
    Command(panel, kReqIdentifier, EN_KILLFOCUS);
    Command(tool, kToolAddToList);
    EXPECT_EQ(EntryCount(0), 0);

    SetDlgItemTextA(panel, kReqQuickSearch, "M 31");
    Command(panel, kReqSearch);
    galaxyId = RequestorObject()->id;
    ChooseEntry(tool, kToolListCombo, 1);
    for (int i = 0; i < 500 && appState->busy; ++i) Sleep(10);  // the start-up refresh of the tab
    Command(tool, kToolAddToList);
    EXPECT_EQ(EntryCount(1), 1);
    // While the list refresh worker holds the lists, the append waits for the user to retry.
    shell.RunOnUi([] { appState->busy = 1; });
    Command(tool, kToolAddToList);
    EXPECT_EQ(EntryCount(1), 1);
    shell.RunOnUi([] { appState->busy = 0; });
    Command(tool, kToolAddToList);
    EXPECT_EQ(EntryCount(1), 2);
    Screenshot(tool, "designation_search_tool");
    PostCommand(tool, kToolDone);
    ASSERT_TRUE(WaitGone(tool));
    EXPECT_EQ(RequestorPanel(), nullptr);
    EXPECT_EQ(requestorState, nullptr);

    // Key 15: 516 bytes, zeros, the object added and the list.
    uint8_t blob[kDesignationToolBlobSize];
    ASSERT_TRUE(ReadSettingsBlob(blob, sizeof blob, kDesignationToolKey));
    EXPECT_EQ(std::vector<uint8_t>(blob, blob + 250), std::vector<uint8_t>(250, 0));
    ObjectRecord stored;
    std::memcpy(&stored, blob + kDesignationToolRecordOffset, sizeof stored);
    EXPECT_EQ(stored.source, kSourceGalaxy);
    EXPECT_EQ(stored.id, galaxyId);
    int16_t list = -1;
    std::memcpy(&list, blob + kDesignationToolListOffset, sizeof list);
    EXPECT_EQ(list, 1);

    // The next opening starts from it; PickObject closes the tool (one requestor at a time).
    tool = OpenTool(shell);
    ASSERT_TRUE(tool);
    EXPECT_EQ(SendDlgItemMessageA(tool, kToolListCombo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(RequestorObject()->id, galaxyId);
    shell.RunOnUi([] { SetTimer(nullptr, 0, 10, PickFromTimer); });
    HWND picker = WaitForDialog("Object Requestor");
    ASSERT_TRUE(picker);
    EXPECT_FALSE(IsWindow(tool));
    EXPECT_EQ(DesignationSearchToolWindow(), nullptr);
    EXPECT_EQ(GetParent(RequestorPanel()), picker);
    PostCommand(picker, IDCANCEL);
    ASSERT_TRUE(WaitGone(picker));
    shell.RunOnUi([] {});
    EXPECT_EQ(requestorState, nullptr);
    ASSERT_TRUE(shell.Close());
  }
  // A blob of another length is not read: the tool starts empty on the first list.
  ASSERT_TRUE(WriteSettingsBlob("x", 1, kDesignationToolKey));
  {
    RunningShell shell;
    ASSERT_TRUE(shell.window);
    HWND tool = OpenTool(shell);
    ASSERT_TRUE(tool);
    EXPECT_EQ(SendDlgItemMessageA(tool, kToolListCombo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(RequestorObject()->source, kSourceConstellation);
    // The main loop gives the modeless tool its dialog keys: Escape closes it.
    PostMessageA(GetDlgItem(RequestorPanel(), kReqQuickSearch), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitGone(tool));
    ASSERT_TRUE(shell.Close());
  }
}

}  // namespace
