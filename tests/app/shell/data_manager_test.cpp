// The Data Manager driven in the running program: backups made by "Backup Now", the Restore
// page's listing, choices and Delete, a restore that ends the program, and the backup reminder.
#include "shell/data_manager.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "astro/time_text.h"
#include "shell/app_state.h"
#include "shell/job_protocol.h"
#include "shell/toolbar_commands.h"
#include "shell_harness.h"
#include "store/observers_store.h"
#include "store/observing_log.h"
#include "store/settings_store.h"
#include "ui/table_control.h"
#include "ui/ui_seams.h"

namespace {

using namespace shelltest;
namespace fs = std::filesystem;
using Tree = std::map<std::string, std::vector<uint8_t>>;

// Every file under root with its bytes (empty when root is missing).
Tree ReadTree(const std::string& root) {
  // Keys are paths relative to root in generic form, with forward slashes. That lets two trees
  // under different roots compare equal with ==. The exists check avoids the throw the iterator
  // would give for a missing root.
  Tree tree;
  if (!fs::exists(root)) return tree;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) tree[fs::relative(e.path(), root).generic_string()] = kvtest::ReadBytes(e.path().string());
  return tree;
}

// A fixed clock for the universal-time seam, so every ClockJulianDay call in the reminder test
// returns the same value and exact double comparisons hold.
SYSTEMTIME g_clock = {2026, 12, 0, 13, 4, 0, 0, 0};
void FixedClock(SYSTEMTIME* out) { *out = g_clock; }

