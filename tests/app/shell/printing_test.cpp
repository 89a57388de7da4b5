// The print engine on a print-to-file printer of Wine's PostScript driver (installed by the test
// from tests/data/kvtest.ppd: A4, 300 dpi, a quarter inch unprintable) and on metafile DCs made
// for it: the page-setup panel, margins and their minimums, the page layout, line advance, word
// wrap, and whole jobs with page breaks, cancellation and the one-job rule.
#include "shell/printing.h"

#include <gtest/gtest.h>
#include <winspool.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "metafile_texts.h"
#include "shell/shell_seams.h"
#include "support/test_dialog.h"
#include "support/test_support.h"

using shelltest::DrawnText;
using shelltest::DrawnTexts;

namespace {

// Same name as the printer that InstallTestPrinter adds and RemoveTestPrinter deletes; the panel
// tests expect it at the start of the printer line and from GetDefaultPrinterName.
constexpr char kPrinter[] = "Kelvaron Test Printer";
constexpr char kDriver[] = "Kelvaron Test Driver";

// Texts of the message boxes shown through the messageBox seam. They are cleared in each fixture
// SetUp, so a test sees only its own boxes.
std::vector<std::string> boxes;
// Scripted reply to every box. It is reset to IDYES in SetUp, so a test that wants a refusal sets
// IDNO before the call that shows the box.
int answer = IDYES;
std::string outputFile;  // where the spooler writes the documents of the test

// Stands in for the message box: it records the text and returns the scripted answer at once, so
// no modal box blocks the test thread.
int NoteBox(HWND, const char* text, const char*, UINT) {
  boxes.emplace_back(text);
  return answer;
}

// Copies the caller's DOCINFOA and points only lpszOutput at this test's file, so the spooled
// PostScript can be read back by the job tests.
int StartDocToFile(HDC dc, const DOCINFOA* document) {
  DOCINFOA redirected = *document;
  redirected.lpszOutput = outputFile.c_str();
  return StartDocA(dc, &redirected);
}

// Deletes the printer before its driver because a driver still used by a printer cannot be
// removed. Both steps ignore failure, so this also runs when nothing is installed.
void RemoveTestPrinter() {
  PRINTER_DEFAULTSA access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer;
  if (OpenPrinterA(const_cast<char*>(kPrinter), &printer, &access)) {
    DeletePrinter(printer);
    ClosePrinter(printer);
  }
  DeletePrinterDriverA(nullptr, nullptr, const_cast<char*>(kDriver));
}

// The PPD goes to the driver folder's version-3 folder, the driver and printer are added on the
// FILE: port, and the printer becomes the default.
bool InstallTestPrinter() {
  // Clears a printer or driver left by an earlier run, so the additions below start from an empty
  // slate.
  RemoveTestPrinter();
  char folder[MAX_PATH], target[MAX_PATH + 32];
  DWORD needed;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, (BYTE*)folder, sizeof folder, &needed)) return false;
  std::snprintf(target, sizeof target, "%s\\3", folder);
  // The result is ignored because the folder may already exist; the copy below reports any real
  // failure.
  CreateDirectoryA(target, nullptr);
  std::snprintf(target, sizeof target, "%s\\3\\kvtest.ppd", folder);
  // The source path is relative, so the tests must run with the folder holding data\kvtest.ppd as
  // the current directory.
  if (!CopyFileA("data\\kvtest.ppd", target, FALSE)) return false;
  DRIVER_INFO_3A driver = {};
  driver.cVersion = 3;
  driver.pName = const_cast<char*>(kDriver);
  driver.pDriverPath = const_cast<char*>("wineps.drv");
  driver.pConfigFile = const_cast<char*>("wineps.drv");
  // Only the bare file name is given; the driver looks it up in the version-3 folder filled above.
  driver.pDataFile = const_cast<char*>("kvtest.ppd");
  if (!AddPrinterDriverA(nullptr, 3, (BYTE*)&driver)) return false;
  PRINTER_INFO_2A info = {};
  info.pPrinterName = const_cast<char*>(kPrinter);
  info.pPortName = const_cast<char*>("FILE:");
  info.pDriverName = const_cast<char*>(kDriver);
  info.pPrintProcessor = const_cast<char*>("WinPrint");
  info.pDatatype = const_cast<char*>("RAW");
  HANDLE printer = AddPrinterA(nullptr, 2, (BYTE*)&info);
  if (!printer) return false;
  ClosePrinter(printer);
  // InitPrinterSetup, GetDefaultPrinterName and GetFirstPrinterDC all work from the default
  // printer, so the install is not complete until this succeeds.
  return SetDefaultPrinterA(kPrinter);
}

