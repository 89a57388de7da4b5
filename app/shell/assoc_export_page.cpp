// assoc_export_page.cpp: the Data Manager's "Notes", "Links" and "Images" pages, one page for the
// three tabs: every object carrying that attachment, exported into an exchange file, copied into
// an observing list or deleted, one at a time or all the checked rows.
#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "astro/observer_site.h"
#include "catalog/object_loader.h"
#include "catalog/object_names.h"
#include "catalog/object_record.h"
#include "shell/app_state.h"
#include "shell/data_manager.h"
#include "shell/export_pages.h"
#include "shell/neighbour_services.h"
#include "shell/shell_seams.h"
#include "store/attachment_index.h"
#include "store/image_lists.h"
#include "store/object_notes.h"
#include "store/settings_store.h"
#include "store/web_links.h"
#include "tools/list_dialogs.h"
#include "ui/table_control.h"
#include "ui/ui_seams.h"
#include "ui/window_messages.h"

namespace {

constexpr const char* kCaption = "Kelvaron Message";

// The page and its export jobs reach each attachment-specific step only through these pointers,
// picked by the page's kind.
struct AttachmentKind {
  const AttachmentStoreLayout* layout;
  const char* header;
  const char* saveCaption;
  FILE* (*create)(const char* path, const char* title, const char* description);
  int (*exportObject)(FILE* file, ObjectRecord* object);
  int (*close)(FILE* file, uint32_t written);
  int (*remove)(ObjectRecord* object, int sameNameCheck);
};

// Indexed by kind: 0 notes, 1 links, 2 images. Only the notes header has a second column, which
// the fill puts each note's title in.
const AttachmentKind kKinds[3] = {
    {&kNoteStoreLayout, "Object\tHeadline", "Export Notes", CreateNoteExchangeFile, ExportObjectNote,
     CloseNoteExchangeFile, DeleteObjectNote},
    {&kLinkStoreLayout, "Object", "Export Web Links", CreateLinkExchangeFile, ExportObjectLinks, CloseLinkExchangeFile,
     DeleteObjectLinks},
    {&kImageStoreLayout, "Object", "Export Images", CreateImageExchangeFile, ExportObjectImages, CloseImageExchangeFile,
     DeleteObjectImages},
};

// The page's rows (item value = index here) and the export the running job writes; the job
// owns copies, so the page may refill while it runs.
struct AssocPage {
  int kind = 0;  // 0 notes, 1 links, 2 images
  AttachmentListItem* items = nullptr;
  int32_t count = 0;
};
// The listing is released with std::free on each refill and on page destruction.
AssocPage g_page;

// Built on the UI thread, handed to the job through g_export and freed by FinishAssocExport;
// FreeExport frees items with free and the checks and description with delete[].
struct AssocExport {
  int kind;
  AttachmentListItem* items;  // one item for a single export, else every row
  uint8_t* checks;            // null for a single export
  int32_t count;
  char* description;
  ObserverSite site;  // the tool site when the export started
};
// One export at a time: the run functions read the export from here, not from the job.
AssocExport* g_export = nullptr;

HWND Table(HWND page) { return GetDlgItem(page, kAssocTableId); }

// The Data Manager's tabs 4, 5 and 6 give kinds 0, 1 and 2 (tab 5 is links); any other tab, or no
// Data Manager, gives notes.
int KindOfTab() {
  const DataManagerState* dm = DataManager();
  const int tab = dm ? dm->currentTab - 4 : 0;
  return tab >= 0 && tab < 3 ? tab : 0;
}

// The listed object loaded for now at the current tool site. An object its catalogue cannot load
// keeps the identity of the listing, which is all its attachments are filed under.
ObjectRecord LoadItem(const AttachmentListItem& item, ObserverSite* site, AstroTime* now) {
  ObjectRecord o;
  ObjectFromListItem(&item, &o);
  AstroTime t = {};
  if (site) {
    SetTimeToNow(site, &t);
    ObjectRecord loaded = o;
    // The load is tried on a copy, so a failed load leaves the listing's identity in place;
    // without a site the time stays zeroed and nothing is loaded.
    if (LoadObjectById(&loaded, 0, site, &t) > 0) o = loaded;
  }
  if (now) *now = t;
  return o;
}

void ObjectName(const ObjectRecord& o, char* name) {
  // An object without a name is shown by its id, as "#42" for id 42.
  if (!FormatObjectName(&o, name, nullptr, nullptr, nullptr) || !name[0]) std::snprintf(name, 64, "#%d", o.id);
}

// Only the notes table's column widths are kept in the settings.
void StoreNoteWidths(HWND page) {
  TableColumnWidths w = {};
  if (ReadTableWidths(Table(page), &w)) WriteSettingsBlob(&w, sizeof w, kNoteTableSettingsKey);
}

void FillAssocPage(HWND page) {
  HWND table = Table(page);
  const AttachmentKind& k = kKinds[g_page.kind];
  // The table is emptied before the listing is freed, because its item data are indices into that
  // listing.
  SendMessageA(table, LB_RESETCONTENT, 0, 0);
  SetWindowTextA(table, k.header);
  TableColumnWidths w = {};
  if (g_page.kind == 0 && ReadSettingsBlob(&w, sizeof w, kNoteTableSettingsKey)) ApplyTableWidths(table, w);
  std::free(g_page.items);
  g_page.items = nullptr;
  g_page.count = 0;
  ListAttachedObjects(k.layout, &g_page.items, &g_page.count);
  int rows = 0;
  for (int32_t i = 0; i < g_page.count; i++) {
    const AttachmentListItem& item = g_page.items[i];
    ObjectRecord o;
    ObjectFromListItem(&item, &o);
    char name[kObjectNameSize] = "", text[kObjectNameSize + kNoteTitleSize + 2];
    // Rows without a name are skipped, as are notes that cannot be read, so table rows and listing
    // indices can differ; the item data map each row back.
    if (!FormatObjectName(&o, name, nullptr, nullptr, nullptr) || !name[0]) continue;
    if (g_page.kind == 0) {
      NoteHeader header;
      char* body = nullptr;
      if (!ReadObjectNote(item.classBit, item.noteNumber, &header, &body)) continue;
      // Only the title is shown, so the body is freed at once.
      std::free(body);
      header.title[kNoteTitleSize - 1] = '\0';
      std::snprintf(text, sizeof text, "%s\t%s", name, header.title);
    } else {
      std::snprintf(text, sizeof text, "%s", name);
    }
    const LRESULT row = SendMessageA(table, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The item data is the listing index i, not the row number.
    if (row >= 0) SendMessageA(table, LB_SETITEMDATA, row, i);
    rows++;
  }
  // The check column is rebuilt for the rows actually added, with the state CheckAll passes for
  // Check All, so a fresh fill starts with every row checked.
  SendMessageA(table, MsgTableAddCheckColumn, rows, 1);
  InvalidateRect(table, nullptr, TRUE);
}

// The listing index of the selected row, or -1.
int32_t SelectedItem(HWND page) {
  const LRESULT row = SendMessageA(Table(page), LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return -1;
  const auto item = static_cast<int32_t>(SendMessageA(Table(page), LB_GETITEMDATA, row, 0));
  // Item data outside the current listing counts as no selection.
  return item >= 0 && item < g_page.count ? item : -1;
}

// Calls `each` with the listing index of every checked row; the number of checked rows.
template <typename F>
int ForEachChecked(HWND page, F each) {
  HWND table = Table(page);
  const auto* checks = reinterpret_cast<const uint8_t*>(SendMessageA(table, MsgTableGetChecks, 0, 0));
  const int n = static_cast<int>(SendMessageA(table, MsgTableGetCheckCount, 0, 0));
  int checked = 0;
  // A row whose item data is outside the listing is neither counted nor passed to `each`.
  for (int row = 0; checks && row < n; row++) {
    if (!checks[row]) continue;
    const auto item = static_cast<int32_t>(SendMessageA(table, LB_GETITEMDATA, row, 0));
    if (item < 0 || item >= g_page.count) continue;
    checked++;
    each(g_page.items[item]);
  }
  return checked;
}

void FreeExport(AssocExport* e) {
  if (!e) return;
  std::free(e->items);
  delete[] e->checks;
  delete[] e->description;
  delete e;
}

void AssocProgress(int step) { DataManagerProgress(step); }

// Exports the one item the export holds; a negative result from the export or a failing close is
// an error.
int RunSingleExport(DataJob* job) {
  AssocExport* e = g_export;
  const AttachmentKind& k = kKinds[e->kind];
  ObjectRecord o = LoadItem(e->items[0], &e->site, nullptr);
  char name[kObjectNameSize] = "";
  ObjectName(o, name);
  int result = -1;
  if (FILE* f = k.create(job->folder, job->stamp, e->description)) {
    result = k.exportObject(f, &o);
    if (!k.close(f, result > 0 ? static_cast<uint32_t>(result) : 0)) result = -1;
  }
  if (result < 0) {
    // The file path lives in job->folder, so a failed export removes the partial file.
    std::remove(job->folder);
    std::snprintf(job->result, sizeof job->result, "Error exporting %s", name);
    job->succeeded = 0;
    return 0;
  }
  std::snprintf(job->result, sizeof job->result, "Export complete");
  job->succeeded = 1;
  return 1;
}

int RunCheckedExport(DataJob* job) {
  AssocExport* e = g_export;
  const AttachmentKind& k = kKinds[e->kind];
  FILE* f = k.create(job->folder, job->stamp, e->description);
  int sum = 0, exported = 0, checked = 0;
  // Progress advances about every tenth of the rows: 100 rows call it every 10 rows, and under 20
  // rows every row.
  const int every = e->count / 10 > 1 ? e->count / 10 : 1;
  for (int32_t row = 0; f && row < e->count; row++) {
    if ((row + 1) % every == 0) AssocProgress(10);
    // Rows left unchecked, including rows whose item was never copied, are skipped, so their items
    // entries are never read.
    if (!e->checks[row]) continue;
    checked++;
    ObjectRecord o = LoadItem(e->items[row], &e->site, nullptr);
    const int r = k.exportObject(f, &o);
    if (r > 0) {
      sum += r;
      exported++;
    }
  }
  // A failing close zeroes the sum, so the job reports an error.
  if (f && !k.close(f, sum > 0 ? static_cast<uint32_t>(sum) : 0)) sum = 0;
  if (!f || sum <= 0) {
    std::snprintf(job->result, sizeof job->result, "Error during Export!");
    job->succeeded = 0;
    return 0;
  }
  // The message names only the file, the part after the last backslash.
  const char* slash = std::strrchr(job->folder, '\\');
  std::snprintf(job->result, sizeof job->result, "Exported %d objects of %d succesfully to %s", exported, checked,
                slash ? slash + 1 : job->folder);
  job->succeeded = 1;
  return 1;
}

// Runs after either run function; on failure the progress bar is also reset to 0.
void FinishAssocExport(DataJob* job) {
  FreeExport(g_export);
  g_export = nullptr;
  if (!job->succeeded && job->progressBar) SendMessageA(job->progressBar, PBM_SETPOS, 0, 0);
}

// Asks title, description and file, then starts the export of `e` (taken over).
void StartAssocExport(HWND page, AssocExport* e, int (*run)(DataJob*)) {
  // Any cancel or allocation failure frees both the job and the export here.
  DataManagerState* dm = DataManager();
  char title[64] = "";
  char path[MAX_PATH];
  auto* job = new (std::nothrow) DataJob{};
  if (!job || !AskExportInfo(page, dm->instance, title, "", &e->description) ||
      !AskExportPath(page, kKinds[e->kind].saveCaption, path)) {
    delete job;
    FreeExport(e);
    return;
  }
  job->run = run;
  job->finish = FinishAssocExport;
  job->startText = "Exporting Data...";
  std::snprintf(job->folder, sizeof job->folder, "%s", path);
  std::snprintf(job->stamp, sizeof job->stamp, "%s", title);
  // The site is copied when the export starts, so the job loads objects at that site even if the
  // tool site changes meanwhile.
  if (const ObserverSite* site = GetToolSite(0)) e->site = *site;
  // Set before the job starts, because the run functions read it.
  g_export = e;
  if (!StartDataJob(job)) {
    FreeExport(g_export);
    g_export = nullptr;
  }
}

void ExportSelected(HWND page) {
  const DataManagerState* dm = DataManager();
  const int32_t item = SelectedItem(page);
  if (!dm || dm->busy || item < 0) return;
  // Count 1 and no checks: RunSingleExport reads only items[0].
  auto* e = new (std::nothrow) AssocExport{g_page.kind, nullptr, nullptr, 1, nullptr, {}};
  if (!e) return;
  e->items = static_cast<AttachmentListItem*>(std::malloc(sizeof(AttachmentListItem)));
  if (!e->items) return FreeExport(e);
  e->items[0] = g_page.items[item];
  StartAssocExport(page, e, RunSingleExport);
}

// Copies each row's item with its check flag, so the job needs no lookups into the page's listing.
void ExportChecked(HWND page) {
  const DataManagerState* dm = DataManager();
  HWND table = Table(page);
  const auto* checks = reinterpret_cast<const uint8_t*>(SendMessageA(table, MsgTableGetChecks, 0, 0));
  const int rows = static_cast<int>(SendMessageA(table, MsgTableGetCheckCount, 0, 0));
  if (!dm || dm->busy || !checks || rows <= 0) return;
  auto* e = new (std::nothrow) AssocExport{g_page.kind, nullptr, nullptr, rows, nullptr, {}};
  if (!e) return;
  e->items = static_cast<AttachmentListItem*>(std::malloc(rows * sizeof(AttachmentListItem)));
  e->checks = new (std::nothrow) uint8_t[rows];
  if (!e->items || !e->checks) return FreeExport(e);
  for (int row = 0; row < rows; row++) {
    const auto item = static_cast<int32_t>(SendMessageA(table, LB_GETITEMDATA, row, 0));
    const bool valid = item >= 0 && item < g_page.count;
    // A row with item data outside the listing is exported as unchecked.
    e->checks[row] = valid && checks[row];
    if (valid) e->items[row] = g_page.items[item];
  }
  StartAssocExport(page, e, RunCheckedExport);
}

void ViewSelected(HWND page) {
  const int32_t item = SelectedItem(page);
  if (item < 0) return;
  AstroTime now;
  // The same instant is used to load the object and to open its information window.
  const ObjectRecord o = LoadItem(g_page.items[item], GetToolSite(0), &now);
  OpenObjectInfo(mainWindow, &o, GetToolSite(0), &now);
}

void CopySelected(HWND page) {
  const int32_t item = SelectedItem(page);
  if (item < 0) return;
  const ObjectRecord o = LoadItem(g_page.items[item], GetToolSite(0), nullptr);
  ShowAddToListDialog(appInstance, page, &o, 1);
}

void CopyChecked(HWND page) {
  // Opened without an object only to choose the list; a negative result means the dialog was
  // cancelled.
  const auto list = static_cast<int32_t>(ShowAddToListDialog(appInstance, page, nullptr, 0));
  if (list < 0) return;
  int copied = 0;
  const int checked = ForEachChecked(page, [&](const AttachmentListItem& item) {
    const ObjectRecord o = LoadItem(item, GetToolSite(0), nullptr);
    // Only objects the list takes with a result of 1 count as copied.
    copied += AppendObjectToList(list, &o) == 1;
  });
  char text[96];
  std::snprintf(text, sizeof text, "Copied %d of %d to observing list.", copied, checked);
  shellSeams.messageBox(page, text, kCaption, MB_OK);
}

void DeleteSelected(HWND page) {
  const int32_t item = SelectedItem(page);
  if (item < 0) return;
  ObjectRecord o = LoadItem(g_page.items[item], GetToolSite(0), nullptr);
  char name[kObjectNameSize] = "", text[160];
  ObjectName(o, name);
  std::snprintf(text, sizeof text, "Are you sure you want to delete %s?", name);
  if (shellSeams.messageBox(page, text, kCaption, MB_YESNO) != IDYES) return;
  // The deletion runs with its same-name check on; any result but 1 is reported as an error.
  if (kKinds[g_page.kind].remove(&o, 1) != 1) {
    std::snprintf(text, sizeof text, "Error deleting %s", name);
    shellSeams.messageBox(page, text, kCaption, MB_OK | MB_ICONERROR);
  }
  // Refilled whatever the outcome, so the table matches the store.
  FillAssocPage(page);
}

void DeleteChecked(HWND page) {
  if (shellSeams.messageBox(page, "Are you sure you want to delete the checked entries?", kCaption, MB_YESNO) ==
      IDYES) {
    int deleted = 0;
    const int checked = ForEachChecked(page, [&](const AttachmentListItem& item) {
      ObjectRecord o = LoadItem(item, GetToolSite(0), nullptr);
      deleted += kKinds[g_page.kind].remove(&o, 1) == 1;
    });
    char text[64];
    std::snprintf(text, sizeof text, "Deleted %d of %d.", deleted, checked);
    shellSeams.messageBox(page, text, kCaption, MB_OK);
  }
  // Refilled even when the answer is No, which also resets every check.
  FillAssocPage(page);
}

void CheckAll(HWND page, uint8_t state) {
  HWND table = Table(page);
  // The row count is read from the table's inner list.
  const int rows = static_cast<int>(SendDlgItemMessageA(table, kTableListId, LB_GETCOUNT, 0, 0));
  SendMessageA(table, MsgTableAddCheckColumn, rows, state);
  InvalidateRect(table, nullptr, TRUE);
}

}  // namespace

// The kind is taken from the Data Manager's current tab on creation and on each refill message,
// and the page is refilled for it.
INT_PTR CALLBACK AssocExportPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_page.kind = KindOfTab();
      FillAssocPage(page);
      return TRUE;
    case MsgAssocPageRefill:
      // The notes widths are stored before the kind changes, because the refill may put another
      // kind's header on the table.
      if (g_page.kind == 0) StoreNoteWidths(page);
      g_page.kind = KindOfTab();
      FillAssocPage(page);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kPopupViewId: ViewSelected(page); return TRUE;
        case kAssocCopyId: CopySelected(page); return TRUE;
        case kAssocCopyCheckedId: CopyChecked(page); return TRUE;
        case kAssocExportId: ExportSelected(page); return TRUE;
        case kAssocExportCheckedId: ExportChecked(page); return TRUE;
        case kPopupDeleteId: DeleteSelected(page); return TRUE;
        case kAssocDeleteCheckedId: DeleteChecked(page); return TRUE;
        case kAssocCheckAllId: CheckAll(page, 1); return TRUE;
        case kAssocCheckNoneId: CheckAll(page, 0); return TRUE;
      }
      break;
    case MsgTableRowDoubleClick: ViewSelected(page); return TRUE;
    case MsgTableRowRightClick: OpenPagePopup(page, "AssocPopup", lParam); return TRUE;
    case WM_DESTROY:
      // Widths are stored and the listing freed, then the page state is reset so a new page starts
      // empty.
      if (g_page.kind == 0) StoreNoteWidths(page);
      std::free(g_page.items);
      g_page = AssocPage{};
      break;
  }
  return FALSE;
}
