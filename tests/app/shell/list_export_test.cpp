// The Data Manager's "Observing Lists" page in the running program: the counts of a list's
// attachments, an export asked for title and file and read back in a fresh data folder, and
// the deletion of a list.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/object_record.h"
#include "shell/app_state.h"
#include "shell/data_manager.h"
#include "shell/export_pages.h"
#include "shell/toolbar_commands.h"
#include "data_manager_driver.h"
#include "modal_driver.h"
#include "shell_harness.h"
#include "store/list_exchange.h"
#include "store/object_notes.h"
#include "store/observing_lists.h"
#include "store/settings_store.h"
#include "store/web_links.h"
#include "ui/table_control.h"

namespace {

using namespace shelltest;

// State shared between the save-file seam and the test: each export reads g_savePath, and SaveAs
// records the initial folder and flags of the request so the test can check them after the export.
std::string g_savePath;
std::string g_initialFolder;
DWORD g_saveFlags = 0;
// Answers the save-file request without showing a window. It records the initial folder (empty
// when the request gives none) and the flags, copies g_savePath into the caller's buffer cut to
// nMaxFile by snprintf, and returns TRUE as if that file had been chosen.
BOOL SaveAs(OPENFILENAMEA* request) {
  g_initialFolder = request->lpstrInitialDir ? request->lpstrInitialDir : "";
  g_saveFlags = request->Flags;
  std::snprintf(request->lpstrFile, request->nMaxFile, "%s", g_savePath.c_str());
  return TRUE;
}

// Builds a list entry from a source and an id alone; the type mask comes from the source with zero
// for the other three arguments.
ObjectRecord Object(uint8_t source, int32_t id) {
  ObjectRecord o;
  InitObjectRecord(&o);
  o.source = source;
  o.id = id;
  o.typeMask = GetObjectTypeMask(source, 0, 0, 0);
  return o;
}

// Absolute form of a path relative to the current directory, so the paths handed to the program
// and compared with g_initialFolder all have one form.
std::string FullPath(const char* relative) {
  char full[MAX_PATH];
  GetFullPathNameA(relative, sizeof full, full, nullptr);
  return full;
}

// Each test starts with no queued message-box answers, with message boxes and the save dialog
// going through the seams, and with an out folder for the exported sets.
class ListExportTest : public DataFolderTest {
 protected:
  ListExportTest() {
    Answers.clear();
    shellSeams.messageBox = AnswerBox;
    shellSeams.saveFileName = SaveAs;
    // SaveAs hands back paths inside out without making the folder, so it is made here.
    CreateDirectoryA("out", nullptr);
  }
  static HWND Page() { return DataManager()->page; }
  static HWND Table() { return GetDlgItem(Page(), kListTableId); }
  static std::vector<std::string> Rows() { return TableRows(Table()); }
  static std::string Status() { return DataManagerStatus(); }
  static void WaitForJob() { WaitForDataJob(); }
  static void OpenListsPage() { ShowDataManagerTab(3); }
  // Exports the selected list under `title` and `description`; the export's status.
  static std::string Export(const char* title, const char* description) {
    PostMessageA(Page(), WM_COMMAND, MAKEWPARAM(kListExportButtonId, BN_CLICKED), 0);
    HWND info = WaitForDialog("Enter Export File Information");
    // A status no caller expects, so a dialog that never appears fails the comparison instead of
    // the test going on with no dialog.
    if (!info) return "no dialog";
    SetDlgItemTextA(info, kExportTitleId, title);
    SetDlgItemTextA(info, kExportDescriptionId, description);
    // Posted rather than sent, so the test does not wait inside the dialog's handling.
    PostMessageA(info, WM_COMMAND, IDOK, 0);
    WaitGone(info);
    // The export runs as a data job after the dialog closes, so the status is read only once that
    // job is done.
    WaitForJob();
    return Status();
  }
};

TEST_F(ListExportTest, ListWithAttachmentsExportsWholeAndDeletingEmptiesThePage) {
  const int32_t list = CreateList("Spring", nullptr);
  ASSERT_GE(list, 0);
  WriteListDescription(list, "Galaxies of spring");
  int32_t count = 0;
  // Each append advances the local count, and StoreListEntryCount writes the final count of two
  // back for the list.
  FILE* f = OpenList(list, &count);
  ObjectRecord galaxy = Object(kSourceGalaxy, 31), cluster = Object(kSourceOpenCluster, 45);
  AppendListEntry(f, &galaxy, &count);
  AppendListEntry(f, &cluster, &count);
  StoreListEntryCount(f, list, count);
  // The note and the link go on the galaxy alone, which gives the header's single note and single
  // link below.
  ASSERT_GE(SetObjectNote(&galaxy, "seen", "dust lane"), 0);
  ASSERT_EQ(AddObjectLink(&galaxy, "http://example.org/m31", "page"), 1);
  // Kept so the test can check that the export leaves the current directory where it was.
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);

