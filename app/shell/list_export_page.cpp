// list_export_page.cpp: the Data Manager's "Observing Lists" page: every observing list with
// how many of its objects carry log entries, notes, links and images; a list exported with the
// attachments the user ticks into one exchange file, viewed or deleted.
#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "astro/observer_site.h"
#include "catalog/object_record.h"
#include "shell/app_state.h"
#include "shell/data_manager.h"
#include "shell/export_pages.h"
#include "shell/neighbour_services.h"
#include "shell/shell_seams.h"
#include "store/image_lists.h"
#include "store/list_exchange.h"
#include "store/object_notes.h"
#include "store/observing_lists.h"
#include "store/observing_log.h"
#include "store/settings_store.h"
#include "store/web_links.h"
#include "tools/list_dialogs.h"
#include "ui/table_control.h"
#include "ui/ui_seams.h"
#include "ui/window_messages.h"

namespace {

constexpr const char* kCaption = "Kelvaron Message";

// Loaded on WM_INITDIALOG, changed by the check boxes and table widths, and written back only on
// WM_DESTROY.
ListExportSettings g_settings;
// The export the running job writes (one job at a time).
int32_t g_exportList = -1;
// Owned here: set by ExportList and freed with delete[] by FinishListExport, or at once when
// StartDataJob fails.
char* g_exportDescription = nullptr;

HWND Table(HWND page) { return GetDlgItem(page, kListTableId); }

// Without a saved blob, all four kinds of attachment are included.
ListExportSettings ReadListExportSettings() {
  ListExportSettings s = {};
  if (!ReadSettingsBlob(&s, sizeof s, kListExportSettingsKey)) {
    s = {};
    s.includeLogEntries = s.includeNotes = s.includeLinks = s.includeImages = 1;
  }
  return s;
}

struct ListCounts {
  int logged, notes, links, images, entries;
};

// Each lookup gets a fresh copy of the entry, since they take non-const pointers; whatever one
// does to its argument cannot reach the next. Counting stops at the first unreadable entry, so
// entries counts only those read, and logged counts only results equal to 1.
ListCounts CountList(int32_t list, const LoggedObjectLists* logged, const AttachmentIndexCache* notes,
                     const AttachmentIndexCache* links, const AttachmentIndexCache* images, ObserverSite* site,
                     AstroTime* time) {
  ListCounts c = {};
  int32_t count = 0;
  FILE* f = OpenList(list, &count);
  if (!f) return c;
  ObjectRecord o;
  for (int32_t i = 0; i < count; i++) {
    if (!ReadListEntry(f, i, count, &o)) break;
    c.entries++;
    ObjectRecord probe = o;
    c.logged += IsObjectLogged(logged, site, time, &probe) == 1;
    probe = o;
    c.notes += FindObjectNote(notes, &probe) >= 0;
    probe = o;
    c.links += ResolveLinkOwner(links, &probe) != 0;
    probe = o;
    c.images += ResolveImageOwner(images, &probe) != 0;
  }
  std::fclose(f);
  return c;
}

void FillListPage(HWND page) {
  HWND table = Table(page);
  SetWindowTextA(table, "Observing List Title\tLogs\tNotes\tLinks\tImages\tObjects");
  ApplyTableWidths(table, g_settings.tableColumns);
  SendMessageA(table, LB_RESETCONTENT, 0, 0);
  LoggedObjectLists logged = {};
  AttachmentIndexCache notes = {}, links = {}, images = {};
  LoadLoggedObjectLists(&logged);
  LoadNoteIndexes(&notes);
  LoadLinkIndexes(&links);
  LoadImageIndexes(&images);
  // Every list is checked against this one site built here and the same current time.
  ObserverSite zero;
  InitObserverSite(&zero, 0, 0, 0, 6.5, 0, "zero");
  AstroTime now;
  SetTimeToNow(&zero, &now);
  int32_t slots = 0;
  if (FILE* index = OpenListIndex(&slots)) {
    char title[kListTitleSize];
    int32_t next;
    // Counting opens each list file: the titles are read first, the index then closed.
    struct Row {
      int32_t list;
      char title[kListTitleSize];
    };
    // At least one element is allocated even when slots is 0 or less.
    Row* rows = new (std::nothrow) Row[slots > 0 ? slots : 1];
    int n = 0;
    while (rows && n < slots && (next = ReadNextListTitle(index, slots, title, sizeof title)) > 0) {
      // ReadNextListTitle returns the list number plus one, and 0 or less ends the titles; for
      // example 3 means list 2.
      rows[n].list = next - 1;
      std::snprintf(rows[n].title, sizeof rows[n].title, "%s", title);
      n++;
    }
    std::fclose(index);
    for (int i = 0; i < n; i++) {
      const ListCounts c = CountList(rows[i].list, &logged, &notes, &links, &images, &zero, &now);
      char text[160];
      // Six tab-separated fields, in the order of the header set above.
      std::snprintf(text, sizeof text, "%s\t%4d\t%4d\t%4d\t%4d\t%4d", rows[i].title, c.logged, c.notes, c.links,
                    c.images, c.entries);
      const LRESULT row = SendMessageA(table, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      // The list number is kept as item data because table rows skip unused index slots;
      // SelectedList reads it back.
      if (row >= 0) SendMessageA(table, LB_SETITEMDATA, row, rows[i].list);
    }
    delete[] rows;
  }
  FreeLoggedObjectLists(&logged);
  FreeNoteIndexes(&notes);
  FreeLinkIndexes(&links);
  FreeImageIndexes(&images);
}

// The list number of the selected row, or -1.
int32_t SelectedList(HWND page) {
  const LRESULT row = SendMessageA(Table(page), LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return -1;
  return static_cast<int32_t>(SendMessageA(Table(page), LB_GETITEMDATA, row, 0));
}

void ListExportProgress(int percent, void*) { DataManagerProgress(percent); }

// flags[0] to flags[3] are log entries, notes, links and images. A failing fclose also marks the
// export as failed.
int RunListExport(DataJob* job) {
  int16_t options = 0;
  if (job->flags[0]) options |= kListExchangeLogEntries;
  if (job->flags[1]) options |= kListExchangeNotes;
  if (job->flags[2]) options |= kListExchangeLinks;
  if (job->flags[3]) options |= kListExchangeImages;
  int ok = 0;
  if (FILE* f = CreateListExchangeFile(job->folder, job->stamp, g_exportDescription)) {
    ok = ExportObservingList(f, g_exportList, options, ListExportProgress, nullptr);
    ok = (std::fclose(f) == 0) && ok;
  }
  std::snprintf(job->result, sizeof job->result, "%s", ok ? "Export complete" : "Error exporting observing list!");
  job->succeeded = ok;
  return ok;
}

void FinishListExport(DataJob* job) {
  delete[] g_exportDescription;
  g_exportDescription = nullptr;
  // The progress bar is reset only after a failed export.
  if (!job->succeeded && job->progressBar) SendMessageA(job->progressBar, PBM_SETPOS, 0, 0);
}

// Ignored while the Data Manager is busy or no row is selected. The description read from disk is
// released with free, the one the user edits with delete[]. The attachment flags are copied from
// g_settings now, so ticking boxes during the job changes nothing.
void ExportList(HWND page) {
  DataManagerState* dm = DataManager();
  const int32_t list = SelectedList(page);
  if (!dm || dm->busy || list < 0) return;
  char title[64] = "";
  int32_t slotCount = 0;
  if (FILE* index = OpenListIndex(&slotCount)) {
    ReadListTitle(index, list, title, sizeof title);
    std::fclose(index);
  }
  char* description = nullptr;
  ReadListDescription(list, &description);
  char* newDescription = nullptr;
  const int asked = AskExportInfo(page, dm->instance, title, description, &newDescription);
  std::free(description);
  if (!asked) return;
  char path[MAX_PATH];
  if (!AskExportPath(page, "Export Observing List", path)) {
    delete[] newDescription;
    return;
  }
  auto* job = new (std::nothrow) DataJob{};
  if (!job) {
    delete[] newDescription;
    return;
  }
  job->run = RunListExport;
  job->finish = FinishListExport;
  job->startText = "Exporting observing list...";
  std::snprintf(job->folder, sizeof job->folder, "%s", path);
  std::snprintf(job->stamp, sizeof job->stamp, "%s", title);
  job->flags[0] = g_settings.includeLogEntries;
  job->flags[1] = g_settings.includeNotes;
  job->flags[2] = g_settings.includeLinks;
  job->flags[3] = g_settings.includeImages;
  // Globals rather than job fields, valid because only one export job runs at a time.
  g_exportList = list;
  g_exportDescription = newDescription;
  if (!StartDataJob(job)) {
    delete[] g_exportDescription;
    g_exportDescription = nullptr;
  }
}

void DeleteSelectedList(HWND page) {
  const int32_t list = SelectedList(page);
  if (list < 0) return;
  char title[kListTitleSize] = "", text[96];
  int32_t slotCount = 0;
  if (FILE* index = OpenListIndex(&slotCount)) {
    ReadListTitle(index, list, title, sizeof title);
    std::fclose(index);
  }
  std::snprintf(text, sizeof text, "Delete %s?", title);
  // Only "Yes" deletes. The page, a shown copy of the list and the observing list view are then
  // refreshed.
  if (shellSeams.messageBox(page, text, kCaption, MB_YESNO) != IDYES) return;
  DeleteList(list);
  FillListPage(page);
  RefreshListIfShown(list);
  RedrawObservingList();
}

void ViewList(HWND page) {
  const int32_t list = SelectedList(page);
  if (list < 0) return;
  // Refreshes only when the edit dialog returns non-zero.
  if (ShowEditListDialog(appInstance, page, list)) {
    FillListPage(page);
    RedrawObservingList();
  }
}

// Column widths are read from the table while it still exists and saved together with the check
// box settings.
void StoreListPageSettings(HWND page) {
  ReadTableWidths(Table(page), &g_settings.tableColumns);
  WriteSettingsBlob(&g_settings, sizeof g_settings, kListExportSettingsKey);
}

}  // namespace

INT_PTR CALLBACK ListExportPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Pairs each check box id with its ListExportSettings member, so initialisation and clicks share
  // one table.
  static const struct {
    int id;
    uint8_t ListExportSettings::*flag;
  } kBoxes[] = {{kListLogsCheckId, &ListExportSettings::includeLogEntries},
                {kListNotesCheckId, &ListExportSettings::includeNotes},
                {kListLinksCheckId, &ListExportSettings::includeLinks},
                {kListImagesCheckId, &ListExportSettings::includeImages}};
  switch (message) {
    case WM_INITDIALOG:
      g_settings = ReadListExportSettings();
      for (const auto& b : kBoxes) CheckDlgButton(page, b.id, g_settings.*b.flag ? BST_CHECKED : BST_UNCHECKED);
      FillListPage(page);
      return TRUE;
    case WM_COMMAND:
      for (const auto& b : kBoxes)
        if (LOWORD(wParam) == b.id) {
          // Each click updates g_settings at once; the settings reach disk on WM_DESTROY.
          g_settings.*b.flag = IsDlgButtonChecked(page, b.id) == BST_CHECKED;
          return TRUE;
        }
      switch (LOWORD(wParam)) {
        case kListExportButtonId: ExportList(page); return TRUE;
        case kListDeleteButtonId:
        case kPopupDeleteId: DeleteSelectedList(page); return TRUE;
        case kPopupViewId: ViewList(page); return TRUE;
      }
      break;
    case MsgTableRowDoubleClick: ViewList(page); return TRUE;
    case MsgTableRowRightClick:
      // No popup without a selected row, but the message still counts as handled.
      if (SelectedList(page) < 0) return TRUE;
      OpenPagePopup(page, "ExportListPopup", lParam);
      return TRUE;
    case WM_DESTROY: StoreListPageSettings(page); break;
  }
  return FALSE;
}
