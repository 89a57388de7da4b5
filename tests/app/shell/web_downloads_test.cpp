// Web downloads against a stand-in server on 127.0.0.1: the update check, downloads that must
// arrive whole, folder listings with hostile links and headers, the feedback post, the Import
// page's web listing and import, and the dialog that updates the "current" lists.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/object_record.h"
#include "shell/app_state.h"
#include "shell/data_manager.h"
#include "shell/exchange_import.h"
#include "shell/toolbar_commands.h"
#include "shell/web_client.h"
#include "data_manager_driver.h"
#include "modal_driver.h"
#include "shell_harness.h"
#include "store/list_exchange.h"
#include "store/observing_lists.h"
#include "support/http_standin.h"
#include "ui/table_control.h"

namespace {

using namespace shelltest;
namespace fs = std::filesystem;

// Reads a control's text into a 2048-byte buffer, so longer text comes back cut short. The buffer
// starts empty, so a control that cannot be read yields "".
std::string ItemText(HWND dialog, int id) {
  char text[2048] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Every file under the data folder, with its size.
std::vector<std::string> DiskState() {
  // Walks the current directory recursively. Files get a ":size" suffix and directories none, so
  // two snapshots differ when a file appears, disappears or changes length, but not when its bytes
  // change at the same length.
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator("."))
    files.push_back(e.path().generic_string() + (e.is_regular_file() ? ":" + std::to_string(e.file_size()) : ""));
  // Sorted so that two snapshots compare equal no matter what order the directory iterator
  // returns.
  std::sort(files.begin(), files.end());
  return files;
}

// Builds an exchange header whose declared descriptionLength can disagree with the description
// that follows. Header(kExchangeNotes, "Neg", -5, "") gives sizeof(ExchangeHeader) + 1 bytes while
// claiming -5. The bytes are the raw struct, then the description, then one NUL.
std::string Header(uint8_t kind, const char* title, int32_t descriptionLength, const char* description) {
  ExchangeHeader h;
  InitExchangeHeader(&h, kind, title, description);
  h.descriptionLength = descriptionLength;
  return std::string(reinterpret_cast<const char*>(&h), sizeof h) + description + std::string(1, '\0');
}

// An observing-list set of one galaxy: the file's bytes (the list itself is removed again).
std::string ListSet(const char* listTitle) {
  const int32_t list = CreateList(listTitle, nullptr);
  int32_t count = 0;
  FILE* f = OpenList(list, &count);
  ObjectRecord o;
  InitObjectRecord(&o);
  o.source = kSourceGalaxy;
  o.id = 31;
  o.typeMask = GetObjectTypeMask(kSourceGalaxy, 0, 0, 0);
  AppendListEntry(f, &o, &count);
  // Stores the entry count only after the append, so the count kept for the list is the 1 that
  // AppendListEntry left in count.
  StoreListEntryCount(f, list, count);
  // The list file must be closed before ExportObservingList reads the list back.
  std::fclose(f);
  FILE* x = CreateListExchangeFile("set.kvx", "Spring Set", "Galaxies of spring");
  ExportObservingList(x, list, 0, nullptr, nullptr);
  std::fclose(x);
  DeleteList(list);
  const std::vector<uint8_t> bytes = kvtest::ReadBytes("set.kvx");
  fs::remove("set.kvx");
  return std::string(bytes.begin(), bytes.end());
}

// Each test gets message boxes answered from Answers by AnswerBox. It also gets web settings
// pointing at server_'s root with a fixed feedback recipient, and a user/download folder for
// downloads to land in.
class WebTest : public DataFolderTest {
 protected:
  WebTest() {
    Answers.clear();
    shellSeams.messageBox = AnswerBox;
    SetWebConfigOverride(server_.Root().c_str(), "lists@example.org");
    fs::create_directories("user/download");
  }
  // Clears the override so that later tests never reach this test's server after it is gone.
  ~WebTest() override { SetWebConfigOverride(nullptr, nullptr); }

