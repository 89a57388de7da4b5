// nightly_planner_print.cpp: "DailyPrintDlg" ("Print Nightly Events"): the page setup kept in
// key 63, the printout of the night's events under a centred title, and the copy.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/app_state.h"
#include "shell/shell_seams.h"
#include "store/settings_store.h"
#include "tools/nightly_planner.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"
#include "ui/text_buffer.h"

namespace {

constexpr ULONG_PTR kHelpTopic = 18455;
constexpr int kHelp = 9;
// Orientation value used by FillPageSetup and GetPrinterOrientation; the blob stores 1 or 0
// instead.
constexpr int kLandscape = 2;

// Passed by pointer from RunPlannerPrintDialog's stack. settings is loaded before the dialog opens
// and written back when the dialog is destroyed.
struct PrintDialog {
  NightlyPlannerState* s;
  HWND owner;
  PlannerPrintSettings settings;
};

void PrintCentred(HDC dc, PageLayout* layout, const char* text) {
  SIZE size = {};
  const int n = (int)std::strlen(text);
  GetTextExtentPoint32A(dc, text, n, &size);
  // Centres the text between the margins; with left 100, right 900 and text 300 wide, x is 350.
  // Text wider than the space starts at the left edge.
  const int x = layout->left + (layout->right - layout->left - size.cx) / 2;
  TextOutA(dc, x > layout->left ? x : layout->left, layout->y, text, n);
  AdvancePrintLine(dc, layout, 1);
}

INT_PTR CALLBACK PrintDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* d = reinterpret_cast<PrintDialog*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)d);
    // Fills the dialog from the planner's printer and from the stored font, margins and
    // orientation.
    FillPageSetup(dialog, PlannerPrinter(), &d->settings.font, &d->settings.margins,
                  d->settings.landscape ? kLandscape : 0);
    return TRUE;
  }
  auto* d = reinterpret_cast<PrintDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!d) return FALSE;
  if (message == WM_DESTROY) {
    // Written on every ending, OK or Cancel alike, because the dialog is always destroyed.
    WriteSettingsBlob(&d->settings, sizeof d->settings, kPlannerPrintKey);
    return FALSE;
  }
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case IDOK:
        // If the margins cannot be read, the dialog stays open.
        if (!ReadPageSetupMargins(dialog, PlannerPrinter(), &d->settings.margins)) return TRUE;
        // The orientation is read back from the printer and stored as 1 for landscape, 0
        // otherwise.
        d->settings.landscape = GetPrinterOrientation(PlannerPrinter()) == kLandscape ? 1 : 0;
        // Printing runs while the dialog is still open, before EndDialog.
        PrintPlannerNight(d->s, d->owner, &d->settings);
        EndDialog(dialog, 1);
        return TRUE;
      case IDCANCEL: EndDialog(dialog, 0); return TRUE;
      case kHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpTopic); return TRUE;
    }
  }
  // Every other message and command goes to the shared page setup handler, together with the font.
  return HandlePageSetupCommand(dialog, message, wParam, lParam, PlannerPrinter(), &d->settings.font);
}

}  // namespace

void LoadPlannerPrintSettings(PlannerPrintSettings* p) {
  // A stored blob wins; the defaults below apply only when none can be read.
  if (ReadSettingsBlob(p, sizeof *p, kPlannerPrintKey)) return;
  *p = PlannerPrintSettings{};
  for (PageMargin& edge : p->margins.edge) edge.margin = 0.5;
  // The face is kept as it has always been stored: Windows substitutes a font for it.
  BuildLogFont(&p->font, "Ariel", 15, 32, 400, 0);
  p->landscape = 0;
}

int RunPlannerPrintDialog(NightlyPlannerState* s, HWND owner) {
  PrintDialog d = {s, owner, {}};
  LoadPlannerPrintSettings(&d.settings);
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
  // Gives 1 only after OK has printed.
  return DialogBoxParamA(instance, "DailyPrintDlg", owner, PrintDialogProc, (LPARAM)&d) == 1 ? 1 : 0;
}

void RenderPlannerPage(HDC dc, PageLayout* layout, const EventSetHeader* set, const AstroTime* night,
                       const LOGFONTA* font) {
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  // Black text with no background fill on the page.
  SetBkMode(dc, TRANSPARENT);
  char line[160];
  {
    // The title font is 1.25 times the chosen size and bold. It is deselected before the block
    // ends, so ScopedFont never deletes it while it is still selected.
    ScopedFont title(CreatePageFont(layout, font, 1.25, FW_BOLD));
    HGDIOBJ previous = SelectObject(dc, title.get());
    UpdatePageLayoutMetrics(dc, layout, title.get());
    std::snprintf(line, sizeof line, "Events for %s", set->site.name);
    PrintCentred(dc, layout, line);
    const char* month = MonthName(night->month);
    // The title gives the year first, then the month name, then the day.
    std::snprintf(line, sizeof line, "on the night of %d %s %d", night->year, month ? month : "", night->day);
    PrintCentred(dc, layout, line);
    AdvancePrintLine(dc, layout, 2);
    SelectObject(dc, previous);
  }
  ScopedFont body(CreatePageFont(layout, font, 1.0, FW_NORMAL));
  HGDIOBJ previous = SelectObject(dc, body.get());
  // The title's line height stays for the rest of the page; the body's own is taken from here.
  const int32_t y = layout->y, page = layout->page;
  // y and page are saved around this call and put back, so the body starts where the title left
  // off.
  UpdatePageLayoutMetrics(dc, layout, body.get());
  layout->y = y;
  layout->page = page;
  struct Sink {
    HDC dc;
    PageLayout* layout;
  } sink = {dc, layout};
  ForEachPlannerLine(
      set, night,
      [](void* context, const char* text) {
        auto* k = static_cast<Sink*>(context);
        // After an abort, the remaining lines are still read but none are printed.
        if (IsPrintAborted()) return;
        // An empty line is the gap after each event and advances one line.
        if (*text)
          PrintTextLine(k->dc, k->layout, text);
        else
          AdvancePrintLine(k->dc, k->layout, 1);
      },
      &sink);
  SelectObject(dc, previous);
  // Cleared because body deletes its font on return, and the layout must not keep pointing at it.
  layout->font = nullptr;
}

void PrintPlannerNight(NightlyPlannerState* s, HWND owner, PlannerPrintSettings* settings) {
  PageLayout layout = {};
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
  HDC dc = BeginPrintJob(instance, owner, PlannerPrinter(), &layout, "Nightly Events");
  // A null DC means no job started, and nothing is printed.
  if (!dc) return;
  // The edges; the fonts' metrics are read as the page selects them.
  ComputePageLayout(dc, &layout, &settings->margins, nullptr);
  RenderPlannerPage(dc, &layout, s->set, &s->night, &settings->font);
  EndPrintJob(dc);
}

void CopyPlannerNight(NightlyPlannerState* s, HWND owner) {
  TextBuffer buffer;
  if (!InitTextBuffer(&buffer)) return;
  // FillPlannerCopy appends nothing on failure, so only the freshly initialised data needs
  // freeing.
  if (!FillPlannerCopy(s->set, &s->night, &buffer)) {
    std::free(buffer.data);
    return;
  }
  CopyTextBufferToClipboard(&buffer, owner);
}
