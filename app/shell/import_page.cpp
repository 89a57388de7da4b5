// import_page.cpp: the Data Manager's Import page: the exchange files of a local folder, of a
// category of the maker's web site or of a registered web folder, whether each is installed,
// their details, and the import (downloading first for the web sources) in a Data Manager job.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/file_helpers.h"
#include "shell/data_manager.h"
#include "shell/exchange_import.h"
#include "shell/neighbour_services.h"
#include "shell/shell_seams.h"
#include "store/list_exchange.h"
#include "store/observing_lists.h"
#include "store/settings_store.h"
#include "ui/file_pickers.h"
#include "ui/table_control.h"
#include "ui/window_messages.h"

namespace {

// IDs of the page's and sub-pages' controls. kRefillTable is not a control: job finishers post it
// as a WM_COMMAND to make the sub-page refill the table.
enum : int {
  kLocalRadio = 4503,
  kMakerRadio = 4504,
  kWebRadio = 4505,
  kImportButton = 4506,
  kDetailsButton = 4507,
  kImportTable = 4508,
  kGetListing = 4509,
  kRefillTable = 4510,
  kFolderList = 4550,
  kBrowseOrAdd = 4552,
  kEditFolder = 4582,
};

struct Category {
  const char* title;
  const char* folder;
};
// The combo on the maker sub-page lists these titles in this order, so its row index picks the
// folder passed to MakerDownloadUrl.
const Category kCategories[6] = {
    {"Observing Lists from the Observer's Handbook", "Handbook"},
    {"Chart Schemes", "Chart Schemes"},
    {"Current Observing Lists", "Current"},
    {"Deep Sky Observing Lists", "Deep Sky"},
    {"Observing Lists Shipped with Kelvaron", "Default"},
    {"Miscellaneous Observing Lists", "Misc"},
};

// Created at WM_INITDIALOG, kept in the page's DWLP_USER and deleted at WM_DESTROY. sub is the
// sub-page now shown. Each table row's item data indexes entries.
struct ImportPage {
  HWND page, sub;
  ImportSettings settings;
  std::vector<ImportFileEntry> entries;
  // Owned by the page and released only through FreeListing. FinishListing replaces it when a
  // listing job succeeds.
  WebFileEntry* listing;
  int32_t listingCount;
  char listingUrl[512];  // the folder the listing came from
  // Folder used by the last local import, copied into the job's url.
  char importFolder[512];
};

// The one running job of the page (the Data Manager runs one at a time).
struct ImportJob {
  ImportPage* page;
  HWND statusBar;
  int source;
  int kind;
  char url[512];
  char fileName[kWebNameSize];
  WebFileEntry* listing;
  int32_t listingCount;
  int imported;
} g_job;

HWND Table(ImportPage* p) { return GetDlgItem(p->page, kImportTable); }

// Descriptions come from ReadExchangeHeader or _strdup and are released with free, one per entry.
void FreeEntries(ImportPage* p) {
  for (ImportFileEntry& e : p->entries) std::free(e.description);
  p->entries.clear();
}
void FreeListing(ImportPage* p) {
  FreeWebFileList(p->listing, p->listingCount);
  p->listing = nullptr;
  p->listingCount = 0;
}

// Leaves out empty when no folder is chosen or the chosen text wouldn't fit in size.
void ChosenLocalFolder(ImportPage* p, char* out, size_t size) {
  out[0] = '\0';
  HWND list = GetDlgItem(p->sub, kFolderList);
  const LRESULT i = SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR || SendMessageA(list, CB_GETLBTEXTLEN, i, 0) >= static_cast<LRESULT>(size)) return;
  SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(out));
  NormalizeBackupPath(out);
}