  // Opens a fresh internet handle for each call and fetches name from the server's /dl/kv2 folder
  // into kDownloadFolder. abort is volatile because DownloadFile reads it while running; a set
  // flag gives kWebAborted.
  int Download(const char* name, volatile int32_t* abort = nullptr) {
    HINTERNET internet = OpenInternet();
    const int r = DownloadFile(internet, (server_.Root() + "/dl/kv2").c_str(), kDownloadFolder, name, abort, nullptr);
    InternetCloseHandle(internet);
    return r;
  }

  // The list set "Spring.kvx" (list "Spring") and a notes set "My Notes" under `notesPath` in the
  // maker's download folder; the list set's bytes.
  std::string ServeTwoSets(const std::string& notesPath) {
    // The notes file is a header declaring a 5-byte description "notes", followed by 40 NUL bytes.
    // notesPath lets a caller serve it under an encoded name such as "My%20Notes.kvx" or a plain
    // one.
    const std::string set = ListSet("Spring");
    // Exactly the exported bytes, so callers can compare sizes against set.size().
    server_.Serve("/dl/kv2/Spring.kvx", HttpStandIn::Ok(set));
    server_.Serve("/dl/kv2/" + notesPath,
                  HttpStandIn::Ok(Header(kExchangeNotes, "My Notes", 5, "notes") + std::string(40, '\0')));
    return set;
  }

  HttpStandIn server_;
};

// Sizes below 1024 are shown in bytes, KB values are truncated (2047 shows "1 KB"), and 1048576
// shows as MB with one decimal.
TEST(WebText, FileSizesLinksAndWebFolders) {
  struct Size {
    int32_t bytes;
    const char* text;
  };
  for (const Size& s : {Size{1023, "1023 bytes"}, Size{1024, "1 KB"}, Size{2047, "1 KB"}, Size{1048576, "1.0 MB"}}) {
    char out[32];
    FormatFileSize(out, sizeof out, s.bytes);
    EXPECT_STREQ(out, s.text);
  }
  struct Link {
    const char* href;
    const char* name;  // "" refused
  };
  // LinkFileName keeps the last path segment, percent-decoded and without query or fragment; the
  // extension match ignores case ("b.KVX"). It refuses traversal, encoded separators, a drive
  // colon, a double dot, a trailing extension after .kvx, a bare ".kvx" and a broken escape such
  // as "%2.". When it refuses, out is left empty.
  for (const Link& l : {Link{"Spring.kvx", "Spring.kvx"}, Link{"/dl/kv2/Deep%20Sky/M%2031.kvx?x=1", "M 31.kvx"},
                        Link{"http://h/a/b.KVX#top", "b.KVX"}, Link{"x.kvx/../../user/loc.bin", ""},
                        Link{"..%2F..%2Fuser%2Floc.kvx", ""}, Link{"C%3A%5Cevil.kvx", ""}, Link{"a..kvx", ""},
                        Link{"list.kvx.exe", ""}, Link{".kvx", ""}, Link{"bad%2.kvx", ""}}) {
    char out[kWebNameSize];
    EXPECT_EQ(LinkFileName(l.href, out), l.name[0] != 0) << l.href;
    EXPECT_STREQ(out, l.name) << l.href;
  }
  char link[kWebLinkSize];
  const char* page = "<a HREF=\"one.kvx\">1</a> <a href=\"two.kvx\">";
  // The match on "href" ignores case ("HREF" is found). The returned pointer lies past the found
  // link, so passing it back continues the scan at the next link.
  const char* next = NextHrefLink(page, link);
  EXPECT_STREQ(link, "one.kvx");
  EXPECT_NE(NextHrefLink(next, link), nullptr);
  EXPECT_STREQ(link, "two.kvx");

  char url[64] = "http://h/dl/kv2";
  // The segment is joined with a slash and its space encoded as %20.
  ASSERT_TRUE(AppendUrlSegment(url, sizeof url, "Deep Sky"));
  EXPECT_STREQ(url, "http://h/dl/kv2/Deep%20Sky");

  ImportSettings s = {};
  for (int i = 0; i < 11; i++)
    ASSERT_TRUE(StoreWebFolder(&s, -1, ("http://h/" + std::to_string(i)).c_str(), std::to_string(i).c_str()));
  EXPECT_EQ(s.webFolderCount, 10);
  EXPECT_STREQ(s.webFolderUrls[0], "http://h/10");
  EXPECT_STREQ(s.webFolderUrls[9], "http://h/1");  // the oldest fell off
  // Only http addresses with a non-empty name are stored; ftp and an empty name are both refused.
  EXPECT_FALSE(StoreWebFolder(&s, -1, "ftp://h/x", "x"));
  EXPECT_FALSE(StoreWebFolder(&s, -1, "http://h/x", ""));
}

TEST_F(WebTest, UpdateCheckReadsVersionAndReferenceAndLeavesNoFile) {
  int32_t major = 0, minor = 0;
  char letter = 0, reference[1024] = "";
  // The first line "2.2i kv22i.exe" splits into major 2, minor 2, letter 'i' and the reference
  // after the space; the lines after it are ignored.
  server_.Serve("/dl/kv2/update.txt", HttpStandIn::Ok("2.2i kv22i.exe\r\nmore\r\n"));
  ASSERT_EQ(CheckForUpdate(nullptr, nullptr, &major, &minor, &letter, reference), 1);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 2);
  EXPECT_EQ(letter, 'i');
  EXPECT_STREQ(reference, "kv22i.exe");
  EXPECT_FALSE(fs::exists("user/download/update.txt"));

