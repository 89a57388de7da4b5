// web_folder.cpp: exchange files on the web: reading a header without the whole file, and
// listing the exchange files that a web folder page links to.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "astro/file_names.h"
#include "shell/web_client.h"
#include "shell/web_request.h"
#include "store/list_exchange.h"

namespace {

// 1 with folderUrl + "/" + the encoded name in out; 0 when either step would not fit.
int FileUrl(const char* folderUrl, const char* name, char* out, size_t size) {
  return std::snprintf(out, size, "%s", folderUrl) < static_cast<int>(size) && AppendUrlSegment(out, size, name);
}

// The comparison is case-insensitive, so links to one file spelled in different cases are fetched
// only once.
bool Listed(const WebFileEntry* list, int32_t count, const char* name) {
  for (int32_t i = 0; i < count; i++)
    if (_stricmp(list[i].fileName, name) == 0) return true;
  return false;
}

}  // namespace

int FetchExchangeHeader(HINTERNET internet, const char* url, ExchangeHeader* out, char* listTitle, char** description) {
  // Outputs are reset first, so every failure leaves an empty title and a null description.
  if (listTitle) listTitle[0] = '\0';
  if (description) *description = nullptr;
  if (!internet) return kWebFailed;
  SetWebTimeouts(internet, 1000);
  WebRequest web;
  const int opened = OpenWebRequest(internet, url, "GET", INTERNET_FLAG_RELOAD, nullptr, nullptr, 0, &web);
  if (opened != kWebDone) return opened;
  int64_t length = -1;
  const bool known = WebContentLength(web.request, &length) != 0;
  std::memset(out, 0, sizeof *out);
  // The fixed header is read in full and its signature checked before any of its fields is used.
  if (ReadWebBytes(web.request, out, sizeof *out) != sizeof *out || !FileSignatureAccepted(&out->version))
    return kWebFailed;
  // Forces a terminator into the title field read from the network.
  out->title[kExchangeTitleMax] = '\0';
  const int32_t n = out->descriptionLength;
  // The description length comes from the file, so it is bounded to 0..kWebDescriptionMax before
  // it sizes memory.
  if (n < 0 || n > kWebDescriptionMax) return kWebFailed;
  // With a Content-Length, the body must hold the header, the description and one more byte; for n
  // = 100 it needs at least sizeof header + 101.
  if (known && length < static_cast<int64_t>(sizeof *out) + n + 1) return kWebFailed;
  std::vector<char> text(static_cast<size_t>(n) + 1);
  // Reads n + 1 bytes, the description and the byte after it, then overwrites that last byte with
  // a NUL.
  if (ReadWebBytes(web.request, text.data(), static_cast<DWORD>(n) + 1) != static_cast<DWORD>(n) + 1) return kWebFailed;
  text[n] = '\0';
  if (out->kind == kExchangeObservingList && listTitle) {
    ListExchangeTitle block = {};
    // A list-set title that cannot be read leaves listTitle empty without failing the header.
    if (ReadWebBytes(web.request, &block, sizeof block) == sizeof block) {
      block.title[kListTitleSize - 1] = '\0';
      std::snprintf(listTitle, kWebNameSize, "%s", block.title);
    }
  }
  if (description) {
    *description = static_cast<char*>(std::malloc(text.size()));
    if (!*description) return kWebFailed;
    std::memcpy(*description, text.data(), text.size());
  }
  return kWebDone;
}

