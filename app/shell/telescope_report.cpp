// telescope_report.cpp: what the telescope report says, the same on screen, on paper and on the
// clipboard: the optical data and practical limits, the finder block, the eyepiece rows with
// their sort, and the closing lines naming the observer and site the magnitudes are for.
#include "shell/telescope_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/numeric.h"
#include "shell/instrument_dialogs.h"
#include "ui/gdi_objects.h"

namespace {

// Builds the telescope report's content and sends it to three outputs: screen text, tab-separated
// clipboard text and a printed page. Each eyepiece row is recomputed from the instrument record
// when needed by ComputeReportRow, which unpacks the main optics, selects the slot and evaluates
// the limiting magnitude for the settings' observer and site; no row values are kept between
// calls. The row table holds slot indices in display order, and SortReportRows must run again
// after the sort key, observer or site changes so that the list, the copy and the page all follow
// the same order. Shared helpers fill the optics, finder and closing lines into fixed arrays, so
// every output words them alike.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kArcMinute = kDegree / 60.0;
// Indexed by the unit LengthInUnit reports, so that unit must stay within 0..3; the last entry
// adds no suffix at all.
const char* const kUnitSuffixes[4] = {" inches", " m", "cm", ""};
const char* const kPrintedTitles[kReportColumns] = {"Eyepiece", "Magnification", "True Field of View", "Limiting Mag."};
// These strings are only measured, never drawn: each one sets its printed column's width as the
// title plus padding, so every column is wider than its title alone.
const char* const kPrintSamples[kReportColumns] = {"EyepieceXXXXXXXXXXXXXXXXXX", "MagnificationXXX",
                                                   "True Field of ViewXXX", "Limiting Mag."};

// Converts millimetres into the record's chosen unit and prints one decimal followed by that
// unit's suffix.
void FormatLength(const TelescopeReport* report, double mm, char* out, size_t size) {
  int unit = 0;
  const double shown = LengthInUnit(&report->record, mm, &unit);
  snprintf(out, size, "%.1lf%s", shown, kUnitSuffixes[unit]);
}

// Unpacks the main telescope and derives its limits again on every call, returning a copy that
// callers may change (SelectEyepiece alters it per slot).
TelescopeOptics MainOptics(const TelescopeReport* report) {
  TelescopeOptics t;
  UnpackTelescopeOptics(&report->record.main, &t);
  DeriveTelescopeLimits(&t);
  return t;
}

// Column 1 returns the slot number itself, so sorting on the name column gives slot order rather
// than alphabetical order; columns 2 and 3 give magnification and true field, and any other column
// gives the limiting magnitude.
double RowValue(const TelescopeReport* report, int32_t slot, int column) {
  if (column == 1) return slot;
  ReportRow row;
  ComputeReportRow(report, slot, &row);
  return column == 2 ? row.magnification : column == 3 ? row.trueField : row.limitingMagnitude;
}

}  // namespace

void ComputeReportRow(const TelescopeReport* report, int32_t slot, ReportRow* out) {
  TelescopeOptics t = MainOptics(report);
  *out = ReportRow{};
  // An out-of-range slot yields the zeroed row: an empty name and all values 0.
  if (slot < 0 || slot >= kEyepieceSlots) return;
  SelectEyepiece(&t, slot);
  const EyepieceSlot& e = t.eyepieces[slot];
  // The stored name is fixed-width and may fill all kEyepieceNameSize bytes, so it is copied into
  // a buffer one byte longer and terminated there.
  char name[kEyepieceNameSize + 1];
  memcpy(name, e.name, kEyepieceNameSize);
  name[kEyepieceNameSize] = 0;
  // A multiplier of 2 turns "Plossl 10mm" into "Plossl 10mm 2.0X"; a multiplier of exactly 1
  // leaves the name unchanged.
  if (e.multiplier != 1.0)
    snprintf(out->name, sizeof out->name, "%s %3.1lfX", name, e.multiplier);
  else
    snprintf(out->name, sizeof out->name, "%s", name);
  out->magnification = t.magnification;
  out->trueField = t.trueField;
  // The trailing 0, 0 and 1 are the fixed viewing conditions, and the finder block uses the same
  // ones.
  out->limitingMagnitude = TelescopeLimitingMagnitude(&t, &report->settings.observer,
                                                      report->settings.site.limitingMagnitude, 0.0, 0.0, 1.0);
}