// Reads one local file: 1 with the entry filled.
int ReadLocalEntry(const char* folder, const char* name, ImportFileEntry* e) {
  char path[800];
  if (std::snprintf(path, sizeof path, "%s/%s", folder, name) >= static_cast<int>(sizeof path)) return 0;
  FILE* f = std::fopen(path, "rb");
  if (!f) return 0;
  ExchangeHeader h;
  char* description = nullptr;
  *e = ImportFileEntry{};
  if (!ReadExchangeHeader(f, &h, &description) || !FileSignatureAccepted(&h.version)) {
    std::fclose(f);
    return 0;
  }
  // The title is terminated at kExchangeTitleMax before it is copied.
  h.title[kExchangeTitleMax] = '\0';
  // For an observing list, the block after the header supplies the list title. Import uses that
  // title to detect a list that already exists, and ExchangeFileStatus also receives it.
  if (h.kind == kExchangeObservingList) {
    ListExchangeTitle block = {};
    if (std::fread(&block, sizeof block, 1, f) == 1) {
      block.title[kListTitleSize - 1] = '\0';
      std::snprintf(e->listTitle, sizeof e->listTitle, "%s", block.title);
    }
  }
  std::fclose(f);
  e->kind = h.kind;
  const uint32_t counts[5] = {h.objects, h.logEntries, h.notes, h.links, h.images};
  for (int i = 0; i < 5; i++) e->counts[i] = static_cast<int32_t>(counts[i]);
  std::snprintf(e->fileName, sizeof e->fileName, "%s", name);
  std::snprintf(e->title, sizeof e->title, "%s", h.title);
  ExchangeKindName(h.kind, e->kindName, sizeof e->kindName);
  e->description = description;
  e->size = static_cast<int32_t>(FileSizeByName(path));
  e->status = ExchangeFileStatus(&h, e->listTitle);
  return 1;
}

void FillLocalEntries(ImportPage* p) {
  char folder[512], pattern[600];
  ChosenLocalFolder(p, folder, sizeof folder);
  // Only files matching *.kvx in the chosen folder are scanned. With no folder chosen, or a
  // pattern that wouldn't fit, the table stays empty.
  if (!folder[0] || std::snprintf(pattern, sizeof pattern, "%s/*.kvx", folder) >= static_cast<int>(sizeof pattern))
    return;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    ImportFileEntry e;
    // Directories and names too long for fileName are skipped, as are files ReadLocalEntry
    // rejects.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && std::strlen(found.cFileName) < sizeof e.fileName &&
        ReadLocalEntry(folder, found.cFileName, &e))
      p->entries.push_back(e);
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

void FillWebEntries(ImportPage* p) {
  for (int32_t i = 0; i < p->listingCount; i++) {
    const WebFileEntry& w = p->listing[i];
    ImportFileEntry e = {};
    e.kind = w.header.kind;
    const uint32_t counts[5] = {w.header.objects, w.header.logEntries, w.header.notes, w.header.links, w.header.images};
    for (int c = 0; c < 5; c++) e.counts[c] = static_cast<int32_t>(counts[c]);
    std::snprintf(e.fileName, sizeof e.fileName, "%s", w.fileName);
    std::snprintf(e.title, sizeof e.title, "%s", w.header.title);
    std::snprintf(e.listTitle, sizeof e.listTitle, "%s", w.listTitle);
    ExchangeKindName(e.kind, e.kindName, sizeof e.kindName);
    e.size = w.length;
    e.status = ExchangeFileStatus(&w.header, w.listTitle);
    // The description is duplicated so that FreeEntries and FreeListing each free only their own
    // copy.
    if (w.description) e.description = _strdup(w.description);
    p->entries.push_back(e);
  }
}