int ListWebFolder(HINTERNET internet, const char* folderUrl, WebFileEntry** list, int32_t* count) {
  *count = 0;
  if (!internet) return kWebFailed;
  SetWebTimeouts(internet, 1000);
  char pageUrl[1024];
  if (std::snprintf(pageUrl, sizeof pageUrl, "%s/", folderUrl) >= static_cast<int>(sizeof pageUrl)) return kWebFailed;
  std::vector<char> page;
  {
    // The page is read whole inside this scope, so its request and connection are closed before
    // the per-file header requests start.
    WebRequest web;
    const int opened = OpenWebRequest(internet, pageUrl, "GET", INTERNET_FLAG_RELOAD, nullptr, nullptr, 0, &web);
    if (opened != kWebDone) return opened;
    if (!ReadWebBody(web.request, kWebPageMax, &page)) return kWebFailed;
  }
  // A page whose every exchange-file link was refused or unreadable is a failed listing, not an
  // empty folder.
  int refused = 0;
  char link[kWebLinkSize];
  // Walks the links in page order; *list must already be null or an AddWebFile list, because
  // Listed and AddWebFile read and grow it.
  for (const char* at = page.data(); (at = NextHrefLink(at, link)) != nullptr;) {
    // A quick case-sensitive filter; LinkFileName then applies the full name rules.
    if (!std::strstr(link, ".kvx")) continue;
    WebFileEntry entry = {};
    char url[1024];
    if (!LinkFileName(link, entry.fileName) || !FileUrl(folderUrl, entry.fileName, url, sizeof url)) {
      refused++;
      continue;
    }
    // A duplicate is skipped without counting as refused.
    if (Listed(*list, *count, entry.fileName)) continue;
    if (FetchExchangeHeader(internet, url, &entry.header, entry.listTitle, &entry.description) != kWebDone) {
      refused++;
      continue;
    }
    // On a failed append only this entry's description is freed here; entries already added stay
    // in *list for the caller to free.
    if (!AddWebFile(list, &entry, count)) {
      std::free(entry.description);
      return kWebFailed;
    }
  }
  // A page with no exchange links at all gives kWebDone with count 0.
  return *count == 0 && refused ? kWebFailed : kWebDone;
}

int QueryWebFileDates(HINTERNET internet, const char* folderUrl, WebFileEntry* list, int32_t count,
                      WebProgress progress) {
  SetWebTimeouts(internet, 1000);
  int result = kWebDone;
  // Reports 10 after every count/10 entries, at least 1: 30 entries report after every third, 5
  // entries after each one.
  const int32_t every = count / 10 > 0 ? count / 10 : 1;
  for (int32_t i = 0; i < count; i++) {
    char url[1024];
    if (FileUrl(folderUrl, list[i].fileName, url, sizeof url)) {
      WebRequest web;
      // A full GET whose body is never read; only its headers are used, and the handles close at
      // the end of the iteration.
      const int opened = OpenWebRequest(internet, url, "GET", INTERNET_FLAG_RELOAD, nullptr, nullptr, 0, &web);
      // A lost connection on any file sticks in the result; other failures just leave that entry's
      // length and date untouched.
      if (opened == kWebNoConnection) result = kWebNoConnection;
      if (opened == kWebDone) {
        int64_t length = 0;
        // WebContentLength bounds the value to INT32_MAX, so the cast keeps it whole.
        if (WebContentLength(web.request, &length)) list[i].length = static_cast<int32_t>(length);
        SYSTEMTIME modified = {};
        DWORD size = sizeof modified;
        if (HttpQueryInfoA(web.request, HTTP_QUERY_LAST_MODIFIED | HTTP_QUERY_FLAG_SYSTEMTIME, &modified, &size,
                           nullptr))
          SystemTimeToFileTime(&modified, &list[i].lastModified);
      }
    }
    if (progress && (i + 1) % every == 0) progress(10);
  }
  return result;
}

int ScanWebFolder(const char* folderUrl, char* storeName, WebFileEntry** list, int32_t* count, WebProgress progress) {
  *list = nullptr;
  *count = 0;
  // The list starts empty here, and after any result *list may hold entries, so the caller frees
  // it with FreeWebFileList either way.
  HINTERNET internet = OpenInternet();
  if (!internet) return kWebNoConnection;
  int result = ListWebFolder(internet, folderUrl, list, count);
  if (result == kWebDone && *count > 0) {
    // The store name is escaped only when the listing found files.
    if (storeName) EscapeFileName(storeName);
    result = QueryWebFileDates(internet, folderUrl, *list, *count, progress);
  }
  InternetCloseHandle(internet);
  return result;
}