// The page-setup panel's controls on a test dialog.
HWND CreatePanelDialog() {
  // The procedure returns TRUE only for WM_INITDIALOG, and every other message gets the default
  // handling. The panel functions under test read and write the controls directly.
  HWND dialog = kvtest::CreateTestDialog([](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; }, 0,
                                         WS_POPUP, 200, 100);
  // Controls are stacked 20 pixels apart. Only their ids matter to FillPageSetup and
  // ReadPageSetupMargins; their positions do not.
  int y = 0;
  for (int id : {PageSetupPrinterLine, PageSetupFontLine})
    kvtest::AddTestControl(dialog, "STATIC", id, 0, y += 20, 300, 18);
  for (int id : {PageSetupLeftMargin, PageSetupRightMargin, PageSetupTopMargin, PageSetupBottomMargin})
    kvtest::AddTestControl(dialog, "EDIT", id, 0, y += 20, 80, 18);
  return dialog;
}

std::string ControlText(HWND dialog, int id) {
  // Texts longer than 299 characters would be cut off. The printer and font lines tested here are
  // far shorter.
  char text[300];
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Every edge gets the same margin. Minimum and effective stay zero until ReadPageSetupMargins or
// ComputePageLayout fill them.
PageMargins Margins(double inches) {
  PageMargins m = {};
  for (PageMargin& e : m.edge) e.margin = inches;
  return m;
}

// The abort box is recognised as the thread's top-level window that has control 600, the static
// that shows the job name. It returns null when no such window exists.
HWND FindAbortDialog() {
  struct Search {
    HWND found;
  } search = {nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        if (GetDlgItem(window, 600)) {
          reinterpret_cast<Search*>(data)->found = window;
          // FALSE stops the enumeration at the first match.
          return FALSE;
        }
        return TRUE;
      },
      (LPARAM)&search);
  return search.found;
}

// The printer is installed once for the whole suite. Each test then gets fresh seams with boxes
// and StartDoc redirected, a fresh PrinterSetup from the default printer, and its own output file.
// TearDown frees the setup and restores the real seams for later suites.
class PrintingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installed_ = InstallTestPrinter(); }
  static void TearDownTestSuite() { RemoveTestPrinter(); }
  void SetUp() override {
    // This fails each test on its own rather than the suite, so a missing spooler shows in every
    // printing result.
    ASSERT_TRUE(installed_) << "the print-to-file printer could not be installed";
    boxes.clear();
    answer = IDYES;
    shellSeams = DefaultShellSeams();
    shellSeams.messageBox = NoteBox;
    shellSeams.startDoc = StartDocToFile;
    outputFile = dir_.File("out.ps");
    InitPrinterSetup(&setup_);
  }
  void TearDown() override {
    FreePrinterSetup(&setup_);
    shellSeams = DefaultShellSeams();
  }

  static bool installed_;
  kvtest::TempDir dir_;
  PrinterSetup setup_;
};
bool PrintingTest::installed_ = false;

}  // namespace