// After a job (keepStatus) the job's closing text stays in the status bar.
void FillTable(ImportPage* p, bool keepStatus = false) {
  HWND table = Table(p);
  SetWindowTextA(table, "Title\tFile Type\tFile Name");
  if (p->settings.columnCount > 0)
    SendMessageA(table, MsgTableSetColumnWidths, p->settings.columnCount,
                 reinterpret_cast<LPARAM>(p->settings.columnWidths));
  SendMessageA(table, LB_RESETCONTENT, 0, 0);
  // FreeEntries runs before the refill because the entries being rebuilt own their descriptions.
  if (!keepStatus) SetDataManagerStatus("");
  FreeEntries(p);
  if (p->settings.source == 0)
    FillLocalEntries(p);
  else
    FillWebEntries(p);
  // Not installed (or newer on offer) first, then by kind and title.
  std::stable_sort(p->entries.begin(), p->entries.end(), [](const ImportFileEntry& a, const ImportFileEntry& b) {
    // stable_sort places entries whose status is neither 1 nor 3 before those with status 1 or 3.
    // Within each group it orders by kind and then title, and ties keep the order they were found
    // in.
    const int ga = a.status == 1 || a.status == 3, gb = b.status == 1 || b.status == 3;
    if (ga != gb) return ga < gb;
    if (a.kind != b.kind) return a.kind < b.kind;
    return std::strcmp(a.title, b.title) < 0;
  });
  const size_t n = p->entries.size();
  for (size_t i = 0; i < n; i++) {
    const ImportFileEntry& e = p->entries[i];
    char row[256];
    std::snprintf(row, sizeof row, "%s\t%s\t%s", e.title, e.kindName, e.fileName);
    const LRESULT at = SendMessageA(table, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    if (at >= 0) SendMessageA(table, LB_SETITEMDATA, at, static_cast<LPARAM>(i));
  }
  SendMessageA(table, MsgTableAddCheckColumn, n, 0);
  if (auto* checks = reinterpret_cast<uint8_t*>(SendMessageA(table, MsgTableGetChecks, 0, 0)))
    for (size_t i = 0; i < n; i++) checks[i] = p->entries[i].status == 1 || p->entries[i].status == 3;
  InvalidateRect(table, nullptr, TRUE);
  // The file count is shown only for a local folder, and not after a job, so the job's closing
  // text isn't overwritten.
  if (p->settings.source == 0 && n && !keepStatus) {
    char text[64];
    std::snprintf(text, sizeof text, "%d files found", static_cast<int>(n));
    SetDataManagerStatus(text);
  }
}

// ---- Jobs --------------------------------------------------------------------------------------

void PostStatus(const char* text) {  // text: a literal, it outlives the message
  // PostMessage returns before the status bar reads the pointer, so only text that stays valid,
  // such as a literal, may be passed.
  if (g_job.statusBar) PostMessageA(g_job.statusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

int RunListing(DataJob* job) {
  if (!InternetAutodial(INTERNET_AUTODIAL_FORCE_ONLINE, nullptr)) {
    std::snprintf(job->result, sizeof job->result, "Unable to Connect to the Internet");
    return 0;
  }
  // The scan writes into g_job rather than the page, so the page's current listing stays intact
  // until FinishListing.
  const int result = ScanWebFolder(g_job.url, nullptr, &g_job.listing, &g_job.listingCount, DataManagerProgress);
  if (result != kWebDone) {
    std::snprintf(job->result, sizeof job->result, "%s",
                  result == kWebNoConnection ? "Unable to connect!" : "Error reading file list!");
    return 0;
  }
  std::snprintf(job->result, sizeof job->result, "%d files found", static_cast<int>(g_job.listingCount));
  return 1;
}

// On success the new listing's ownership moves to the page, its URL is recorded for later
// downloads and a refill is posted. On failure the partial listing is freed. g_job's pointer is
// then cleared so the listing is never freed twice.
void FinishListing(DataJob* job) {
  ImportPage* p = g_job.page;
  if (job->succeeded) {
    FreeListing(p);
    p->listing = g_job.listing;
    p->listingCount = g_job.listingCount;
    std::snprintf(p->listingUrl, sizeof p->listingUrl, "%s", g_job.url);
    if (p->sub) PostMessageA(p->sub, WM_COMMAND, kRefillTable, 0);
  } else {
    FreeWebFileList(g_job.listing, g_job.listingCount);
  }
  g_job.listing = nullptr;
  g_job.listingCount = 0;
}

void StartListing(ImportPage* p, const char* url) {
  DataManagerState* dm = DataManager();
  // Nothing starts while another Data Manager job is busy.
  if (!dm || dm->busy) return;
  // The old listing is dropped and the table refilled first, so the table shows empty while the
  // new list is read.
  FreeListing(p);
  FillTable(p);
  auto* job = new (std::nothrow) DataJob{};
  if (!job) return;
  g_job = ImportJob{};
  g_job.page = p;
  std::snprintf(g_job.url, sizeof g_job.url, "%s", url);
  job->run = RunListing;
  job->finish = FinishListing;
  job->startText = "Reading file list...";
  StartDataJob(job);
}

int RunImport(DataJob* job) {
  char path[800];
  // Local files are imported where they lie. Web files are first downloaded into kDownloadFolder
  // and deleted after the import.
  if (g_job.source == 0) {
    std::snprintf(path, sizeof path, "%s/%s", g_job.url, g_job.fileName);
  } else {
    CreateDirectoryA(kDownloadFolder, nullptr);
    if (!InternetAutodial(INTERNET_AUTODIAL_FORCE_ONLINE, nullptr)) {
      PostStatus("Importing data...");
      std::snprintf(job->result, sizeof job->result, "Error importing data!");
      return 0;
    }
    HINTERNET internet = OpenInternet();
    if (!internet) {
      std::snprintf(job->result, sizeof job->result, "Unable to connect!");
      return 0;
    }
    const int got = DownloadFile(internet, g_job.url, kDownloadFolder, g_job.fileName, nullptr, DataManagerProgress);
    InternetCloseHandle(internet);
    if (got != kWebDone) {
      std::snprintf(job->result, sizeof job->result, "%s",
                    got == kWebNoConnection ? "Unable to connect!" : "Error downloading file!");
      return 0;
    }
    PostStatus("Importing data...");
    // The progress bar is reset so that the import phase counts from zero after the download.
    PostMessageA(job->progressBar, PBM_SETPOS, 0, 0);
    std::snprintf(path, sizeof path, "%s/%s", kDownloadFolder, g_job.fileName);
  }
  const int result = ImportExchangeFile(path, g_job.kind, DataManagerProgress);
  if (g_job.source != 0) DeleteFileA(path);
  // Only a successful observing-list import sets imported, which makes FinishImport refresh a list
  // that is on show.
  g_job.imported = result > 0 && g_job.kind == kExchangeObservingList;
  if (result < 0) {
    std::snprintf(job->result, sizeof job->result, "Error importing data!");
    return 0;
  }
  // Kind 5 still goes through ImportExchangeFile above and is then reported as not supported.
  if (g_job.kind == 5) {
    std::snprintf(job->result, sizeof job->result, "Import not supported for this file type");
    return 0;
  }
  std::snprintf(job->result, sizeof job->result, "Import complete");
  return 1;
}

void FinishImport(DataJob*) {
  if (g_job.imported) RefreshListIfShown();
  // The refill keeps the job's closing text. It is skipped when the page or its sub-page is gone.
  if (g_job.page && g_job.page->sub) PostMessageA(g_job.page->sub, WM_COMMAND, kRefillTable, 0);
}

// The entry of the table's selected row, or null.
ImportFileEntry* SelectedEntry(ImportPage* p) {
  const LRESULT row = SendMessageA(Table(p), LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return nullptr;
  // Item data outside entries gives null rather than a wrong entry.
  const LRESULT item = SendMessageA(Table(p), LB_GETITEMDATA, row, 0);
  return item >= 0 && static_cast<size_t>(item) < p->entries.size() ? &p->entries[item] : nullptr;
}

void Import(ImportPage* p) {
  DataManagerState* dm = DataManager();
  ImportFileEntry* e = SelectedEntry(p);
  if (!dm || dm->busy || !e) return;
  g_job = ImportJob{};
  g_job.page = p;
  g_job.source = p->settings.source;
  g_job.kind = e->kind;
  std::snprintf(g_job.fileName, sizeof g_job.fileName, "%s", e->fileName);
  char listTitle[65];
  std::snprintf(listTitle, sizeof listTitle, "%s", e->listTitle);
  // For a local file the header is read again from the folder chosen now. Kind and list title
  // therefore come from the file as it is at this moment, not from the table, and the unused
  // description is freed.
  if (g_job.source == 0) {
    ChosenLocalFolder(p, p->importFolder, sizeof p->importFolder);
    ImportFileEntry again;
    if (!ReadLocalEntry(p->importFolder, e->fileName, &again)) {
      SetDataManagerStatus("Error importing data!");
      return;
    }
    std::free(again.description);
    g_job.kind = again.kind;
    std::snprintf(listTitle, sizeof listTitle, "%s", again.listTitle);
    std::snprintf(g_job.url, sizeof g_job.url, "%s", p->importFolder);
  } else {
    // A web file is downloaded from the folder its listing came from.
    std::snprintf(g_job.url, sizeof g_job.url, "%s", p->listingUrl);
  }
  // An observing list whose title already exists is imported only after the user agrees to replace
  // it. Answering No cancels the import.
  if (g_job.kind == kExchangeObservingList && listTitle[0] && FindListByTitle(listTitle, nullptr) >= 0 &&
      shellSeams.messageBox(p->page, "An observing list with this title already exists.\r\nDo you want to replace it?",
                            "Kelvaron Message", MB_YESNO) != IDYES)
    return;
  auto* job = new (std::nothrow) DataJob{};
  if (!job) return;
  // Stored for PostStatus, which runs inside the job callbacks.
  g_job.statusBar = GetDlgItem(dm->window, kDataManagerStatusId);
  job->run = RunImport;
  job->finish = FinishImport;
  job->startText = g_job.source == 0 ? "Importing data..." : "Downloading file...";
  StartDataJob(job);
}

// ---- Sub-pages ---------------------------------------------------------------------------------

ImportPage* PageOf(HWND sub) { return reinterpret_cast<ImportPage*>(GetWindowLongPtrA(GetParent(sub), DWLP_USER)); }

void FillWebFolders(HWND sub, const ImportSettings& s) {
  HWND list = GetDlgItem(sub, kFolderList);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < s.webFolderCount; i++)
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.webFolderNames[i]));
  // The combo selection is restored from the saved index.
  SendMessageA(list, CB_SETCURSEL, s.selectedWebFolder, 0);
}

void ListChosenWebFolder(ImportPage* p) {
  const int i = p->settings.selectedWebFolder;
  if (i >= 0 && i < p->settings.webFolderCount) StartListing(p, p->settings.webFolderUrls[i]);
}

// Each sub-page keeps the source it shows (+1) in its DWLP_USER.
INT_PTR CALLBACK SubPageProc(HWND sub, UINT message, WPARAM wParam, LPARAM lParam) {
  ImportPage* p = PageOf(sub);
  if (!p) return FALSE;
  // source + 1 is stored so that the 0 seen before WM_INITDIALOG is told apart from source 0. Such
  // early messages give -1 and are ignored.
  if (message == WM_INITDIALOG) SetWindowLongPtrA(sub, DWLP_USER, lParam + 1);
  const int source = static_cast<int>(GetWindowLongPtrA(sub, DWLP_USER)) - 1;
  if (source < 0) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      p->sub = sub;
      if (source == 0) {
        FillFolderList(GetDlgItem(sub, kFolderList), p->settings.localFolders, p->settings.localFolderCount,
                       p->settings.selectedLocalFolder);
        FillTable(p);
      } else if (source == 1) {
        for (const Category& c : kCategories)
          SendDlgItemMessageA(sub, kFolderList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.title));
        SendDlgItemMessageA(sub, kFolderList, CB_SETCURSEL, 0, 0);
        FillTable(p);
      } else {
        FillWebFolders(sub, p->settings);
        FillTable(p);
      }
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kRefillTable) {
        FillTable(p, true);
        return TRUE;
      }
      if (source == 0 && id == kFolderList && code == CBN_SELCHANGE) FillTable(p);
      if (source == 0 && id == kBrowseOrAdd && BrowseIntoFolderList(sub, GetDlgItem(sub, kFolderList), 1)) FillTable(p);
      if (source == 1 && id == kGetListing) {
        const LRESULT i = SendDlgItemMessageA(sub, kFolderList, CB_GETCURSEL, 0, 0);
        char url[512];
        // The chosen category's folder becomes a maker download URL, and its listing is read.
        if (i >= 0 && i < 6 && MakerDownloadUrl(kCategories[i].folder, url, sizeof url)) StartListing(p, url);
      }
      if (source == 2) {
        const LRESULT chosen = SendDlgItemMessageA(sub, kFolderList, CB_GETCURSEL, 0, 0);
        // Choosing another web folder stores its index and starts reading its listing at once.
        if (id == kFolderList && code == CBN_SELCHANGE && chosen >= 0) {
          p->settings.selectedWebFolder = static_cast<int32_t>(chosen);
          ListChosenWebFolder(p);
        }
        if (id == kGetListing) ListChosenWebFolder(p);
        // kBrowseOrAdd adds a new web folder (index -1) and kEditFolder edits the chosen one.
        // After a change the combo is rebuilt and the selected folder is read again.
        if ((id == kBrowseOrAdd || (id == kEditFolder && chosen >= 0)) &&
            EditWebFolder(sub, &p->settings, id == kBrowseOrAdd ? -1 : static_cast<int>(chosen))) {
          FillWebFolders(sub, p->settings);
          ListChosenWebFolder(p);
        }
      }
      return TRUE;
    }
    case WM_DESTROY:
      // The local sub-page writes its folder combo back into settings, which SaveSettings later
      // stores. The web sub-pages free their listing, so the next sub-page starts with none.
      if (source == 0)
        ReadFolderList(GetDlgItem(sub, kFolderList), p->settings.localFolders, &p->settings.localFolderCount,
                       &p->settings.selectedLocalFolder);
      else
        FreeListing(p);
      // Cleared only while it still names this sub-page.
      if (p->sub == sub) p->sub = nullptr;
      return TRUE;
    default: return FALSE;
  }
}

