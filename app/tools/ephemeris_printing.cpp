// ephemeris_printing.cpp: the Ephemerides table on paper and on the clipboard: "PrintEphDlg"
// with the page-setup panel (settings key 59), the printed pages (a title, underlined column
// titles repeated on each page, rows in groups of five with the visibility cell) and the
// tab-separated copy, which leaves out the visibility column.
#include "tools/ephemeris_tab.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "catalog/object_names.h"
#include "shell/app_state.h"
#include "shell/shell_seams.h"
#include "shell/tool_helpers.h"
#include "store/settings_store.h"
#include "ui/gdi_objects.h"
#include "ui/text_buffer.h"

namespace {

// Tokens measured with the body font for the printed widths: the type's columns, then "Vis".
constexpr const char* kPrintSamples[3] = {
    "8888XXXXX88X88:88X$88h88m88.8sX$+88o88'88X$888.88X$888888x$+888X$+88.8X$XXX",
    "8888XXXXX88XXXX$88:88pX$88h88m88.8sX$+88o88'88X$+88.8X$+888X$XXXXX$XXXX",
    "8888XXXXX88X$888.8XX$888.88XX",
};
// Bounds the per-row text buffers below (kMaxColumns slots of kEphemerisTextSize each); the width
// array takes one slot more so the "Vis" column fits after the type's own columns.
constexpr int kMaxColumns = 8;
constexpr ULONG_PTR kHelpContext = 18455;

// Clamps the request's kind to 0..2, so indexing kPrintSamples and EphemerisTypeName stays in
// range; any other kind prints as type 0.
int Type() {
  const int type = appState->ephemerisRequest.kind;
  return type >= 0 && type < 3 ? type : 0;
}

// Width in device units of the first `length` characters in the font selected into `dc`; 0 when
// the call fails, because size starts zeroed.
int TextWidth(HDC dc, const char* text, int length) {
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, text, length, &size);
  return size.cx;
}

// The printed columns: the type's, and "Vis" when the table has it.
int PrintedColumns() { return EphemerisColumnCount(Type()) + (EphemerisHasVisibility() ? 1 : 0); }

// Splits the type's sample token at each '$' and gives column c the width of the c-th piece; for a
// token "ab$cde" and two columns, widths are those of "ab" and "cde". Once no '$' is left, the
// rest of the token is the last piece and the pointer moves to its end, so any later column
// measures an empty string.
int MeasurePrintColumns(HDC dc, int32_t* widths) {
  const int n = PrintedColumns();
  const char* token = kPrintSamples[Type()];
  int sum = 0;
  for (int c = 0; c < n; c++) {
    const char* end = std::strchr(token, '$');
    const int length = end ? static_cast<int>(end - token) : static_cast<int>(std::strlen(token));
    widths[c] = TextWidth(dc, token, length);
    sum += widths[c];
    token = end ? end + 1 : token + length;
  }
  return sum;
}

// Each title is centred in its column minus one "X" width g, the gap kept between columns; the
// underline runs from the column's left edge to g short of the next. For widths[c] = 100, g = 10
// and a 40-wide title, the title starts at x + 25.
void PrintEphemerisHeader(HDC dc, PageLayout* layout, const int32_t* widths) {
  const int g = TextWidth(dc, "X", 1);
  const int n = PrintedColumns();
  int x = layout->x;
  for (int c = 0; c < n; c++) {
    const char* title = c < EphemerisColumnCount(Type()) ? EphemerisColumnTitle(Type(), c) : "Vis";
    const int length = static_cast<int>(std::strlen(title));
    TextOutA(dc, x + (widths[c] - g - TextWidth(dc, title, length)) / 2, layout->y, title, length);
    MoveToEx(dc, x, layout->y + layout->lineHeight, nullptr);
    LineTo(dc, x + widths[c] - g, layout->y + layout->lineHeight);
    x += widths[c];
  }
  // Half a line of extra room below the underlines before the first row.
  layout->y += layout->lineHeight / 2;
  AdvancePrintLine(dc, layout, 1);
}

// "<type name> Ephemeris for <object name>", from currentObject; snprintf cuts it to fit `size`.
void FormatTitle(char* out, size_t size) {
  char name[kObjectNameSize] = "";
  FormatObjectName(&appState->currentObject, name, nullptr, nullptr, nullptr);
  std::snprintf(out, size, "%s Ephemeris for %s", EphemerisTypeName(Type()), name);
}

