// printing.h: the one text-printing engine of the main program. A printer choice kept as the
// DEVMODE/DEVNAMES pair of the common print dialog; the page-setup panel that every Print/Copy
// dialog embeds (printer line, margins in inches, font); a page layout in device units; the
// modeless "Sending ... to print spooler." box with its Cancel button; and line output with
// automatic page breaks and word wrap. One print job runs at a time, on the UI thread: the abort
// procedure pumps the thread's messages while the spooler works.
//
//   PageLayout layout;
//   HDC dc = BeginPrintJob(instance, owner, &appState->printer, &layout, "Observing List");
//   if (!dc) return;                          // no printer, or the spooler refused (already told)
//   ComputePageLayout(dc, &layout, &margins, font);
//   for (...) { PrintTextLine(dc, &layout, text); if (IsPrintAborted()) break; }
//   EndPrintJob(dc);                          // 1 printed, 0 cancelled
#pragma once
#include <windows.h>

#include <cstdint>

// The chosen printer; both handles null until one is chosen or the default printer is first used.
struct PrinterSetup {
  HGLOBAL devMode;
  HGLOBAL devNames;
};

struct PageMargin {
  double margin;     // inches from the paper edge, as typed
  double minimum;    // the printer's unprintable offset, inches
  double effective;  // margin - minimum, 0 when negative
};
// Left, right, top, bottom.
struct PageMargins {
  PageMargin edge[4];
};
static_assert(sizeof(PageMargins) == 96, "the print settings blobs store 96 bytes of margins");

struct PageLayout {
  int32_t pageWidth, pageHeight;  // device units
  int32_t left, right, top, bottom;
  int32_t indent;  // a quarter inch
  int32_t page;
  int32_t lineHeight;  // tmHeight + tmExternalLeading
  int32_t averageWidth;
  int32_t charsPerLine, linesPerPage;
  int32_t x, y;
  HFONT font;  // selected again after each page break (null: none)
};

// Page-setup panel controls.
enum PageSetupControl : int {
  PageSetupFontLine = 2350,
  PageSetupBottomMargin = 2351,
  PageSetupTopMargin = 2352,
  PageSetupRightMargin = 2353,
  PageSetupLeftMargin = 2354,
  PageSetupChangePrinter = 2355,
  PageSetupPrinterLine = 2356,
  PageSetupFitFont = 2357,
  PageSetupChangeFont = 2358,
};

// --- The printer choice
int InitPrinterSetup(PrinterSetup* setup);  // both handles null; 1
// Frees both handles (they become null).
void FreePrinterSetup(PrinterSetup* setup);
// A DC of the chosen printer, or of the default printer, whose handles the setup then keeps.
// Null when no printer is available. The caller deletes it.
HDC GetPrinterDC(PrinterSetup* setup);
// The print-setup dialog on the setup's handles; 1 when the user chose, else 0.
int ChoosePrinter(HWND owner, PrinterSetup* setup);
// The chosen printer's device name, else the default printer's (out holds 256 bytes).
void GetPrinterName(PrinterSetup* setup, char* out);
// The default printer's name in out; 0, or the system error code (out then empty).
DWORD GetDefaultPrinterName(char* out, DWORD size);
// dmOrientation of the chosen printer: 1 portrait, 2 landscape; 1 without a DEVMODE.
int GetPrinterOrientation(PrinterSetup* setup);
// Writes dmOrientation; 0 without a DEVMODE, else 1.
int SetPrinterOrientation(PrinterSetup* setup, int orientation);
// The printer's unprintable offsets in inches; 1, or 0 when there is no printer DC or DEVMODE.
int GetPrinterMinimumMargins(PrinterSetup* setup, double* left, double* right, double* top, double* bottom);
// A DC of the first printer of the default enumeration, or null.
HDC GetFirstPrinterDC();
// Changes a printer's own default orientation through the spooler; 1 on success.
int SetPrinterDefaultOrientation(const char* printerName, int orientation);

// --- The page-setup panel
// Fills the printer line ("%s (portrait)" / "%s (landscape)"), the four margin edits ("%.2lf")
// and, with a font, the font line; a non-zero orientation is set on the printer first.
void FillPageSetup(HWND dialog, PrinterSetup* setup, const LOGFONTA* font, const PageMargins* margins, int orientation);
// The panel's Change buttons (printer and font choosers). Always 0.
INT_PTR HandlePageSetupCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, PrinterSetup* setup,
                               LOGFONTA* font);
// Reads the four margin edits and the printer's minimums. 1 accepted; 2 when some were too small
// and the user let them be reset to the minimums (the edits show the new values); 0 refused or
// no printer.
int ReadPageSetupMargins(HWND dialog, PrinterSetup* setup, PageMargins* margins);
// 1 when the margin is below the printer minimum by more than the 0.005 inch tolerance.
int MarginBelowMinimum(double margin, double minimum);
// round(|lfHeight| x 72 / LOGPIXELSY of the window's DC).
int FontPointSize(HWND window, LONG lfHeight);
// The weight word of the font line ("Bold", "Light" ...; none for 400 and odd weights) with
// " Italic" appended for an italic font, in out (32 bytes). Returns out.
char* FontWeightName(const LOGFONTA* font, char* out);

// --- The print job and the page
// Starts a job on the setup's printer with the abort box and the first page; the printer DC, or
// null when a job is already running, there is no printer or the spooler refused (after the
// "Print Error" box).
HDC BeginPrintJob(HINSTANCE instance, HWND owner, PrinterSetup* setup, PageLayout* layout, const char* docName);
// Edges from the margins, metrics from the DC's font, page 1 at the top left.
void ComputePageLayout(HDC dc, PageLayout* layout, PageMargins* margins, HFONT font);
// The metrics of another font selected into the DC, page 1; the edges stay.
void UpdatePageLayoutMetrics(HDC dc, PageLayout* layout, HFONT font);
// Moves down `lines` lines (8/7 of the line height each) and begins a new page when the next line
// would not fit. The StartPage result when a page was begun, else 0.
int AdvancePrintLine(HDC dc, PageLayout* layout, int lines);
// One line at the current position, then down one line.
void PrintTextLine(HDC dc, PageLayout* layout, const char* text);
// Text broken into lines at blanks and at '\n' to fit between the edges. 1.
int PrintWrappedText(HDC dc, PageLayout* layout, const char* text);
// The "Print Error" box for a spooler error code (SP_ERROR .. SP_OUTOFMEMORY: the result of the
// failed call, else the thread's last error); nothing for other codes.
void ShowSpoolerError(int result);
// The abort procedure installed on the job's DC: while the spooler works it hands the thread's
// waiting messages to the abort box or dispatches them. FALSE (stop) once the user cancelled.
BOOL CALLBACK PrintAbortProc(HDC dc, int error);
// 1 once the user pressed Cancel in the abort box of the running job.
int IsPrintAborted();
// Ends the job (or aborts it after Cancel), removes the abort box and deletes the DC. 1 when the
// job was started and not cancelled.
int EndPrintJob(HDC dc);
// A copy of `model` with lfWeight = weight and lfHeight = round(model height x scale x page
// width / 1024). The caller deletes it.
HFONT CreatePageFont(const PageLayout* layout, const LOGFONTA* model, double scale, int32_t weight);
// CreatePageFont selected into dc; the previously selected object goes to *old.
HFONT SelectPageFont(HDC dc, const PageLayout* layout, const LOGFONTA* model, double scale, int32_t weight,
                     HGDIOBJ* old);
