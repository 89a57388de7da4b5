// export_pages.h: the export pages of the Data Manager and what every export shares: the dialog
// asking for the exchange file's title and description, and the save dialog of .kvx files.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr int kExportFolderKey = 26;  // char[255]: the folder the last export was saved in
constexpr int kListExportSettingsKey = 52;
constexpr int kNoteTableSettingsKey = 55;    // TableColumnWidths of the Notes table
constexpr int kImplotTableSettingsKey = 56;  // and of the Plottable Images table

// Data Manager -> the shared Notes/Links/Images page: the tab changed between those three.
constexpr UINT MsgAssocPageRefill = WM_APP + 40;

enum ExportPageControl : int {
  kListTableId = 4520,
  kListLogsCheckId = 4521,
  kListNotesCheckId = 4522,
  kListImagesCheckId = 4523,
  kListLinksCheckId = 4524,
  kListExportButtonId = 4525,
  kListDeleteButtonId = 4542,
  kAssocTableId = 4530,
  kExportDescriptionId = 4531,
  kExportTitleId = 4532,
  kPopupViewId = 4570,
  kAssocCopyId = 4571,
  kAssocCopyCheckedId = 4572,
  kAssocExportId = 4573,
  kAssocExportCheckedId = 4574,
  kPopupDeleteId = 4575,
  kAssocDeleteCheckedId = 4576,
  kAssocCheckAllId = 4577,
  kAssocCheckNoneId = 4578,
  kImplotImportId = 4506,
  kImplotTableId = 4580,
  kImplotDownloadId = 4581,
  kImplotEditId = 4582,
  kImplotViewId = 4583,
};

#pragma pack(push, 1)
struct TableColumnWidths {
  int16_t widths[10];
  int32_t count;
};
struct ListExportSettings {
  uint8_t includeLogEntries, includeNotes, includeLinks, includeImages;
  TableColumnWidths tableColumns;
};
#pragma pack(pop)
static_assert(sizeof(TableColumnWidths) == 24, "table widths block is 24 bytes");
static_assert(sizeof(ListExportSettings) == 28 && offsetof(ListExportSettings, tableColumns) == 4, "key 52 layout");

// The modal "ExportInfoDlg". title (64 bytes) goes in and out; on "Export" a heap copy of the
// description typed (the caller frees it with delete[]) goes to *newDescription and 1 is
// returned; 0 after Cancel, and without a dialog when title or newDescription is missing or the
// dialog is open already.
int AskExportInfo(HWND owner, HINSTANCE instance, char* title, const char* description, char** newDescription);

// The save dialog of an export (caption `caption`), starting in the folder of key 26 without
// changing the program's current folder; the folder chosen is stored back. 1 with the path in
// out (MAX_PATH bytes).
int AskExportPath(HWND owner, const char* caption, char* out);

// The saved widths of a table applied (when they name 1..10 columns), and read back: 1 with
// *out filled.
void ApplyTableWidths(HWND table, const TableColumnWidths& w);
int ReadTableWidths(HWND table, TableColumnWidths* out);
// A page's pop-up menu resource `menuName` at the screen point of a right-click.
void OpenPagePopup(HWND page, const char* menuName, LPARAM screenPoint);

// The "Observing Lists" page.
INT_PTR CALLBACK ListExportPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The "Notes", "Links" and "Images" page; the Data Manager's current tab (4, 5, 6) picks the store.
INT_PTR CALLBACK AssocExportPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The "Plottable Images" page: a plate's check shows or hides it on the charts.
INT_PTR CALLBACK ImplotPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
