// print_inst_dialog.cpp: "PrintInstDlg" ("Print/Copy Telescope Report"): the page setup of the
// telescope report (printer, margins, font, kept between runs), and printing or copying it.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/shell_seams.h"
#include "shell/telescope_report.h"
#include "store/settings_store.h"
#include "ui/gdi_objects.h"

namespace {

constexpr int kCopy = 2359, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 18450;
// Length limit of the spooler document name. The instrument name is cut to it.
constexpr int kDocumentNameLength = 32;

// Lives on RunPrintInstDialog's stack. settings is loaded before the dialog opens and written back
// when its window is destroyed.
struct PrintDialog {
  HWND report;
  TelescopeReport* r;
  ReportPrintSettings settings;
};

void LoadPrintSettings(ReportPrintSettings* p) {
  // A stored blob of the exact size is used as it is. Otherwise the defaults below apply:
  // half-inch margins and a normal-weight Arial of height 16.
  if (ReadSettingsBlob(p, sizeof *p, kReportPrintSettingsKey)) return;
  *p = ReportPrintSettings{};
  for (PageMargin& edge : p->margins.edge) edge.margin = 0.5;
  p->font.lfHeight = 16;
  p->font.lfWeight = FW_NORMAL;
  p->font.lfPitchAndFamily = 32;
  strcpy(p->font.lfFaceName, "Arial");
}

INT_PTR CALLBACK PrintInstDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* d = reinterpret_cast<PrintDialog*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)d);
    FillPageSetup(dialog, &d->r->printer, &d->settings.font, &d->settings.margins, 0);
    return TRUE;
  }
  auto* d = reinterpret_cast<PrintDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!d) return FALSE;
  if (message == WM_DESTROY) {
    // Saved on every close, Cancel included, so a font chosen in the panel persists. Margins only
    // change when OK reads them.
    WriteSettingsBlob(&d->settings, sizeof d->settings, kReportPrintSettingsKey);
    return FALSE;
  }
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case IDOK:
        // A result of 0 leaves the dialog open. A result of 2 (margins reset to the printer's
        // minimums) still prints.
        if (!ReadPageSetupMargins(dialog, &d->r->printer, &d->settings.margins)) return TRUE;
        PrintTelescopeReport(d->report, &d->settings);
        EndDialog(dialog, 1);
        return TRUE;
      case kCopy:
        CopyTelescopeReport(d->report, &d->settings);
        EndDialog(dialog, 1);
        return TRUE;
      case IDCANCEL: EndDialog(dialog, 0); return TRUE;
      case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
    }
  }
  // The panel's Change buttons and every other message go to the shared handler, which returns 0.
  return HandlePageSetupCommand(dialog, message, wParam, lParam, &d->r->printer, &d->settings.font);
}

}  // namespace

int RunPrintInstDialog(HWND report) {
  PrintDialog d = {report, TelescopeReportOf(report), {}};
  // A window with no telescope report gets no dialog.
  if (!d.r) return 0;
  LoadPrintSettings(&d.settings);
  return DialogBoxParamA(d.r->instance, "PrintInstDlg", report, PrintInstDialogProc, (LPARAM)&d) == 1 ? 1 : 0;
}

void PrintTelescopeReport(HWND report, ReportPrintSettings* settings) {
  TelescopeReport* r = TelescopeReportOf(report);
  if (!r) return;
  HWND owner = GetWindow(report, GW_OWNER);
  // Keeps the owner from taking input while the abort procedure pumps messages. It is enabled
  // again below whether or not the job started.
  if (owner) EnableWindow(owner, FALSE);
  char name[32], document[kDocumentNameLength + 1];
  GetInstrumentName(&r->record, name);
  snprintf(document, sizeof document, "%s", name);
  PageLayout layout = {};
  // A null DC means no job began, and any spooler error has already been shown.
  if (HDC dc = BeginPrintJob(r->instance, report, &r->printer, &layout, document)) {
    HGDIOBJ previous = nullptr;
    ScopedFont body(SelectPageFont(dc, &layout, &settings->font, 1.0, FW_NORMAL, &previous));
    ComputePageLayout(dc, &layout, &settings->margins, body.get());
    RenderTelescopeReport(dc, &layout, r, &settings->font);
    // The old object is reselected before ScopedFont deletes the body font at the end of this
    // scope, so the font is never deleted while still selected.
    if (previous) SelectObject(dc, previous);
    EndPrintJob(dc);
  }
  if (owner) EnableWindow(owner, TRUE);
}

void CopyTelescopeReport(HWND report, ReportPrintSettings*) {
  TelescopeReport* r = TelescopeReportOf(report);
  TextBuffer buffer;
  // The page settings play no part in the copy.
  if (!r || !InitTextBuffer(&buffer)) return;
  FillTelescopeReportCopy(r, &buffer);
  CopyTextBufferToClipboard(&buffer, report);
}