// The settings pointer arrives only with WM_INITDIALOG and is kept in DWLP_USER; messages that
// come before it find null and return FALSE. WM_DESTROY writes the settings under key 59 whether
// the dialog was printed or cancelled.
INT_PTR CALLBACK PrintEphDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* settings = reinterpret_cast<EphemerisPrintSettings*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(settings));
    // The template is shared with the events printout: the caption is the caller's.
    SetWindowTextA(dialog, "Print Ephemeris");
    // Orientation is passed as 2 for landscape and 1 for portrait, the same codes read back from
    // GetPrinterOrientation on OK.
    FillPageSetup(dialog, &appState->printer, &settings->font, &settings->margins, settings->landscape ? 2 : 1);
    return TRUE;
  }
  auto* settings = reinterpret_cast<EphemerisPrintSettings*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!settings) return FALSE;
  if (message == WM_DESTROY) {
    WriteSettingsBlob(settings, sizeof *settings, kEphemerisPrintKey);
    return FALSE;
  }
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case IDOK:
        // Unreadable margins keep the dialog open so they can be corrected.
        if (!ReadPageSetupMargins(dialog, &appState->printer, &settings->margins)) return TRUE;
        settings->landscape = GetPrinterOrientation(&appState->printer) == 2 ? 1 : 0;
        // The table prints to the dialog's owner, the tab, before the dialog ends.
        PrintEphemeris(GetWindow(dialog, GW_OWNER), settings);
        EndDialog(dialog, 1);
        return TRUE;
      case IDCANCEL: EndDialog(dialog, 0); return TRUE;
      case kEphemHelp: shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpContext); return TRUE;
    }
  }
  // Everything else, font changes included, goes to the shared page-setup handler.
  return HandlePageSetupCommand(dialog, message, wParam, lParam, &appState->printer, &settings->font);
}

}  // namespace

// A stored blob may lack a terminator, so the face name is cut at its last byte; with no blob the
// defaults are 0.5 margins on every edge, a 16-high normal Arial and landscape.
void LoadEphemerisPrintSettings(EphemerisPrintSettings* settings) {
  if (ReadSettingsBlob(settings, sizeof *settings, kEphemerisPrintKey)) {
    settings->font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return;
  }
  *settings = EphemerisPrintSettings{};
  for (PageMargin& edge : settings->margins.edge) edge.margin = 0.5;
  settings->font.lfHeight = 16;
  settings->font.lfWeight = FW_NORMAL;
  settings->font.lfPitchAndFamily = 32;
  std::strcpy(settings->font.lfFaceName, "Arial");
  settings->landscape = 1;
}

int RunPrintEphemerisDialog(HWND dialog) {
  EphemerisPrintSettings settings;
  LoadEphemerisPrintSettings(&settings);
  // 1 only when the dialog ended with 1 after printing; cancel, or -1 from a failed
  // DialogBoxParamA, gives 0.
  return DialogBoxParamA(appInstance, "PrintEphDlg", dialog, PrintEphDlgProc, reinterpret_cast<LPARAM>(&settings)) == 1
             ? 1
             : 0;
}

