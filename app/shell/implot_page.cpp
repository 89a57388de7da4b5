// implot_page.cpp: the Data Manager's "Plottable Images" page: the images placed on the charts,
// each shown there or hidden by its check, imported, fetched, edited, viewed or deleted.
#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "shell/app_state.h"
#include "shell/data_manager.h"
#include "shell/export_pages.h"
#include "shell/neighbour_services.h"
#include "shell/shell_seams.h"
#include "store/image_lists.h"
#include "store/image_plates.h"
#include "store/settings_store.h"
#include "ui/table_control.h"
#include "ui/ui_seams.h"
#include "ui/window_messages.h"

namespace {

constexpr const char* kCaption = "Kelvaron Message";

HWND Table(HWND page) { return GetDlgItem(page, kImplotTableId); }

// Rebuilds the table from the plate file. Each row's text is the file name and comment, its item
// data is the plate's index and its check is the plate's draw-image flag. Saved column widths are
// applied before rows are added.
void FillImplotPage(HWND page) {
  HWND table = Table(page);
  SendMessageA(table, LB_RESETCONTENT, 0, 0);
  SetWindowTextA(table, "File Name\tComment");
  TableColumnWidths w = {};
  if (ReadSettingsBlob(&w, sizeof w, kImplotTableSettingsKey)) ApplyTableWidths(table, w);
  int32_t count = 0;
  FILE* f = OpenImagePlates(&count);
  // A plate file that won't open, or a negative count, gives an empty table.
  if (!f || count < 0) count = 0;
  // Check states by data index: the plate index is the row's item value.
  uint8_t* flags = count ? new (std::nothrow) uint8_t[count] : nullptr;
  int rows = 0;
  ImagePlate plate;
  for (int32_t i = 0; f && flags && i < count && ReadNextImagePlate(f, &plate); i++) {
    // Both text fields read from the file are terminated at their last byte before they are
    // formatted.
    plate.fileName[kImagePlateNameSize - 1] = plate.comment[kImagePlateNameSize - 1] = '\0';
    char text[2 * kImagePlateNameSize + 2];
    std::snprintf(text, sizeof text, "%s\t%s", plate.fileName, plate.comment);
    const LRESULT row = SendMessageA(table, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // A failed add ends the loop, so flags holds exactly one entry per added row.
    if (row < 0) break;
    SendMessageA(table, LB_SETITEMDATA, row, i);
    flags[rows++] = (plate.flags & kPlateDrawImage) ? 1 : 0;
  }
  if (f) std::fclose(f);
  // The check column is sized to the rows actually added, and only then is its state array filled
  // from flags.
  SendMessageA(table, MsgTableAddCheckColumn, rows, 0);
  if (auto* checks = reinterpret_cast<uint8_t*>(SendMessageA(table, MsgTableGetChecks, 0, 0)))
    for (int r = 0; r < rows; r++) checks[r] = flags[r];
  delete[] flags;
  InvalidateRect(table, nullptr, TRUE);
}

// The plate index of `row` (the selected row when -1), or -1.
int32_t PlateOfRow(HWND page, LRESULT row = -1) {
  // With the default -1 the current selection is used. The row is mapped through the item data
  // that FillImplotPage set to the plate index.
  if (row < 0) row = SendMessageA(Table(page), LB_GETCURSEL, 0, 0);
  if (row == LB_ERR || row < 0) return -1;
  return static_cast<int32_t>(SendMessageA(Table(page), LB_GETITEMDATA, row, 0));
}

// Sets every row's check and every plate's plot flag to the same state. The row count is read from
// the table's inner list control.
void CheckAll(HWND page, int flag) {
  HWND table = Table(page);
  const int rows = static_cast<int>(SendDlgItemMessageA(table, kTableListId, LB_GETCOUNT, 0, 0));
  SendMessageA(table, MsgTableAddCheckColumn, rows, flag ? 1 : 0);
  SetAllImagePlatesPlotFlag(flag);
  InvalidateRect(table, nullptr, TRUE);
}

// The plate is read before it is deleted, so its file name is still known for detaching the image
// from every object. The table is refilled whether or not the delete worked.
void DeleteSelectedPlate(HWND page) {
  const int32_t index = PlateOfRow(page);
  if (index < 0) return;
  if (shellSeams.messageBox(page, "Are you sure you want to delete this image from the Kelvaron database?", kCaption,
                            MB_YESNO) != IDYES)
    return;
  int32_t count = 0;
  ImagePlate plate = {};
  int ok = 0;
  if (FILE* f = OpenImagePlates(&count)) {
    ok = ReadImagePlate(f, &plate, index) && DeleteImagePlate(f, index);
    std::fclose(f);
  }
  if (!ok) {
    shellSeams.messageBox(page, "Unable to delete image!", kCaption, MB_OK | MB_ICONERROR);
  } else {
    char path[MAX_PATH];
    plate.fileName[kImagePlateNameSize - 1] = '\0';
    if (FormatImagePlatePath(plate.fileName, path, sizeof path)) RemoveImageFromAllObjects(path);
  }
  FillImplotPage(page);
}

void StoreImplotWidths(HWND page) {
  TableColumnWidths w = {};
  if (ReadTableWidths(Table(page), &w)) WriteSettingsBlob(&w, sizeof w, kImplotTableSettingsKey);
}

// Called back by the get-image dialog with the page as context. The IsWindow test skips the refill
// when the page has closed in the meantime.
void RefillAfterDownload(void* page) {
  if (IsWindow(static_cast<HWND>(page))) FillImplotPage(static_cast<HWND>(page));
}

}  // namespace

INT_PTR CALLBACK ImplotPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: FillImplotPage(page); return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kImplotTableId && HIWORD(wParam) == ListNotifyCheckClick) {
        // lParam: the row's data index and its new state.
        const int32_t plate = PlateOfRow(page, LOWORD(lParam));
        if (plate >= 0) SetImagePlatePlotFlag(plate, HIWORD(lParam));
        return TRUE;
      }
      switch (LOWORD(wParam)) {
        case kAssocCheckAllId: CheckAll(page, 1); return TRUE;
        case kAssocCheckNoneId: CheckAll(page, 0); return TRUE;
        case kImplotImportId:
          if (ImportPlottableImage(page)) FillImplotPage(page);
          return TRUE;
        case kListDeleteButtonId: DeleteSelectedPlate(page); return TRUE;
        case kImplotDownloadId: OpenGetImageDialog(page, nullptr, RefillAfterDownload, page); return TRUE;
        case kImplotEditId: {
          // The selected row is taken before the refill so that the same row can be selected again
          // afterwards.
          const LRESULT row = SendMessageA(Table(page), LB_GETCURSEL, 0, 0);
          const int32_t plate = PlateOfRow(page);
          if (plate >= 0 && EditPlottableImage(page, plate)) {
            FillImplotPage(page);
            SendMessageA(Table(page), LB_SETCURSEL, row, 0);
          }
          return TRUE;
        }
        case kImplotViewId: {
          const LRESULT row = SendMessageA(Table(page), LB_GETCURSEL, 0, 0);
          if (row == LB_ERR) return TRUE;
          char text[2 * kImagePlateNameSize + 2] = "";
          // The length is checked first so a row text that wouldn't fit is never copied. In that
          // case text stays empty.
          if (SendMessageA(Table(page), LB_GETTEXTLEN, row, 0) < static_cast<LRESULT>(sizeof text))
            SendMessageA(Table(page), LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
          // Cutting at the first tab leaves only the file name column.
          if (char* tab = std::strchr(text, '\t')) *tab = '\0';
          ShowImage(page, text);
          return TRUE;
        }
      }
      break;
    // A double click behaves like the View button.
    case MsgTableRowDoubleClick: SendMessageA(page, WM_COMMAND, kImplotViewId, 0); return TRUE;
    case MsgTableRowRightClick: OpenPagePopup(page, "ImplotPopup", lParam); return TRUE;
    case WM_DESTROY:
      // The charts read the plot flags afresh.
      RefreshAtlasImages();
      RefreshSimulationImages();
      // Column widths are saved for the next opening; the break lets the message fall through to
      // return FALSE.
      StoreImplotWidths(page);
      break;
  }
  return FALSE;
}