void FormatReportRow(const ReportRow& row, char cells[kReportColumns][kReportCellSize]) {
  snprintf(cells[0], kReportCellSize, "%s", row.name);
  snprintf(cells[1], kReportCellSize, "%.0lf", row.magnification);
  // The true field is stored in radians; 0.01 rad divided by one arc minute gives about 34.38,
  // shown as "34.4'".
  snprintf(cells[2], kReportCellSize, "%.1lf'", row.trueField / kArcMinute);
  snprintf(cells[3], kReportCellSize, "%4.1lf", row.limitingMagnitude);
}

// Rows are reset to 0..rowCount-1 before anything else, so each sort starts from slot order and
// the stable sort leaves ties in that order; a key of 0 or out of range keeps the slot order.
void SortReportRows(TelescopeReport* report) {
  if (!report->rows) return;
  for (int32_t i = 0; i < report->rowCount; ++i) report->rows[i] = i;
  const int key = report->settings.sortKey;
  const int column = key < 0 ? -key : key;
  if (column < 1 || column > kReportColumns) return;
  // Column 1 is never descending, so clicking the name column a second time flips the key's sign
  // but not the order.
  const int descending = key < 0 && column > 1;
  // Each value is computed once, then the slots are ordered by it; ties keep slot order.
  double values[kEyepieceSlots];
  // values is indexed by slot number, and the comparator looks each row's value up through the
  // slot it holds.
  for (int32_t i = 0; i < report->rowCount && i < kEyepieceSlots; ++i) values[i] = RowValue(report, i, column);
  std::stable_sort(report->rows, report->rows + report->rowCount,
                   [&](int32_t a, int32_t b) { return descending ? values[a] > values[b] : values[a] < values[b]; });
}

void ClickReportColumn(TelescopeReport* report, int column) {
  int32_t& key = report->settings.sortKey;
  // With key 3 (column index 2 ascending), a click on column 2 gives -3 (descending) and another
  // click gives 3 again; a click on column 0 gives 1.
  key = (key < 0 ? -key : key) == column + 1 ? -key : column + 1;
  SortReportRows(report);
}

// The line order matters: BuildTelescopeReportText puts a blank line after the first six lines,
// before the limits block.
void ReportOpticsLines(const TelescopeReport* report, char lines[kReportOpticsLines][kReportLineSize]) {
  const TelescopeOptics t = MainOptics(report);
  char aperture[48], focal[48];
  FormatLength(report, t.aperture, aperture, sizeof aperture);
  FormatLength(report, t.focalLength, focal, sizeof focal);
  snprintf(lines[0], kReportLineSize, "Telescope type: %s", TelescopeTypeName(t.type));
  snprintf(lines[1], kReportLineSize, "Aperture: %s", aperture);
  snprintf(lines[2], kReportLineSize, "Focal length: %s", focal);
  snprintf(lines[3], kReportLineSize, "Focal ratio: %4.1lf", t.focalRatio);
  snprintf(lines[4], kReportLineSize, "Mounting: %s", MountName(report->record.mount));
  snprintf(lines[5], kReportLineSize, "Optical condition: %s", OpticalConditionName(t.cleanliness));
  snprintf(lines[6], kReportLineSize, "Dawes resolution limit: %.1lf\"", t.resolution);
  snprintf(lines[7], kReportLineSize, "Typical practical magnification limit: %.0lf", t.maxMagnification);
  // Aperture is in millimetres: 200 mm gives 200/7 ≈ 28.6 → 29, 200/4 → 50 and 200, each rounded
  // to two significant figures.
  snprintf(lines[8], kReportLineSize, "Recommended eyepiece magnifications: %.0lf, %.0lf, %.0lf plus 2X Barlow",
           RoundToSignificant(t.aperture / 7.0, 2), RoundToSignificant(t.aperture / 4.0, 2),
           RoundToSignificant(t.aperture, 2));
  snprintf(lines[9], kReportLineSize, "Typical limiting magnitude: %4.1lf", t.limitingMagnitude);
}