// Buffer of 512 chars; longer window texts come back truncated.
std::string Text(HWND w) {
  char text[512] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

class DataManagerTest : public DataFolderTest {
 protected:
  // Clears the queued answers, routes boxes through AnswerBox, and creates "bk" as the backup
  // target folder used by most tests.
  DataManagerTest() {
    Answers.clear();
    shellSeams.messageBox = AnswerBox;
    fs::create_directories("bk");
  }
  // One test replaces uiSeams.browseForFolder, so every test puts the default UI seams back.
  ~DataManagerTest() override { uiSeams = DefaultUiSeams(); }

  // Opens the Data Manager by tool-bar command 909.
  static void Open() {
    // Sends the tool-bar command to the tab dialog. The ASSERT returns from this void helper if no
    // Data Manager exists afterwards.
    SendMessageA(appState->tabDialog, WM_COMMAND, CmdDataManager, 0);
    ASSERT_NE(DataManager(), nullptr);
  }
  static HWND Page() { return DataManager()->page; }
  static HWND Control(int id) { return GetDlgItem(Page(), id); }
  // Sends the same WM_COMMAND/BN_CLICKED that a real button sends, straight to the page, without
  // toggling the button itself.
  static void Click(int id) { SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Control(id)); }
  // Acts only when the state differs. It sets the check first and then sends the click, so the
  // page's handler sees the new state, and the plain WM_COMMAND does not toggle it back.
  static void SetCheck(int id, bool on) {
    if ((IsDlgButtonChecked(Page(), id) == BST_CHECKED) != on) {
      CheckDlgButton(Page(), id, on ? BST_CHECKED : BST_UNCHECKED);
      Click(id);
    }
  }
  // TCM_SETCURSEL does not notify the parent, so the TCN_SELCHANGE that a user's click would
  // produce is sent by hand.
  static void ShowTab(int tab) {
    HWND tabs = GetDlgItem(DataManager()->window, kDataManagerTabId);
    SendMessageA(tabs, TCM_SETCURSEL, tab, 0);
    NMHDR hdr = {tabs, kDataManagerTabId, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(DataManager()->window, WM_NOTIFY, kDataManagerTabId, reinterpret_cast<LPARAM>(&hdr));
  }
  static std::string Status() {
    char text[256] = "";
    SendDlgItemMessageA(DataManager()->window, kDataManagerStatusId, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    return text;
  }
  static int Progress() { return (int)SendMessageA(DataManager()->progressBar, PBM_GETPOS, 0, 0); }
  // Polls for up to 10 seconds. Callers follow it with a WM_NULL SendMessage, a round trip to the
  // window's thread before they read the status.
  static void WaitForJob() {
    for (int i = 0; i < 1000 && DataManager() && DataManager()->busy; i++) Sleep(10);
  }
  // Reads rows into 64-char buffers, which is enough for the timestamps shown on the Restore page.
  static std::vector<std::string> Rows() {
    HWND table = Control(kBackupTableId);
    std::vector<std::string> rows;
    const int n = (int)SendDlgItemMessageA(table, kTableListId, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
      char row[64] = "";
      SendMessageA(table, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row));
      rows.emplace_back(row);
    }
    return rows;
  }
  // LB_SETCURSEL sends no notification, so the LBN_SELCHANGE that a click would produce is sent by
  // hand to run the page's choice logic.
  static void ChooseRow(int row) {
    HWND table = Control(kBackupTableId);
    SendMessageA(table, LB_SETCURSEL, row, 0);
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(kBackupTableId, LBN_SELCHANGE), (LPARAM)table);
  }

  // A list, an observer, a log note and a supplementary-database file.
  static void MakeUserData() {
    fs::create_directories("user/lists21");
    ASSERT_TRUE(kvtest::WriteText("user/lists21/list1.bin", "Messier objects"));
    ASSERT_TRUE(kvtest::WriteText("user/stellar.bin", "user stars"));
    AddObserver("Ann");
    ASSERT_EQ(AddLogNote("Night plan", "Start at dusk"), 1);
  }
  static void AddObserver(const char* name) {
    int32_t count = 0;
    // OpenObserverStore returns the open file and reports the current record count. The profile is
    // zero-filled, so the name's tail is zeros.
    FILE* f = OpenObserverStore(&count);
    ASSERT_NE(f, nullptr);
    ObserverProfile p = {};
    std::snprintf(p.name, sizeof p.name, "%s", name);
    EXPECT_EQ(AppendObserver(f, &p), 1);
    std::fclose(f);
  }
  static void WriteBackupFolder(const char* folder) {
    // Reads the current backup settings with the given folder, then writes the whole struct back
    // under kBackupSettingsKey.
    BackupSettings s = ReadBackupSettings(folder);
    WriteSettingsBlob(&s, sizeof s, kBackupSettingsKey);
  }
  static void WriteRestoreFolders(const std::vector<std::string>& folders) {
    RestoreSettings s = ReadRestoreSettings();
    // Clears every folder slot and copies each name into a 256-char slot. The tests here pass at
    // most five folders. Selection is set to the first folder and every byte of restoreFlags to 1.
    std::memset(s.folders, 0, sizeof s.folders);
    for (size_t i = 0; i < folders.size(); i++) std::snprintf(s.folders[i], 256, "%s", folders[i].c_str());
    s.folderCount = (int32_t)folders.size();
    s.selectedFolder = 0;
    std::memset(s.restoreFlags, 1, sizeof s.restoreFlags);
    WriteSettingsBlob(&s, sizeof s, kRestoreSettingsKey);
  }
  // Paints the whole window before a screenshot of it.
  static void Shot(RunningShell& shell, const char* name) {
    // The repaint runs on the shell's UI thread. The 300 ms sleep gives it time to finish before
    // the window is captured.
    HWND w = DataManager()->window;
    shell.RunOnUi([w] {
      RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    });
    Sleep(300);
    SaveScreenshot(w, (ExeFolder() + "\\" + name).c_str());
  }
  // Names of everything directly under "bk", with no sorting.
  static std::vector<std::string> Backups() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator("bk")) names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_F(DataManagerTest, BackupNowCopiesEveryCategoryOnceAndRefusesASecondInTheSameMinute) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  MakeUserData();
  WriteBackupFolder("bk");
  Open();
  HWND tabs = GetDlgItem(DataManager()->window, kDataManagerTabId);
  // The window title carries leading spaces, and the window has eight tabs.
  EXPECT_EQ(Text(DataManager()->window), "      Data Manager");
  EXPECT_EQ(TabCtrl_GetItemCount(tabs), 8);
  // Lists force the supplementary databases on; Include Images follows Image Links.
  EXPECT_FALSE(IsWindowEnabled(Control(kSuppCheckId)));
  SetCheck(kListsCheckId, false);
  EXPECT_TRUE(IsWindowEnabled(Control(kSuppCheckId)));
  SetCheck(kSuppCheckId, false);
  SetCheck(kListsCheckId, true);
  EXPECT_EQ(IsDlgButtonChecked(Page(), kSuppCheckId), BST_CHECKED);
  SetCheck(kImageLinksCheckId, false);
  EXPECT_FALSE(IsWindowEnabled(Control(kIncludeImagesCheckId)));
  SetCheck(kImageLinksCheckId, true);
  Shot(shell, "data_manager_backup.bmp");

  // Timestamps taken before and after the first backup, and again after the repeat. The "same
  // minute" expectation is only checked when all three match.
  char stamp[32];
  FormatTimestampNow(stamp);
  Click(kBackupNowButtonId);
  Click(kBackupNowButtonId);  // ignored while the first runs
  WaitForJob();
  SendMessageA(DataManager()->window, WM_NULL, 0, 0);
  char after[32];
  FormatTimestampNow(after);
  // The double click produced exactly one dated folder, with all seven category subfolders.
  ASSERT_EQ(Backups().size(), 1u);
  EXPECT_EQ(Status(), "Back up complete");
  EXPECT_EQ(Progress(), 100);
  EXPECT_TRUE(IsWindowEnabled(DataManager()->window));
  const std::string dated = "bk/" + Backups()[0];
  for (const char* sub : {"logs", "lists21", "notes", "web links", "images", "supp", "prefs"})
    EXPECT_TRUE(fs::is_directory(dated + "/" + sub)) << sub;
  EXPECT_EQ(ReadTree(dated + "/lists21"), ReadTree("user/lists21"));
  EXPECT_EQ(kvtest::ReadBytes(dated + "/supp/stellar.bin"), kvtest::ReadBytes("user/stellar.bin"));
  EXPECT_EQ(kvtest::ReadBytes(dated + "/prefs/observer.bin"), kvtest::ReadBytes("user/observer.bin"));
  BackupSettings stored = ReadBackupSettings("");
  // The stored last-backup time must be within 0.01 day (about 14 minutes) of the clock.
  EXPECT_NEAR(stored.lastBackup, ClockJulianDay(), 0.01);

  // Two seconds later the bar is back at 0 and the text stays.
  Sleep(2400);
  EXPECT_EQ(Progress(), 0);
  EXPECT_EQ(Status(), "Back up complete");

  // The repeat is refused only while the minute lasts: checked when the whole repeat fell in it.
  Click(kBackupNowButtonId);
  WaitForJob();
  SendMessageA(DataManager()->window, WM_NULL, 0, 0);
  char repeated[32];
  FormatTimestampNow(repeated);
  if (std::strcmp(stamp, after) == 0 && std::strcmp(stamp, repeated) == 0) {
    EXPECT_EQ(Status(), "A backup was already made this minute!");
    EXPECT_EQ(ReadBackupSettings("").lastBackup, stored.lastBackup);
  }
  // A missing folder.
  SendMessageA(Control(kBackupFolderListId), CB_INSERTSTRING, 0, (LPARAM) "nowhere");
  SendMessageA(Control(kBackupFolderListId), CB_SETCURSEL, 0, 0);
  Click(kBackupNowButtonId);
  WaitForJob();
  SendMessageA(DataManager()->window, WM_NULL, 0, 0);
  EXPECT_EQ(Status(), "Back-up path not found!");
  EXPECT_NE(Progress(), 100);
  // CloseDataManager runs on the UI thread. Afterwards DataManager() returns null.
  shell.RunOnUi([] { CloseDataManager(); });
  EXPECT_EQ(DataManager(), nullptr);
}