  // A version with no reference returns 0. Either way update.txt is read without being left in the
  // download folder.
  server_.Serve("/dl/kv2/update.txt", HttpStandIn::Ok("2.2i\r\n"));
  EXPECT_EQ(CheckForUpdate(nullptr, nullptr, &major, &minor, &letter, reference), 0);
  EXPECT_FALSE(fs::exists("user/download/update.txt"));
}

TEST_F(WebTest, DownloadsArriveWholeOrNotAtAll) {
  const std::string body(10000, 'k');
  server_.Serve("/dl/kv2/good.txt", HttpStandIn::Ok(body, -1, 3, 50));
  server_.Serve("/dl/kv2/unsized.txt", HttpStandIn::Unsized(body));
  // The second argument is the announced length: 20000 is announced but only 10000 bytes are sent.
  server_.Serve("/dl/kv2/short.txt", HttpStandIn::Ok(body, 20000));
  server_.Serve("/dl/kv2/missing.txt", HttpStandIn::Status(404, "<html>gone</html>"));
  EXPECT_EQ(Download("good.txt"), kWebDone);
  EXPECT_EQ(fs::file_size("user/download/good.txt"), body.size());
  // With no length announced, the download reads until the connection ends and still counts as
  // complete.
  EXPECT_EQ(Download("unsized.txt"), kWebDone);  // read to its end
  EXPECT_EQ(fs::file_size("user/download/unsized.txt"), body.size());
  // A category folder and a long file name, both percent-encoded on the way.
  const char* longName = "Observing lists of the spring galaxies and clusters 2026.kvx";
  server_.Serve("/dl/kv2/Deep%20Sky/Observing%20lists%20of%20the%20spring%20galaxies%20and%20clusters%202026.kvx",
                HttpStandIn::Ok("set"));
  HINTERNET internet = OpenInternet();
  // The folder URL is already percent-encoded; the long name with spaces is encoded by
  // DownloadFile before the request, which is the only path server_ answers.
  EXPECT_EQ(DownloadFile(internet, (server_.Root() + "/dl/kv2/Deep%20Sky").c_str(), kDownloadFolder, longName, nullptr,
                         nullptr),
            kWebDone);
  InternetCloseHandle(internet);
  EXPECT_TRUE(fs::exists(std::string("user/download/") + longName));

  // Every failure below must leave no file behind, partial or whole, so the snapshot must match
  // afterwards.
  const auto before = DiskState();
  EXPECT_EQ(Download("short.txt"), kWebFailed);
  EXPECT_EQ(Download("missing.txt"), kWebFailed);
  // A name that leaves the download folder is refused.
  EXPECT_EQ(Download("../loc.bin"), kWebFailed);
  // The flag is already set before the call, so the download returns kWebAborted and writes
  // nothing.
  volatile int32_t abort = 1;
  EXPECT_EQ(Download("good.txt", &abort), kWebAborted);
  EXPECT_EQ(DiskState(), before);
}

