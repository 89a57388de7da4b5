// The observing-site dialogs driven by messages: the default site, elevation and magnitude
// rules, the favourites list (moving, deleting, the stored favourite of a name), Cancel through
// loc.bak, the event sets of deleted and renamed sites, and "Edit Observing Site".
#include <windows.h>

#include <cmath>
#include <cstring>

#include "engine/event_sets.h"
#include "modal_driver.h"
#include "platform/platform.h"
#include "shell/site_dialogs.h"
#include "shell/site_observer_menu.h"
#include "shell_harness.h"
#include "store/horizons.h"

using namespace shelltest;

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr int kDelete = 2501, kEdit = 2502, kList = 2511, kElevation = 2508, kMagnitude = 2509, kUnit = 2510;
constexpr int kLongitude = 2515;

int g_answer = IDYES;
int AnswerBox(HWND, const char* text, const char*, UINT) {
  Boxes().emplace_back(text);
  return g_answer;
}

class SiteDialogTest : public DataFolderTest {
 protected:
  SiteDialogTest() {
    shellSeams.messageBox = AnswerBox;
    g_answer = IDYES;
  }
  static ObserverSite Site(const char* name, double lonDeg, double latDeg, double elevation = 100) {
    ObserverSite s;
    InitObserverSite(&s, lonDeg * kDeg, latDeg * kDeg, elevation, 6.0, -7.0, name);
    return s;
  }
  static void Store(const ObserverSite& site) {
    int32_t count = 0;
    FILE* f = OpenLocationStore(&count);
    ASSERT_TRUE(f);
    const SiteExtras extras = {0, 0, 0};
    ASSERT_TRUE(AppendLocation(f, &site, &extras));
    std::fclose(f);
  }
  static LocationRecord Stored(int index) {
    LocationRecord r = {};
    int32_t count = 0;
    if (FILE* f = OpenLocationStore(&count)) {
      ReadLocation(f, index, &r.site, &r.extras);
      std::fclose(f);
    }
    return r;
  }
  static int32_t StoredCount() {
    int32_t count = -1;
    if (FILE* f = OpenLocationStore(&count)) std::fclose(f);
    return count;
  }
  // A set of each kind for the site.
  static void MakeEventSets(const ObserverSite& site) {
    EventSetHeader header = {};
    header.site = site;
    ASSERT_TRUE(SaveEventSetHeader(&header));
    header.setType = kEventSetCurrent;
    ASSERT_TRUE(SaveEventSetHeader(&header));
  }
};

TEST_F(SiteDialogTest, DefaultSiteIsTheBuiltInOneWhenTheStoreIsEmpty) {
  ObserverSite s;
  GetDefaultSite(&s);
  EXPECT_STREQ(s.name, "Texas Star Party");
  EXPECT_NEAR(s.longitude / kDeg, 104.0, 1e-12);
  EXPECT_NEAR(s.latitude / kDeg, 30.6, 1e-12);
  EXPECT_NEAR(s.elevation, 1523.9256324291373, 1e-9);
  EXPECT_NEAR(s.limitingMagnitude, 7.1, 1e-12);
  EXPECT_EQ(s.zoneOffset, -7.0);
  EXPECT_EQ(s.dst.mode, kDstNone);
  Store(Site("Home", 100, 40));
  GetDefaultSite(&s);
  EXPECT_STREQ(s.name, "Home");
}

