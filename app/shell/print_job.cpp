// print_job.cpp: one print job at a time: its start on the printer with the modeless
// "Sending ... to print spooler." box, the abort procedure that keeps the program answering while
// the spooler works, and its end or cancellation.
#include "shell/printing.h"

#include <cmath>

#include "shell/shell_seams.h"

namespace {

constexpr int kDocumentNameControl = 600;
constexpr double kInchesPerMm = 0.03937;

struct PrintJob {
  int running;
  int started;
  int aborted;
  HWND owner;
  HWND abortDialog;
};
PrintJob job;

INT_PTR CALLBACK AbortDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      job.aborted = 1;
      if (job.owner) EnableWindow(job.owner, TRUE);
      DestroyWindow(dialog);
      job.abortDialog = nullptr;
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

BOOL CALLBACK PrintAbortProc(HDC, int) {
  MSG msg;
  while (!job.aborted && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!job.abortDialog || !IsDialogMessageA(job.abortDialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return !job.aborted;
}

// The spooler's error codes are the SP_* results of StartDoc, StartPage and EndPage; other
// failures leave them in the thread's last error. Codes outside the five are not shown.
void ShowSpoolerError(int result) {
  const int code = result < 0 && result >= SP_OUTOFMEMORY ? result : (int)GetLastError();
  const char* text = nullptr;
  switch (code) {
    case SP_ERROR: text = "General Error"; break;
    case SP_APPABORT: text = "Cancelled from program"; break;
    case SP_USERABORT: text = "Cancelled by user"; break;
    case SP_OUTOFDISK: text = "Out of disk space"; break;
    case SP_OUTOFMEMORY: text = "Out of memory"; break;
    default: return;
  }
  shellSeams.messageBox(job.owner, text, "Print Error", MB_OK);
}

HDC BeginPrintJob(HINSTANCE instance, HWND owner, PrinterSetup* setup, PageLayout* layout, const char* docName) {
  if (job.running) return nullptr;
  job.running = 1;
  HDC dc = GetPrinterDC(setup);
  if (!dc) {
    job.running = 0;
    return nullptr;
  }
  job.started = 1;
  job.aborted = 0;
  job.owner = owner;
  job.abortDialog = CreateDialogParamA(instance, "PrintDlgBox", owner, AbortDialogProc, 0);
  if (job.abortDialog) SetDlgItemTextA(job.abortDialog, kDocumentNameControl, docName);
  SetAbortProc(dc, PrintAbortProc);
  layout->pageWidth = GetDeviceCaps(dc, HORZRES);
  layout->pageHeight = (int32_t)(GetDeviceCaps(dc, LOGPIXELSY) * GetDeviceCaps(dc, VERTSIZE) * kInchesPerMm);
  DOCINFOA document = {};
  document.cbSize = sizeof document;
  document.lpszDocName = docName;
  int result = shellSeams.startDoc(dc, &document);
  if (result > 0) {
    result = StartPage(dc);
    if (result > 0) return dc;
  }
  ShowSpoolerError(result);
  EndPrintJob(dc);
  return nullptr;
}

int IsPrintAborted() { return job.aborted; }

int EndPrintJob(HDC dc) {
  if (job.aborted) {
    AbortDoc(dc);
  } else if (job.started) {
    EndPage(dc);
    EndDoc(dc);
  }
  if (job.abortDialog) DestroyWindow(job.abortDialog);
  job.abortDialog = nullptr;
  DeleteDC(dc);
  const int printed = job.started && !job.aborted;
  job.running = 0;
  job.started = 0;
  job.owner = nullptr;
  return printed;
}
