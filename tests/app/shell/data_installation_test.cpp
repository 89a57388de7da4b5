// The Data Installation page driven from its own template, with drive E: as the data CD (a
// folder of the Wine prefix, see wine_fixture.sh) and the install level in Wine's registry; and
// the start-up without "kelvaron.ini".
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "catalog/catalog_files.h"
#include "shell/data_installation.h"
#include "shell/data_version.h"
#include "shell/job_protocol.h"
#include "shell_harness.h"
#include "ui/data_copy.h"
#include "ui/data_paths.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

// Registry key that holds the "Install Level" DWORD. The page reads and writes it, and each test
// sets it back before and after.
constexpr const char* kLevelKey = "SOFTWARE\\Brindlework\\Kelvaron\\2.0";
// Each constant holds eight folder lines. The tests show how they are read: with kLevel0Ini,
// catalogue tier 1 resolves to E:/ref/; with kLevel1Ini, tier 1 is ./ref/, tier 2 is E:/ref/ and
// star tier 1 is ./map/. So a "#:" entry comes back as a folder on the CD drive E:.
const char* const kLevel0Ini = "./ref/\n#:/ref/\n#:/ref/\n./map/\n#:/map/\n#:/map/\n./ss/\n#:/ss/\n";
const char* const kLevel1Ini = "./ref/\n./ref/\n#:/ref/\n./map/\n./map/\n#:/map/\n./ss/\n./ss/\n";