// The printer chooser is stubbed to refuse. InitPrinterSetup still reports 1 but leaves both
// handles null, and every query falls back: no DC, 0 for the minimum margins, portrait (1) for
// orientation, and 0 when setting it.
TEST(PrintingNoPrinter, NothingStartsWithoutAPrinter) {
  shellSeams = DefaultShellSeams();
  shellSeams.printDialog = [](PRINTDLGA*) -> BOOL { return FALSE; };
  PrinterSetup setup;
  EXPECT_EQ(InitPrinterSetup(&setup), 1);
  EXPECT_EQ(setup.devMode, nullptr);
  EXPECT_EQ(setup.devNames, nullptr);
  EXPECT_EQ(GetPrinterDC(&setup), nullptr);
  double l, r, t, b;
  EXPECT_EQ(GetPrinterMinimumMargins(&setup, &l, &r, &t, &b), 0);
  EXPECT_EQ(GetPrinterOrientation(&setup), 1);
  EXPECT_EQ(SetPrinterOrientation(&setup, 2), 0);
  PageLayout layout;
  // It is called twice to show that a start that fails does not leave the one-job mark set.
  for (int i = 0; i < 2; i++)
    EXPECT_EQ(BeginPrintJob(GetModuleHandleA(nullptr), nullptr, &setup, &layout, "x"), nullptr);
  EXPECT_EQ(FindAbortDialog(), nullptr);
  shellSeams = DefaultShellSeams();
}

TEST(PrintingMargins, ToleranceOfTheMinimum) {
  struct {
    double margin, minimum;
    int below;
  } cases[] = {{0.24, 0.245, 0}, {0.2399, 0.245, 1}, {0.25, 0.25, 0}, {0.20, 0.25, 1}, {1.0, 0.25, 0}, {0, 0, 0}};
  // An edge counts as below its minimum only when it is more than about half a hundredth of an
  // inch short. For example, 0.24 against 0.245 passes, while 0.2399 fails.
  for (auto& c : cases) EXPECT_EQ(MarginBelowMinimum(c.margin, c.minimum), c.below) << c.margin << " " << c.minimum;
}

TEST(PrintingMargins, FontLineWords) {
  struct {
    LONG weight;
    BYTE italic;
    const char* word;
  } cases[] = {{100, 0, "Thin"},   {200, 0, "Extralight"}, {300, 0, "Light"},       {400, 0, ""},
               {500, 0, "Medium"}, {600, 0, "Semibold"},   {700, 1, "Bold Italic"}, {800, 0, "Extrabold"},
               {900, 0, "Black"},  {450, 0, ""},           {400, 1, " Italic"}};
  // Only exact hundreds have a weight word, so 400 and 450 give nothing. Italic appends " Italic",
  // which keeps its leading blank when there is no weight word.
  for (auto& c : cases) {
    LOGFONTA lf = {};
    lf.lfWeight = c.weight;
    lf.lfItalic = c.italic;
    char out[32];
    EXPECT_STREQ(FontWeightName(&lf, out), c.word) << c.weight;
  }
}