void ShowSubPage(ImportPage* p) {
  // Indexed by source 0-2, the same order as the three radio buttons.
  static const char* const kTemplates[3] = {"BrFileDlg", "BrQuillfenDlg", "BrWebDlg"};
  if (p->sub) DestroyWindow(p->sub);
  p->sub = nullptr;
  const int source = p->settings.source;
  SetDataManagerStatus("");
  CheckRadioButton(p->page, kLocalRadio, kWebRadio, kLocalRadio + source);
  HWND sub = CreateDialogParamA(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(p->page, GWLP_HINSTANCE)),
                                kTemplates[source], p->page, SubPageProc, source);
  if (!sub) return;
  RECT frame;
  GetWindowRect(GetDlgItem(p->page, kImportButton), &frame);
  MapWindowPoints(nullptr, p->page, reinterpret_cast<POINT*>(&frame), 2);
  RECT client;
  GetClientRect(p->page, &client);
  // The sub-page fills the client area below the Import button with a 4-pixel gap. With client
  // bottom 400 and button bottom 100 it spans y 104 to 400.
  SetWindowPos(sub, HWND_TOP, 0, frame.bottom + 4, client.right, client.bottom - frame.bottom - 4, SWP_SHOWWINDOW);
}

void SaveSettings(ImportPage* p) {
  HWND table = Table(p);
  int columns = static_cast<int>(SendMessageA(table, MsgTableGetColumnCount, 0, 0));
  const auto* widths = reinterpret_cast<const int16_t*>(SendMessageA(table, MsgTableGetColumnWidths, 0, 0));
  // At most 10 column widths are kept. When the table reports no widths, the previous ones are
  // written again.
  if (columns > 10) columns = 10;
  if (widths && columns > 0) {
    std::memcpy(p->settings.columnWidths, widths, columns * sizeof(int16_t));
    p->settings.columnCount = columns;
  }
  // The whole settings structure, with source, folders and widths, is stored as one blob.
  WriteSettingsBlob(&p->settings, sizeof p->settings, kImportSettingsKey);
}

}  // namespace