// A negative level deletes the value rather than writing one, so tests can reach the missing-value
// path. The ASSERT_EQ returns early from this void function when the key cannot be opened or
// created.
void SetRegistryLevel(int level) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kLevelKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (level < 0) {
    RegDeleteValueA(key, "Install Level");
  } else {
    DWORD value = level;
    RegSetValueExA(key, "Install Level", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  RegCloseKey(key);
}

// The message-box seam is a plain function with no state of its own, so the boxes it sees are kept
// in this function-local static. The fixture constructor empties it for each test.
std::vector<std::pair<std::string, std::string>>& BoxesWithCaptions() {
  static std::vector<std::pair<std::string, std::string>> boxes;
  return boxes;
}
// Records the text and caption of every box, then answers Cancel to all of them without showing
// anything.
int NoteBoxAndCaption(HWND, const char* text, const char* caption, UINT) {
  BoxesWithCaptions().emplace_back(text, caption);
  return IDCANCEL;  // also the answer to "Please Insert the Kelvaron CD"
}

class DataInstallTest : public DataFolderTest {
 protected:
  // Order matters. The seam is set before any page can open a box, and the CD is emptied. The
  // registry level and the ini file are both set to level 0 so that they agree. csn_alp.bin goes
  // on the disk as 40 'c', while MakeCd puts 40 'C' on the CD, so a test can tell a skipped file
  // from a copied one.
  DataInstallTest() {
    BoxesWithCaptions().clear();
    shellSeams.messageBox = NoteBoxAndCaption;
    ClearCd();
    SetRegistryLevel(0);
    kvtest::WriteText("kelvaron.ini", kLevel0Ini);
    Put("ref/csn_alp.bin", std::string(40, 'c'));  // chart data, on the disk at every level
    dir_.Mkdir("map/mag7");
  }
  // The page is destroyed before its parent host. The CD is then emptied and the level value is
  // deleted, so the next test starts with no leftovers in E: or the registry.
  ~DataInstallTest() override {
    if (page_) DestroyWindow(page_);
    if (host_) DestroyWindow(host_);
    ClearCd();
    SetRegistryLevel(-1);
  }
  // The error_code overloads keep a missing or unreadable E: from throwing. Each entry is removed
  // on its own, so the drive root itself stays.
  static void ClearCd() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("E:/", ec)) fs::remove_all(entry.path(), ec);
  }
  // Creates the parent folders under the test's data folder first, so nested paths like
  // "map/mag10/db00/stars.bin" can be written in one call.
  void Put(const std::string& rel, const std::string& text) {
    dir_.Mkdir(rel.substr(0, rel.find_last_of('/')));
    ASSERT_TRUE(kvtest::WriteText(dir_.File(rel), text));
  }
  // The CD with the data of level 1 (one large catalogue file when `large`).
  static void MakeCd(bool large) {
    // The ASSERT_TRUE inside this void lambda returns only from the lambda, so a failed write is
    // reported and MakeCd goes on with the next file.
    auto put = [](const std::string& rel, const std::string& text) {
      fs::create_directories(fs::path("E:/" + rel).parent_path());
      ASSERT_TRUE(kvtest::WriteText("E:/" + rel, text));
    };
    // An empty file at the root of E:. It is not one of the files the tests later expect on the
    // disk.
    put("kelvaron2.id", "");
    put("ss/elements/61486.bin", std::string(300, 'e'));
    put("ref/csn_alp.bin", std::string(40, 'C'));
    // With `large`, this file spans 12 copy blocks, so an abort clicked right after starting lands
    // inside it. Otherwise it is 1000 bytes and copies at once.
    put("ref/stars.bin", std::string(large ? 12 * kCopyBlockBytes : 1000, 's'));
    // Fourteen band folders, db00 to db13. The raise test checks that the last of them, db13,
    // reached the disk.
    for (int i = 0; i < 14; ++i) {
      char rel[64];
      std::snprintf(rel, sizeof rel, "map/mag10/db%02d/stars.bin", i);
      put(rel, std::string(20, 'm'));
    }
    // Empty folders on the CD, with no files in them.
    fs::create_directories("E:/ref/gsc");
    fs::create_directories("E:/map/mag15");
  }
  void OpenPage() {
    // A hidden popup STATIC window that only serves as the dialog's parent. It is shown just for
    // the screenshot.
    host_ = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 40, 40, 420, 260, nullptr, nullptr, nullptr, nullptr);
    // Builds the page from its own dialog template in this executable, with lParam 0.
    page_ = CreateDialogParamA(GetModuleHandleA(nullptr), kDataInstallPageTemplate, host_, DataInstallPageProc, 0);
    ASSERT_TRUE(page_);
  }
  void Click(int id) { SendMessageA(GetDlgItem(page_, id), BM_CLICK, 0, 0); }
  // Buffer of 128 chars, so a longer control text comes back truncated.
  std::string Text(int id) {
    char text[128] = "";
    GetDlgItemTextA(page_, id, text, sizeof text);
    return text;
  }
  // Clicks "Change" (and at once "Abort" when asked) and pumps this thread's messages while the
  // change runs.
  bool RunChange(bool abort = false) {
    Click(IdInstallChange);
    if (abort) {
      // These checks run between the two clicks, while the worker copies. The button is relabelled
      // Abort, the progress bar is visible and the level choices are disabled. The second click
      // then asks for the abort.
      EXPECT_EQ(Text(IdInstallChange), "Abort");
      EXPECT_EQ(Text(IdInstallStatus), "Copying files...");
      EXPECT_TRUE(Shown(IdInstallProgress));
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page_, IdLevelMaximum)));
      Click(IdInstallChange);
    }
    // The page only updates when this thread's messages are dispatched, so the test pumps them
    // until DataCopyRunning() reports 0. It returns false when the copy is still running after a
    // minute.
    return PumpWhile([] { return DataCopyRunning() != 0; });
  }
  // Pumps this thread's messages while `busy` holds (at most a minute); false when it still does.
  template <class Busy>
  static bool PumpWhile(Busy busy) {
    // A one-minute deadline guards against a worker that never ends.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    MSG msg;
    while (busy() && std::chrono::steady_clock::now() < end) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(5);
    }
    // busy is evaluated again after the loop, so a timeout returns false even if the loop ran out
    // while work was still pending.
    return !busy();
  }
  // Shown on the page (the test's host window itself stays hidden).
  bool Shown(int id) { return (GetWindowLongA(GetDlgItem(page_, id), GWL_STYLE) & WS_VISIBLE) != 0; }
  int Progress() { return (int)SendDlgItemMessageA(page_, IdInstallProgress, PBM_GETPOS, 0, 0); }

  HWND host_ = nullptr;
  HWND page_ = nullptr;
};