TEST_F(PrintingTest, PanelMarginsAndLayout) {
  HWND dialog = CreatePanelDialog();
  ASSERT_TRUE(dialog);
  LOGFONTA font = {};
  std::strcpy(font.lfFaceName, "Arial");
  // -MulDiv(12, 96, 72) = -16, a 12-point height at 96 pixels per inch.
  font.lfHeight = -MulDiv(12, 96, 72);
  font.lfWeight = 700;
  PageMargins margins = Margins(1.0);
  // Orientation argument 0 keeps the printer's own setting, portrait here.
  // ChangeButtonsAndOrientation passes 2 and gets landscape.
  FillPageSetup(dialog, &setup_, &font, &margins, 0);
  EXPECT_EQ(ControlText(dialog, PageSetupPrinterLine), std::string(kPrinter) + " (portrait)");
  EXPECT_EQ(ControlText(dialog, PageSetupLeftMargin), "1.00");
  EXPECT_EQ(ControlText(dialog, PageSetupBottomMargin), "1.00");
  char expectedFont[64];
  // The point size comes from FontPointSize on the dialog, so the expected text follows the
  // dialog's resolution instead of a fixed number.
  std::snprintf(expectedFont, sizeof expectedFont, "Arial %dpt Bold", FontPointSize(dialog, font.lfHeight));
  EXPECT_EQ(ControlText(dialog, PageSetupFontLine), expectedFont);
  EXPECT_TRUE(setup_.devNames) << "the default printer's handles are kept";

  // The margins are zeroed first, so the values checked below can only have come from the edit
  // texts and the printer.
  margins = Margins(0);
  ASSERT_EQ(ReadPageSetupMargins(dialog, &setup_, &margins), 1);
  EXPECT_TRUE(boxes.empty());
  // 0.25 inch is the unprintable edge of the installed PPD.
  EXPECT_NEAR(margins.edge[0].minimum, 0.25, 1e-9);
  EXPECT_NEAR(margins.edge[2].minimum, 0.25, 1e-9);
  EXPECT_NEAR(margins.edge[1].margin, 1.0, 1e-9);

  HDC dc = GetPrinterDC(&setup_);
  ASSERT_TRUE(dc);
  // The printer itself and a metafile made for it give the same page.
  HDC metafileDc = CreateEnhMetaFileA(dc, nullptr, nullptr, "layout\0\0");
  for (HDC target : {dc, metafileDc}) {
    PageLayout layout = {};
    layout.pageWidth = GetDeviceCaps(target, HORZRES);
    layout.pageHeight = GetDeviceCaps(target, VERTRES);
    EXPECT_EQ(GetDeviceCaps(target, LOGPIXELSX), 300);
    // The result is -16 scaled by pageWidth/1024 and rounded. For a 2329-dot width, -16 * 2329 /
    // 1024 = -36.4, which rounds to -36.
    HFONT pageFont = CreatePageFont(&layout, &font, 1.0, 400);
    HGDIOBJ old = SelectObject(target, pageFont);
    ComputePageLayout(target, &layout, &margins, pageFont);
    EXPECT_EQ(layout.left, 225) << "1.00 inch less the 0.25 inch minimum at 300 dpi";
    EXPECT_EQ(layout.top, 225);
    // The right edge is measured from the page width: the margin less the printer's minimum, in
    // dots.
    EXPECT_EQ(layout.right, layout.pageWidth - std::lround((1.0 - margins.edge[1].minimum) * 300));
    // 75 dots is a quarter inch at 300 dpi.
    EXPECT_EQ(layout.indent, 75);
    EXPECT_EQ(layout.page, 1);
    EXPECT_EQ(layout.x, 225);
    EXPECT_EQ(layout.y, 225);
    EXPECT_NEAR(margins.edge[0].effective, 0.75, 1e-9);
    TEXTMETRICA tm;
    GetTextMetricsA(target, &tm);
    EXPECT_EQ(layout.lineHeight, tm.tmHeight + tm.tmExternalLeading);
    // Characters per line use the font's average width, so wide letters can still overflow a
    // counted line.
    EXPECT_EQ(layout.charsPerLine, (layout.right - layout.left) / tm.tmAveCharWidth);
    EXPECT_EQ(layout.linesPerPage, (layout.bottom - layout.top) / layout.lineHeight);
    LOGFONTA made;
    GetObjectA(pageFont, sizeof made, &made);
    EXPECT_EQ(made.lfHeight, std::lround(font.lfHeight * (double)layout.pageWidth / 1024));
    EXPECT_EQ(made.lfWeight, 400);
    // Another font: new metrics, the edges stay.
    HGDIOBJ previous;
    // SelectPageFont returns the new font and reports the one it replaced, so the caller can
    // restore and delete them.
    HFONT bigger = SelectPageFont(target, &layout, &font, 2.0, 700, &previous);
    EXPECT_EQ(previous, pageFont);
    // The page is set to 4 to show that UpdatePageLayoutMetrics starts again at page 1 while
    // keeping the computed edges.
    layout.page = 4;
    UpdatePageLayoutMetrics(target, &layout, bigger);
    EXPECT_EQ(layout.page, 1);
    EXPECT_EQ(layout.left, 225);
    // A font twice as large gives a taller line, so fewer lines fit than the old text height would
    // allow.
    EXPECT_LT(layout.linesPerPage, (layout.bottom - layout.top) / tm.tmHeight);
    // The original font goes back first, because GDI does not delete a font still selected into a
    // DC.
    SelectObject(target, old);
    DeleteObject(bigger);
    DeleteObject(pageFont);
  }
  DeleteEnhMetaFile(CloseEnhMetaFile(metafileDc));
  DeleteDC(dc);
  DestroyWindow(dialog);
}

