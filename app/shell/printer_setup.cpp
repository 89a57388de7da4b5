// printer_setup.cpp: the printer choice kept as the DEVMODE/DEVNAMES pair of the common print
// dialog, the printer's DC, name, orientation and unprintable margins.
#include "shell/printing.h"

#include <winspool.h>

#include <cstring>
#include <vector>

#include "shell/shell_seams.h"
#include "ui/global_lock.h"

namespace {

// Millimetres to inches.
constexpr double kInchesPerMm = 0.03937;

// The printers of the local machine and its connections (level 4: names only).
std::vector<char> EnumeratePrinters(DWORD* count) {
  DWORD needed = 0;
  *count = 0;
  // The first call only reports the byte size needed. The buffer keeps at least one byte, and
  // count is 0 when nothing could be enumerated.
  EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, count);
  std::vector<char> buffer(needed ? needed : 1);
  if (!needed || !EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4,
                                reinterpret_cast<BYTE*>(buffer.data()), needed, &needed, count))
    *count = 0;
  return buffer;
}

}  // namespace

int InitPrinterSetup(PrinterSetup* setup) {
  setup->devMode = nullptr;
  setup->devNames = nullptr;
  return 1;
}

void FreePrinterSetup(PrinterSetup* setup) {
  if (setup->devMode) GlobalFree(setup->devMode);
  if (setup->devNames) GlobalFree(setup->devNames);
  // Clears the freed handles so they are never used again.
  InitPrinterSetup(setup);
}

HDC GetPrinterDC(PrinterSetup* setup) {
  if (setup->devNames) {
    GlobalLockGuard names(setup->devNames), mode(setup->devMode);
    const DEVNAMES* n = names.as<DEVNAMES>();
    if (!n) return nullptr;
    const char* base = names.as<char>();
    // DEVNAMES holds byte offsets from the start of its own block. Both blocks stay locked until
    // CreateDCA returns.
    return CreateDCA(base + n->wDriverOffset, base + n->wDeviceOffset, base + n->wOutputOffset, mode.as<DEVMODEA>());
  }
  PRINTDLGA request = {};
  request.lStructSize = sizeof request;
  // With no chosen printer, asks for the default printer's handles and DC without showing a
  // dialog. The setup then owns those handles.
  request.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  if (!shellSeams.printDialog(&request)) return nullptr;
  FreePrinterSetup(setup);
  setup->devMode = request.hDevMode;
  setup->devNames = request.hDevNames;
  return request.hDC;
}

int ChoosePrinter(HWND owner, PrinterSetup* setup) {
  PRINTDLGA request = {};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.hDevMode = setup->devMode;
  request.hDevNames = setup->devNames;
  request.Flags = PD_PRINTSETUP;
  // A cancelled dialog returns 0 and leaves the setup's handles as they were.
  if (!shellSeams.printDialog(&request)) return 0;
  // The dialog frees or reuses the handles it was given and returns the ones now valid.
  setup->devMode = request.hDevMode;
  setup->devNames = request.hDevNames;
  return 1;
}

DWORD GetDefaultPrinterName(char* out, DWORD size) {
  if (size) out[0] = '\0';
  DWORD length = size;
  // length is the buffer size going in. On failure out is cleared again, and the error code is
  // returned.
  if (GetDefaultPrinterA(out, &length)) return 0;
  const DWORD error = GetLastError();
  if (size) out[0] = '\0';
  // Returns ERROR_INVALID_FUNCTION when the failure left no error code, so the result is never 0
  // on failure.
  return error ? error : ERROR_INVALID_FUNCTION;
}

void GetPrinterName(PrinterSetup* setup, char* out) {
  out[0] = '\0';
  GlobalLockGuard names(setup->devNames);
  if (const DEVNAMES* n = names.as<DEVNAMES>()) {
    // Copies at most 255 characters plus the terminator into the 256-byte buffer.
    lstrcpynA(out, names.as<char>() + n->wDeviceOffset, 256);
    return;
  }
  GetDefaultPrinterName(out, 256);
}

int GetPrinterOrientation(PrinterSetup* setup) {
  GlobalLockGuard mode(setup->devMode);
  return mode.as<DEVMODEA>() ? mode.as<DEVMODEA>()->dmOrientation : DMORIENT_PORTRAIT;
}

