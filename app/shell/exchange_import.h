// exchange_import.h: importing exchange files (.kvx) by their content kind, whether a set is
// installed already, and the Data Manager's Import page with its settings (key 51).
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "shell/web_client.h"
#include "store/exchange_header.h"

constexpr int kImportSettingsKey = 51;
constexpr int kImportLocalFolders = 5;
constexpr int kImportWebFolders = 10;

#pragma pack(push, 1)
struct ImportSettings {
  uint8_t source;  // 0 local or network files, 1 the maker's web site, 2 registered web folders
  char localFolders[kImportLocalFolders][256];  // most recently added first
  int32_t selectedLocalFolder;
  int32_t localFolderCount;
  char webFolderUrls[kImportWebFolders][256];
  char webFolderNames[kImportWebFolders][46];
  int32_t selectedWebFolder;
  int32_t webFolderCount;
  int16_t columnWidths[10];
  int32_t columnCount;
};
#pragma pack(pop)
static_assert(sizeof(ImportSettings) == 4341, "ImportSettings size");
static_assert(offsetof(ImportSettings, selectedLocalFolder) == 1281 && offsetof(ImportSettings, webFolderUrls) == 1289,
              "layout");
static_assert(offsetof(ImportSettings, webFolderNames) == 3849 && offsetof(ImportSettings, webFolderCount) == 4313,
              "layout");
static_assert(offsetof(ImportSettings, columnWidths) == 4317, "layout");

// Key 51, or the defaults: local files of "C:\", and the maker's download folder as the one web
// folder.
ImportSettings ReadImportSettings();
// Puts a new web folder first (the tenth falls off) or replaces folder `index` in place, and
// selects it. 0 for an address that does not begin with "http://" or an empty description.
int StoreWebFolder(ImportSettings* s, int index, const char* url, const char* name);

// Imports one file with the store routine of `kind`: that routine's result, -1 meaning failure;
// 0 for kinds without an import. Runs on a worker: the caller refreshes the lists tabs after a
// list set (kind 1) on the UI thread.
int ImportExchangeFile(const char* path, int kind, WebProgress progress);
// 0 never imported or exported here; else the registered stamp against the header's: equal 1,
// registered earlier 2, registered later 3.
int ExchangeFileStatus(const ExchangeHeader* header, const char* listTitle);
// "%d bytes", "%d KB" or "%.1lf MB".
void FormatFileSize(char* out, size_t size, int32_t bytes);
// The kind's name into out (unchanged for an unknown kind).
void ExchangeKindName(int kind, char* out, size_t size);
const char* ImportStatusText(int status);

struct ImportFileEntry {
  uint8_t kind;
  int32_t counts[5];
  char fileName[65];
  char kindName[65];
  char title[65];
  char listTitle[65];
  char* description;  // malloc'd or null
  int32_t status;
  int32_t size;
};

// The Import page and its dialogs.
INT_PTR CALLBACK ImportPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// "Add Import Web Site" on folder `index` (-1: a new one): 1 after OK.
int EditWebFolder(HWND owner, ImportSettings* s, int index);
// "Import File Details" of one entry.
void ShowImportDetails(HWND owner, const ImportFileEntry* entry);