// Elevation: 1000 typed in feet is stored as 304.785 m and shown as 1000 again; -10 becomes 0
// with the warning. The magnitude dialog stores 9.0 for 12 and for unreadable text.
TEST_F(SiteDialogTest, ElevationUnitsAndMagnitudeLimit) {
  ObserverSite site = Site("Field", 100, 40);
  ModalRun run([&] { return PickSite(nullptr, GetModuleHandleA(nullptr), &site); });
  HWND dlg = WaitForDialog("Observing Sites");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(StoredCount(), 1);  // the passed site joined the favourites
  EXPECT_EQ(Text(dlg, kUnit), "meters");
  EXPECT_EQ(Text(dlg, kElevation), "100");
  Command(dlg, kUnit);
  EXPECT_EQ(Text(dlg, kUnit), "feet");
  EXPECT_EQ(Text(dlg, kElevation), "328");
  SetDlgItemTextA(dlg, kElevation, "1000");
  Command(dlg, kUnit);
  EXPECT_EQ(Text(dlg, kElevation), "305");
  Command(dlg, kUnit);
  EXPECT_EQ(Text(dlg, kElevation), "1000");

  for (const char* typed : {"12", "bright"}) {
    PostCommand(dlg, kMagnitude);
    HWND mag = WaitForDialog("Limiting Visual Magnitude");
    ASSERT_TRUE(mag);
    EXPECT_EQ(Text(mag, 2524), " 7.0");
    SelectRow(mag, 2523, 1);
    EXPECT_EQ(Text(mag, 2524), " 3.4");
    SetDlgItemTextA(mag, 2524, typed);
    Command(mag, IDOK);
    ASSERT_TRUE(WaitGone(mag));
    EXPECT_EQ(Text(dlg, kMagnitude), " 9.0") << typed;
  }
  Screenshot(dlg, "sites_dialog");
  Command(dlg, IDOK);
  EXPECT_EQ(run.Join(), 1);
  EXPECT_NEAR(site.elevation, 304.785, 0.0005);
  EXPECT_EQ(site.limitingMagnitude, 9.0);
  EXPECT_EQ(Stored(0).extras.elevationFeet, 1);

  ModalRun again([&] { return PickSite(nullptr, GetModuleHandleA(nullptr), &site); });
  dlg = WaitForDialog("Observing Sites");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(Text(dlg, kElevation), "1000");
  Boxes().clear();
  SetDlgItemTextA(dlg, kElevation, "-10");
  Command(dlg, IDOK);
  EXPECT_EQ(again.Join(), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Warning: elevations below sea level are not allowed.\r\nElevation changed to 0.");
  EXPECT_EQ(site.elevation, 0.0);
  EXPECT_EQ(Stored(0).site.elevation, 0.0);
}

// A site of a favourite's name 0.01 degree away opens on the stored favourite; moving to another
// favourite saves the edits of the one left; deleting the last favourite selects the one above;
// Cancel puts user/loc.bin back byte for byte.
TEST_F(SiteDialogTest, FavouritesListMovingDeletingAndCancel) {
  Store(Site("Alpha", 100, 40));
  Store(Site("Beta", 101, 41));
  Store(Site("Gamma", 102, 42));
  const auto before = kvtest::ReadBytes("user/loc.bin");
  ObserverSite site = Site("Beta", 101.01, 41);
  ModalRun run([&] { return PickSite(nullptr, GetModuleHandleA(nullptr), &site); });
  HWND dlg = WaitForDialog("Observing Sites");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(ListCount(dlg, kList), 3);
  EXPECT_EQ(ListSelection(dlg, kList), 1);
  EXPECT_EQ(Text(dlg, kLongitude),
            "+101\xB0"
            "00'00\"");
  EXPECT_EQ(kvtest::ReadBytes("user/loc.bin"), before);

  SetDlgItemTextA(dlg, kElevation, "777");
  SelectRow(dlg, kList, 2);
  EXPECT_EQ(Stored(1).site.elevation, 777.0);
  EXPECT_EQ(Text(dlg, kElevation), "100");
  Command(dlg, kDelete);
  EXPECT_TRUE(Boxes().empty());  // no event sets: no question
  EXPECT_EQ(ListCount(dlg, kList), 2);
  EXPECT_EQ(ListSelection(dlg, kList), 1);
  EXPECT_EQ(ListText(dlg, kList, 1), "Beta");
  EXPECT_EQ(Text(dlg, kElevation), "777");
  Command(dlg, IDCANCEL);
  EXPECT_EQ(run.Join(), 0);
  EXPECT_EQ(kvtest::ReadBytes("user/loc.bin"), before);
  EXPECT_NEAR(site.longitude / kDeg, 101.01, 1e-9);  // the caller's site is left alone
}

// "Del" of a site with event sets asks first and deletes its sets only when the dialog ends with
// OK: Cancel brings back the site and its events.
TEST_F(SiteDialogTest, DeletedSiteKeepsItsEventsUntilOk) {
  const ObserverSite home = Site("Home", 100, 40), ridge = Site("Ridge", 101, 41);
  Store(home);
  Store(ridge);
  MakeEventSets(ridge);
  for (const int end : {IDNO, IDCANCEL, IDOK}) {
    ObserverSite site = ridge;
    ModalRun run([&] { return PickSite(nullptr, GetModuleHandleA(nullptr), &site); });
    HWND dlg = WaitForDialog("Observing Sites");
    ASSERT_TRUE(dlg);
    Boxes().clear();
    g_answer = end == IDNO ? IDNO : IDYES;
    Command(dlg, kDelete);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Are you sure you want to delete this location and all associated events?");
    EXPECT_EQ(ListCount(dlg, kList), end == IDNO ? 2 : 1);
    EXPECT_EQ(HasSiteEventSets(&ridge), 1);
    Command(dlg, end == IDOK ? IDOK : IDCANCEL);
    run.Join();
    EXPECT_EQ(StoredCount(), end == IDOK ? 1 : 2) << end;
    EXPECT_EQ(HasSiteEventSets(&ridge), end == IDOK ? 0 : 1) << end;
  }
}

// Renaming a favourite ("Edit", then OK) takes its horizon and event-set files along; Cancel of
// the sites dialog gives them their old names back with the old loc.bin.
TEST_F(SiteDialogTest, RenameTakesHorizonAndEventFilesAlong) {
  const ObserverSite ridge = Site("Ridge", 101, 41);
  Store(ridge);
  MakeEventSets(ridge);
  dir_.Mkdir("user/horizons");
  char horizon[128];
  ASSERT_TRUE(HorizonFilePath("Ridge", horizon, sizeof horizon));
  ASSERT_TRUE(kvtest::WriteText(horizon, "h"));
  ObserverSite renamed = ridge;
  std::strcpy(renamed.name, "North Ridge");
  char renamedHorizon[128];
  ASSERT_TRUE(HorizonFilePath("North Ridge", renamedHorizon, sizeof renamedHorizon));
  for (const int end : {IDCANCEL, IDOK}) {
    ObserverSite site = ridge;
    ModalRun run([&] { return PickSite(nullptr, GetModuleHandleA(nullptr), &site); });
    HWND dlg = WaitForDialog("Observing Sites");
    ASSERT_TRUE(dlg);
    PostCommand(dlg, kEdit);
    HWND edit = WaitForDialog("Edit Location");
    ASSERT_TRUE(edit);
    EXPECT_EQ(Text(edit, 2518), "Ridge");
    SetDlgItemTextA(edit, 2518, "North Ridge");
    Command(edit, IDOK);
    ASSERT_TRUE(WaitGone(edit));
    EXPECT_EQ(ListText(dlg, kList, 0), "North Ridge");
    EXPECT_EQ(HasSiteEventSets(&renamed), 1);
    EXPECT_EQ(HasSiteEventSets(&ridge), 0);
    EXPECT_TRUE(PlatformFileExists(renamedHorizon));
    Command(dlg, end);
    run.Join();
    const bool kept = end == IDOK;
    EXPECT_STREQ(Stored(0).site.name, kept ? "North Ridge" : "Ridge");
    EXPECT_EQ(HasSiteEventSets(&renamed), kept ? 1 : 0) << end;
    EXPECT_EQ(HasSiteEventSets(&ridge), kept ? 0 : 1) << end;
    EXPECT_EQ(PlatformFileExists(renamedHorizon) != 0, kept) << end;
    EXPECT_EQ(PlatformFileExists(horizon) != 0, !kept) << end;
  }
}

// "Edit Observing Site": unreadable fields answer "Error in data format"; "Add to Favorites"
// refuses a name stored elsewhere and otherwise opens the favourites on the site, which adds it.
TEST_F(SiteDialogTest, EditSiteChecksFieldsAndAddsToFavourites) {
  Store(Site("Home", 100, 40));
  ObserverSite site = Site("Home", 90, 30);
  SiteExtras extras = {2, 0, 0};
  ModalRun run([&] { return EditSite(nullptr, GetModuleHandleA(nullptr), &site, &extras); });
  HWND dlg = WaitForDialog("Edit Observing Site");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(Text(dlg, 2572), "CST");
  EXPECT_EQ(Text(dlg, 2571), "-6");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 2571)));
  ChooseEntry(dlg, 2572, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 2571)));
  SetDlgItemTextA(dlg, 2571, "+5 30");
  SetDlgItemTextA(dlg, 2576, "ninety");
  Boxes().clear();
  Command(dlg, IDOK);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Error in data format");
  SetDlgItemTextA(dlg, 2576, "90 30");
  Command(dlg, 2577);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_NE(Boxes()[1].find("An entry already exists for this location"), std::string::npos);
  SetDlgItemTextA(dlg, 2565, "Cabin");
  Screenshot(dlg, "edit_site_dialog");
  PostCommand(dlg, 2577);
  HWND favourites = WaitForDialog("Observing Sites");
  ASSERT_TRUE(favourites);
  EXPECT_EQ(ListCount(favourites, kList), 2);
  EXPECT_EQ(ListSelection(favourites, kList), 1);
  Command(favourites, IDOK);
  EXPECT_EQ(run.Join(), 2);
  EXPECT_STREQ(site.name, "Cabin");
  EXPECT_NEAR(site.longitude / kDeg, 90.5, 1e-9);
  EXPECT_EQ(site.zoneOffset, 5.5);
  EXPECT_EQ(extras.zoneIndex, 0);
  EXPECT_STREQ(Stored(1).site.name, "Cabin");
}

}  // namespace