TEST_F(WebTest, FolderListingFindsSplitLinksAndRefusesHostileOnes) {
  const std::string set = ServeTwoSets("My%20Notes.kvx");
  HttpReply page;
  // The link is split across reads ("<a hr" | "ef=...") with a pause between pieces. The listing
  // is found only if the scanner joins what it has read before looking for links.
  page.pieces = {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", "<html><a href=\"index.html\">up</a> <a hr",
                 "ef=\"Spring.kvx\">Spring</a> <a href=\"My%20Notes.kvx\">notes</a></html>"};
  page.pauseMs = 200;
  server_.Serve("/dl/kv2/", page);

  WebFileEntry* list = nullptr;
  int32_t count = 0;
  const std::string folder = server_.Root() + "/dl/kv2";
  // Only .kvx links count (index.html is skipped). Each is fetched to read its header, and entries
  // keep page order: list set first, notes second.
  ASSERT_EQ(ScanWebFolder(folder.c_str(), nullptr, &list, &count, nullptr), kWebDone);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(list[0].fileName, "Spring.kvx");
  EXPECT_STREQ(list[0].header.title, "Spring Set");
  // listTitle is the title of the list inside the set ("Spring"), separate from the set's own
  // title "Spring Set".
  EXPECT_STREQ(list[0].listTitle, "Spring");
  EXPECT_EQ(list[0].length, static_cast<int32_t>(set.size()));
  EXPECT_STREQ(list[1].description, "notes");
  SYSTEMTIME date;
  FileTimeToSystemTime(&list[1].lastModified, &date);
  EXPECT_EQ(date.wYear, 2026);
  EXPECT_EQ(date.wDay, 1);
  // Entries and their list are released together; count must be the value the scan returned.
  FreeWebFileList(list, count);

  // A page with no .kvx links is not an error: kWebDone with 0 entries.
  server_.Serve("/dl/kv2/", HttpStandIn::Ok("<html><a href=\"index.html\">no sets here</a></html>"));
  ASSERT_EQ(ScanWebFolder(folder.c_str(), nullptr, &list, &count, nullptr), kWebDone);
  EXPECT_EQ(count, 0);

  // Hostile pages and headers: an error, and nothing on disk changes.
  server_.Serve("/dl/kv2/neg.kvx", HttpStandIn::Ok(Header(kExchangeNotes, "Neg", -5, "")));
  // Declared description lengths of -5 and 0x7FFFFFF0: either makes the whole scan fail instead of
  // allocating or reading that much.
  server_.Serve("/dl/kv2/huge.kvx", HttpStandIn::Ok(Header(kExchangeNotes, "Huge", 0x7FFFFFF0, "")));
  const auto before = DiskState();
  for (const char* body :
       {"<a href=\"x.kvx/../../user/loc.bin\">x</a>", "<a href=\"neg.kvx\">n</a>", "<a href=\"huge.kvx\">h</a>"}) {
    server_.Serve("/dl/kv2/", HttpStandIn::Ok(body));
    // One bad link or header fails the whole scan, and count is reset to 0 rather than reporting a
    // partial list.
    EXPECT_EQ(ScanWebFolder(folder.c_str(), nullptr, &list, &count, nullptr), kWebFailed) << body;
    EXPECT_EQ(count, 0);
    FreeWebFileList(list, count);
  }
  server_.Serve("/dl/kv2/", HttpStandIn::Ok("<a href=\"Spring.kvx\">", 500));  // shorter than announced
  EXPECT_EQ(ScanWebFolder(folder.c_str(), nullptr, &list, &count, nullptr), kWebFailed);
  // A 404 fails even though its body holds a valid link, so the status is checked before the page
  // is parsed.
  server_.Serve("/dl/kv2/", HttpStandIn::Status(404, "<a href=\"Spring.kvx\">"));
  EXPECT_EQ(ScanWebFolder(folder.c_str(), nullptr, &list, &count, nullptr), kWebFailed);
  EXPECT_EQ(DiskState(), before);
  FreeWebFileList(list, count);
}