int SetPrinterOrientation(PrinterSetup* setup, int orientation) {
  GlobalLockGuard mode(setup->devMode);
  if (!mode.as<DEVMODEA>()) return 0;
  // Changes only the chosen printer's DEVMODE, which later DCs from GetPrinterDC use.
  mode.as<DEVMODEA>()->dmOrientation = (short)orientation;
  return 1;
}

int GetPrinterMinimumMargins(PrinterSetup* setup, double* left, double* right, double* top, double* bottom) {
  // This may adopt the default printer's handles, which gives the setup a DEVMODE.
  HDC dc = GetPrinterDC(setup);
  if (!dc) return 0;
  const int ok = setup->devMode != nullptr;
  if (ok) {
    const double dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const double offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX), offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    *left = offsetX / dpiX;
    *right = (GetDeviceCaps(dc, PHYSICALWIDTH) - offsetX) / dpiX - GetDeviceCaps(dc, HORZSIZE) * kInchesPerMm;
    *top = offsetY / dpiY;
    *bottom = (GetDeviceCaps(dc, PHYSICALHEIGHT) - offsetY) / dpiY - GetDeviceCaps(dc, VERTSIZE) * kInchesPerMm;
  }
  DeleteDC(dc);
  return ok;
}

HDC GetFirstPrinterDC() {
  DWORD count = 0;
  std::vector<char> buffer = EnumeratePrinters(&count);
  if (!count) return nullptr;
  const PRINTER_INFO_4A* first = reinterpret_cast<const PRINTER_INFO_4A*>(buffer.data());
  // The first level-4 record names the printer, and the spooler's "WINSPOOL" driver opens it.
  return CreateDCA("WINSPOOL", first->pPrinterName, nullptr, nullptr);
}

int SetPrinterDefaultOrientation(const char* printerName, int orientation) {
  // SetPrinterA needs full access, and opening without that right returns 0.
  PRINTER_DEFAULTSA access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<char*>(printerName), &printer, &access)) return 0;
  int done = 0;
  DWORD needed = 0;
  // The first call only sizes the level-2 record.
  GetPrinterA(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed ? needed : 1);
  std::vector<BYTE> built;
  if (needed && GetPrinterA(printer, 2, info.data(), needed, &needed)) {
    PRINTER_INFO_2A* pi = reinterpret_cast<PRINTER_INFO_2A*>(info.data());
    if (!pi->pDevMode) {
      // With no stored DEVMODE, the driver's default is built in the built buffer. That buffer
      // outlives SetPrinterA, because pi points into it.
      const LONG size = DocumentPropertiesA(nullptr, printer, const_cast<char*>(printerName), nullptr, nullptr, 0);
      if (size > 0) {
        built.resize((size_t)size);
        pi->pDevMode = reinterpret_cast<DEVMODEA*>(built.data());
        if (DocumentPropertiesA(nullptr, printer, const_cast<char*>(printerName), pi->pDevMode, nullptr,
                                DM_OUT_BUFFER) != IDOK)
          pi->pDevMode = nullptr;
      }
    }
    // Only a printer whose DEVMODE has an orientation field can be changed.
    if (pi->pDevMode && (pi->pDevMode->dmFields & DM_ORIENTATION)) {
      // Naming only the orientation field makes the driver's merge change nothing else.
      pi->pDevMode->dmFields = DM_ORIENTATION;
      pi->pDevMode->dmOrientation = (short)orientation;
      // Let the driver merge the change into a complete DEVMODE before it is stored.
      if (DocumentPropertiesA(nullptr, printer, const_cast<char*>(printerName), pi->pDevMode, pi->pDevMode,
                              DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK) {
        // This level-2 write stores the whole record, including the merged DEVMODE.
        pi->pSecurityDescriptor = nullptr;  // leave the printer's security as it is
        if (SetPrinterA(printer, 2, info.data(), 0)) {
          DWORD_PTR ignored;
          // Tells running programs the printer's defaults changed. Each window gets at most one
          // second.
          SendMessageTimeoutA(HWND_BROADCAST, WM_DEVMODECHANGE, 0, (LPARAM)printerName, SMTO_NORMAL, 1000, &ignored);
          done = 1;
        }
      }
    }
  }
  ClosePrinter(printer);
  return done;
}
