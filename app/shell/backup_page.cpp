// backup_page.cpp: the Data Manager's Backup page and its worker, which copies the chosen
// categories into "<folder>/kelvaron backup <stamp>".
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "astro/time_text.h"
#include "platform/file_helpers.h"
#include "shell/data_manager.h"
#include "store/image_lists.h"
#include "store/list_exchange.h"
#include "store/log_exchange.h"
#include "store/object_notes.h"
#include "store/prefs_backup.h"
#include "store/settings_store.h"
#include "store/supp_backup.h"
#include "store/web_links.h"

namespace {

// The check boxes and the flags they show, in the order of the settings blob.
struct CategoryBox {
  int id;
  uint8_t BackupSettings::*flag;
};
const CategoryBox kBoxes[] = {
    {kLogsCheckId, &BackupSettings::backupLogs},
    {kListsCheckId, &BackupSettings::backupLists},
    {kNotesCheckId, &BackupSettings::backupNotes},
    {kLinksCheckId, &BackupSettings::backupLinks},
    {kImageLinksCheckId, &BackupSettings::backupImageLinks},
    {kIncludeImagesCheckId, &BackupSettings::includeImageFiles},
    {kSuppCheckId, &BackupSettings::backupSupp},
    {kPrefsCheckId, &BackupSettings::backupPreferences},
};
constexpr int kReminderIds[4] = {kReminderDailyId, kReminderWeeklyId, kReminderMonthlyId, kReminderNeverId};

// The page whose settings a finished backup updates; null while the page does not exist.
BackupSettings* g_pageSettings = nullptr;

void ShowBoxes(HWND page, const BackupSettings& s) {
  for (const CategoryBox& box : kBoxes) CheckDlgButton(page, box.id, s.*box.flag ? BST_CHECKED : BST_UNCHECKED);
  // Lists may refer to the user's own objects: with them the supplementary databases go too.
  EnableWindow(GetDlgItem(page, kSuppCheckId), !s.backupLists);
  EnableWindow(GetDlgItem(page, kIncludeImagesCheckId), s.backupImageLinks != 0);
}

void SaveSettings(HWND page, BackupSettings* s) {
  for (int i = 0; i < 4; i++)
    if (IsDlgButtonChecked(page, kReminderIds[i]) == BST_CHECKED) s->reminder = static_cast<uint8_t>(i);
  ReadFolderList(GetDlgItem(page, kBackupFolderListId), s->folders, &s->folderCount, &s->selectedFolder);
  WriteSettingsBlob(s, sizeof *s, kBackupSettingsKey);
}

struct Step {
  int (*backup)(const DataJob* job);
  const char* failure;
};
const Step kSteps[] = {
    {[](const DataJob* j) { return BackupObservingLog(j->folder, j->stamp); }, "Error backing-up logs!"},
    {[](const DataJob* j) { return BackupLists(j->folder, j->stamp); }, "Error backing-up observing lists!"},
    {[](const DataJob* j) { return BackupNotes(j->folder, j->stamp); }, "Error backing-up notes!"},
    {[](const DataJob* j) { return BackupLinks(j->folder, j->stamp); }, "Error backing-up web links!"},
    {[](const DataJob* j) { return BackupImages(j->folder, j->stamp, j->flags[5]); }, "Error backing-up image links!"},
    {[](const DataJob* j) { return BackupSuppDatabase(j->folder, j->stamp); },
     "Error backing-up supplemental databases!"},
    {[](const DataJob* j) { return BackupPreferences(j->folder, j->stamp); }, "Error backing-up preferences!"},
};
// The step of each settings flag (includeImageFiles is part of the image step).
constexpr int kStepFlag[7] = {0, 1, 2, 3, 4, 6, 7};

int RunBackup(DataJob* job) {
  if (!PathExists(job->folder)) {
    std::snprintf(job->result, sizeof job->result, "%s", "Back-up path not found!");
    return 0;
  }
  // A second backup within the same minute would land in the same folder: each store would find
  // its sub-folder made and copy nothing, so it is refused rather than reported as done.
  char dated[600];
  std::snprintf(dated, sizeof dated, "%s/kelvaron backup %s", job->folder, job->stamp);
  if (PathExists(dated)) {
    std::snprintf(job->result, sizeof job->result, "%s", "A backup was already made this minute!");
    return 0;
  }
  for (int i = 0; i < 7; i++) {
    if (job->flags[kStepFlag[i]] && kSteps[i].backup(job) == 0) {
      std::snprintf(job->result, sizeof job->result, "%s", kSteps[i].failure);
      return 0;
    }
    PostMessageA(job->progressBar, PBM_DELTAPOS, 14, 0);
  }
  std::snprintf(job->result, sizeof job->result, "%s", "Back up complete");
  return 1;
}

void FinishBackup(DataJob* job) {
  if (!job->succeeded || !g_pageSettings) return;
  g_pageSettings->lastBackup = ClockJulianDay();
  // Written now as well, so that the reminder asked when the program closes knows of it.
  BackupSettings stored = ReadBackupSettings("C:\\");
  stored.lastBackup = g_pageSettings->lastBackup;
  WriteSettingsBlob(&stored, sizeof stored, kBackupSettingsKey);
}

void StartBackup(HWND page, const BackupSettings& s) {
  auto* job = new (std::nothrow) DataJob{};
  if (!job) return;
  job->run = RunBackup;
  job->finish = FinishBackup;
  job->startText = "Backing-Up Data...";
  FormatTimestampNow(job->stamp);
  ChosenBackupFolder(GetDlgItem(page, kBackupFolderListId), job->folder, sizeof job->folder);
  for (int i = 0; i < 8; i++) job->flags[i] = s.*kBoxes[i].flag;
  StartDataJob(job);
}

}  // namespace

INT_PTR CALLBACK BackupPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  auto* s = reinterpret_cast<BackupSettings*>(GetWindowLongPtrA(page, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      s = new (std::nothrow) BackupSettings(ReadBackupSettings("C:\\"));
      if (!s) return FALSE;
      SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
      g_pageSettings = s;
      if (s->backupLists) s->backupSupp = 1;
      ShowBoxes(page, *s);
      FillFolderList(GetDlgItem(page, kBackupFolderListId), s->folders, s->folderCount, s->selectedFolder);
      CheckDlgButton(page, kReminderIds[s->reminder < 4 ? s->reminder : 1], BST_CHECKED);
      return FALSE;
    }
    case WM_COMMAND: {
      if (!s) return FALSE;
      const int id = LOWORD(wParam);
      for (const CategoryBox& box : kBoxes) {
        if (box.id != id) continue;
        s->*box.flag = IsDlgButtonChecked(page, id) == BST_CHECKED;
        if (id == kListsCheckId && s->backupLists) s->backupSupp = 1;
        ShowBoxes(page, *s);
        return TRUE;
      }
      if (id == kBackupBrowseButtonId) {
        BrowseIntoFolderList(page, GetDlgItem(page, kBackupFolderListId), 0);
        return TRUE;
      }
      if (id == kBackupNowButtonId) {
        StartBackup(page, *s);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      if (s) {
        SaveSettings(page, s);
        if (g_pageSettings == s) g_pageSettings = nullptr;
        delete s;
        SetWindowLongPtrA(page, DWLP_USER, 0);
      }
      return TRUE;
    default: return FALSE;
  }
}
