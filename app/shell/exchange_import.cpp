// exchange_import.cpp: one exchange file imported by its kind, the installed state of a set, and
// the texts the Import page shows for files.
#include "shell/exchange_import.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "store/chart_schemes.h"
#include "store/image_lists.h"
#include "store/list_exchange.h"
#include "store/log_exchange.h"
#include "store/object_notes.h"
#include "store/observing_lists.h"
#include "store/settings_store.h"
#include "store/user_comets.h"
#include "store/web_links.h"

namespace {

// Adapter for the log importers, which take a callback plus a context. The context carries the
// WebProgress function pointer itself, and a null context reports nothing.
void LogProgress(int percent, void* context) {
  if (auto progress = reinterpret_cast<WebProgress>(context)) progress(percent);
}

// The description is not needed and is freed at once. ImportListEntries returns 1 while entries
// remain, and each such step advances progress by 10. FinishListImport is told whether a step
// failed, and any failure gives -1, otherwise 1.
int ImportListSet(const char* path, WebProgress progress) {
  ListImport import = {};
  ExchangeHeader header;
  char* description = nullptr;
  if (!ImportObservingList(&import, path, 10, &header, &description)) return -1;
  std::free(description);
  int step;
  while ((step = ImportListEntries(&import, nullptr)) == 1)
    if (progress) progress(10);
  const int finished = FinishListImport(&import, step < 0);
  return step < 0 || !finished ? -1 : 1;
}

}  // namespace

// A stored blob is repaired rather than rejected. Each text is cut at its last byte, a source
// above 2 becomes 0, and out-of-range counts become 0. Without the key, the defaults are one local
// folder, C:\, and one web folder holding the maker's download URL.
ImportSettings ReadImportSettings() {
  ImportSettings s = {};
  if (ReadSettingsBlob(&s, sizeof s, kImportSettingsKey)) {
    for (auto& f : s.localFolders) f[255] = '\0';
    for (auto& f : s.webFolderUrls) f[255] = '\0';
    for (auto& f : s.webFolderNames) f[45] = '\0';
    if (s.source > 2) s.source = 0;
    if (s.localFolderCount < 0 || s.localFolderCount > kImportLocalFolders) s.localFolderCount = 0;
    if (s.webFolderCount < 0 || s.webFolderCount > kImportWebFolders) s.webFolderCount = 0;
    if (s.columnCount < 0 || s.columnCount > 10) s.columnCount = 0;
    return s;
  }
  std::snprintf(s.localFolders[0], 256, "C:\\");
  s.localFolderCount = 1;
  MakerDownloadUrl(nullptr, s.webFolderUrls[0], 256);
  std::snprintf(s.webFolderNames[0], 46, "Quillfen");
  s.webFolderCount = 1;
  return s;
}

int StoreWebFolder(ImportSettings* s, int index, const char* url, const char* name) {
  if (std::strncmp(url, "http://", 7) != 0 || !name[0] || std::strlen(url) > 254 || std::strlen(name) > 44) return 0;
  // An index outside the used slots adds a new entry at the top. Every slot moves down one and the
  // last slot is overwritten. The count grows only while below kImportWebFolders, so with 2
  // folders a new one makes 3 and the new entry is slot 0.
  if (index < 0 || index >= s->webFolderCount) {
    std::memmove(s->webFolderUrls[1], s->webFolderUrls[0], sizeof s->webFolderUrls[0] * (kImportWebFolders - 1));
    std::memmove(s->webFolderNames[1], s->webFolderNames[0], sizeof s->webFolderNames[0] * (kImportWebFolders - 1));
    if (s->webFolderCount < kImportWebFolders) s->webFolderCount++;
    index = 0;
  }
  std::snprintf(s->webFolderUrls[index], 256, "%s", url);
  std::snprintf(s->webFolderNames[index], 46, "%s", name);
  s->selectedWebFolder = index;
  return 1;
}

