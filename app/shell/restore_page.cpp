// restore_page.cpp: the Data Manager's Restore page (the backups of a folder, latest first, and
// the categories each holds), Delete, and the restore worker.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/file_helpers.h"
#include "shell/app_state.h"
#include "shell/data_manager.h"
#include "shell/job_protocol.h"
#include "shell/neighbour_services.h"
#include "shell/shell_seams.h"
#include "store/image_lists.h"
#include "store/list_exchange.h"
#include "store/log_exchange.h"
#include "store/object_notes.h"
#include "store/prefs_backup.h"
#include "store/settings_store.h"
#include "store/supp_backup.h"
#include "store/web_links.h"
#include "ui/window_messages.h"

namespace {

// The check box of each restore flag (RestoreCategory order).
constexpr int kBoxIds[7] = {kLogsCheckId,          kListsCheckId, kNotesCheckId, kLinksCheckId,
                            kIncludeImagesCheckId, kSuppCheckId,  kPrefsCheckId};
// The sub-folder names that show a category in a backup.
struct SubFolder {
  // Compared case-insensitively with the names of a backup's sub-folders.
  const char* name;
  // Index into the present flags of ChooseBackup.
  int category;
};
// Both "lists" and "lists21" mark the lists category.
const SubFolder kSubFolders[] = {{"logs", kRestoreLogs},   {"lists", kRestoreLists},     {"lists21", kRestoreLists},
                                 {"notes", kRestoreNotes}, {"web links", kRestoreLinks}, {"images", kRestoreImages},
                                 {"prefs", kRestorePrefs}, {"supp", kRestoreSupp}};

HWND Table(HWND page) { return GetDlgItem(page, kBackupTableId); }

void ShowFlags(HWND page, const RestoreSettings& s) {
  for (int i = 0; i < 7; i++) CheckDlgButton(page, kBoxIds[i], s.restoreFlags[i] ? BST_CHECKED : BST_UNCHECKED);
}

void SelectedFolder(HWND page, char* out, size_t size) {
  ChosenBackupFolder(GetDlgItem(page, kBackupFolderListId), out, size);
}

// The date part of the chosen row, empty when none is chosen.
void SelectedStamp(HWND page, char* out, size_t size) {
  // The result stays empty when no row is chosen or the row's text does not fit the buffer.
  out[0] = '\0';
  const LRESULT row = SendMessageA(Table(page), LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return;
  if (SendMessageA(Table(page), LB_GETTEXTLEN, row, 0) < static_cast<LRESULT>(size))
    SendMessageA(Table(page), LB_GETTEXT, row, reinterpret_cast<LPARAM>(out));
}

void FillTable(HWND page, const RestoreSettings& s) {
  HWND table = Table(page);
  SetWindowTextA(table, "Back-up Date and Time");
  if (s.columnCount > 0)
    SendMessageA(table, MsgTableSetColumnWidths, s.columnCount, reinterpret_cast<LPARAM>(s.columnWidths));
  SendMessageA(table, LB_RESETCONTENT, 0, 0);
  // The category boxes stay disabled until a row is chosen (see ChooseBackup).
  for (int id : kBoxIds) EnableWindow(GetDlgItem(page, id), FALSE);
  char folder[512];
  SelectedFolder(page, folder, sizeof folder);
  auto* entries = new (std::nothrow) BackupListEntry[kMaxListedBackups];
  // If the entries cannot be allocated, the table is left empty.
  if (!entries) return;
  const int count = ListBackups(folder, entries);
  for (int i = 0; i < count; i++) SendMessageA(table, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries[i].stamp));
  delete[] entries;
}

// A row was chosen: enable the boxes of the categories the backup holds.
void ChooseBackup(HWND page, RestoreSettings* s) {
  char folder[512], stamp[32], pattern[700];
  SelectedFolder(page, folder, sizeof folder);
  SelectedStamp(page, stamp, sizeof stamp);
  if (!stamp[0]) return;
  std::snprintf(pattern, sizeof pattern, "%s/kelvaron backup %s/*", folder, stamp);
  bool present[7] = {};
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(pattern, &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      // Only directories count; files of the same name are ignored.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
      for (const SubFolder& sub : kSubFolders)
        if (lstrcmpiA(found.cFileName, sub.name) == 0) present[sub.category] = true;
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  for (int i = 0; i < 7; i++) {
    EnableWindow(GetDlgItem(page, kBoxIds[i]), present[i]);
    // Flags of categories absent from the backup are cleared, so they cannot be restored from it.
    if (!present[i]) s->restoreFlags[i] = 0;
  }
  ShowFlags(page, *s);
  if (present[kRestoreLists] && !present[kRestoreSupp])
    shellSeams.messageBox(
        page,
        "Warning! The supplemental databases were not backed-up\r\nwith the observing lists.  If your "
        "observing lists\r\ncontained supplemental data they will be corrupted\r\nif you restore "
        "from this backup.",
        "Kelvaron Message", MB_OK);
  // Restoring lists forces the supplemental restore and locks its box.
  if (s->restoreFlags[kRestoreLists]) {
    s->restoreFlags[kRestoreSupp] = 1;
    CheckDlgButton(page, kSuppCheckId, BST_CHECKED);
    EnableWindow(GetDlgItem(page, kSuppCheckId), FALSE);
  }
}

struct Step {
  int (*restore)(const DataJob* job);
  int category;
  const char* failure;
};
// Steps run in this order. Only the log failure text uses the %d result.
const Step kSteps[] = {
    {[](const DataJob* j) { return RestoreSuppDatabase(j->folder, j->stamp); }, kRestoreSupp,
     "Error restoring supplemental databases!"},
    {[](const DataJob* j) { return RestoreObservingLog(j->folder, j->stamp); }, kRestoreLogs,
     "Error %d restoring logs!"},
    {[](const DataJob* j) { return RestoreLists(j->folder, j->stamp); }, kRestoreLists,
     "Error restoring observing lists!"},
    {[](const DataJob* j) { return RestoreNotes(j->folder, j->stamp); }, kRestoreNotes, "Error restoring notes!"},
    {[](const DataJob* j) { return RestoreLinks(j->folder, j->stamp); }, kRestoreLinks, "Error restoring web links!"},
    {[](const DataJob* j) { return RestoreImages(j->folder, j->stamp, nullptr); }, kRestoreImages,
     "Error restoring images!"},
    {[](const DataJob* j) { return RestorePreferences(j->folder, j->stamp); }, kRestorePrefs,
     "Error restoring preferences!"},
};

int RunRestore(DataJob* job) {
  for (const Step& step : kSteps) {
    const int c = step.category;
    // The supplemental step skips the enabled test because ChooseBackup disables its box whenever
    // lists are flagged. Requiring it enabled would then drop the forced restore.
    if (job->flags[c] && (c == kRestoreSupp || job->enabled[c])) {
      const int result = step.restore(job);
      // Any result other than 1 stops the remaining steps.
      if (result != 1) {
        std::snprintf(job->result, sizeof job->result, step.failure, result);
        return 0;
      }
    }
    // The bar moves 14 for each of the seven steps, 98 in all, including steps that were skipped.
    PostMessageA(job->progressBar, PBM_DELTAPOS, 14, 0);
  }
  std::snprintf(job->result, sizeof job->result, "%s", "Restore complete");
  return 1;
}

void StartRestore(HWND page, const RestoreSettings& s, const char* stamp) {
  DataManagerState* dm = DataManager();
  if (!dm || dm->busy) return;
  // The stores a restore replaces must not be in use by another job, and no tab job may start
  // until it has ended: it holds the tab jobs' flag as well.
  if (RunningJobCount() > 0 || appState->busy.exchange(1) != 0) {
    SetDataManagerStatus("Another job is running: restore when it has ended.");
    MessageBeep(MB_ICONASTERISK);
    return;
  }
  auto* job = new (std::nothrow) DataJob{};
  if (!job) {
    // Every path that does not hand the job over releases the flag again.
    appState->busy = 0;
    return;
  }
  job->run = RunRestore;
  job->startText = "Restoring Data...";
  job->restore = 1;
  SelectedFolder(page, job->folder, sizeof job->folder);
  std::snprintf(job->stamp, sizeof job->stamp, "%s", stamp);
  for (int i = 0; i < 7; i++) {
    job->flags[i] = s.restoreFlags[i];
    // The enabled state is recorded so that RunRestore skips categories the chosen backup lacks.
    job->enabled[i] = IsWindowEnabled(GetDlgItem(page, kBoxIds[i])) ? 1 : 0;
  }
  if (!StartDataJob(job)) appState->busy = 0;
}

void Restore(HWND page, const RestoreSettings& s) {
  DataManagerState* dm = DataManager();
  if (!dm || SendMessageA(Table(page), LB_GETCURSEL, 0, 0) == LB_ERR) return;
  // The stamp is cleared first, so a cancelled or empty choice leaves no stamp behind.
  dm->restoreStamp[0] = '\0';
  if (shellSeams.messageBox(page, "All changes made since this backup will be lost!\r\nRestore from backup?",
                            "Kelvaron Message", MB_YESNO) != IDYES)
    return;
  SelectedStamp(page, dm->restoreStamp, sizeof dm->restoreStamp);
  if (!dm->restoreStamp[0]) return;
  StopScopeStatusTimer();
  StopListRefreshTimer();
  if (IsTelescopeConnected()) DisconnectTelescope();
  StartRestore(page, s, dm->restoreStamp);
}

// The named sub-folders of a backup, then the backup folder itself (left when something else
// remains in it).
void DeleteBackupFolder(const char* path) {
  static const char* const kNames[] = {"logs", "lists", "lists21", "notes", "web links", "images", "prefs", "supp"};
  char sub[700];
  const DWORD attributes = GetFileAttributesA(path);
  // The sub-folders are not walked through a reparse point; only the removal of the folder itself
  // is tried.
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    for (const char* name : kNames) {
      std::snprintf(sub, sizeof sub, "%s/%s", path, name);
      RemoveFolderTree(sub);  // links inside go as links
    }
  }
  RemoveDirectoryA(path);
}

void Delete(HWND page, const RestoreSettings& s) {
  char folder[512], stamp[32], path[600], question[700];
  SelectedStamp(page, stamp, sizeof stamp);
  if (!stamp[0]) return;
  SelectedFolder(page, folder, sizeof folder);
  std::snprintf(path, sizeof path, "%s/kelvaron backup %s", folder, stamp);
  std::snprintf(question, sizeof question, "Delete backup %s?", path);
  if (shellSeams.messageBox(page, question, "Kelvaron Message", MB_YESNO) != IDYES) return;
  DeleteBackupFolder(path);
  // Refilling the table drops the selection, so the category boxes are disabled again.
  FillTable(page, s);
}

void SaveSettings(HWND page, RestoreSettings* s) {
  HWND table = Table(page);
  int columns = static_cast<int>(SendMessageA(table, MsgTableGetColumnCount, 0, 0));
  const auto* widths = reinterpret_cast<const int16_t*>(SendMessageA(table, MsgTableGetColumnWidths, 0, 0));
  // At most four column widths are kept. A null width array keeps the saved widths.
  if (columns > 4) columns = 4;
  if (widths && columns > 0) {
    std::memcpy(s->columnWidths, widths, columns * sizeof(int16_t));
    s->columnCount = columns;
  }
  ReadFolderList(GetDlgItem(page, kBackupFolderListId), s->folders, &s->folderCount, &s->selectedFolder);
  // The whole settings block, including the flags, is written under its key.
  WriteSettingsBlob(s, sizeof *s, kRestoreSettingsKey);
}

}  // namespace

