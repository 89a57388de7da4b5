// test_printer.h: a print-to-file printer of Wine's PostScript driver for the tests that print
// (from tests/data/kvtest.ppd: A4, 300 dpi, a quarter inch unprintable), made the default printer.
// Install it while the current folder is the test folder (it copies data/kvtest.ppd).
#pragma once
#include <windows.h>
#include <winspool.h>

#include <cstdio>

constexpr const char* kTestPrinterName = "Kelvaron Test Printer";
constexpr const char* kTestPrinterDriver = "Kelvaron Test Driver";

inline void RemoveTestPrinter() {
  PRINTER_DEFAULTSA access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer;
  if (OpenPrinterA(const_cast<char*>(kTestPrinterName), &printer, &access)) {
    DeletePrinter(printer);
    ClosePrinter(printer);
  }
  DeletePrinterDriverA(nullptr, nullptr, const_cast<char*>(kTestPrinterDriver));
}

// The PPD goes to the driver folder's version-3 folder, the driver and printer are added on the
// FILE: port, and the printer becomes the default.
inline bool InstallTestPrinter() {
  RemoveTestPrinter();
  char folder[MAX_PATH], target[MAX_PATH + 32];
  DWORD needed;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, (BYTE*)folder, sizeof folder, &needed)) return false;
  std::snprintf(target, sizeof target, "%s\\3", folder);
  CreateDirectoryA(target, nullptr);
  std::snprintf(target, sizeof target, "%s\\3\\kvtest.ppd", folder);
  if (!CopyFileA("data\\kvtest.ppd", target, FALSE)) return false;
  DRIVER_INFO_3A driver = {};
  driver.cVersion = 3;
  driver.pName = const_cast<char*>(kTestPrinterDriver);
  driver.pDriverPath = const_cast<char*>("wineps.drv");
  driver.pConfigFile = const_cast<char*>("wineps.drv");
  driver.pDataFile = const_cast<char*>("kvtest.ppd");
  if (!AddPrinterDriverA(nullptr, 3, (BYTE*)&driver)) return false;
  PRINTER_INFO_2A info = {};
  info.pPrinterName = const_cast<char*>(kTestPrinterName);
  info.pPortName = const_cast<char*>("FILE:");
  info.pDriverName = const_cast<char*>(kTestPrinterDriver);
  info.pPrintProcessor = const_cast<char*>("WinPrint");
  info.pDatatype = const_cast<char*>("RAW");
  HANDLE printer = AddPrinterA(nullptr, 2, (BYTE*)&info);
  if (!printer) return false;
  ClosePrinter(printer);
  return SetDefaultPrinterA(kTestPrinterName);
}