TEST_F(WebTest, FeedbackIsFormEncodedAndAnswersAreChecked) {
  const FeedbackRecord record = {"Ann & Bo", "ann@example.org", "2.2h", "50% clear=good\r\nthanks"};
  server_.Serve("/cgi-bin/KVForm.pl", HttpStandIn::Ok("<p>RESPONSE: Ok</p>"));
  // A reply containing "RESPONSE: Ok" returns 1.
  EXPECT_EQ(SendFeedback(nullptr, nullptr, &record), 1);
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // Body is form-encoded: space as '+', '&' as %26, '@' as %40, '%' as %25, '=' as %3D and CR LF
  // as %0D%0A. The recipient comes from the web override.
  EXPECT_EQ(requests[0],
            "POST /cgi-bin/KVForm.pl recipient=lists%40example.org&subject=Kelvaron+Feedback&name=Ann+%26+Bo&email="
            "ann%40example.org&version=2.2h&comment=50%25+clear%3Dgood%0D%0Athanks");

  server_.Serve("/cgi-bin/KVForm.pl", HttpStandIn::Ok("<p>RESPONSE: Too \x01\x1b[2Jlong</p>"));
  // Any other RESPONSE text returns 2 and is shown in a box; here \x01 and ESC are dropped while
  // the printable "[2J" stays.
  EXPECT_EQ(SendFeedback(nullptr, nullptr, &record), 2);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "Too [2Jlong");  // the site's words without control characters

  server_.Serve("/cgi-bin/KVForm.pl", HttpStandIn::Ok("<p>RESPONSE: rejected"));
  // Without the closing "</p>" the reply is taken as invalid: 0 and a fixed error box.
  EXPECT_EQ(SendFeedback(nullptr, nullptr, &record), 0);
  EXPECT_EQ(Boxes().back(), "Error: invalid response received.\nTry again later.");
}

// ---- Windows in the running program ------------------------------------------------------------

