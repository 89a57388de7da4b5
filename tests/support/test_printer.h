// test_printer.h: Wine's PostScript driver as a print-to-file printer for the printing tests:
// the PPD (tests/data/kvtest.ppd: A4, 300 dpi, a quarter inch unprintable) goes to the driver
// folder, the driver and printer are added on the FILE: port and the printer becomes the default.
#pragma once
#include <windows.h>
#include <winspool.h>

#include <cstdio>

namespace kvtest {

constexpr char kPrinter[] = "Kelvaron Test Printer";
constexpr char kDriver[] = "Kelvaron Test Driver";

inline void RemoveTestPrinter() {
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
inline bool InstallTestPrinter(const char* ppdPath = "data\\kvtest.ppd") {
  RemoveTestPrinter();
  char folder[MAX_PATH], target[MAX_PATH + 32];
  DWORD needed;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, (BYTE*)folder, sizeof folder, &needed)) return false;
  std::snprintf(target, sizeof target, "%s\\3", folder);
  CreateDirectoryA(target, nullptr);
  std::snprintf(target, sizeof target, "%s\\3\\kvtest.ppd", folder);
  if (!CopyFileA(ppdPath, target, FALSE)) return false;
  DRIVER_INFO_3A driver = {};
  driver.cVersion = 3;
  driver.pName = const_cast<char*>(kDriver);
  driver.pDriverPath = const_cast<char*>("wineps.drv");
  driver.pConfigFile = const_cast<char*>("wineps.drv");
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
  return SetDefaultPrinterA(kPrinter);
}

}  // namespace kvtest
