// The Configure dialog, driven by messages on a thread of its own: the update check against a
// stand-in web site and what its link may open, the feedback form, the Preferences page, and the
// refusals while a data change runs.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "astro/angle_text.h"
#include "astro/time_text.h"
#include "shell/app_state.h"
#include "shell/configure_dialog.h"
#include "shell/web_client.h"
#include "modal_driver.h"
#include "shell_harness.h"
#include "store/settings_store.h"
#include "support/http_standin.h"
#include "ui/data_copy.h"
#include "ui/window_classes.h"

namespace {

using namespace shelltest;

// Targets handed to the shell-open seam, in order, so a test can see which addresses the dialog
// would have opened without launching anything.
std::vector<std::string> g_opened;
void NoteOpen(HWND, const char* target) { g_opened.emplace_back(target); }

// IsNewerVersion compares against the running 2.2h by major, then minor, then letter: 2.1z is not
// newer despite its later letter, while 2.2i, 2.3a and 3.0a are.
TEST(ConfigureVersion, LaterVersionsAndUpdateAddresses) {
  char version[16];
  EXPECT_STREQ(FormatVersion(version), "2.2h");
  struct Case {
    int major, minor;
    char letter;
    int newer;
  };
  for (const Case& c : {Case{2, 2, 'h', 0}, Case{2, 2, 'g', 0}, Case{2, 1, 'z', 0}, Case{1, 9, 'z', 0},
                        Case{2, 2, 'i', 1}, Case{2, 3, 'a', 1}, Case{3, 0, 'a', 1}})
    EXPECT_EQ(IsNewerVersion(c.major, c.minor, c.letter), c.newer) << c.major << "." << c.minor << c.letter;

  // With the root overridden, a bare file name such as kv22i.exe or calc is joined to the root
  // plus /dl/kv2/. A full address is accepted as given only in the https cases on the root's host
  // shown here. Every other shown form is refused.
  SetWebConfigOverride("http://dl.example.org:8080", "x@example.org");
  struct Address {
    const char* reference;
    const char* url;  // null: refused
  };
  const Address addresses[] = {
      {"kv22i.exe", "http://dl.example.org:8080/dl/kv2/kv22i.exe"},
      {"https://dl.example.org/get/kv22i.exe", "https://dl.example.org/get/kv22i.exe"},
      {"HTTPS://DL.example.org:443/kv.exe", "HTTPS://DL.example.org:443/kv.exe"},
      {"C:\\Windows\\system32\\calc.exe", nullptr},
      {"..\\kv.exe", nullptr},
      {"../kv.exe", nullptr},
      {"calc", "http://dl.example.org:8080/dl/kv2/calc"},
      {"http://dl.example.org/kv22i.exe", nullptr},
      {"https://evil.example.com/kv22i.exe", nullptr},
      {"https://dl.example.org.evil.com/kv.exe", nullptr},
      {"https://dl.example.org@evil.com/kv.exe", nullptr},
      {"https://dl.example.org:/kv.exe", nullptr},
      {"https://dl.example.org/a\"b", nullptr},
      {"file:///c:/windows/calc.exe", nullptr},
      {"", nullptr},
  };
  // For refused cases only the result is compared; the written url is checked only when one is
  // expected.
  for (const Address& a : addresses) {
    char url[512] = "";
    const int ok = UpdateDownloadAddress(a.reference, url, sizeof url);
    EXPECT_EQ(ok, a.url != nullptr) << a.reference;
    if (ok && a.url) EXPECT_STREQ(url, a.url) << a.reference;
  }
  // Clears the override so later tests see the normal web configuration.
  SetWebConfigOverride(nullptr, nullptr);
}

// Each test gets a fresh settings store, message boxes answered from Answers, shell opens recorded
// in g_opened, and web requests aimed at a local HttpStandIn.
class ConfigureTest : public DataFolderTest {
 protected:
  ConfigureTest() {
    Answers.clear();
    g_opened.clear();
    shellSeams.messageBox = AnswerBox;
    shellSeams.shellOpen = NoteOpen;
    appInstance = GetModuleHandleA(nullptr);
    // A function-local static, so the DIB class is registered once per process, not once per test.
    static const ATOM dib = RegisterDibClass(appInstance);
    (void)dib;
    displayPreferences = DefaultDisplayPreferences();
    SetWebConfigOverride(server_.Root().c_str(), "lists@example.org");
    CreateDirectoryA("user/download", nullptr);
    // Six zero bytes at the settings path give each test an empty store.
    kvtest::WriteText(kSettingsStorePath, std::string(6, '\0'));  // a fresh store
  }
  // Clears the data-change flag a test may have left set, and restores the web configuration.
  ~ConfigureTest() override {
    dataCopy.running = 0;
    SetWebConfigOverride(nullptr, nullptr);
  }
  // Opens the dialog; its page of this index is shown.
  HWND Open(int index = 0) {
    // The dialog is modal, so it runs on a ModalRun thread while the test drives it with messages;
    // WaitForDialog finds it by its title.
    run_ = std::make_unique<ModalRun>([] {
      ShowConfigureDialog(nullptr);
      return 1;
    });
    dialog_ = WaitForDialog("Kelvaron Configuration");
    if (dialog_ && index) SelectTab(index);
    return dialog_;
  }
  // TCM_SETCURSEL does not send TCN_SELCHANGE, so the notification is sent to the dialog by hand
  // to make it switch pages.
  void SelectTab(int index) {
    HWND tabs = GetDlgItem(dialog_, IdConfigTabs);
    SendMessageA(tabs, TCM_SETCURSEL, index, 0);
    NMHDR hdr = {tabs, static_cast<UINT_PTR>(IdConfigTabs), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(dialog_, WM_NOTIFY, IdConfigTabs, reinterpret_cast<LPARAM>(&hdr));
  }
  // The run thread is joined only once the window is gone, since ShowConfigureDialog returns only
  // then.
  void Close() {
    Command(dialog_, IDOK);
    ASSERT_TRUE(WaitGone(dialog_));
    run_->Join();
    run_.reset();
  }
  HWND Page() { return ConfigPageWindow(); }
  // Sends BN_CLICKED with the control's handle, as a real click would, to whichever page is shown.
  void Click(int id) { SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(Page(), id)); }