TEST_F(PrintingTest, TooSmallMarginsAreResetOnYes) {
  HWND dialog = CreatePanelDialog();
  PageMargins margins = Margins(0.5);
  FillPageSetup(dialog, &setup_, nullptr, &margins, 0);
  EXPECT_EQ(ControlText(dialog, PageSetupFontLine), "") << "no font, no font line";
  // Both edges fall below the 0.25 minimum, the second by being negative.
  SetDlgItemTextA(dialog, PageSetupLeftMargin, "0.10");
  SetDlgItemTextA(dialog, PageSetupTopMargin, "-1");
  answer = IDNO;
  // The refusal returns 0 and leaves the typed texts as they are.
  EXPECT_EQ(ReadPageSetupMargins(dialog, &setup_, &margins), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "One or more of the margins are too small.\r\nReset to minimums?");
  EXPECT_EQ(ControlText(dialog, PageSetupLeftMargin), "0.10");
  answer = IDYES;
  // Yes returns 2 and rewrites only the edges that were too small. The right edge keeps its valid
  // 0.50.
  EXPECT_EQ(ReadPageSetupMargins(dialog, &setup_, &margins), 2);
  EXPECT_EQ(ControlText(dialog, PageSetupLeftMargin), "0.25");
  EXPECT_EQ(ControlText(dialog, PageSetupTopMargin), "0.25");
  EXPECT_EQ(ControlText(dialog, PageSetupRightMargin), "0.50");
  EXPECT_NEAR(margins.edge[0].margin, 0.25, 1e-9);
  // Now they pass.
  boxes.clear();
  EXPECT_EQ(ReadPageSetupMargins(dialog, &setup_, &margins), 1);
  EXPECT_TRUE(boxes.empty());
  SetDlgItemTextA(dialog, PageSetupBottomMargin, "wide");
  // IDNO makes sure nothing is reset, so the 0 comes from the unreadable "wide" text.
  answer = IDNO;
  EXPECT_EQ(ReadPageSetupMargins(dialog, &setup_, &margins), 0) << "an unreadable margin is refused";
  DestroyWindow(dialog);
}