namespace {

// The running program opens the dialogs from its window's system menu: the lists site starts as
// the built-in default, a site picked there becomes the lists site, and the observers dialog
// opens on the current observer.
TEST_F(SiteDialogTest, RunningProgramOpensTheDialogsFromItsMenu) {
  RegisterDialogClasses();
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  if (HWND welcome = FindWindowA(nullptr, "Welcome to Kelvaron 2")) SendMessageA(welcome, WM_COMMAND, 1450, 0);
  EXPECT_STREQ(appState->listsSite.name, "Texas Star Party");
  EXPECT_STREQ(appState->currentObserver.name, "Default Observer");
  HMENU menu = GetSystemMenu(shell.window, FALSE);
  char text[64] = "";
  GetMenuStringA(menu, kPickSiteCommand, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Observing Sites...");

  PostMessageA(shell.window, WM_SYSCOMMAND, kPickSiteCommand, 0);
  HWND sites = WaitForDialog("Observing Sites");
  ASSERT_TRUE(sites);
  EXPECT_EQ(ListText(sites, kList, 0), "Texas Star Party");
  EXPECT_EQ(Text(sites, kElevation), "1524");
  SetDlgItemTextA(sites, kElevation, "1600");
  Command(sites, IDOK);
  ASSERT_TRUE(WaitGone(sites));
  shell.RunOnUi([] {});
  EXPECT_EQ(appState->listsSite.elevation, 1600.0);
  EXPECT_EQ(appState->realTimeSite.elevation, 1600.0);

  PostMessageA(shell.window, WM_SYSCOMMAND, kEditSiteCommand, 0);
  HWND edit = WaitForDialog("Edit Observing Site");
  ASSERT_TRUE(edit);
  EXPECT_EQ(Text(edit, 2565), "Texas Star Party");
  Command(edit, IDCANCEL);
  ASSERT_TRUE(WaitGone(edit));

  for (const UINT command : {kPickObserverCommand, kEditObserverCommand}) {
    PostMessageA(shell.window, WM_SYSCOMMAND, command, 0);
    HWND dlg = WaitForDialog(command == kPickObserverCommand ? "Observers" : "Edit Observer");
    ASSERT_TRUE(dlg);
    EXPECT_EQ(Text(dlg, command == kPickObserverCommand ? 6207 : 6213), "Default Observer");
    Command(dlg, IDOK);
    ASSERT_TRUE(WaitGone(dlg));
  }
  shell.RunOnUi([] {});
  EXPECT_EQ(appState->observerIndex, 0);
  ASSERT_TRUE(shell.Close());
}

}  // namespace