  // Constructed before the fixture's constructor body runs, so Root() is ready for
  // SetWebConfigOverride there.
  HttpStandIn server_;
  std::unique_ptr<ModalRun> run_;
  HWND dialog_ = nullptr;
};

TEST_F(ConfigureTest, UpdateCheckOffersOnlyNewerVersionsAndOpensOnlyTheMakersAddress) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(Text(dialog_, IdConfigVersion), "Kelvaron Version 2.2h");
  HWND link = GetDlgItem(Page(), IdUpdateLink);
  EXPECT_FALSE(IsWindowEnabled(link));
  EXPECT_EQ(Text(Page(), IdMakerLink), server_.Root());
  Screenshot(dialog_, "configure_program");

  struct Case {
    const char* offered;
    const char* shown;
    bool enabled;
  };
  for (const Case& c :
       {Case{"2.2h kv22h.exe", "No update necessary", false}, Case{"2.2g kv22g.exe", "No update necessary", false},
        Case{"2.2i kv22i.exe", "Update to Version 2.2i", true}, Case{"2.3a kv23a.exe", "Update to Version 2.3a", true},
        Case{"3.0a kv30a.exe", "Update to Version 3.0a", true}}) {
    // Each pass serves an update.txt of version then file. Only versions later than 2.2h change
    // the link's text to an update and enable it.
    server_.Serve("/dl/kv2/update.txt", HttpStandIn::Ok(std::string(c.offered) + "\r\n"));
    Click(IdCheckUpdates);
    EXPECT_EQ(Text(Page(), IdUpdateLink), c.shown) << c.offered;
    EXPECT_EQ(IsWindowEnabled(link) != 0, c.enabled) << c.offered;
  }
  EXPECT_TRUE(Boxes().empty());

  // The link fetches the offer again and shows the address before the browser opens it.
  Answers = {"no", "yes"};
  // The first click is answered no, so nothing opens. The second is answered yes and opens the
  // kv30a download from the last offer, whose address the second box shows.
  Click(IdUpdateLink);
  Click(IdUpdateLink);
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(g_opened[0], server_.Root() + "/dl/kv2/kv30a.exe");
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_NE(Boxes()[1].find(g_opened[0]), std::string::npos);

  // A local program named by the site is never opened; a missing file is a web error.
  Boxes().clear();
  // A local program offered by the site is refused with a box even though a yes is queued, so
  // g_opened stays at one.
  server_.Serve("/dl/kv2/update.txt", HttpStandIn::Ok("2.3a C:\\Windows\\system32\\calc.exe\r\n"));
  Answers = {"yes"};
  Click(IdUpdateLink);
  // A 404 for update.txt gives the general web error box instead of a version.
  server_.Serve("/dl/kv2/update.txt", HttpStandIn::Status(404, "gone"));
  Click(IdCheckUpdates);
  EXPECT_EQ(g_opened.size(), 1u);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], "The update offered is not a download of the Brindlework web site.");
  EXPECT_EQ(Boxes()[1], "An error occured accessing the web.\r\nPlease try again later.");

  // The maker link opens the root with a trailing slash.
  Click(IdMakerLink);
  EXPECT_EQ(g_opened.back(), server_.Root() + "/");
  Close();
}