// Without a finder the function returns 0 and leaves lines untouched, so callers read them only
// after a nonzero result; the finder's own magnification is used because no eyepiece is selected.
int ReportFinderLines(const TelescopeReport* report, int printed, char lines[3][kReportLineSize]) {
  if (report->record.finder < 2) return 0;
  TelescopeOptics f;
  UnpackTelescopeOptics(&report->record.finderOptics, &f);
  DeriveTelescopeLimits(&f);
  const double limit = TelescopeLimitingMagnitude(&f, &report->settings.observer,
                                                  report->settings.site.limitingMagnitude, 0.0, 0.0, 1.0);
  snprintf(lines[0], kReportLineSize,
           printed ? "%.0lf x %.0lf mm Finder:" : "%.0lf x %.0lf mm finder scope:", f.magnification, f.aperture);
  snprintf(lines[1], kReportLineSize, printed ? "Field of View: %.1lf\xB0" : "Field of view: %.1lf\xB0",
           f.trueField / kDegree);
  snprintf(lines[2], kReportLineSize, "Limiting magnitude: %4.1lf", limit);
  return 1;
}

// The pupil follows the same rule as the dialog: a positive stored diameter wins, otherwise one is
// derived from the age. Experience is scaled by 4 and rounded, so 0.5 names level 2.
void ReportClosingLines(const TelescopeReport* report, char lines[3][kReportLineSize]) {
  const ObserverProfile& o = report->settings.observer;
  const ObserverSite& site = report->settings.site;
  const double pupil = o.pupilDiameter > 0 ? o.pupilDiameter : PupilDiameterForAge(o.age);
  snprintf(lines[0], kReportLineSize, "Limiting magnitudes computed for:");
  // Names may fill their fields without a terminator, so the precision stops reading at the
  // field's size.
  snprintf(lines[1], kReportLineSize, "%.*s (naked-eye mag limit %3.1lf)", (int)sizeof site.name, site.name,
           site.limitingMagnitude);
  snprintf(lines[2], kReportLineSize, "%.*s (%s, %3.1lfmm pupils)", (int)sizeof o.name, o.name,
           ExperienceLevelName((int32_t)std::lround(o.experience * 4)), pupil);
}

// A line that does not fit is skipped while later, shorter lines can still be added; joint counts
// the CRLF in front of every line except the first, and the +1 keeps room for the terminator. With
// size 10, used 5 and "abc": 5+2+3+1 = 11 > 10, so the line is skipped.
void BuildTelescopeReportText(const TelescopeReport* report, char* out, size_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  size_t used = 0;
  auto add = [&](const char* line) {
    const size_t n = strlen(line), joint = used ? 2 : 0;
    if (used + joint + n + 1 > size) return;
    if (joint) memcpy(out + used, "\r\n", 2);
    memcpy(out + used + joint, line, n + 1);
    used += joint + n;
  };
  char optics[kReportOpticsLines][kReportLineSize], finder[3][kReportLineSize];
  ReportOpticsLines(report, optics);
  // The screen text holds only the optics, limits and finder; the eyepiece rows are drawn by the
  // dialog's own list.
  for (int i = 0; i < 6; ++i) add(optics[i]);
  add("");
  for (int i = 6; i < kReportOpticsLines; ++i) add(optics[i]);
  add("");
  if (ReportFinderLines(report, 0, finder))
    for (const char* line : finder) add(line);
}

void FillTelescopeReportCopy(const TelescopeReport* report, TextBuffer* buffer) {
  auto line = [&](const char* text) {
    AppendTextBuffer(buffer, text, 0);
    AppendTextBuffer(buffer, "\r\n", 0);
  };
  char text[64], name[32];
  GetInstrumentName(&report->record, name);
  snprintf(text, sizeof text, "%s Report", name);
  line(text);
  char optics[kReportOpticsLines][kReportLineSize], finder[3][kReportLineSize], closing[3][kReportLineSize];
  ReportOpticsLines(report, optics);
  for (const char* l : optics) line(l);
  // The finder block has a blank line before it only when it is present, so a missing finder
  // leaves no empty gap.
  if (ReportFinderLines(report, 1, finder)) {
    line("");
    for (const char* l : finder) line(l);
  }
  line("");
  // The title row and each eyepiece row pass 1 for every cell except the last; line() then ends
  // the row with CRLF.
  for (int c = 0; c < kReportColumns; ++c) AppendTextBuffer(buffer, kPrintedTitles[c], c < kReportColumns - 1);
  line("");
  for (int32_t i = 0; i < report->rowCount; ++i) {
    ReportRow row;
    // rows[i] is a slot number in sorted order, so the copy follows the sort shown on screen.
    ComputeReportRow(report, report->rows[i], &row);
    char cells[kReportColumns][kReportCellSize];
    FormatReportRow(row, cells);
    for (int c = 0; c < kReportColumns - 1; ++c) AppendTextBuffer(buffer, cells[c], 1);
    line(cells[kReportColumns - 1]);
  }
  line("");
  ReportClosingLines(report, closing);
  for (const char* l : closing) line(l);
}