  RunningShell shell;
  ASSERT_TRUE(shell.window);
  OpenListsPage();
  EXPECT_EQ(Rows(), std::vector<std::string>{"Spring\t   0\t   1\t   1\t   0\t   2"});
  // Export and delete act on the selected row, so row 0 is selected first.
  SendMessageA(Table(), LB_SETCURSEL, 0, 0);

  // The dialog starts with the list's title and description.
  PostMessageA(Page(), WM_COMMAND, MAKEWPARAM(kListExportButtonId, BN_CLICKED), 0);
  HWND info = WaitForDialog("Enter Export File Information");
  ASSERT_TRUE(info);
  EXPECT_EQ(Text(info, kExportTitleId), "Spring");
  EXPECT_EQ(Text(info, kExportDescriptionId), "Galaxies of spring");
  Screenshot(DataManager()->window, "list_export_page");
  Screenshot(info, "export_info");
  // Cancel at this first dialog writes nothing. The real exports follow through Export.
  PostMessageA(info, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitGone(info));

  g_savePath = FullPath("out\\spring.kvx");
  EXPECT_EQ(Export("Spring Set", "Spring galaxies"), "Export complete");
  EXPECT_TRUE(g_saveFlags & OFN_NOCHANGEDIR);
  EXPECT_TRUE(g_saveFlags & OFN_OVERWRITEPROMPT);
  char now[MAX_PATH];
  GetCurrentDirectoryA(sizeof now, now);
  EXPECT_STREQ(now, cwd);
  // The next export starts in the folder of this one.
  g_savePath = FullPath("out\\again.kvx");
  EXPECT_EQ(Export("Again", ""), "Export complete");
  // The second export asks with the folder of the first file, not with the current directory.
  EXPECT_EQ(g_initialFolder, FullPath("out"));

  // The set read back in a fresh data folder: the same entries, the note and the link.
  std::vector<uint8_t> bytes = kvtest::ReadBytes("out/spring.kvx");
  ASSERT_GT(bytes.size(), sizeof(ExchangeHeader));
  ExchangeHeader header;
  // Copied out with memcpy, because the byte buffer need not have the header's alignment.
  std::memcpy(&header, bytes.data(), sizeof header);
  EXPECT_STREQ(header.title, "Spring Set");
  EXPECT_EQ(uint32_t(header.objects), 2u);
  EXPECT_EQ(uint32_t(header.notes), 1u);
  EXPECT_EQ(uint32_t(header.links), 1u);

  // Delete asks first; No keeps the list.
  SendMessageA(Table(), LB_SETCURSEL, 0, 0);
  // The queued answer replies to the next message box; "no" leaves the table with its one row.
  Answers = {"no"};
  SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(kListDeleteButtonId, BN_CLICKED), 0);
  EXPECT_EQ(Boxes().back(), "Delete Spring?");
  EXPECT_EQ(Rows().size(), 1u);
  Answers = {"yes"};
  SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(kListDeleteButtonId, BN_CLICKED), 0);
  EXPECT_TRUE(Rows().empty());
  // FindListByTitle gives -1 when no list has that title.
  EXPECT_EQ(FindListByTitle("Spring", nullptr), -1);
  CloseDataManager();
  shell.Close();

  kvtest::TempDir fresh;
  fresh.Mkdir("user");
  // Resolved before ScopedCwd changes directory, because after that "out" would resolve inside the
  // fresh folder.
  const std::string set = FullPath("out\\spring.kvx");
  kvtest::ScopedCwd into(fresh.path());
  ListImport import;
  ASSERT_TRUE(ImportObservingList(&import, set.c_str(), 100, nullptr, nullptr));
  int r;
  // ImportListEntries returns 1 while entries remain. FinishListImport learns whether the loop
  // ended on -1 before the result is asserted, so the import is finished even when the assertion
  // fails.
  while ((r = ImportListEntries(&import, nullptr)) == 1) {}
  FinishListImport(&import, r == -1);
  ASSERT_EQ(r, 0);
  const int32_t back = FindListByTitle("Spring", nullptr);
  ASSERT_GE(back, 0);
  FILE* g = OpenList(back, &count);
  ASSERT_TRUE(g);
  EXPECT_EQ(count, 2);
  ObjectRecord o;
  ASSERT_TRUE(ReadListEntry(g, 0, count, &o));
  EXPECT_EQ(o.id, 31);
  std::fclose(g);
  AttachmentIndexCache cache;
  ASSERT_EQ(LoadNoteIndexes(&cache), 1);
  // The galaxy record built in the first folder is looked up here, so a match can only come from
  // the imported note.
  EXPECT_GE(FindNoteInCache(&cache, &galaxy), 0);
  FreeNoteIndexes(&cache);
}

}  // namespace