TEST_F(DataManagerTest, RestoreBringsTheTickedCategoriesBackAndEndsTheProgram) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  MakeUserData();
  WriteBackupFolder("bk");
  WriteRestoreFolders({"bk"});
  Open();
  Click(kBackupNowButtonId);
  WaitForJob();
  SendMessageA(DataManager()->window, WM_NULL, 0, 0);
  ASSERT_EQ(Status(), "Back up complete");
  // Snapshots of the backed-up state. The steps below then change every category, so the restore
  // can be seen to undo them.
  const Tree lists = ReadTree("user/lists21");
  const Tree log = ReadTree("user/log");

  ASSERT_TRUE(kvtest::WriteText("user/lists21/list1.bin", "Caldwell objects"));
  AddObserver("Ben");
  ASSERT_EQ(AddLogNote("Later", "Cloudy"), 1);
  const auto observers = kvtest::ReadBytes("user/observer.bin");

  ShowTab(1);
  ASSERT_EQ(Rows().size(), 1u);
  ChooseRow(0);
  SetCheck(kPrefsCheckId, false);  // the observer stays as it is now
  const int updaterRuns = CountLines("updater_runs.log");
  Answers = {"yes"};
  // The "yes" answer confirms the restore. Afterwards the program closes itself, and the loop
  // waits up to 10 seconds for the main window to go.
  Click(kRestoreButtonId);
  for (int i = 0; i < 1000 && IsWindow(shell.window); i++) Sleep(10);
  ASSERT_FALSE(IsWindow(shell.window));
  // The restore runs the updater exactly once, as counted by the lines in updater_runs.log.
  EXPECT_EQ(CountLines("updater_runs.log"), updaterRuns + 1);
  ASSERT_GE(Boxes().size(), 2u);
  // The second-to-last box is the confirmation and the last is the closing notice.
  EXPECT_EQ(Boxes()[Boxes().size() - 2], "All changes made since this backup will be lost!\r\nRestore from backup?");
  EXPECT_EQ(Boxes().back(), "Kelvaron must close to complete data restoration.");
  EXPECT_EQ(ReadTree("user/lists21"), lists);
  EXPECT_EQ(ReadTree("user/log"), log);
  EXPECT_EQ(kvtest::ReadBytes("user/observer.bin"), observers);
  // The closing program did not write its layout or display preferences over the data.
  char layout[64];
  // Tries each length from 1 to 63 under both keys, so no blob of any such size may exist after
  // the closing.
  for (int key : {17, 65}) {
    bool found = false;
    for (int len = 1; len < 64 && !found; len++) found = ReadSettingsBlob(layout, len, key) != 0;
    EXPECT_FALSE(found) << key;
  }
}