TEST_F(DataInstallTest, RaisingToMediumCopiesSkipsWholeFilesAndReloads) {
  MakeCd(false);
  OpenPage();
  EXPECT_EQ(Text(IdCurrentLevel), "Minimum (Default: using 11MB)");
  // Change stays disabled until a level other than the current one is chosen.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page_, IdInstallChange)));
  Click(IdLevelMedium);
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page_, IdInstallChange)));
  // The level-0 ini is loaded here, so catalogue tier 1 resolves to the CD before the change.
  ASSERT_EQ(LoadDataPaths("kelvaron"), 1);
  ASSERT_STREQ(GetCatalogFolder(1), "E:/ref/");
  {
    // Another worker runs: the change ends, but the folders are reloaded only after it.
    RunningJob other;
    // While `other` lives, a second worker counts as running. The copy itself finishes, and the
    // level text turns to Medium, but the folder reload has to wait.
    Click(IdInstallChange);
    ASSERT_TRUE(PumpWhile([this] { return Text(IdCurrentLevel) != "Medium (using 230MB)"; }));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    // Pumps for 800 ms so the page's retry timer fires while the other job still holds.
    // DataCopyRunning stays nonzero and tier 1 still reads the CD.
    PumpWhile([until] { return std::chrono::steady_clock::now() < until; });  // retry timer ticks
    EXPECT_TRUE(DataCopyRunning());
    EXPECT_STREQ(GetCatalogFolder(1), "E:/ref/");
  }
  // Once `other` is destroyed at the end of the block, the next retry reloads the folders and the
  // change ends.
  ASSERT_TRUE(PumpWhile([] { return DataCopyRunning() != 0; }));

  // The streamed BoxesWithCaptions()[0] is only evaluated when the expectation fails, which means
  // the vector is non-empty, so the index is valid.
  EXPECT_TRUE(BoxesWithCaptions().empty()) << BoxesWithCaptions()[0].first;
  EXPECT_EQ(kvtest::ReadText("ref/stars.bin"), std::string(1000, 's'));
  EXPECT_EQ(kvtest::ReadText("ref/csn_alp.bin"), std::string(40, 'c')) << "a whole file on the disk is skipped";
  EXPECT_TRUE(kvtest::FileExists("ss/elements/61486.bin"));
  EXPECT_TRUE(kvtest::FileExists("map/mag10/db13/stars.bin"));
  EXPECT_EQ(ReadInstallLevel(), 1);
  EXPECT_EQ(kvtest::ReadText("kelvaron.ini"), kLevel1Ini);
  // The old ini is kept as kelvaronini.bak with the level-0 contents, while kelvaron.ini now holds
  // the level-1 lines.
  EXPECT_EQ(kvtest::ReadText("kelvaronini.bak"), kLevel0Ini);
  EXPECT_EQ(Progress(), 100);
  EXPECT_EQ(Text(IdCurrentLevel), "Medium (using 230MB)");
  EXPECT_EQ(Text(IdInstallChange), "Change");
  EXPECT_FALSE(Shown(IdInstallProgress));
  // The folders were reloaded: tier 1 on the disk, tier 2 on the CD.
  EXPECT_STREQ(GetCatalogFolder(1), "./ref/");
  EXPECT_STREQ(GetCatalogFolder(2), "E:/ref/");
  EXPECT_STREQ(GetStarTierFolder(1), "./map/");
}

