// The Data Manager's "Notes" and "Links" pages in the running program: the objects with notes,
// a single export of an object whose note went away, the export of the checked rows counting
// only the objects that gave something, the checked delete and the switch to the links.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/object_record.h"
#include "shell/app_state.h"
#include "shell/data_manager.h"
#include "shell/export_pages.h"
#include "shell/neighbour_services.h"
#include "shell/toolbar_commands.h"
#include "data_manager_driver.h"
#include "modal_driver.h"
#include "shell_harness.h"
#include "store/exchange_header.h"
#include "store/image_plates.h"
#include "store/object_notes.h"
#include "store/web_links.h"
#include "ui/table_control.h"

namespace {

using namespace shelltest;

std::string g_savePath;
BOOL SaveAs(OPENFILENAMEA* request) {
  std::snprintf(request->lpstrFile, request->nMaxFile, "%s", g_savePath.c_str());
  return TRUE;
}

ObjectRecord Planet(int32_t id) {
  ObjectRecord o;
  InitObjectRecord(&o);
  o.source = kSourceSolarSystem;
  o.id = id;
  o.typeMask = GetObjectTypeMask(kSourceSolarSystem, 0, 0, 0);
  return o;
}

std::string FullPath(const char* relative) {
  char full[MAX_PATH];
  GetFullPathNameA(relative, sizeof full, full, nullptr);
  return full;
}

ExchangeHeader ReadHeader(const char* path) {
  ExchangeHeader header = {};
  std::vector<uint8_t> bytes = kvtest::ReadBytes(path);
  if (bytes.size() >= sizeof header) std::memcpy(&header, bytes.data(), sizeof header);
  return header;
}

class AssocExportTest : public DataFolderTest {
 protected:
  AssocExportTest() {
    Answers.clear();
    shellSeams.messageBox = AnswerBox;
    shellSeams.saveFileName = SaveAs;
    CreateDirectoryA("out", nullptr);
  }
  static HWND Page() { return DataManager()->page; }
  static HWND Table() { return GetDlgItem(Page(), kAssocTableId); }
  static std::vector<std::string> Rows() { return TableRows(Table()); }
  // Runs an export command of the page into out\<file>; the closing status.
  static std::string Export(int command, const char* file) {
    g_savePath = FullPath((std::string("out\\") + file).c_str());
    PostMessageA(Page(), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    HWND info = WaitForDialog("Enter Export File Information");
    if (!info) return "no dialog";
    SetDlgItemTextA(info, kExportTitleId, "Planet notes");
    PostMessageA(info, WM_COMMAND, IDOK, 0);
    WaitGone(info);
    WaitForDataJob();
    return DataManagerStatus();
  }
};

TEST_F(AssocExportTest, ExportsCountWhatWasWrittenAndDeleteEmptiesThePage) {
  ObjectRecord mars = Planet(4), jupiter = Planet(5), saturn = Planet(6);
  ASSERT_GE(SetObjectNote(&mars, "red", "dust storm"), 0);
  ASSERT_GE(SetObjectNote(&jupiter, "belts", "GRS on the meridian"), 0);
  ASSERT_GE(SetObjectNote(&saturn, "rings", "Cassini division"), 0);
  ASSERT_EQ(AddObjectLink(&saturn, "http://example.org/saturn", "page"), 1);

  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ShowDataManagerTab(4);
  ASSERT_EQ(Rows(), (std::vector<std::string>{"Mars\tred", "Jupiter\tbelts", "Saturn\trings"}));
  EXPECT_EQ(SendMessageA(Table(), MsgTableGetCheckCount, 0, 0), 3);
  Screenshot(DataManager()->window, "assoc_export_page");

  // Mars loses its note behind the page's back: its export is a set without notes.
  ASSERT_EQ(DeleteObjectNote(&mars, 0), 1);
  SendMessageA(Table(), LB_SETCURSEL, 0, 0);
  EXPECT_EQ(Export(kAssocExportId, "mars.kvx"), "Export complete");
  ExchangeHeader header = ReadHeader("out/mars.kvx");
  EXPECT_STREQ(header.title, "Planet notes");
  EXPECT_EQ(uint32_t(header.notes), 0u);

  // All three checked, the first with nothing to export.
  EXPECT_EQ(Export(kAssocExportCheckedId, "checked.kvx"), "Exported 2 objects of 3 succesfully to checked.kvx");
  EXPECT_EQ(uint32_t(ReadHeader("out/checked.kvx").notes), 2u);

  // Nothing checked exports nothing.
  SendMessageA(Page(), WM_COMMAND, kAssocCheckNoneId, 0);
  EXPECT_EQ(Export(kAssocExportCheckedId, "none.kvx"), "Error during Export!");
  SendMessageA(Page(), WM_COMMAND, kAssocCheckAllId, 0);

  // Delete Checked asks first and refills the page either way (Mars has gone), then counts what
  // it deleted.
  Answers = {"no"};
  SendMessageA(Page(), WM_COMMAND, kAssocDeleteCheckedId, 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Jupiter\tbelts", "Saturn\trings"}));
  Answers = {"yes", "ok"};
  SendMessageA(Page(), WM_COMMAND, kAssocDeleteCheckedId, 0);
  EXPECT_EQ(Boxes().back(), "Deleted 2 of 2.");
  EXPECT_TRUE(Rows().empty());

  // The Links tab shares the page and lists the objects with links.
  ShowDataManagerTab(5);
  EXPECT_EQ(Rows(), std::vector<std::string>{"Saturn"});
  CloseDataManager();
  shell.Close();
}

// A plate unticked on the page is hidden from the charts, which are told once the page is left.
TEST_F(AssocExportTest, UntickedPlateIsHiddenOnceThePageIsLeft) {
  int32_t plates = 0;
  FILE* f = OpenImagePlates(&plates);
  ASSERT_TRUE(f);
  for (const char* name : {"m31.jpg", "m42.jpg"}) {
    ImagePlate plate = {};
    BuildImagePlate(&plate, name, kPlateJpeg, 1.0, 40.0, 1.0, 100, 100, 0.0, 1, "survey");
    plate.flags = kPlateDrawImage;
    ASSERT_EQ(AddImagePlate(f, &plate), 1);
  }
  std::fclose(f);

  RunningShell shell;
  ASSERT_TRUE(shell.window);
  ShowDataManagerTab(7);
  HWND table = GetDlgItem(Page(), kImplotTableId);
  ASSERT_EQ(SendDlgItemMessageA(table, kTableListId, LB_GETCOUNT, 0, 0), 2);
  char row[128] = "";
  SendMessageA(table, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(row));
  EXPECT_STREQ(row, "m42.jpg\tsurvey");
  const auto* checks = reinterpret_cast<const uint8_t*>(SendMessageA(table, MsgTableGetChecks, 0, 0));
  ASSERT_TRUE(checks);
  EXPECT_EQ(checks[0] + checks[1], 2);

  // A click on the check of the second row.
  SendMessageA(table, WM_COMMAND, MAKEWPARAM(kTableListId, ListNotifyCheckClick), 1);
  EXPECT_EQ(GetImagePlatePlotFlagByName("m42.jpg"), 0);
  EXPECT_EQ(GetImagePlatePlotFlagByName("m31.jpg"), 1);
  NeighbourCallLog().clear();
  ShowDataManagerTab(0);
  const auto& calls = NeighbourCallLog();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "RefreshAtlasImages"), calls.end());

  // Back on the page the check shows the stored flag; Check All plots every plate again.
  ShowDataManagerTab(7);
  table = GetDlgItem(Page(), kImplotTableId);
  checks = reinterpret_cast<const uint8_t*>(SendMessageA(table, MsgTableGetChecks, 0, 0));
  ASSERT_TRUE(checks);
  EXPECT_EQ(checks[1], 0);
  SendMessageA(Page(), WM_COMMAND, kAssocCheckAllId, 0);
  EXPECT_EQ(GetImagePlatePlotFlagByName("m42.jpg"), 1);
  CloseDataManager();
  shell.Close();
}

}  // namespace