TEST_F(DataManagerTest, RestorePageListsChoosesAndDeletesBackups) {
  // Only two of these names are well formed and in range. The 1899 and 2100 years, the unknown
  // month and the extra prefix keep the other four out of the list.
  for (const char* name :
       {"kelvaron backup 2013 Oct 31 1452", "kelvaron backup 2020 Jan 05 0930", "kelvaron backup 1899 Dec 30 2359",
        "kelvaron backup 2100 Jan 01 0000", "kelvaron backup 2015 Xyz 01 0000", "old kelvaron backup 2016 Jan 01 0000"})
    fs::create_directories(std::string("bk/") + name);
  for (const char* sub : {"logs", "lists21"})
    fs::create_directories(std::string("bk/kelvaron backup 2013 Oct 31 1452/") + sub);
  ASSERT_TRUE(kvtest::WriteText("bk/kelvaron backup 2013 Oct 31 1452/lists21/l.bin", "x"));
  for (const char* sub : {"logs", "lists21", "notes", "web links", "images", "prefs", "supp"})
    fs::create_directories(std::string("bk/kelvaron backup 2020 Jan 05 0930/") + sub);
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  WriteRestoreFolders({"other1", "other2", "bk", "other4", "other5"});
  Open();
  ShowTab(1);
  // CB_SETCURSEL does not notify, so CBN_SELCHANGE is sent to make the page list the third folder,
  // "bk".
  SendMessageA(Control(kBackupFolderListId), CB_SETCURSEL, 2, 0);
  SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(kBackupFolderListId, CBN_SELCHANGE),
               (LPARAM)Control(kBackupFolderListId));
  // Rows are listed newest first, and the checks below depend on that: row 1 is the 2013 backup.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2020 Jan 05 0930", "2013 Oct 31 1452"}));
  // With no backup chosen yet, these three category boxes are disabled.
  for (int id : {kLogsCheckId, kNotesCheckId, kSuppCheckId}) EXPECT_FALSE(IsWindowEnabled(Control(id)));

  Boxes().clear();
  ChooseRow(1);  // lists without supp, no notes
  ASSERT_EQ(Boxes().size(), 1u);
  // rfind at position 0 tests that the box text starts with this warning line.
  EXPECT_EQ(Boxes()[0].rfind("Warning! The supplemental databases were not backed-up\r\n", 0), 0u);
  EXPECT_FALSE(IsWindowEnabled(Control(kNotesCheckId)));
  EXPECT_EQ(IsDlgButtonChecked(Page(), kNotesCheckId), BST_UNCHECKED);
  EXPECT_TRUE(IsWindowEnabled(Control(kLogsCheckId)));
  EXPECT_EQ(IsDlgButtonChecked(Page(), kSuppCheckId), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(Control(kSuppCheckId)));
  Shot(shell, "data_manager_restore.bmp");

  // A restore does not start beside a tab job or another worker, and says why.
  appState->busy = 1;
  Answers = {"yes"};
  Click(kRestoreButtonId);
  EXPECT_EQ(Status(), "Another job is running: restore when it has ended.");
  appState->busy = 0;
  {
    RunningJob search;
    Answers = {"yes"};
    Click(kRestoreButtonId);
    EXPECT_EQ(DataManager()->busy, 0);
  }
  // A restore-done report that this window did not start is ignored.
  const int updaterRuns = CountLines("updater_runs.log");
  // A MsgRestoreDone sent without a restore started by this window leaves the program open and
  // runs no updater.
  SendMessageA(DataManager()->window, MsgRestoreDone, 0, 0);
  EXPECT_TRUE(IsWindow(shell.window));
  EXPECT_EQ(CountLines("updater_runs.log"), updaterRuns);

  Boxes().clear();
  Answers = {"yes"};
  Click(kDeleteBackupButtonId);
  ASSERT_EQ(Boxes().size(), 1u);
  // The box names the chosen backup's path. After the "yes", its folder is gone and only the 2020
  // row remains.
  EXPECT_EQ(Boxes()[0], "Delete backup bk/kelvaron backup 2013 Oct 31 1452?");
  EXPECT_FALSE(fs::exists("bk/kelvaron backup 2013 Oct 31 1452"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2020 Jan 05 0930"}));

  // A sixth browsed folder drops the oldest.
  uiSeams.browseForFolder = [](BROWSEINFOA*) -> PIDLIST_ABSOLUTE {
    fs::create_directories("picked");
    return ILCreateFromPathA(fs::absolute("picked").string().c_str());
  };
  Click(kBackupBrowseButtonId);
  HWND list = Control(kBackupFolderListId);
  // The list still holds five entries. The new folder comes first, written with forward slashes
  // only, and "other5" is dropped so the last entry is "other4". The picked folder has no backups,
  // so the table is empty.
  ASSERT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 5);
  char first[MAX_PATH] = "", last[MAX_PATH] = "";
  SendMessageA(list, CB_GETLBTEXT, 0, (LPARAM)first);
  SendMessageA(list, CB_GETLBTEXT, 4, (LPARAM)last);
  EXPECT_NE(std::string(first).find("/picked"), std::string::npos) << first;
  EXPECT_EQ(std::string(first).find('\\'), std::string::npos) << first;
  EXPECT_STREQ(last, "other4");
  EXPECT_TRUE(Rows().empty());
  shell.RunOnUi([] { CloseDataManager(); });
  // Closing the Data Manager stores the five folders in the restore settings.
  EXPECT_EQ(ReadRestoreSettings().folderCount, 5);
}