TEST_F(DataInstallTest, AbortInMidFileRemovesTheCopiedDataAndKeepsTheLevel) {
  MakeCd(true);
  OpenPage();
  Click(IdLevelMedium);
  // Needs the 12-block stars.bin so the abort has a file to land in.
  ASSERT_TRUE(RunChange(true));  // the worker stops before its next file or after its next block
  ASSERT_EQ(BoxesWithCaptions().size(), 1u);
  EXPECT_EQ(BoxesWithCaptions()[0].first, "Install level change aborted");
  EXPECT_EQ(BoxesWithCaptions()[0].second, "Kelvaron Message");
  // Neither the partly copied stars.bin nor its .tmp file remains. The earlier copied folder is
  // removed as well, but csn_alp.bin, which was on the disk before the change, is kept.
  EXPECT_FALSE(kvtest::FileExists("ref/stars.bin"));
  EXPECT_FALSE(kvtest::FileExists("ref/stars.bin.tmp"));
  EXPECT_FALSE(fs::exists("ss/elements")) << "the data copied before the abort is removed";
  EXPECT_TRUE(kvtest::FileExists("ref/csn_alp.bin"));
  // Both the registry level and the ini stay at level 0 after an abort.
  EXPECT_EQ(ReadInstallLevel(), 0);
  EXPECT_EQ(kvtest::ReadText("kelvaron.ini"), kLevel0Ini);
  EXPECT_EQ(Text(IdCurrentLevel), "Minimum (Default: using 11MB)");

  // An empty file on the CD fails the copy the same way, with its own message.
  BoxesWithCaptions().clear();
  ClearCd();
  MakeCd(false);
  // A zero-byte file among the CD's ref files makes the Maximum change fail. The box text differs
  // from the abort box.
  kvtest::WriteText("E:/ref/empty.bin", "");
  Click(IdLevelMaximum);
  ASSERT_TRUE(RunChange());
  ASSERT_EQ(BoxesWithCaptions().size(), 1u);
  EXPECT_EQ(BoxesWithCaptions()[0].first, "Error changing install level");
  EXPECT_EQ(ReadInstallLevel(), 0);
  // Band folders copied before the failure are not left on the disk.
  EXPECT_FALSE(fs::exists("map/mag10"));
}

TEST_F(DataInstallTest, LoweringWithAFileHeldOpenWarnsAndStillLowers) {
  MakeCd(false);
  SetRegistryLevel(1);
  kvtest::WriteText("kelvaron.ini", kLevel1Ini);
  // Level-1 files are placed on the disk so that lowering has something to delete.
  Put("ss/elements/61486.bin", "held");
  Put("ref/stars.bin", "stars");
  Put("map/mag10/db00/stars.bin", "band");
  // Keeping this file open through the change makes its delete fail. That is why fclose comes only
  // after RunChange.
  FILE* held = std::fopen("ss/elements/61486.bin", "rb");
  ASSERT_TRUE(held);
  OpenPage();
  EXPECT_EQ(Text(IdCurrentLevel), "Medium (using 230MB)");
  Click(IdLevelMinimum);
  ASSERT_TRUE(RunChange());
  std::fclose(held);
  ASSERT_EQ(BoxesWithCaptions().size(), 1u);
  // The warning does not stop the change: the level drops to 0, the ini is rewritten and the
  // folders are reloaded, so tier 1 reads the CD again.
  EXPECT_EQ(BoxesWithCaptions()[0].first, "Warning: Not all of the files could be deleted!");
  EXPECT_EQ(ReadInstallLevel(), 0);
  EXPECT_EQ(kvtest::ReadText("kelvaron.ini"), kLevel0Ini);
  EXPECT_EQ(Text(IdCurrentLevel), "Minimum (Default: using 11MB)");
  EXPECT_STREQ(GetCatalogFolder(1), "E:/ref/");
}

