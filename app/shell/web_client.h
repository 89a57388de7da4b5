// web_client.h: the program's few HTTP operations on WinINet: fetching a file of the maker's web
// site or of a web folder into a local folder (progress, abort), reading the header of an
// exchange file on the web, listing the exchange files a web folder page links to, the update
// check and the feedback post; and the dialog that fetches the news and the three "current"
// observing lists.
//
// Everything read from the network is outside data: only 2xx answers count; a body must hold
// as many bytes as its Content-Length says (a reply without one is read to its end); a download
// goes to a temporary name and takes its own name only when complete; a link gives at most a
// plain file name; every length read is bounded before it sizes memory.
#pragma once
#include <windows.h>
#include <wininet.h>

#include <cstddef>
#include <cstdint>

#include "store/exchange_header.h"

// Result codes of the GET operations.
enum WebResult : int {
  kWebFailed = 0,
  kWebDone = 1,
  kWebAborted = 2,
  kWebNoConnection = 9998,
};

constexpr int kWebNameSize = 65;                   // a link's file name: 64 characters
constexpr int kWebLinkSize = 512;                  // one href target
constexpr int32_t kWebDescriptionMax = 64 * 1024;  // longest description taken from the web
constexpr int32_t kWebPageMax = 4 * 1024 * 1024;   // longest folder page or text file read
constexpr int64_t kWebDownloadMax = 256 << 20;     // longest file downloaded
constexpr const char* kMakerDownloadPath = "/dl/kv2";
constexpr const char* kDownloadFolder = "user/download";

struct WebFileEntry {
  ExchangeHeader header;
  char* description;  // owned (malloc), may be null
  char fileName[kWebNameSize];
  char listTitle[kWebNameSize];  // observing-list sets only, else empty
  int32_t length;
  FILETIME lastModified;
};

using WebProgress = void (*)(int step);

// ---- Configuration ----------------------------------------------------------------------------
// The maker's web site as "http://host[:port]", and the feedback recipient: from the registry
// (HKCU "SOFTWARE\Brindlework\Kelvaron\2.0", values "Web Host" and "Feedback Recipient"), else
// the maker's own. An override (tests, or null to go back to the registry) wins over both.
void MakerWebRoot(char* out, size_t size);
void FeedbackRecipient(char* out, size_t size);
void SetWebConfigOverride(const char* webRoot, const char* recipient);
// The maker's download folder URL, with `category` appended as a percent-encoded path segment
// when given.
int MakerDownloadUrl(const char* category, char* out, size_t size);

// ---- Text helpers -----------------------------------------------------------------------------
// Appends "/" and `segment` percent-encoded (everything but letters, digits and "-._~") to url.
// 0 when it does not fit (url unchanged).
int AppendUrlSegment(char* url, size_t size, const char* segment);
// The next "href=" or "HREF=" in text: the text between the next two '"' into out (cut to
// kWebLinkSize - 1 characters); the position after the closing quote, null when none is left.
const char* NextHrefLink(const char* text, char* out);
// The file name a link may stand for: its last path component (query and fragment dropped),
// percent-decoded, of [A-Za-z0-9 ._-] only, ending in ".kvx", without "..", at most 64
// characters. 1 with the name in out[kWebNameSize], else 0.
int LinkFileName(const char* link, char* out);
// Appends "application/x-www-form-urlencoded" text of `value` to out. 0 when it does not fit.
int AppendFormValue(char* out, size_t size, const char* value);

// ---- HTTP operations --------------------------------------------------------------------------
// InternetOpen with the user agent "Kelvaron" and the system's preconfigured access.
HINTERNET OpenInternet();
// GET of baseUrl + "/" + fileName (encoded) into localFolder + "/" + fileName. fileName must be a
// plain file name. Progress steps add up to 100; *abortFlag is polled after every block.
int DownloadFile(HINTERNET internet, const char* baseUrl, const char* localFolder, const char* fileName,
                 volatile int32_t* abortFlag, WebProgress progress);
// 1 when the file at url starts with a valid exchange header (description and, for a list set,
// the list title read after it). listTitle: kWebNameSize bytes.
int FetchExchangeHeader(HINTERNET internet, const char* url, ExchangeHeader* out, char* listTitle, char** description);
// The exchange files that the page folderUrl + "/" links to, with their headers.
int ListWebFolder(HINTERNET internet, const char* folderUrl, WebFileEntry** list, int32_t* count);
// Content length and Last-Modified of every entry.
int QueryWebFileDates(HINTERNET internet, const char* folderUrl, WebFileEntry* list, int32_t count,
                      WebProgress progress);
// The whole listing with its own internet handle; storeName (may be null) is escaped in place.
int ScanWebFolder(const char* folderUrl, char* storeName, WebFileEntry** list, int32_t* count, WebProgress progress);
// Appends a copy of entry (its description pointer moves with it). 1/0.
int AddWebFile(WebFileEntry** list, const WebFileEntry* entry, int32_t* count);
void FreeWebFileList(WebFileEntry* list, int32_t count);

// The maker's "update.txt": 1 when it held "<major>.<minor><letter> <reference>" (reference:
// 1024 bytes). The downloaded file is removed again.
int CheckForUpdate(HINSTANCE instance, HWND owner, int32_t* major, int32_t* minor, char* letter, char* reference);

struct FeedbackRecord {
  const char* name;
  const char* email;
  const char* version;
  const char* comment;
};
// Posts the feedback form: 1 accepted, 2 the site's answer shown, 0 failed (a box says why).
int SendFeedback(HINSTANCE instance, HWND owner, const FeedbackRecord* record);

// The modal dialog "UpdateCurrentDlg".
void OpenUpdateCurrentLists(HINSTANCE instance, HWND owner);