// An unknown kind imports nothing and returns 0. The description is freed and comets re-sorted
// after every kind, whether the import succeeded or not. Any negative result is reported as -1.
int ImportExchangeFile(const char* path, int kind, WebProgress progress) {
  ExchangeHeader header;
  char* description = nullptr;
  int result = 0;
  void* context = reinterpret_cast<void*>(progress);
  switch (kind) {
    case kExchangeObservingList: result = ImportListSet(path, progress); break;
    case kExchangeNotes: result = ImportNoteExchangeFile(path, &header, &description, progress); break;
    case kExchangeWebLinks: result = ImportLinkExchangeFile(path, &header, &description, progress); break;
    case kExchangeImages: result = ImportImageExchangeFile(nullptr, path, &header, &description, progress); break;
    case kExchangeLogEntries: result = ImportLogEntryFile(path, &header, &description, LogProgress, context); break;
    case kExchangeLogComments: result = ImportLogComments(path, &header, &description, LogProgress, context); break;
    case kExchangeLogNotes: result = ImportLogNotes(path, &header, &description, LogProgress, context); break;
    case kExchangeChartSchemes: result = ImportSchemeFile(path, &header, &description); break;
    default: break;
  }
  std::free(description);
  SortUserComets();  // a set may bring the user's own comets
  return result < 0 ? -1 : result;
}

// Observing lists are matched by the given list title, and every other kind by the header's title.
// The result indexes ImportStatusText. 0 means nothing is installed. 1 means the installed stamp
// equals the file's. 2 means the file is more recent than the installed set. 3 means the file is
// older.
int ExchangeFileStatus(const ExchangeHeader* header, const char* listTitle) {
  uint64_t stamp = 0;
  int32_t found = -1;
  switch (header->kind) {
    case kExchangeObservingList: found = FindListByTitle(listTitle, &stamp); break;
    case kExchangeNotes: found = FindImportedNoteSet(header->title, &stamp); break;
    case kExchangeWebLinks: found = FindImportedLinkSet(header->title, &stamp); break;
    case kExchangeImages: found = FindImportedImageSet(header->title, &stamp); break;
    case kExchangeLogEntries:
    case kExchangeLogComments:
    case kExchangeLogNotes: found = FindLogExchangeTitle(header->title, &stamp); break;
    case kExchangeChartSchemes: found = FindRegisteredScheme(header->title, &stamp); break;
    default: return 0;
  }
  // A list made here (never imported or exported) carries no stamp.
  if (found < 0 || (header->kind == kExchangeObservingList && stamp == 0)) return 0;
  const uint64_t own = ExchangeStamp(header);
  return stamp == own ? 1 : stamp < own ? 2 : 3;
}

// Whole KB use integer division, so 1536 bytes shows as "1 KB". 3145728 bytes shows as "3.0 MB".
void FormatFileSize(char* out, size_t size, int32_t bytes) {
  if (bytes < 1024)
    std::snprintf(out, size, "%d bytes", bytes);
  else if (bytes < 1048576)
    std::snprintf(out, size, "%d KB", bytes / 1024);
  else
    std::snprintf(out, size, "%.1lf MB", bytes / 1048576.0);
}

// Kinds outside 1..9 leave `out` untouched, so the caller's buffer keeps whatever it held.
void ExchangeKindName(int kind, char* out, size_t size) {
  static const char* const kNames[] = {nullptr,          "Observing List",     "Notes",
                                       "Web Links",      "Image Links/Images", "Plottable Images",
                                       "Observing Logs", "Special Logs",       "Miscellaneous Logs",
                                       "Chart Scheme"};
  if (kind >= 1 && kind <= 9) std::snprintf(out, size, "%s", kNames[kind]);
}

// A status outside 0..3 yields an empty string rather than a null pointer.
const char* ImportStatusText(int status) {
  static const char* const kTexts[] = {"Not yet installed", "Installed", "More recent version", "Older version"};
  return status >= 0 && status <= 3 ? kTexts[status] : "";
}