INT_PTR CALLBACK ImportPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* p = reinterpret_cast<ImportPage*>(GetWindowLongPtrA(page, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      p = new (std::nothrow) ImportPage{};
      if (!p) return FALSE;
      p->page = page;
      p->settings = ReadImportSettings();
      SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(p));
      ShowSubPage(p);
      // FALSE tells the dialog manager that the default focus was not set here.
      return FALSE;
    case WM_COMMAND: {
      if (!p) return FALSE;
      const int id = LOWORD(wParam);
      if (id >= kLocalRadio && id <= kWebRadio && HIWORD(wParam) == BN_CLICKED) {
        // Clicking the radio of the source already shown does nothing, so its sub-page and table
        // are kept.
        if (p->settings.source != id - kLocalRadio) {
          p->settings.source = static_cast<uint8_t>(id - kLocalRadio);
          ShowSubPage(p);
        }
        return TRUE;
      }
      if (id == kImportButton) {
        Import(p);
        return TRUE;
      }
      if (id == kDetailsButton) {
        if (ImportFileEntry* e = SelectedEntry(p)) ShowImportDetails(page, e);
        return TRUE;
      }
      return FALSE;
    }
    case MsgTableRowDoubleClick:
      // wParam is used directly as an index into entries and is checked against its size.
      if (p && wParam < p->entries.size()) ShowImportDetails(page, &p->entries[wParam]);
      (void)lParam;
      return TRUE;
    case WM_DESTROY:
      if (p) {
        // The sub-page is destroyed first, while p is still reachable through this page's
        // DWLP_USER, so its WM_DESTROY can write the folder list into settings before
        // SaveSettings.
        if (p->sub) DestroyWindow(p->sub);
        FreeEntries(p);
        FreeListing(p);
        SaveSettings(p);
        // Clearing g_job.page means a job finishing later finds no page and does not post a refill
        // to one.
        if (g_job.page == p) g_job.page = nullptr;
        delete p;
        SetWindowLongPtrA(page, DWLP_USER, 0);
      }
      return TRUE;
    default: return FALSE;
  }
}
