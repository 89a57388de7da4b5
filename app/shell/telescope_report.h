// telescope_report.h: the telescope report of the instrument dialogs: "ReportDlg" with the
// telescope's optical data, its practical limits, the finder and a sortable table of its
// eyepieces (magnification, true field and limiting magnitude for a chosen observer and site),
// and "PrintInstDlg", which prints the report or copies it to the clipboard as text.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/optics.h"
#include "shell/printing.h"
#include "store/instruments.h"
#include "ui/text_buffer.h"

// Settings-store keys: the report's settings (read only) and the Print/Copy dialog's.
constexpr int kReportSettingsKey = 39;
constexpr int kReportPrintSettingsKey = 47;
constexpr int kReportColumns = 4;

#pragma pack(push, 1)
struct ReportSettings {
  int32_t columnWidths[kReportColumns];  // characters
  ObserverProfile observer;
  ObserverSite site;
  int32_t sortKey;  // 0 none; +-(column + 1), negative: columns 2..4 descending
};
struct ReportPrintSettings {
  PageMargins margins;
  LOGFONTA font;
};
#pragma pack(pop)
static_assert(sizeof(ReportSettings) == 236, "report settings blob");
static_assert(offsetof(ReportSettings, observer) == 16 && offsetof(ReportSettings, site) == 100 &&
                  offsetof(ReportSettings, sortKey) == 232,
              "report settings layout");
static_assert(sizeof(ReportPrintSettings) == 156, "report print settings blob");

// The open report: the telescope, the settings and the row table (slot per row, display order).
struct TelescopeReport {
  HINSTANCE instance;
  HWND window;
  InstrumentRecord record;
  ReportSettings settings;
  int32_t* rows;
  int32_t rowCount;
  PrinterSetup printer;
};

// The values of one eyepiece slot: the name with " %3.1lfX" of a multiplier other than 1, the
// magnification, the true field (radians) and the limiting magnitude for the report's observer
// and site (colour index 0, zenith, seeing 1").
struct ReportRow {
  char name[48];
  double magnification;
  double trueField;
  double limitingMagnitude;
};
void ComputeReportRow(const TelescopeReport* report, int32_t slot, ReportRow* out);
// The four cells of a row as shown and printed: name, "%.0lf", arc minutes "%.1lf'", "%4.1lf".
constexpr int kReportCellSize = 48;
void FormatReportRow(const ReportRow& row, char cells[kReportColumns][kReportCellSize]);
// The row table in the order of the sort key (slot order for ties).
void SortReportRows(TelescopeReport* report);
// A click on header column c: the key becomes -key when |key| = c + 1, else c + 1; sorted again.
void ClickReportColumn(TelescopeReport* report, int column);

// The ten lines of the optical data and the practical limits.
constexpr int kReportOpticsLines = 10;
constexpr int kReportLineSize = 128;
void ReportOpticsLines(const TelescopeReport* report, char lines[kReportOpticsLines][kReportLineSize]);
// The finder block (a title and two lines); 0 without a magnifying finder. `printed` gives the
// printed and copied wording, else the screen's.
int ReportFinderLines(const TelescopeReport* report, int printed, char lines[3][kReportLineSize]);
// The three closing lines of the printed and copied report (site and observer).
void ReportClosingLines(const TelescopeReport* report, char lines[3][kReportLineSize]);
// The screen text: lines joined by "\r\n", each added only while it fits in `size`.
void BuildTelescopeReportText(const TelescopeReport* report, char* out, size_t size);
// The whole report as tab-separated text, every line ended by "\r\n".
void FillTelescopeReportCopy(const TelescopeReport* report, TextBuffer* buffer);
// Draws the report on a page (the DC and layout of a print job, or any DC the caller prepared).
void RenderTelescopeReport(HDC dc, PageLayout* layout, const TelescopeReport* report, const LOGFONTA* font);

// The report window's report (null for another window).
TelescopeReport* TelescopeReportOf(HWND report);
// "PrintInstDlg" over the report window: 1 after Print or Copy, 0 after Cancel.
int RunPrintInstDialog(HWND report);
// Prints the report (the owner disabled while the job runs); nothing when the job cannot start.
void PrintTelescopeReport(HWND report, ReportPrintSettings* settings);
// Puts the report's text on the clipboard and confirms it.
void CopyTelescopeReport(HWND report, ReportPrintSettings* settings);