TEST_F(DataInstallTest, NoCdNoIniOrNoLevelKeyStopsBeforeAnyChange) {
  // No MakeCd here, so E: is empty when Change is clicked.
  OpenPage();
  Click(IdLevelMedium);
  // NoteBoxAndCaption answers IDCANCEL, which ends the change before any copy worker starts.
  Click(IdInstallChange);  // no CD: the question is answered Cancel
  ASSERT_EQ(BoxesWithCaptions().size(), 1u);
  EXPECT_EQ(BoxesWithCaptions()[0].first, "Please Insert the Kelvaron CD");
  EXPECT_FALSE(DataCopyRunning());

  // The second click shows the "not found" box, and the button keeps its Change label because no
  // change began.
  std::remove("kelvaron.ini");
  Click(IdInstallChange);
  ASSERT_EQ(BoxesWithCaptions().size(), 2u);
  EXPECT_EQ(BoxesWithCaptions()[1].first, "Kelvaron.ini not found!");
  EXPECT_EQ(Text(IdInstallChange), "Change");

  // A missing level value is created as 0; without the key the level reads "Error!".
  SetRegistryLevel(-1);
  EXPECT_EQ(ReadInstallLevel(), 0);
  // With the whole key gone, the level cannot be read. ShowInstallLevel refreshes the label to
  // "Error!", and even picking Maximum leaves Change disabled.
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, kLevelKey);
  ShowInstallLevel(page_);
  EXPECT_EQ(Text(IdCurrentLevel), "Error!");
  Click(IdLevelMaximum);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page_, IdInstallChange)));
}

TEST_F(DataInstallTest, FreeSpaceIsWhatTheSystemReports) {
  ULARGE_INTEGER available, total, free;
  // Passing nullptr asks for the drive of the current folder. This is the value
  // GetFreeDiskMegabytes is compared against, converted from bytes to MB by 1048576.
  ASSERT_TRUE(GetDiskFreeSpaceExA(nullptr, &available, &total, &free));
  EXPECT_NEAR(GetFreeDiskMegabytes(), available.QuadPart / 1048576.0, 64.0);  // other tests write meanwhile
  OpenPage();
  EXPECT_NE(Text(IdFreeDiskSpace).find(" MB"), std::string::npos);
  // Both windows are shown and painted right away through UpdateWindow, so the screenshot captures
  // drawn controls rather than an unpainted area.
  ShowWindow(host_, SW_SHOW);
  ShowWindow(page_, SW_SHOW);
  UpdateWindow(host_);
  UpdateWindow(page_);
  SaveScreenshot(page_, (ExeFolder() + "\\data_installation_page.bmp").c_str());
}

TEST_F(DataInstallTest, StartWithoutIniShowsItsBoxAndEndsWithoutWriting) {
  // The settings store is given the current data-version blob, then its bytes are recorded. Later
  // they are compared to show that the failed start wrote nothing to it.
  ASSERT_TRUE(CreateSettingsStore());
  ASSERT_TRUE(WriteSettingsBlob(&kCurrentDataVersion, sizeof kCurrentDataVersion, kDataVersionKey));
  const std::vector<uint8_t> store = kvtest::ReadBytes("user/dds.bin");
  std::remove("kelvaron.ini");
  // Without kelvaron.ini, start-up shows one error box and returns 0. No window of class
  // "Kelvaron" is left behind.
  EXPECT_EQ(RunKelvaron(GetModuleHandleA(nullptr), SW_SHOW), 0);
  ASSERT_EQ(BoxesWithCaptions().size(), 1u);
  EXPECT_EQ(BoxesWithCaptions()[0].first,
            "Kelvaron cannot find the database files.\r\nInsert the Kelvaron 2 CDROM and try again.\r\nNote: use the "
            "Configure Kelvaron dialog to copy files to your hard drive.");
  EXPECT_EQ(BoxesWithCaptions()[0].second, "Kelvaron 2 Error");
  EXPECT_EQ(kvtest::ReadBytes("user/dds.bin"), store);
  EXPECT_EQ(FindWindowA("Kelvaron", nullptr), nullptr);
}

}  // namespace