// original holds the DC's font from before the first selection. It is selected back at the end, so
// the DC is no longer using the last font when current deletes it as the function returns.
void RenderTelescopeReport(HDC dc, PageLayout* layout, const TelescopeReport* report, const LOGFONTA* font) {
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, OPAQUE);
  HGDIOBJ original = nullptr;
  // One font at a time is selected; each is kept until the next replaces it and deleted then.
  ScopedFont current;
  auto useFont = [&](double scale, int32_t weight) {
    HGDIOBJ previous = nullptr;
    HFONT made = SelectPageFont(dc, layout, font, scale, weight, &previous);
    // If creating the font fails, the previous font and the layout metrics stay as they were.
    if (!made) return;
    if (!original) original = previous;
    current.reset(made);
    UpdatePageLayoutMetrics(dc, layout, made);
  };
  auto textWidth = [&](const char* text) {
    SIZE extent = {};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &extent);
    return (int)extent.cx;
  };

  char name[32], title[64];
  GetInstrumentName(&report->record, name);
  snprintf(title, sizeof title, "%s Report", name);
  useFont(1.25, FW_BOLD);
  // Centres by estimate using the bold 1.25 font's average width: a 20-character title with
  // average width 10 on a 1000-wide page starts at 500 - 10*10 = 400.
  layout->x = layout->pageWidth / 2 - (int)(strlen(title) / 2) * layout->averageWidth;
  PrintTextLine(dc, layout, title);
  useFont(1.0, FW_NORMAL);
  AdvancePrintLine(dc, layout, 1);

  char optics[kReportOpticsLines][kReportLineSize], finder[3][kReportLineSize], closing[3][kReportLineSize];
  ReportOpticsLines(report, optics);
  for (const char* l : optics) PrintTextLine(dc, layout, l);
  AdvancePrintLine(dc, layout, 2);
  if (ReportFinderLines(report, 1, finder)) {
    useFont(1.0, FW_BOLD);
    PrintTextLine(dc, layout, finder[0]);
    useFont(1.0, FW_NORMAL);
    PrintTextLine(dc, layout, finder[1]);
    PrintTextLine(dc, layout, finder[2]);
    AdvancePrintLine(dc, layout, 2);
  }

  useFont(1.0, FW_BOLD);
  int titleX[kReportColumns], valueX[kReportColumns];
  int x = layout->left;
  for (int c = 0; c < kReportColumns; ++c) {
    titleX[c] = x;
    // The first column's values start at its title; the others start two fifths across the title,
    // so a title 150 wide puts its values 60 to the right.
    valueX[c] = c == 0 ? x : x + textWidth(kPrintedTitles[c]) * 2 / 5;
    // Column widths are measured in the bold title font, even though the rows are then drawn
    // smaller.
    x += textWidth(kPrintSamples[c]);
  }
  // TextOutA does not move the layout, so the whole title row shares layout->y until
  // AdvancePrintLine.
  for (int c = 0; c < kReportColumns; ++c)
    TextOutA(dc, titleX[c], layout->y, kPrintedTitles[c], (int)strlen(kPrintedTitles[c]));
  AdvancePrintLine(dc, layout, 1);
  useFont(0.9, FW_NORMAL);
  for (int32_t i = 0; i < report->rowCount; ++i) {
    ReportRow row;
    ComputeReportRow(report, report->rows[i], &row);
    char values[kReportColumns][kReportCellSize];
    FormatReportRow(row, values);
    for (int c = 0; c < kReportColumns; ++c) TextOutA(dc, valueX[c], layout->y, values[c], (int)strlen(values[c]));
    AdvancePrintLine(dc, layout, 1);
  }

  AdvancePrintLine(dc, layout, 1);
  ReportClosingLines(report, closing);
  for (const char* l : closing) PrintTextLine(dc, layout, l);
  // Only restored when some font was actually selected; otherwise the DC keeps its own font.
  if (original) SelectObject(dc, original);
}
