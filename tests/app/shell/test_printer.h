// test_printer.h: a print-to-file printer of Wine's PostScript driver for the tests that print
// (from tests/data/kvtest.ppd: A4, 300 dpi, a quarter inch unprintable), made the default printer.
// Install it while the current folder is the test folder (it copies data/kvtest.ppd).
#pragma once
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shell/shell_seams.h"
#include "support/test_support.h"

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

// Sends the program's print jobs to the file `path` (through the start-of-document seam; the
// shell seams are reset by the test fixture).
inline void PrintJobsToFile(const std::string& path) {
  static std::string output;
  output = path;
  shellSeams.startDoc = [](HDC dc, const DOCINFOA* document) -> int {
    DOCINFOA redirected = *document;
    redirected.lpszOutput = output.c_str();
    return StartDocA(dc, &redirected);
  };
}

// The file the driver wrote holds a PostScript job of that title with one page.
inline void ExpectOnePrintedPage(const std::string& path, const char* title) {
  const std::string ps = kvtest::ReadText(path);
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_NE(ps.find(std::string("%%Title: ") + title + "\n"), std::string::npos) << title;
  EXPECT_NE(ps.find("%%Pages: 1\n"), std::string::npos) << ps.substr(0, 400);
  EXPECT_NE(ps.find("showpage"), std::string::npos);
}