// The margins are copied, so ComputePageLayout works on its own copy. The bold title at 1.25 size
// sets the page layout; then the body font is selected and its metrics replace the title's.
void RenderEphemerisTable(HDC dc, PageLayout* layout, const EphemerisPrintSettings* settings) {
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  PageMargins margins = settings->margins;
  HGDIOBJ previous = nullptr;
  {
    ScopedFont title(SelectPageFont(dc, layout, &settings->font, 1.25, FW_BOLD, &previous));
    ComputePageLayout(dc, layout, &margins, title.get());
    char text[160];
    FormatTitle(text, sizeof text);
    const int length = static_cast<int>(std::strlen(text));
    // Approximate centring: a 40-character title with averageWidth 8 starts 160 units left of the
    // page centre.
    TextOutA(dc, layout->pageWidth / 2 - (length / 2) * layout->averageWidth, layout->y, text, length);
    AdvancePrintLine(dc, layout, 2);
    // The previous font goes back before ScopedFont releases the title font at the block's end,
    // since a GDI font must not be deleted while selected.
    SelectObject(dc, previous);
  }
  ScopedFont body(CreatePageFont(layout, &settings->font, 1.0, FW_NORMAL));
  previous = SelectObject(dc, body.get());
  UpdatePageLayoutMetrics(dc, layout, body.get());
  int32_t widths[kMaxColumns + 1] = {};
  MeasurePrintColumns(dc, widths);
  PrintEphemerisHeader(dc, layout, widths);
  const int g = TextWidth(dc, "X", 1);
  // Visibility cell placement: with lineHeight 32 it sits 2 units below the row top and is 24
  // units square.
  const int top = static_cast<int>(std::lround(layout->lineHeight * 0.0625));
  const int side = static_cast<int>(std::lround(layout->lineHeight * 0.75));
  char texts[kMaxColumns * kEphemerisTextSize];
  int group = 0;
  for (int32_t row = 0; row < appState->ephemerisRequest.rowCount; row++) {
    int x = layout->x;
    int32_t darkness = 0, altitude = 0;
    const int n = FormatEphemerisRow(&appState->ephemerisRequest.site, Type(), row, texts, &darkness, &altitude);
    for (int c = 0; c < n; c++) {
      const char* text = texts + c * kEphemerisTextSize;
      TextOutA(dc, x, layout->y, text, static_cast<int>(std::strlen(text)));
      x += widths[c];
    }
    if (n > 0 && EphemerisHasVisibility())
      DrawVisibilityCell(dc, x + g, layout->y + top, x + g + side, layout->y + top + side, darkness, altitude, 1);
    // A positive return from AdvancePrintLine is treated as a new page: the column titles repeat
    // and the group of five restarts.
    if (AdvancePrintLine(dc, layout, 1) > 0) {
      PrintEphemerisHeader(dc, layout, widths);
      group = 0;
    }
    // A blank line follows every fifth row of a page; rows 1 to 5 print, then one empty line, then
    // row 6.
    if (++group > 4) {
      if (AdvancePrintLine(dc, layout, 1) > 0) PrintEphemerisHeader(dc, layout, widths);
      group = 0;
    }
    // The abort flag is checked once per row, so the current row always finishes.
    if (IsPrintAborted()) break;
  }
  SelectObject(dc, previous);
}

// The window stays disabled for the whole job; when BeginPrintJob gives no DC nothing is printed,
// but the window is still enabled again.
void PrintEphemeris(HWND dialog, EphemerisPrintSettings* settings) {
  EnableWindow(dialog, FALSE);
  PageLayout layout = {};
  if (HDC dc = BeginPrintJob(appInstance, dialog, &appState->printer, &layout, "Ephemeris")) {
    RenderEphemerisTable(dc, &layout, settings);
    EndPrintJob(dc);
  }
  EnableWindow(dialog, TRUE);
}

// Column titles come from EphemerisColumnCount only, and rows are formatted without darkness or
// altitude, so the copy has no "Vis" column. The third argument to AppendTextBuffer is nonzero for
// every column but the last, so separators fall only between columns.
void CopyEphemeris(HWND dialog) {
  TextBuffer buffer;
  if (!InitTextBuffer(&buffer)) return;
  EnableWindow(dialog, FALSE);
  char text[180];
  FormatTitle(text, sizeof text);
  AppendTextBuffer(&buffer, text, 0);
  AppendTextBuffer(&buffer, "\r\n\r\n", 0);
  const int type = Type();
  const int columns = EphemerisColumnCount(type);
  for (int c = 0; c < columns; c++) AppendTextBuffer(&buffer, EphemerisColumnTitle(type, c), c + 1 < columns);
  AppendTextBuffer(&buffer, "\r\n", 0);
  char texts[kMaxColumns * kEphemerisTextSize];
  for (int32_t row = 0; row < appState->ephemerisRequest.rowCount; row++) {
    const int n = FormatEphemerisRow(&appState->ephemerisRequest.site, type, row, texts, nullptr, nullptr);
    // Rows that format to no columns add no line.
    if (n == 0) continue;
    for (int c = 0; c < n; c++) AppendTextBuffer(&buffer, texts + c * kEphemerisTextSize, c + 1 < n);
    AppendTextBuffer(&buffer, "\r\n", 0);
  }
  CopyTextBufferToClipboard(&buffer, dialog);
  EnableWindow(dialog, TRUE);
}