TEST_F(PrintingTest, ChangeButtonsAndOrientation) {
  HWND dialog = CreatePanelDialog();
  LOGFONTA font = {};
  std::strcpy(font.lfFaceName, "Arial");
  font.lfHeight = 16;
  font.lfWeight = 400;
  PageMargins margins = Margins(0.5);
  FillPageSetup(dialog, &setup_, &font, &margins, 2);
  EXPECT_EQ(ControlText(dialog, PageSetupPrinterLine), std::string(kPrinter) + " (landscape)");
  EXPECT_EQ(GetPrinterOrientation(&setup_), 2);
  char name[256];
  GetPrinterName(&setup_, name);
  EXPECT_STREQ(name, kPrinter);
  char defaultName[256];
  // GetDefaultPrinterName returns 0 here and fills the buffer with the installed default.
  EXPECT_EQ(GetDefaultPrinterName(defaultName, sizeof defaultName), 0u);
  EXPECT_STREQ(defaultName, kPrinter);

  // The printer chooser: the user picks portrait; the dialog hands back the handles it was given.
  static PRINTDLGA seen;
  shellSeams.printDialog = [](PRINTDLGA* request) -> BOOL {
    seen = *request;
    DEVMODEA* mode = (DEVMODEA*)GlobalLock(request->hDevMode);
    // The stub edits the DEVMODE in the handle it received, as if the user had picked portrait.
    mode->dmOrientation = DMORIENT_PORTRAIT;
    GlobalUnlock(request->hDevMode);
    return TRUE;
  };
  EXPECT_EQ(HandlePageSetupCommand(dialog, WM_COMMAND, PageSetupChangePrinter, 0, &setup_, &font), 0);
  EXPECT_EQ(seen.Flags, (DWORD)PD_PRINTSETUP);
  // The chooser is handed the setup's own DEVNAMES handle, so it opens on the current printer.
  EXPECT_EQ(seen.hDevNames, setup_.devNames);
  EXPECT_EQ(ControlText(dialog, PageSetupPrinterLine), std::string(kPrinter) + " (portrait)");
  // Cancelled: nothing changes.
  shellSeams.printDialog = [](PRINTDLGA*) -> BOOL { return FALSE; };
  // The line is overwritten so that a refresh after the cancelled choice would show.
  SetDlgItemTextA(dialog, PageSetupPrinterLine, "kept");
  EXPECT_EQ(ChoosePrinter(dialog, &setup_), 0);
  HandlePageSetupCommand(dialog, WM_COMMAND, PageSetupChangePrinter, 0, &setup_, &font);
  EXPECT_EQ(ControlText(dialog, PageSetupPrinterLine), "kept");

  // The font chooser, TrueType fonts only.
  static DWORD fontFlags;
  shellSeams.chooseFont = [](CHOOSEFONTA* request) -> BOOL {
    fontFlags = request->Flags;
    request->lpLogFont->lfWeight = 700;
    request->lpLogFont->lfItalic = 1;
    return TRUE;
  };
  HandlePageSetupCommand(dialog, WM_COMMAND, PageSetupChangeFont, 0, &setup_, &font);
  EXPECT_EQ(fontFlags, (DWORD)(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_TTONLY));
  char expected[64];
  // The chooser changed only weight and italic, so the size from height 16 is unchanged.
  std::snprintf(expected, sizeof expected, "Arial %dpt Bold Italic", FontPointSize(dialog, 16));
  EXPECT_EQ(ControlText(dialog, PageSetupFontLine), expected);
  // Other messages are left alone.
  SetDlgItemTextA(dialog, PageSetupFontLine, "kept");
  // The same control id arriving as WM_NOTIFY is ignored; only WM_COMMAND acts.
  HandlePageSetupCommand(dialog, WM_NOTIFY, PageSetupChangeFont, 0, &setup_, &font);
  EXPECT_EQ(ControlText(dialog, PageSetupFontLine), "kept");

  // A DC comes back because the test printer is installed; the caller owns and deletes it.
  HDC first = GetFirstPrinterDC();
  EXPECT_TRUE(first);
  if (first) DeleteDC(first);
  DestroyWindow(dialog);
}

