// web_download.cpp: fetching a file from the web into a local folder, and the update check.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "shell/web_client.h"
#include "shell/web_request.h"

namespace {

// A name that stays inside the folder it is written to.
bool PlainFileName(const char* name) {
  // Rejects empty names, names of 256 characters or more, and any '/', '\', ':' or "..", so the
  // joined path cannot leave localFolder.
  return name && name[0] && std::strlen(name) < 256 && !std::strpbrk(name, "/\\:") && !std::strstr(name, "..");
}

}  // namespace

HINTERNET OpenInternet() { return InternetOpenA("Kelvaron", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0); }

int DownloadFile(HINTERNET internet, const char* baseUrl, const char* localFolder, const char* fileName,
                 volatile int32_t* abortFlag, WebProgress progress) {
  if (!internet || !PlainFileName(fileName)) return kWebFailed;
  // One-second time-outs on the shared handle.
  SetWebTimeouts(internet, 1000);
  char url[1024], path[600], part[610];
  // Each snprintf result is checked against its buffer, so a cut URL or path fails instead of
  // naming another file.
  if (std::snprintf(url, sizeof url, "%s", baseUrl) >= static_cast<int>(sizeof url) ||
      !AppendUrlSegment(url, sizeof url, fileName) ||
      std::snprintf(path, sizeof path, "%s/%s", localFolder, fileName) >= static_cast<int>(sizeof path))
    return kWebFailed;
  // path is under 600 characters, so "<path>.part" always fits in part's 610 bytes.
  std::snprintf(part, sizeof part, "%s.part", path);
  WebRequest web;
  const int opened = OpenWebRequest(internet, url, "GET", INTERNET_FLAG_RELOAD, nullptr, nullptr, 0, &web);
  if (opened != kWebDone) return opened;
  int64_t length = -1;
  const bool known = WebContentLength(web.request, &length) != 0;
  // An announced length above kWebDownloadMax is refused before any file is created.
  if (known && length > kWebDownloadMax) return kWebFailed;
  FILE* file = std::fopen(part, "wb");
  if (!file) return kWebFailed;
  char block[4096];
  int64_t bytes = 0;
  int reported = 0;
  bool readFailed = false, writeFailed = false;
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(web.request, block, sizeof block, &got)) {
      readFailed = true;
      break;
    }
    if (got == 0) break;
    if (std::fwrite(block, 1, got, file) != got) {
      writeFailed = true;
      break;
    }
    bytes += got;
    // Stops as soon as the count passes the announced length or the cap, without waiting for the
    // server to end the body.
    if ((known && bytes > length) || bytes > kWebDownloadMax) {  // more than announced or allowed
      readFailed = true;
      break;
    }
    if (progress && known && length > 0) {
      // Progress is sent as the increase in whole percent: for 10000 bytes the first 4096-byte
      // block reports 41, and the second (8192 bytes, 82%) reports 41 more.
      const int percent = static_cast<int>(std::lround(100.0 * static_cast<double>(bytes) / length));
      const int now = percent > 100 ? 100 : percent;
      if (now > reported) progress(now - reported);
      reported = now > reported ? now : reported;
    }
    // The abort flag is read after each written block; an abort removes the partial file.
    if (abortFlag && *abortFlag) {
      std::fclose(file);
      DeleteFileA(part);
      return kWebAborted;
    }
  }
  const bool closed = std::fclose(file) == 0;
  // A body shorter than its Content-Length fails here; only a complete file replaces an earlier
  // one under its own name.
  if (readFailed || writeFailed || !closed || (known && bytes != length) ||
      !MoveFileExA(part, path, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(part);
    return kWebFailed;
  }
  // Tops the reported steps up to 100; this is the whole report when no length was announced.
  if (progress && reported < 100) progress(100 - reported);
  return kWebDone;
}

int CheckForUpdate(HINSTANCE, HWND, int32_t* major, int32_t* minor, char* letter, char* reference) {
  // Asks the system to go online first; without a connection the check returns 0 before any
  // request.
  if (!InternetAutodial(INTERNET_AUTODIAL_FORCE_ONLINE, nullptr)) return 0;
  HINTERNET internet = OpenInternet();
  if (!internet) return 0;
  // The folder may already exist, so the result is not needed.
  CreateDirectoryA(kDownloadFolder, nullptr);
  char folder[512];
  int ok = 0;
  if (MakerDownloadUrl(nullptr, folder, sizeof folder) &&
      DownloadFile(internet, folder, kDownloadFolder, "update.txt", nullptr, nullptr) == kWebDone) {
    char path[300], line[1024] = "";
    std::snprintf(path, sizeof path, "%s/%s", kDownloadFolder, "update.txt");
    if (FILE* f = std::fopen(path, "rb")) {
      if (!std::fgets(line, sizeof line, f)) line[0] = '\0';
      std::fclose(f);
    }
    // The downloaded file is removed whether or not its line parsed.
    DeleteFileA(path);
    int a = 0, b = 0;
    char c = 0;
    char word[1024] = "";
    // All four fields must convert: "2.5b ref" gives major 2, minor 5, letter 'b' and reference
    // "ref"; %1023s keeps the reference within 1024 bytes.
    if (std::sscanf(line, "%d.%d%c %1023s", &a, &b, &c, word) == 4) {
      *major = a;
      *minor = b;
      *letter = c;
      std::memcpy(reference, word, std::strlen(word) + 1);
      ok = 1;
    }
  }
  InternetCloseHandle(internet);
  return ok;
}