class WebWindowTest : public WebTest {
 protected:
  static HWND Page() { return DataManager()->page; }
  // First child of the page with the standard dialog class "#32770".
  static HWND SubPage() { return FindWindowExA(Page(), nullptr, "#32770", nullptr); }
  static std::string Status() { return DataManagerStatus(); }
  // Waits for the background job. The sent WM_NULL then returns only after the sub-page's thread
  // has handled a message, so the status and rows are read after the job's end has been processed.
  static void WaitForJob() {
    WaitForDataJob();
    SendMessageA(SubPage(), WM_NULL, 0, 0);
  }
  static std::vector<std::string> Rows() {
    HWND table = GetDlgItem(Page(), 4508);
    std::vector<std::string> rows;
    // The table's rows live in its inner list box; the check array from MsgTableGetChecks is
    // indexed by the same row. A null array shows every row unchecked.
    const int n = (int)SendDlgItemMessageA(table, kTableListId, LB_GETCOUNT, 0, 0);
    const auto* checks = reinterpret_cast<const uint8_t*>(SendMessageA(table, MsgTableGetChecks, 0, 0));
    for (int i = 0; i < n; i++) {
      char row[256] = "";
      SendMessageA(table, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row));
      rows.emplace_back(std::string(checks && checks[i] ? "[x] " : "[ ] ") + row);
    }
    return rows;
  }
  static void OpenImportPage() {
    SendMessageA(appState->tabDialog, WM_COMMAND, CmdDataManager, 0);
    ASSERT_NE(DataManager(), nullptr);
    HWND tabs = GetDlgItem(DataManager()->window, kDataManagerTabId);
    // TCM_SETCURSEL does not send TCN_SELCHANGE, so the notification is sent by hand to make the
    // Data Manager switch its page.
    SendMessageA(tabs, TCM_SETCURSEL, 2, 0);
    NMHDR hdr = {tabs, kDataManagerTabId, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(DataManager()->window, WM_NOTIFY, kDataManagerTabId, reinterpret_cast<LPARAM>(&hdr));
  }
  // A BN_CLICKED command with no control handle.
  static void Command(HWND w, int id) { SendMessageA(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
};

TEST_F(WebWindowTest, ImportPageListsAWebFolderAndImportsOneSet) {
  const std::string set = ServeTwoSets("notes.kvx");
  server_.Serve("/dl/kv2/", HttpStandIn::Ok("<a href=\"Spring.kvx\">1</a><a href=\"notes.kvx\">2</a>"));
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  OpenImportPage();
  // Checking the radio button does not send a command, so its command is sent separately to switch
  // the page.
  CheckRadioButton(Page(), 4503, 4505, 4505);
  Command(Page(), 4505);
  ASSERT_NE(SubPage(), nullptr);
  // "Add" a folder: an address without "http://" is not taken; the new folder is listed at once.
  server_.Serve("/mine/", HttpStandIn::Ok("<a href=\"nothing.html\">-</a>"));
  // Posted, not sent, because the Add dialog is modal: a sent message would not return until it
  // closed.
  PostMessageA(SubPage(), WM_COMMAND, 4552, 0);
  HWND add = WaitForDialog("Add Import Web Site");
  ASSERT_NE(add, nullptr);
  SetDlgItemTextA(add, 2469, "ftp://elsewhere/");
  SetDlgItemTextA(add, 2462, "Mine");
  // The ftp address is refused and the dialog stays open, so the text can be corrected in place.
  SendMessageA(add, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(IsWindow(add));
  SetDlgItemTextA(add, 2469, (server_.Root() + "/mine").c_str());
  // Posted again because a valid OK closes the modal dialog, which starts a scan of the new
  // folder.
  PostMessageA(add, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitGone(add));
  // Polls for up to 10 s until the scan's request arrives, then checks it was made exactly once.
  for (int i = 0; i < 1000 && server_.Count("GET /mine/") < 1; i++) Sleep(10);
  WaitForJob();
  EXPECT_EQ(server_.Count("GET /mine/"), 1);
  EXPECT_EQ(Status(), "0 files found");
  EXPECT_TRUE(Rows().empty());
  HWND folders = GetDlgItem(SubPage(), 4550);
  // The new folder goes in front, so the maker's download folder moves to index 1.
  EXPECT_EQ(SendMessageA(folders, CB_GETCOUNT, 0, 0), 2);
  SendMessageA(folders, CB_SETCURSEL, 1, 0);  // back to the maker's download folder
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand to trigger the
  // rescan.
  SendMessageA(SubPage(), WM_COMMAND, MAKEWPARAM(4550, CBN_SELCHANGE), (LPARAM)folders);
  WaitForJob();
  EXPECT_EQ(Status(), "2 files found");
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"[ ] Spring Set\tObserving List\tSpring.kvx", "[ ] My Notes\tNotes\tnotes.kvx"}));

  SendMessageA(GetDlgItem(Page(), 4508), LB_SETCURSEL, 0, 0);
  Command(Page(), 4506);
  WaitForJob();
  EXPECT_EQ(Status(), "Import complete");
  EXPECT_GE(FindListByTitle("Spring", nullptr), 0);
  // The imported row is checked and now sorts after "My Notes". The downloaded file is not kept in
  // user/download.
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"[ ] My Notes\tNotes\tnotes.kvx", "[x] Spring Set\tObserving List\tSpring.kvx"}));
  EXPECT_FALSE(fs::exists("user/download/Spring.kvx"));

  // The same list again: asked first; No changes nothing.
  SendMessageA(GetDlgItem(Page(), 4508), LB_SETCURSEL, 1, 0);
  const auto before = DiskState();
  // Importing the same title asks before replacing; answering "no" must leave every file as it
  // was.
  Answers = {"no"};
  Command(Page(), 4506);
  WaitForJob();
  EXPECT_EQ(Boxes().back(), "An observing list with this title already exists.\r\nDo you want to replace it?");
  EXPECT_EQ(DiskState(), before);

  // A file that went missing on the site: an error text, the list stays.
  server_.Serve("/dl/kv2/Spring.kvx",
                HttpStandIn::Ok(set.substr(0, set.size() - 10), static_cast<long long>(set.size())));
  Answers = {"yes"};
  Command(Page(), 4506);
  WaitForJob();
  EXPECT_EQ(Status(), "Error downloading file!");
  EXPECT_EQ(DiskState(), before);
  CloseDataManager();
}