INT_PTR CALLBACK RestorePageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  auto* s = reinterpret_cast<RestoreSettings*>(GetWindowLongPtrA(page, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      s = new (std::nothrow) RestoreSettings(ReadRestoreSettings());
      // If allocation fails, s stays null, so every command is ignored and WM_DESTROY has nothing
      // to free.
      if (!s) return FALSE;
      SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
      FillFolderList(GetDlgItem(page, kBackupFolderListId), s->folders, s->folderCount, s->selectedFolder);
      ShowFlags(page, *s);
      FillTable(page, *s);
      return FALSE;
    case WM_COMMAND: {
      if (!s) return FALSE;
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kBackupTableId && code == LBN_SELCHANGE) {
        ChooseBackup(page, s);
        return TRUE;
      }
      if (id == kBackupFolderListId && code == CBN_SELCHANGE) {
        FillTable(page, *s);
        return TRUE;
      }
      for (int i = 0; i < 7; i++) {
        if (kBoxIds[i] != id || code != BN_CLICKED) continue;
        // The flag follows the box's checked state.
        s->restoreFlags[i] = IsDlgButtonChecked(page, id) == BST_CHECKED;
        if (i == kRestoreLists) {
          if (s->restoreFlags[i]) {
            s->restoreFlags[kRestoreSupp] = 1;
            CheckDlgButton(page, kSuppCheckId, BST_CHECKED);
          }
          // The supplemental box can be changed only while lists are not flagged. Unchecking lists
          // leaves the supplemental flag as it was.
          EnableWindow(GetDlgItem(page, kSuppCheckId), !s->restoreFlags[i]);
        }
        return TRUE;
      }
      if (id == kBackupBrowseButtonId) {
        // The table is refilled only when a folder was added.
        if (BrowseIntoFolderList(page, GetDlgItem(page, kBackupFolderListId), 1)) FillTable(page, *s);
        return TRUE;
      }
      if (id == kRestoreButtonId) {
        Restore(page, *s);
        return TRUE;
      }
      if (id == kDeleteBackupButtonId) {
        Delete(page, *s);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      if (s) {
        SaveSettings(page, s);
        delete s;
        SetWindowLongPtrA(page, DWLP_USER, 0);
      }
      return TRUE;
    default: return FALSE;
  }
}