TEST_F(DataManagerTest, ReminderAsksOnceTheWeekHasPassed) {
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  shellSeams.universalTime = FixedClock;
  const double now = ClockJulianDay();
  auto setLast = [](double jd) {
    BackupSettings s = ReadBackupSettings("./");
    s.lastBackup = jd;
    s.reminder = 1;
    WriteSettingsBlob(&s, sizeof s, kBackupSettingsKey);
  };
  int opened = -1;
  // A last-backup time of 0 asks nothing and is set to now.
  setLast(0.0);
  shell.RunOnUi([&] { opened = BackupReminder(); });
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_DOUBLE_EQ(ReadBackupSettings("./").lastBackup, now);

  // At 6.6 days nothing is asked.
  setLast(now - 6.6);
  shell.RunOnUi([&] { opened = BackupReminder(); });
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(Boxes().empty());

  // At 7 days the box appears, and with no queued answer the reply is No, so lastBackup is left
  // unchanged.
  setLast(now - 7.0);
  shell.RunOnUi([&] { opened = BackupReminder(); });  // answered No
  EXPECT_EQ(opened, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "It has been 7 days since your last backup.\r\n  Do you wish to backup now?");
  EXPECT_DOUBLE_EQ(ReadBackupSettings("./").lastBackup, now - 7.0);

  // Yes on closing: the Data Manager opens on the Backup page and the program stays.
  Answers = {"yes"};
  // Closing the main window asks again, and "yes" cancels the close. The Data Manager opens on tab
  // 0 and lastBackup becomes now.
  SendMessageA(shell.window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(shell.window));
  ASSERT_NE(DataManager(), nullptr);
  EXPECT_EQ(DataManager()->currentTab, 0);
  EXPECT_DOUBLE_EQ(ReadBackupSettings("./").lastBackup, now);
  shell.RunOnUi([] { CloseDataManager(); });
}