TEST_F(WebWindowTest, LocalFolderListsReadableSetsAndRefusesPlottableImages) {
  fs::create_directories("kvx");
  const std::string set = ListSet("Spring");
  FILE* f = std::fopen("kvx/Spring.kvx", "wb");
  std::fwrite(set.data(), 1, set.size(), f);
  std::fclose(f);
  // Kind 5 is read as "Plottable Images": it is listed, but its import is refused below. junk.kvx
  // has no valid header and is not listed at all.
  const std::string plots = Header(5, "Plots", 0, "") + std::string(30, '\0');
  f = std::fopen("kvx/plots.kvx", "wb");
  std::fwrite(plots.data(), 1, plots.size(), f);
  std::fclose(f);
  f = std::fopen("kvx/junk.kvx", "wb");
  std::fputs("not an exchange file", f);
  std::fclose(f);
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  // The settings are written before the page opens, so the page starts on source 0 with the first
  // local folder pointing at ./kvx and lists it at once.
  ImportSettings settings = ReadImportSettings();
  char folder[MAX_PATH];
  GetCurrentDirectoryA(sizeof folder, folder);
  std::snprintf(settings.localFolders[0], 256, "%s\\kvx", folder);
  settings.source = 0;
  ASSERT_EQ(WriteSettingsBlob(&settings, sizeof settings, kImportSettingsKey), 1);
  OpenImportPage();
  EXPECT_EQ(Status(), "2 files found");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[ ] Spring Set\tObserving List\tSpring.kvx",
                                              "[ ] Plots\tPlottable Images\tplots.kvx"}));
  // Posted because the details dialog is modal.
  PostMessageA(Page(), MsgTableRowDoubleClick, 0, 0);
  HWND details = WaitForDialog("Import File Details");
  ASSERT_NE(details, nullptr);
  auto text = [&](int id) { return ItemText(details, id); };
  EXPECT_EQ(text(4512), "Spring Set");
  EXPECT_EQ(text(4513), "Observing List");
  EXPECT_EQ(text(4514), std::to_string(set.size()) + " bytes");
  EXPECT_EQ(text(4516), "Not yet installed");
  // The single galaxy written by ListSet gives the count; 4511 shows the set's description.
  EXPECT_EQ(text(4517), "1 objects");
  EXPECT_EQ(text(4511), "Galaxies of spring");
  PostMessageA(details, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitGone(details));

  const auto before = DiskState();
  // Import of the plottable file is refused with a status and no disk change.
  SendMessageA(GetDlgItem(Page(), 4508), LB_SETCURSEL, 1, 0);
  Command(Page(), 4506);
  WaitForJob();
  EXPECT_EQ(Status(), "Import not supported for this file type");
  EXPECT_EQ(DiskState(), before);
  SendMessageA(GetDlgItem(Page(), 4508), LB_SETCURSEL, 0, 0);
  Command(Page(), 4506);
  WaitForJob();
  EXPECT_EQ(Status(), "Import complete");
  // After its import, Spring Set is checked and sorts second.
  EXPECT_EQ(Rows()[1], "[x] Spring Set\tObserving List\tSpring.kvx");
  CloseDataManager();
}