TEST_F(PrintingTest, LineAdvanceAndWordWrapOnAMetafile) {
  HDC printer = GetPrinterDC(&setup_);
  ASSERT_TRUE(printer);
  // A metafile on the printer records each TextOut with its position. This lets DrawnTexts read
  // the lines back without printing.
  HDC dc = CreateEnhMetaFileA(printer, nullptr, nullptr, "wrap\0\0");
  PageLayout layout = {};
  layout.pageWidth = 2000;
  layout.pageHeight = 3000;
  PageMargins margins = Margins(0);
  HFONT font = CreateFontA(-40, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
  SelectObject(dc, font);
  ComputePageLayout(dc, &layout, &margins, font);
  // Line height 50: one line is 8/7 of it, in integers.
  PageLayout probe = layout;
  probe.lineHeight = 50;
  // A nonzero x shows that the advance also returns x to the left edge.
  probe.x = 99;
  EXPECT_EQ(AdvancePrintLine(dc, &probe, 1), 0);
  EXPECT_EQ(probe.y, layout.top + 57);
  EXPECT_EQ(probe.x, probe.left);
  AdvancePrintLine(dc, &probe, 3);
  // Three lines advance 3 * 57 = 171, the same as 150 * 8 / 7 truncated.
  EXPECT_EQ(probe.y, layout.top + 57 + 171);

  // The line is as wide as "Supercalifragilistic" plus a little.
  SIZE word;
  GetTextExtentPoint32A(dc, "Supercalifragilisticexpialidocious", 34, &word);
  // The line is three quarters of the long word's width, so that word alone overflows and cannot
  // be broken.
  layout.right = layout.left + word.cx * 3 / 4;
  const char* text =
      "Supercalifragilisticexpialidocious is a very long word, longer than the line that it is printed on.\r\n"
      "\r\n"
      "A second paragraph after an empty line wraps too, but never inside a word like "
      "Supercalifragilisticexpialidocious";
  EXPECT_EQ(PrintWrappedText(dc, &layout, text), 1);
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  std::vector<DrawnText> lines = DrawnTexts(metafile);
  // The same font on the printer DC lets the extents measured below match what was laid out.
  SelectObject(printer, font);
  DeleteEnhMetaFile(metafile);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0].text, "") << "an empty line before an over-long first word";
  EXPECT_EQ(lines[1].text, "Supercalifragilisticexpialidocious ");
  std::string joined, expected;
  int y = lines[0].y;
  for (size_t i = 0; i < lines.size(); i++) {
    EXPECT_EQ(lines[i].x, layout.left);
    // Consecutive lines are 8/7 of the line height apart, as AdvancePrintLine gives.
    if (i) EXPECT_EQ(lines[i].y - y, layout.lineHeight * 8 / 7);
    y = lines[i].y;
    const std::string& t = lines[i].text;
    // Every line fits unless it is a single word.
    std::string shown = t;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    if (shown.find(' ') != std::string::npos) {
      SIZE size;
      GetTextExtentPoint32A(printer, shown.c_str(), (int)shown.size(), &size);
      EXPECT_LT(size.cx, layout.right - layout.left) << t;
    }
    joined += t + "|";
  }
  // Broken only at blanks: joined back, the words are the text's words.
  std::string words;
  // Each line's words are joined with single blanks. Empty lines add nothing, so blank paragraph
  // lines do not affect the comparison.
  for (const DrawnText& l : lines) words += l.text.empty() ? "" : l.text + (l.text.back() == ' ' ? "" : " ");
  std::string want = text;
  for (size_t p; (p = want.find("\r\n")) != std::string::npos;) want.replace(p, 2, " ");
  // Squeezing collapses runs of blanks and trims the end, so only the order of the words is
  // compared.
  auto squeeze = [](std::string s) {
    std::string out;
    for (char c : s)
      if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  };
  EXPECT_EQ(squeeze(words), squeeze(want)) << joined;
  EXPECT_EQ(lines.back().text, "Supercalifragilisticexpialidocious") << "the last word wraps too: " << joined;
  DeleteObject(font);
  DeleteDC(printer);
}

TEST_F(PrintingTest, ThreePagesToTheFile) {
  HWND owner =
      CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  PageLayout layout = {};
  HDC dc = BeginPrintJob(GetModuleHandleA(nullptr), owner, &setup_, &layout, "Event List");
  ASSERT_TRUE(dc);
  HWND abortDialog = FindAbortDialog();
  ASSERT_TRUE(abortDialog);
  // The abort box is owned by the window passed to BeginPrintJob.
  EXPECT_EQ(GetWindow(abortDialog, GW_OWNER), owner);
  EXPECT_EQ(ControlText(abortDialog, 600), "Event List");
  EXPECT_EQ(layout.pageWidth, 2329);
  // VERTSIZE is in millimetres, and 0.03937 inch per millimetre at 300 dpi gives dots.
  EXPECT_EQ(layout.pageHeight, (int)(300 * GetDeviceCaps(dc, VERTSIZE) * 0.03937));
  // One job at a time.
  PageLayout other;
  // A second start is refused while the first job is open.
  EXPECT_EQ(BeginPrintJob(GetModuleHandleA(nullptr), owner, &setup_, &other, "second"), nullptr);

  PageMargins margins = Margins(0.5);
  HFONT font = CreateFontA(-60, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, "Courier New");
  SelectObject(dc, font);
  ComputePageLayout(dc, &layout, &margins, font);
  int begun = 0;
  for (int line = 0; layout.page < 3 || line < 3 * 1000; line++) {
    if (layout.page == 3) break;
    const int y = layout.y;
    PrintTextLine(dc, &layout, ("line " + std::to_string(line)).c_str());
    // A line that leaves y back at the top after starting elsewhere has begun a new page. Two such
    // moves mean the job reached page 3.
    if (layout.y == layout.top && y != layout.top) begun++;
  }
  // This line lands on page 3, so the file must report three pages.
  PrintTextLine(dc, &layout, "the last page");
  EXPECT_EQ(begun, 2);
  EXPECT_EQ(IsPrintAborted(), 0);
  EXPECT_EQ(EndPrintJob(dc), 1);
  EXPECT_FALSE(IsWindow(abortDialog));
  DeleteObject(font);
  const std::string ps = kvtest::ReadText(outputFile);
  // The PostScript header and the %%Pages and %%Title comments show the whole job reached the
  // redirected file under the given title.
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_NE(ps.find("%%Pages: 3"), std::string::npos);
  EXPECT_NE(ps.find("%%Title: Event List"), std::string::npos);
  EXPECT_TRUE(boxes.empty());
  // The next job may start.
  dc = BeginPrintJob(GetModuleHandleA(nullptr), owner, &setup_, &layout, "again");
  ASSERT_TRUE(dc);
  EXPECT_EQ(EndPrintJob(dc), 1);
  DestroyWindow(owner);
}

