// telescope_report_dialog.cpp: "ReportDlg", the report of the telescope being edited: its
// optical data and limits, the observer and site the limiting magnitudes are for (click either to
// choose another), and the owner-drawn eyepiece table whose column titles sort it.
#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/observer_dialogs.h"
#include "shell/shell_seams.h"
#include "shell/site_dialogs.h"
#include "shell/telescope_report.h"
#include "store/settings_store.h"
#include "ui/gdi_objects.h"

namespace {

// Runs the modal report dialog over a TelescopeReport that OpenTelescopeReport builds, registers
// in gOpenReport while the dialog is open and frees afterwards. WM_INITDIALOG fills the caption,
// the observer and site lines, the report text, the header columns and the owner-drawn list, whose
// items hold slot numbers; each row is computed and drawn from its slot at WM_DRAWITEM. Choosing
// another observer or site rebuilds the text and sorts the rows again; a header click changes the
// sort key and refills the list, and resizing a header column only repaints it. Settings are read
// from the store when the report opens, and nothing in this file writes them back.
enum : int {
  kPrintCopy = 6079,
  kText = 6080,
  kList = 6081,
  kHeader = 6082,
  kSiteLine = 6083,
  kObserver = 6084,
  kSite = 6085,
  kObserverLine = 6086,
  kHelp = 9,
};
constexpr ULONG_PTR kHelpTopic = 18260;
// The screen text buffer size; optics or finder lines that would go past it are dropped by
// BuildTelescopeReportText.
constexpr int kReportTextSize = 2048;
// The report open on the UI thread (one at a time: it is modal).
TelescopeReport* gOpenReport = nullptr;
const char* const kScreenTitles[kReportColumns] = {"Eyepiece", "Magnification", "Field of View", "Limiting Mag"};
// Column widths in average characters, used when the stored ones are missing or out of range.
constexpr int32_t kDefaultWidths[kReportColumns] = {24, 11, 12, 11};
// The characters each value column is centred for.
constexpr int kValueCharacters[kReportColumns] = {0, 4, 5, 4};

// A failed read zeroes everything, then sets the default widths and copies the current observer
// and the first tool site if they exist; sortKey 0 keeps slot order.
void LoadSettings(ReportSettings* settings) {
  if (ReadSettingsBlob(settings, sizeof *settings, kReportSettingsKey)) return;
  *settings = ReportSettings{};
  for (int c = 0; c < kReportColumns; ++c) settings->columnWidths[c] = kDefaultWidths[c];
  if (const ObserverProfile* observer = GetCurrentObserver()) settings->observer = *observer;
  if (const ObserverSite* site = GetToolSite(0)) settings->site = *site;
}

// The average character width and height of the font a window draws with.
TEXTMETRICA FontMetrics(HWND window, HDC dc = nullptr) {
  // Given a DC, it measures the font selected there (the owner-draw DC). Otherwise it selects the
  // window's WM_GETFONT font into a screen DC, and the guards undo the selection and release the
  // DC on return.
  TEXTMETRICA tm = {};
  if (dc) {
    GetTextMetricsA(dc, &tm);
    return tm;
  }
  WindowDc screen(window);
  SelectGuard font(screen.get(), (HFONT)SendMessageA(window, WM_GETFONT, 0, 0));
  GetTextMetricsA(screen.get(), &tm);
  return tm;
}

void ShowObserver(HWND dialog, const TelescopeReport* r) {
  const ObserverProfile& o = r->settings.observer;
  char name[kObserverNameSize + 1], line[128];
  // The stored name may fill its field with no terminator, so at most kObserverNameSize characters
  // are read.
  snprintf(name, sizeof name, "%.*s", kObserverNameSize, o.name);
  SetDlgItemTextA(dialog, kObserver, name);
  const double pupil = o.pupilDiameter > 0 ? o.pupilDiameter : PupilDiameterForAge(o.age);
  snprintf(line, sizeof line, "%s, %3.1lfmm pupils", ExperienceLevelName((int32_t)std::lround(o.experience * 4)),
           pupil);
  SetDlgItemTextA(dialog, kObserverLine, line);
}

void ShowSite(HWND dialog, const TelescopeReport* r) {
  char name[sizeof r->settings.site.name + 1], line[64];
  snprintf(name, sizeof name, "%.*s", (int)sizeof r->settings.site.name, r->settings.site.name);
  SetDlgItemTextA(dialog, kSite, name);
  snprintf(line, sizeof line, "Naked Eye Limiting Magnitude: %3.1lf", r->settings.site.limitingMagnitude);
  SetDlgItemTextA(dialog, kSiteLine, line);
}

void ShowText(HWND dialog, const TelescopeReport* r) {
  char text[kReportTextSize];
  BuildTelescopeReportText(r, text, sizeof text);
  SetDlgItemTextA(dialog, kText, text);
}

// Each item's value is the slot it shows, which DrawRow reads back as itemData; redraw is turned
// off so the list repaints once after the refill.
void FillRows(HWND dialog, const TelescopeReport* r) {
  HWND list = GetDlgItem(dialog, kList);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (int32_t i = 0; i < r->rowCount; ++i) SendMessageA(list, LB_ADDSTRING, 0, r->rows[i]);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void SetupHeader(HWND dialog, const TelescopeReport* r) {
  HWND header = GetDlgItem(dialog, kHeader);
  const int average = FontMetrics(GetDlgItem(dialog, kList)).tmAveCharWidth;
  for (int c = 0; c < kReportColumns; ++c) {
    int32_t characters = r->settings.columnWidths[c];
    // Stored widths of 0 or less, or above 200, fall back to the defaults; "Magnification" then
    // needs 13 + 2 = 15 characters, more than its default of 11.
    if (characters <= 0 || characters > 200) characters = kDefaultWidths[c];
    // The average character is narrower than a title's letters: each title keeps room to be read.
    const int32_t title = (int32_t)strlen(kScreenTitles[c]) + 2;
    if (characters < title) characters = title;
    HDITEMA item = {};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.fmt = HDF_CENTER | HDF_STRING;
    item.cxy = characters * average;
    item.pszText = const_cast<char*>(kScreenTitles[c]);
    SendMessageA(header, HDM_INSERTITEMA, c, (LPARAM)&item);
  }
}

int ColumnWidth(HWND dialog, int column) {
  HDITEMA item = {};
  item.mask = HDI_WIDTH;
  // A failed query gives width 0, so that column draws nothing and takes no space.
  return SendDlgItemMessageA(dialog, kHeader, HDM_GETITEMA, column, (LPARAM)&item) ? item.cxy : 0;
}

void DrawRow(HWND dialog, const TelescopeReport* r, const DRAWITEMSTRUCT* item) {
  RECT box = item->rcItem;
  FillRect(item->hDC, &box, GetSysColorBrush(COLOR_WINDOW));
  // An item ID outside the rows (for instance -1 when the list is empty) leaves only the cleared
  // background.
  if ((int)item->itemID < 0 || (int)item->itemID >= r->rowCount) return;
  SetTextColor(item->hDC, GetSysColor(COLOR_WINDOWTEXT));
  SetBkMode(item->hDC, TRANSPARENT);
  ReportRow row;
  ComputeReportRow(r, (int32_t)item->itemData, &row);
  char values[kReportColumns][kReportCellSize];
  FormatReportRow(row, values);
  const int average = FontMetrics(nullptr, item->hDC).tmAveCharWidth;
  int left = box.left;
  for (int c = 0; c < kReportColumns && left < box.right; ++c) {
    const int width = ColumnWidth(dialog, c);
    // Values are centred for their expected length: width 120, 4 characters of average 7 gives x =
    // left + (120 - 28)/2 = left + 46; the name is only inset by 4.
    const int x = c == 0 ? left + 4 : left + (width - kValueCharacters[c] * average) / 2;
    RECT cell = {x, box.top, left + width, box.bottom};
    DrawTextA(item->hDC, values[c], -1, &cell, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_NOCLIP);
    left += width;
  }
}

void OnInit(HWND dialog, TelescopeReport* r) {
  // The window is set first because TelescopeReportOf matches on it for every later message.
  r->window = dialog;
  char name[32], caption[64];
  GetInstrumentName(&r->record, name);
  snprintf(caption, sizeof caption, "%s Report", name);
  SetWindowTextA(dialog, caption);
  ShowObserver(dialog, r);
  ShowSite(dialog, r);
  ShowText(dialog, r);
  // The header columns must exist before the rows draw, since DrawRow takes its cell widths from
  // them.
  SetupHeader(dialog, r);
  FillRows(dialog, r);
}

// A new observer or site changes the limiting magnitudes, so the text is rebuilt and the rows
// sorted again before the list is refilled.
void Refresh(HWND dialog, TelescopeReport* r) {
  ShowText(dialog, r);
  SortReportRows(r);
  FillRows(dialog, r);
}

INT_PTR OnNotify(HWND dialog, TelescopeReport* r, const NMHDR* header) {
  if (header->idFrom != kHeader) return FALSE;
  switch (header->code) {
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW:
      // iItem is zero-based, and ClickReportColumn turns it into the key c + 1 and sorts again.
      ClickReportColumn(r, reinterpret_cast<const NMHEADERA*>(header)->iItem);
      FillRows(dialog, r);
      return TRUE;
    case HDN_ITEMCHANGEDA:
    case HDN_ITEMCHANGEDW:
    case HDN_ENDTRACKA:
    // Cell positions come from the header widths, so after a resize the whole list is repainted.
    case HDN_ENDTRACKW: InvalidateRect(GetDlgItem(dialog, kList), nullptr, TRUE); return TRUE;
  }
  return FALSE;
}

INT_PTR OnCommand(HWND dialog, TelescopeReport* r, int id) {
  switch (id) {
    case IDOK:
    case IDCANCEL: EndDialog(dialog, 1); return TRUE;
    case kPrintCopy: RunPrintInstDialog(dialog); return TRUE;
    case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
    case kObserver:
      // Only a confirmed choice (0 or more from PickObserver, nonzero from PickSite) updates the
      // labels and the rows.
      if (PickObserver(dialog, r->instance, &r->settings.observer) >= 0) {
        ShowObserver(dialog, r);
        Refresh(dialog, r);
      }
      return TRUE;
    case kSite:
      if (PickSite(dialog, r->instance, &r->settings.site)) {
        ShowSite(dialog, r);
        Refresh(dialog, r);
      }
      return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK ReportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_MEASUREITEM arrives before WM_INITDIALOG, when TelescopeReportOf cannot yet match this
  // window, so it is answered first from the dialog font's height.
  if (message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure->CtlID != kList) return FALSE;
    measure->itemHeight = (UINT)FontMetrics(dialog).tmHeight;
    return TRUE;
  }
  if (message == WM_INITDIALOG) {
    OnInit(dialog, reinterpret_cast<TelescopeReport*>(lParam));
    return TRUE;
  }
  auto* r = TelescopeReportOf(dialog);
  if (!r) return FALSE;
  switch (message) {
    case WM_COMMAND: return OnCommand(dialog, r, LOWORD(wParam));
    case WM_NOTIFY: return OnNotify(dialog, r, reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != kList) return FALSE;
      DrawRow(dialog, r, item);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

// Matches only the window of the report registered most recently.
TelescopeReport* TelescopeReportOf(HWND report) {
  return report && gOpenReport && gOpenReport->window == report ? gOpenReport : nullptr;
}

// Works on a sanitised copy of the record. rows gets at least one element so the allocation never
// has zero length; if it fails, rowCount becomes 0 and the table stays empty. The previous
// gOpenReport is saved and put back, so a report registered before this one is found again once
// this dialog closes.
void OpenTelescopeReport(HWND owner, HINSTANCE instance, const InstrumentRecord* record) {
  auto* r = new (std::nothrow) TelescopeReport{};
  if (!r) return;
  r->instance = instance;
  r->record = *record;
  SanitiseInstrument(&r->record);
  LoadSettings(&r->settings);
  InitPrinterSetup(&r->printer);
  r->rowCount = EyepieceCount(&r->record.main);
  r->rows = new (std::nothrow) int32_t[r->rowCount > 0 ? r->rowCount : 1];
  if (!r->rows) r->rowCount = 0;
  // Applies the stored sort key before the dialog shows the rows for the first time.
  SortReportRows(r);
  TelescopeReport* outer = gOpenReport;
  gOpenReport = r;
  DialogBoxParamA(instance, "ReportDlg", owner, ReportDialogProc, (LPARAM)r);
  gOpenReport = outer;
  FreePrinterSetup(&r->printer);
  delete[] r->rows;
  delete r;
}
