// The place finder on the built gazetteer: one group expanded per level, a group of places
// filling the list, a chosen place becoming a favourite; and a place typed by hand, whose name
// refuses file-name substitutes.
#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <string>

#include "catalog/catalog_files.h"
#include "modal_driver.h"
#include "shell/site_dialogs.h"
#include "shell_harness.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr int kAdd = 2503, kList = 2511, kTree = 2552, kPlaces = 2553, kManualEntry = 2551;

class PlacesDialogTest : public DataFolderTest {
 protected:
  PlacesDialogTest() { InitObserverSite(&site_, 100 * kDeg, 40 * kDeg, 0, 6, -7, "Home"); }
  ObserverSite site_;
  // Copies the built gazetteer into ref/ and points the places folder at it; false without it.
  bool UseBuiltGazetteer() {
    const std::string built = std::string("Z:") + KV_PLACES_DIR;
    for (int i = 0; i < 4; ++i) {
      const std::string name = "places0" + std::to_string(i) + ".bin";
      std::error_code ec;
      fs::copy_file(built + "/" + name, dir_.File("ref/" + name), ec);
      if (ec) return false;
    }
    return SetReferenceFolders("ref/", "ref/", "ref/") == 1;
  }
  // "Observing Sites" on site_, then its "Add".
  static void OpenPlaceFinder(HWND* sites, HWND* finder) {
    *sites = WaitForDialog("Observing Sites");
    ASSERT_TRUE(*sites);
    PostCommand(*sites, kAdd);
    *finder = WaitForDialog("Add Location");
    ASSERT_TRUE(*finder);
  }
  static std::string ItemText(HWND tree, HTREEITEM item) {
    char text[64] = "";
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&tv);
    return text;
  }
  static HTREEITEM Next(HWND tree, HTREEITEM item, UINT how) {
    return (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, how, (LPARAM)item);
  }
  static bool Expanded(HWND tree, HTREEITEM item) {
    return (SendMessageA(tree, TVM_GETITEMSTATE, (WPARAM)item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  }
  static int Children(HWND tree, HTREEITEM item) {
    int n = 0;
    for (HTREEITEM c = Next(tree, item, TVGN_CHILD); c; c = Next(tree, c, TVGN_NEXT)) ++n;
    return n;
  }
};

TEST_F(PlacesDialogTest, BuiltGazetteerTreeAndPlaces) {
  if (!UseBuiltGazetteer()) GTEST_SKIP() << "no built gazetteer in " << KV_PLACES_DIR;
  ModalRun run([&] { return PickSite(nullptr, GetModuleHandleA(nullptr), &site_); });
  HWND sites = nullptr, dlg = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenPlaceFinder(&sites, &dlg));
  HWND tree = GetDlgItem(dlg, kTree);
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 9);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
  HTREEITEM first = Next(tree, nullptr, TVGN_ROOT), second = Next(tree, first, TVGN_NEXT);
  EXPECT_EQ(ItemText(tree, first), "Africa");
  EXPECT_EQ(ListCount(dlg, kPlaces), 0);  // the start's selection is not taken

  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)first);
  EXPECT_TRUE(Expanded(tree, first));
  EXPECT_EQ(Children(tree, first), 58);
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)second);
  EXPECT_TRUE(Expanded(tree, second));
  EXPECT_FALSE(Expanded(tree, first));

  // A country of the second group is a group of groups: choosing it expands it; its first
  // region holds places, which fill the list.
  HTREEITEM country = Next(tree, second, TVGN_CHILD);
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)country);
  EXPECT_TRUE(Expanded(tree, country));
  EXPECT_EQ(ListCount(dlg, kPlaces), 0);
  HTREEITEM region = Next(tree, country, TVGN_CHILD);
  ASSERT_TRUE(region);
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)region);
  const int rows = ListCount(dlg, kPlaces);
  EXPECT_GT(rows, 0);
  const std::string place = ListText(dlg, kPlaces, 0), group = ItemText(tree, region);
  EXPECT_EQ(place.find_first_of(",%"), std::string::npos);
  SelectRow(dlg, kPlaces, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
  Screenshot(dlg, "places_dialog");
  Command(dlg, IDOK);
  ASSERT_TRUE(WaitGone(dlg));
  EXPECT_EQ(ListCount(sites, kList), 2);
  EXPECT_EQ(ListSelection(sites, kList), 1);
  EXPECT_EQ(ListText(sites, kList, 1), (place + " " + group).substr(0, 32));
  Command(sites, IDOK);
  EXPECT_EQ(run.Join(), 1);
  EXPECT_EQ(site_.elevation, 0.0);
  EXPECT_EQ(site_.limitingMagnitude, 6.5);
}

// "Manual Entry": '%' typed into the name is refused; the typed place becomes a favourite at the
// typed coordinates. Works without a gazetteer.
TEST_F(PlacesDialogTest, ManualEntryRefusesSubstitutesAndAddsTypedPlace) {
  ModalRun run([&] { return PickSite(nullptr, GetModuleHandleA(nullptr), &site_); });
  HWND sites = nullptr, dlg = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenPlaceFinder(&sites, &dlg));
  PostCommand(dlg, kManualEntry);
  HWND manual = WaitForDialog("Define New Location");
  ASSERT_TRUE(manual);
  EXPECT_EQ(Text(manual, 2518), "New Location");
  EXPECT_EQ(Text(manual, 2520), "00:00:00");
  EXPECT_EQ(Text(manual, 2519), "+00:00:00");
  SetDlgItemTextA(manual, 2518, "Dark Meadow");
  SetDlgItemTextA(manual, 2518, "Dark Meadow%");
  EXPECT_EQ(Text(manual, 2518), "Dark Meadow");
  DWORD start = 0, end = 0;
  SendDlgItemMessageA(manual, 2518, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  EXPECT_EQ(start, 11u);
  SetDlgItemTextA(manual, 2520, "105 30");
  SetDlgItemTextA(manual, 2519, "west");  // unreadable: the dialog stays
  Command(manual, IDOK);
  EXPECT_TRUE(IsWindow(manual));
  SetDlgItemTextA(manual, 2519, "-33 15");
  Command(manual, IDOK);
  ASSERT_TRUE(WaitGone(dlg));
  EXPECT_EQ(ListText(sites, kList, 1), "Dark Meadow");
  Command(sites, IDOK);
  EXPECT_EQ(run.Join(), 1);
  EXPECT_STREQ(site_.name, "Dark Meadow");
  EXPECT_NEAR(site_.longitude / kDeg, 105.5, 1e-9);
  EXPECT_NEAR(site_.latitude / kDeg, -33.25, 1e-9);
  EXPECT_EQ(site_.zoneOffset, 0.0);
}

}  // namespace