TEST_F(PrintingTest, CancelDuringAJob) {
  HWND owner =
      CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  // The owner is disabled to show that cancelling enables it again.
  EnableWindow(owner, FALSE);  // as the print dialogs do for the job
  PageLayout layout = {};
  HDC dc = BeginPrintJob(GetModuleHandleA(nullptr), owner, &setup_, &layout, "Observing List");
  ASSERT_TRUE(dc);
  HWND abortDialog = FindAbortDialog();
  ASSERT_TRUE(abortDialog);
  EXPECT_EQ(ControlText(abortDialog, 600), "Observing List");
  PageMargins margins = Margins(0.5);
  ComputePageLayout(dc, &layout, &margins, nullptr);
  PrintTextLine(dc, &layout, "text");
  // While the spooler works its abort procedure keeps the thread's messages flowing.
  static int ownerMessages;
  ownerMessages = 0;
  HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrA(
      other, GWLP_WNDPROC, (LONG_PTR)(WNDPROC)[](HWND w, UINT m, WPARAM wp, LPARAM lp)->LRESULT {
        if (m == WM_APP) ownerMessages++;
        return DefWindowProcA(w, m, wp, lp);
      });
  PostMessageA(other, WM_APP, 0, 0);
  // TRUE means the job goes on. On the way, the abort procedure dispatched the queued WM_APP to
  // the other window.
  EXPECT_TRUE(PrintAbortProc(dc, 0));
  EXPECT_EQ(ownerMessages, 1);
  EXPECT_EQ(IsPrintAborted(), 0);
  // The Cancel click waits in the queue until the abort procedure hands it to the box.
  PostMessageA(GetDlgItem(abortDialog, IDCANCEL), BM_CLICK, 0, 0);
  EXPECT_FALSE(PrintAbortProc(dc, 0));
  DestroyWindow(other);
  EXPECT_EQ(IsPrintAborted(), 1);
  EXPECT_FALSE(IsWindow(abortDialog)) << "the abort box is gone at once";
  EXPECT_TRUE(IsWindowEnabled(owner));
  // A cancelled job ends with 0, and no abort box remains afterwards.
  EXPECT_EQ(EndPrintJob(dc), 0);
  EXPECT_EQ(FindAbortDialog(), nullptr);
  DestroyWindow(owner);
}

TEST_F(PrintingTest, SpoolerRefusalIsShownAndEndsTheJob) {
  // The StartDoc seam reports the spooler's out-of-disk code instead of starting a document.
  shellSeams.startDoc = [](HDC, const DOCINFOA*) -> int { return SP_OUTOFDISK; };
  PageLayout layout = {};
  EXPECT_EQ(BeginPrintJob(GetModuleHandleA(nullptr), nullptr, &setup_, &layout, "refused"), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Out of disk space");
  EXPECT_EQ(FindAbortDialog(), nullptr);
  // The job mark is cleared: the next job starts.
  shellSeams.startDoc = StartDocToFile;
  // The real StartDoc seam is restored, and a fresh start proves the refused job left no job mark.
  HDC dc = BeginPrintJob(GetModuleHandleA(nullptr), nullptr, &setup_, &layout, "next");
  ASSERT_TRUE(dc);
  EXPECT_EQ(EndPrintJob(dc), 1);
}