TEST_F(ConfigureTest, FeedbackNeedsACommentArrivesWholeAndRemembersTheSender) {
  server_.Serve("/cgi-bin/KVForm.pl", HttpStandIn::Ok("<p>RESPONSE: Ok</p>"));
  ASSERT_TRUE(Open());
  PostCommand(Page(), IdSendFeedback);
  HWND form = WaitForDialog("Send Feedback");
  ASSERT_TRUE(form);
  SetDlgItemTextA(form, IdFeedbackName, "Ann & Bo");
  SetDlgItemTextA(form, IdFeedbackEmail, "ann@example.org");
  // With no comment the form stays open, shows one box and sends no request.
  Command(form, IDOK);
  EXPECT_TRUE(IsWindow(form));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Please enter a comment"});
  EXPECT_TRUE(server_.Requests().empty());

  SetDlgItemTextA(form, IdFeedbackComment, "Clear skies\r\nthanks");
  Screenshot(form, "configure_feedback");
  Command(form, IDOK);
  ASSERT_TRUE(WaitGone(form));
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The fields are form-encoded: spaces become +, & becomes %26, @ becomes %40 and CR LF becomes
  // %0D%0A. The recipient is the override's address and the version is the running one.
  EXPECT_EQ(requests[0],
            "POST /cgi-bin/KVForm.pl recipient=lists%40example.org&subject=Kelvaron+Feedback&name=Ann+%26+Bo&email="
            "ann%40example.org&version=2.2h&comment=Clear+skies%0D%0Athanks");
  EXPECT_EQ(Boxes().back(), "Feedback sent. Thank You!");
  FeedbackIdentity who = {};
  // A successful send stores the sender's name and email under kFeedbackIdentityKey, and the next
  // form starts from them.
  ASSERT_TRUE(ReadSettingsBlob(&who, sizeof who, kFeedbackIdentityKey));
  EXPECT_STREQ(who.name, "Ann & Bo");
  EXPECT_STREQ(who.email, "ann@example.org");

  // The next form starts with the sender; Cancel sends nothing.
  PostCommand(Page(), IdSendFeedback);
  form = WaitForDialog("Send Feedback");
  ASSERT_TRUE(form);
  EXPECT_EQ(Text(form, IdFeedbackName), "Ann & Bo");
  EXPECT_EQ(Text(form, IdFeedbackEmail), "ann@example.org");
  Command(form, IDCANCEL);
  ASSERT_TRUE(WaitGone(form));
  EXPECT_EQ(server_.Requests().size(), 1u);
  Close();
}

TEST_F(ConfigureTest, PreferencesTakeEffectOnCloseAndADataChangeHoldsThePage) {
  // Starts from a 24-hour clock so the switch to 12 hours can be seen; page index 1 is
  // Preferences.
  displayPreferences.clock12Hour = 0;
  SetClockFormat(kClock24Hour);
  ASSERT_TRUE(Open(1));
  EXPECT_EQ(ConfigPageIndex(), 1);
  EXPECT_EQ(IsDlgButtonChecked(Page(), IdClock24), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(Page(), IdAzimuthSouth), BST_CHECKED);
  EXPECT_EQ(SendDlgItemMessageA(Page(), IdNightBrightness, TBM_GETPOS, 0, 0),
            std::lround(100 * displayPreferences.nightVisionBrightness));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), IdNightApply)));  // night vision is off
  Screenshot(dialog_, "configure_preferences");
  // The clicks update displayPreferences at once, but the clock format is applied only when the
  // dialog closes with OK.
  Click(IdClock12);
  Click(IdAzimuthNorth);
  Click(IdListsToday);
  EXPECT_EQ(displayPreferences.clock12Hour, 1);
  EXPECT_EQ(displayPreferences.azimuthFromNorth, 1);
  EXPECT_EQ(displayPreferences.todayOnListsTab, 1);
  EXPECT_EQ(GetClockFormat(), kClock24Hour);  // not before Close

  // Escape and the close box leave the dialog open; a running data change keeps its page and
  // refuses Close.
  Command(dialog_, IDCANCEL);
  SendMessageA(dialog_, WM_CLOSE, 0, 0);
  // While dataCopy.running is set, a tab change keeps the current page and OK leaves the dialog
  // open.
  dataCopy.running = 1;
  HWND page = Page();
  SelectTab(2);
  Command(dialog_, IDOK);
  EXPECT_TRUE(IsWindowVisible(dialog_));
  EXPECT_EQ(Page(), page);
  EXPECT_EQ(ConfigPageIndex(), 1);
  dataCopy.running = 0;
  SelectTab(2);
  EXPECT_EQ(ConfigPageIndex(), 2);
  EXPECT_TRUE(GetDlgItem(Page(), 9034));  // the Data Installation page's "Change"
  Close();
  // Closing applies the 12-hour clock and resets the page index and page window.
  EXPECT_EQ(GetClockFormat(), kClock12Hour);
  EXPECT_EQ(ConfigPageIndex(), 0);
  EXPECT_EQ(ConfigPageWindow(), nullptr);
  // Restores the global clock and azimuth settings so other tests start from the defaults.
  SetClockFormat(kClock24Hour);
  SetAzimuthFromNorth(0);
}

}  // namespace