TEST(BackupPaths, NormalizeAndParseNames) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Backslashes become forward slashes, runs of separators collapse to one, and a trailing
  // separator is dropped. A leading "//" is kept.
  for (const Case& c : {Case{"C:\\", "C:"}, Case{"C:\\\\data\\/backups\\", "C:/data/backups"},
                        Case{"Z:/a/b/", "Z:/a/b"}, Case{"./", "."}, Case{"//server/x", "//server/x"}}) {
    char path[64];
    std::strcpy(path, c.in);
    EXPECT_EQ(NormalizeBackupPath(path), 1);
    EXPECT_STREQ(path, c.out) << c.in;
  }
  BackupListEntry e;
  ASSERT_EQ(ParseBackupFolderName("kelvaron backup 2013 Oct 31 1452", &e), 1);
  EXPECT_STREQ(e.stamp, "2013 Oct 31 1452");
  EXPECT_NEAR(e.julianDay, 2456597.1194, 1e-3);  // 2013-10-31 14:52 UT
  // Rejected: a lower-case month, a year of 1899, extra text after the time, a missing date and
  // time, and a name without the prefix.
  for (const char* bad : {"kelvaron backup 2013 oct 31 1452", "kelvaron backup 1899 Dec 30 2359",
                          "kelvaron backup 2099 Dec 31 2359 and more", "kelvaron backup 2013", "notes"})
    EXPECT_EQ(ParseBackupFolderName(bad, &e), 0) << bad;
}

}  // namespace