TEST_F(WebWindowTest, CurrentListsAreUpdatedAndAnAbortStopsTheRest) {
  server_.Serve("/dl/kv2/news.txt", HttpStandIn::Ok("Comet bright\r\nNova in Lyra\r\n"));
  server_.Serve("/dl/kv2/current_comets.kvx", HttpStandIn::Ok(ListSet("Current Comets")));
  std::string novae = ListSet("Current Novae");
  // 200000 padding bytes make the novae download long, so the abort can arrive while it is
  // running.
  novae += std::string(200000, '\0');  // a long download, sent slowly
  server_.Serve("/dl/kv2/current_novae.kvx", HttpStandIn::Ok(novae, -1, 60, 100));
  server_.Serve("/dl/kv2/current_mp.kvx", HttpStandIn::Ok(ListSet("Current Minor Planets")));
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  PostMessageA(appState->tabDialog, WM_COMMAND, 1566, 0);
  HWND dialog = WaitForDialog("Update \"Current\" Observing Lists");
  ASSERT_NE(dialog, nullptr);
  auto text = [&](int id) { return ItemText(dialog, id); };
  // Waits up to 5 s until the novae file has been requested twice, then 300 ms more, before the
  // abort.
  for (int i = 0; i < 500 && server_.Count("GET /dl/kv2/current_novae.kvx") < 2; i++) Sleep(10);
  Sleep(300);
  // Control 1 reads "Abort" while the update runs and "Close" once it has finished; posting it
  // aborts.
  EXPECT_EQ(text(1), "Abort");
  PostMessageA(dialog, WM_COMMAND, 1, 0);
  for (int i = 0; i < 3000 && text(1) != "Close"; i++) Sleep(10);
  // The news text and the comets were finished before the abort. The novae list and the list after
  // it are marked "Aborted", and no novae list, file or ".part" file is left.
  EXPECT_EQ(text(4586), "Comet bright\r\nNova in Lyra\r\n");
  EXPECT_EQ(text(4584), "Updated");
  EXPECT_EQ(text(4583), "Aborted");
  EXPECT_EQ(text(4580), "Aborted");
  EXPECT_GE(FindListByTitle("Current Comets", nullptr), 0);
  EXPECT_LT(FindListByTitle("Current Novae", nullptr), 0);
  EXPECT_FALSE(fs::exists("user/download/current_novae.kvx"));
  EXPECT_FALSE(fs::exists("user/download/current_novae.kvx.part"));

  // Again, without an abort: the comets are in place already ("Ok"), the others are imported.
  PostMessageA(dialog, WM_COMMAND, 1, 0);
  ASSERT_TRUE(WaitGone(dialog));
  server_.Serve("/dl/kv2/current_novae.kvx", HttpStandIn::Ok(ListSet("Current Novae")));
  PostMessageA(appState->tabDialog, WM_COMMAND, 1566, 0);
  dialog = WaitForDialog("Update \"Current\" Observing Lists");
  ASSERT_NE(dialog, nullptr);
  for (int i = 0; i < 3000 && text(1) != "Close"; i++) Sleep(10);
  // Comets already match and show "Ok"; only the lists missing before are imported.
  EXPECT_EQ(text(4584), "Ok");
  EXPECT_EQ(text(4583), "Updated");
  EXPECT_EQ(text(4580), "Updated");
  PostMessageA(dialog, WM_COMMAND, 1, 0);
  EXPECT_TRUE(WaitGone(dialog));
}

}  // namespace
