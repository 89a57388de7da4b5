// page_setup_panel.cpp: the page-setup panel of the Print/Copy dialogs: the printer line with its
// Change button, the four margin edits in inches, the font line with its Change button.
#include "shell/printing.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "shell/shell_seams.h"
#include "ui/gdi_objects.h"

namespace {

constexpr double kMarginTolerance = 0.005;  // inches a margin may fall short of the minimum
// ReadPageSetupMargins compares ParseSexagesimal's result against this value to find a margin edit
// that did not parse.
constexpr double kUnreadable = 2147483647.0;
// Ordered like edge[0..3] of PageMargins and like the arguments of GetPrinterMinimumMargins: left,
// right, top, bottom.
constexpr int kMarginEdits[4] = {PageSetupLeftMargin, PageSetupRightMargin, PageSetupTopMargin, PageSetupBottomMargin};

void WritePrinterLine(HWND dialog, PrinterSetup* setup) {
  char name[256], line[300];
  GetPrinterName(setup, name);
  // Any orientation other than landscape is labelled portrait.
  std::snprintf(line, sizeof line,
                GetPrinterOrientation(setup) == DMORIENT_LANDSCAPE ? "%s (landscape)" : "%s (portrait)", name);
  SetDlgItemTextA(dialog, PageSetupPrinterLine, line);
}

void WriteFontLine(HWND dialog, const LOGFONTA* font) {
  char weight[32], line[LF_FACESIZE + 64];
  // The line is the face name, the point size and the weight word, for example a face followed by
  // "10pt Bold".
  std::snprintf(line, sizeof line, "%s %dpt %s", font->lfFaceName, FontPointSize(dialog, font->lfHeight),
                FontWeightName(font, weight));
  SetDlgItemTextA(dialog, PageSetupFontLine, line);
}

void WriteMargins(HWND dialog, const PageMargins* margins) {
  for (int i = 0; i < 4; i++) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2lf", margins->edge[i].margin);
    SetDlgItemTextA(dialog, kMarginEdits[i], text);
  }
}

}  // namespace

int FontPointSize(HWND window, LONG lfHeight) {
  WindowDc dc(window);
  const int dpi = dc ? GetDeviceCaps(dc.get(), LOGPIXELSY) : 0;
  // The sign of the height is dropped: -13 at 96 dpi gives 13*72/96 = 9.75, rounded to 10. With no
  // window DC or no dpi the result is 0.
  return dpi > 0 ? (int)std::lround(std::fabs((double)lfHeight) * 72.0 / dpi) : 0;
}

char* FontWeightName(const LOGFONTA* font, char* out) {
  const char* word = "";
  switch (font->lfWeight) {
    case 100: word = "Thin"; break;
    case 200: word = "Extralight"; break;
    case 300: word = "Light"; break;
    case 500: word = "Medium"; break;
    case 600: word = "Semibold"; break;
    case 700: word = "Bold"; break;
    case 800: word = "Extrabold"; break;
    case 900: word = "Black"; break;
    // 400 and any unlisted weight add no word, so an italic regular font reads " Italic" with a
    // leading space.
    default: break;
  }
  // out must hold 32 bytes.
  std::snprintf(out, 32, "%s%s", word, font->lfItalic ? " Italic" : "");
  return out;
}

void FillPageSetup(HWND dialog, PrinterSetup* setup, const LOGFONTA* font, const PageMargins* margins,
                   int orientation) {
  if (HDC dc = GetPrinterDC(setup)) DeleteDC(dc);
  // An orientation of 0 keeps the printer's current one.
  if (orientation && orientation != GetPrinterOrientation(setup)) SetPrinterOrientation(setup, orientation);
  WritePrinterLine(dialog, setup);
  WriteMargins(dialog, margins);
  // Without a font, the font line is left as it is.
  if (font) WriteFontLine(dialog, font);
}

INT_PTR HandlePageSetupCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM, PrinterSetup* setup, LOGFONTA* font) {
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wParam)) {
    case PageSetupChangePrinter:
      if (ChoosePrinter(dialog, setup)) WritePrinterLine(dialog, setup);
      break;
    case PageSetupChangeFont: {
      if (!font) break;
      CHOOSEFONTA request = {};
      request.lStructSize = sizeof request;
      request.hwndOwner = dialog;
      // ChooseFont starts from *font and writes the choice straight into it, and WriteFontLine
      // then shows it.
      request.lpLogFont = font;
      request.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_TTONLY;
      if (shellSeams.chooseFont(&request)) WriteFontLine(dialog, font);
      break;
    }
    default: break;
  }
  // Always 0, so the host dialog still handles the command itself.
  return 0;
}

int MarginBelowMinimum(double margin, double minimum) {
  // The tolerance itself passes: 0.24 against 0.245 is accepted despite binary rounding.
  return margin < minimum - kMarginTolerance - 1e-9;
}

int ReadPageSetupMargins(HWND dialog, PrinterSetup* setup, PageMargins* margins) {
  int valid = 1;
  for (int i = 0; i < 4; i++) {
    char text[64];
    GetDlgItemTextA(dialog, kMarginEdits[i], text, sizeof text);
    double value = ParseSexagesimal(text);
    // An unreadable or negative field counts as no margin, so that a reset raises it to the minimum.
    if (value == kUnreadable || value < 0) {
      valid = 0;
      value = 0;
    }
    // Each margin is stored even when invalid, so after any return the caller's margins reflect
    // the edits.
    margins->edge[i].margin = value;
  }
  double minimum[4];
  // Without the printer's minimums nothing is validated and 0 is returned; the margins keep the
  // values just read.
  if (!GetPrinterMinimumMargins(setup, &minimum[0], &minimum[1], &minimum[2], &minimum[3])) return 0;
  for (int i = 0; i < 4; i++)
    if (MarginBelowMinimum(margins->edge[i].margin, minimum[i])) valid = 0;
  for (int i = 0; i < 4; i++) margins->edge[i].minimum = minimum[i];
  if (valid) return 1;
  // The user is asked only when a field failed. Declining returns 0; accepting resets the margins
  // and returns 2.
  if (shellSeams.messageBox(dialog, "One or more of the margins are too small.\r\nReset to minimums?",
                            "Print Object Info Message", MB_YESNO) != IDYES)
    return 0;
  for (int i = 0; i < 4; i++)
    if (margins->edge[i].margin < minimum[i]) margins->edge[i].margin = minimum[i];
  WriteMargins(dialog, margins);
  return 2;
}
