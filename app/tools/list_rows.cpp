// list_rows.cpp: one row of the observing-list view. A row is formatted when it is painted: it
// reads its entry from the list file through the row table, so nothing of its texts is kept.
#include "tools/observing_lists_tab.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "astro/time_text.h"
#include "catalog/catalog_text.h"
#include "catalog/constellations.h"
#include "catalog/object_loader.h"
#include "catalog/object_names.h"
#include "chart/app_palette.h"
#include "platform/fault_guard.h"
#include "shell/app_state.h"
#include "shell/fatal_errors.h"
#include "shell/neighbour_services.h"
#include "shell/tool_helpers.h"
#include "store/object_notes.h"
#include "store/observing_lists.h"

namespace {

// Angles arrive in radians. These factors turn them into degrees, hours (12/π: π rad is 12 h) and
// arcminutes (10800/π: π rad is 180×60′).
constexpr double kPi = 3.141592653589793;
constexpr double kToDegrees = 180.0 / kPi;
constexpr double kToHours = 12.0 / kPi;
constexpr double kToArcminutes = 10800.0 / kPi;
constexpr int kDrawFailedText = 12013;  // "ObsListDraw failed"
constexpr COLORREF kCheckKeyColour = RGB(0, 255, 0);

using RowTexts = char[kListColumnTextCount][64];

// Texts are kept only for columns 3 onwards, because columns 0 to 2 draw icons: column 3 lands in
// texts[0] and column 10 in texts[7].
char* Slot(RowTexts texts, int column) { return texts[column - 3]; }

// Always up (both 0): no rise or set; both 23: neither, nor the middle time when it is 23 too.
void ApplyTimeSentinels(float* first, float* middle, float* last) {
  // A 0 and 0 pair shows both ends as "  -  " and leaves the middle time shown. A 23 and 23 pair
  // also blanks the middle when it is 23.
  if (*first == 0.0f && *last == 0.0f) {
    *first = *last = -1.0f;
  } else if (*first == 23.0f && *last == 23.0f) {
    if (*middle == 23.0f) *middle = -1.0f;
    *first = *last = -1.0f;
  }
}

// "III-1234" style chart texts of the printed atlases.
void AtlasTexts(const ObjectRecord& e, RowTexts texts) {
  if (e.chartSkyAtlas2000)
    std::snprintf(Slot(texts, 27), 64, "%3d", e.chartSkyAtlas2000);
  else
    std::strcpy(Slot(texts, 27), " ");
  static const char* const kVolumes[] = {"I", "II", "III"};
  // The low half holds the volume index 0 to 2, picked from kVolumes, and the high half holds the
  // page: (412<<16)|2 gives "III-412".
  const unsigned millenniumVolume = e.chartMillennium & 0xFFFF, page = e.chartMillennium >> 16;
  if (page && millenniumVolume < 3)
    std::snprintf(Slot(texts, 28), 64, "%s-%u", kVolumes[millenniumVolume], page);
  else
    std::strcpy(Slot(texts, 28), "   ");
  static const char* const kUranometria[] = {"", "I", "II", "I+II"};
  // Bits 16 to 23 hold the volume 1 to 3 and the low 16 bits hold the chart. The top byte is a
  // separate number, shown in column 30.
  const unsigned volume = (e.chartUranometria >> 16) & 0xFF, chart = e.chartUranometria & 0xFFFF;
  if (volume && volume < 4 && chart)
    std::snprintf(Slot(texts, 29), 64, "%s-%u", kUranometria[volume], chart);
  else
    std::strcpy(Slot(texts, 29), "   ");
  if (const unsigned second = e.chartUranometria >> 24)
    std::snprintf(Slot(texts, 30), 64, "%u", second);
  else
    std::strcpy(Slot(texts, 30), "   ");
  if (e.chartAstroatlas)
    std::snprintf(Slot(texts, 31), 64, "B-%02u C-%02u", e.chartAstroatlas & 0xFFFF, e.chartAstroatlas >> 16);
  else
    std::strcpy(Slot(texts, 31), "   ");
}

void RightAscensionText(char* out, double radians) {
  char text[kAngleTextSize];
  FormatHourMinSecTenths(text, radians * kToHours);
  // Copies the formatted hour text without its first character.
  std::snprintf(out, 64, "%s", text + 1);
}

void FormatEntryTexts(const ObjectRecord& e, RowTexts texts) {
  // Zero-filling makes every column that is not written below, such as an out-of-range
  // constellation or an "unknown" size, an empty string.
  std::memset(texts, 0, sizeof(RowTexts));
  char name[kObjectNameSize] = "", alternate[kObjectNameSize] = "";
  FormatObjectName(&e, name, &appState->altDesignationPrefs, alternate, nullptr);
  std::snprintf(Slot(texts, 3), 64, "%s", name);
  std::snprintf(Slot(texts, 4), 64, "%s", alternate);
  // Only constellation numbers below 89 get an abbreviation.
  if (e.constellation < 89) GetConstellationAbbreviation(e.constellation, Slot(texts, 5));
  RightAscensionText(Slot(texts, 6), e.ra2000);
  FormatDegMinSec(Slot(texts, 7), e.dec2000 * kToDegrees);
  RightAscensionText(Slot(texts, 8), e.apparentRa);
  FormatDegMinSec(Slot(texts, 9), e.apparentDec * kToDegrees);
  FormatDegMinSec(Slot(texts, 10), e.eclipticLon * kToDegrees);
  FormatDegMinSec(Slot(texts, 11), e.eclipticLat * kToDegrees);
  FormatDegMinSec(Slot(texts, 12), e.galacticLon * kToDegrees);
  FormatDegMinSec(Slot(texts, 13), e.galacticLat * kToDegrees);
  if (e.magnitude >= 99.0f)
    std::strcpy(Slot(texts, 14), " ");
  else
    std::snprintf(Slot(texts, 14), 64, "%5.1lf", static_cast<double>(e.magnitude));
  char size[64];
  FormatObjectSize(size, sizeof size, e.majorSize * kToArcminutes, e.minorSize * kToArcminutes);
  if (std::strcmp(size, "unknown") != 0) std::snprintf(Slot(texts, 15), 64, "%s", size);
  // Secondary magnitudes at or below 0, or at or above 90, are shown blank.
  if (e.magnitude2 >= 90.0f || e.magnitude2 <= 0.0f)
    std::strcpy(Slot(texts, 16), " ");
  else
    std::snprintf(Slot(texts, 16), 64, "%-4.1lf", static_cast<double>(e.magnitude2));

  float rise = e.riseTime, transit = e.transitTime, set = e.setTime;
  ApplyTimeSentinels(&rise, &transit, &set);
  // A horizon rise or set time, when above -1, is shown instead of the plain one.
  FormatListTime(Slot(texts, 17), e.horizonRiseTime > -1.0f ? e.horizonRiseTime : rise);
  FormatListTime(Slot(texts, 18), transit);
  FormatListTime(Slot(texts, 19), e.horizonSetTime > -1.0f ? e.horizonSetTime : set);
  float begin = e.windowStart, best = e.bestTime, end = e.windowEnd;
  ApplyTimeSentinels(&begin, &best, &end);
  FormatListTime(Slot(texts, 20), begin);
  FormatListTime(Slot(texts, 21), best);
  FormatListTime(Slot(texts, 22), end);

  FormatDegMin(Slot(texts, 23), e.altitude * kToDegrees);
  FormatAzimuthDegMin(Slot(texts, 24), e.azimuth * kToDegrees);
  FormatHourMin(Slot(texts, 25), e.hourAngle);
  if (e.airmass > 0.0 && e.airmass < 100.0)
    std::snprintf(Slot(texts, 26), 64, "%3.1lf", e.airmass);
  else
    std::strcpy(Slot(texts, 26), " ");
  AtlasTexts(e, texts);
  // Only the low 16 bits are shown, and 0xFFFF appears as " -- ".
  if (static_cast<uint16_t>(e.listValue) == 0xFFFF)
    std::strcpy(Slot(texts, 32), " -- ");
  else
    std::snprintf(Slot(texts, 32), 64, "%d", static_cast<uint16_t>(e.listValue));
  double separation = 0;
  // The separation is copied out of reserved112 with memcpy rather than read through a cast
  // pointer. The same bytes feed the sort's separation column.
  std::memcpy(&separation, e.reserved112, sizeof separation);
  // It is shown only when its column switch is on and a telescope is connected, otherwise as "
  // ---  ".
  if (appState->listColumnSwitches[kSwitchSeparation] && IsTelescopeConnected())
    FormatDeg3Min(Slot(texts, 33), separation * kToDegrees);
  else
    std::strcpy(Slot(texts, 33), "  ---  ");
}

// The present place of an entry at the Real Time site (the list file keeps its own).
void ComputeForNow(ObjectRecord* entry) {
  // Works on a copy of the Real Time site. The time is set to now, then its dynamical and sidereal
  // times, and only then is the object loaded at that site and time.
  ObserverSite site = appState->realTimeSite;
  AstroTime now = {};
  SetTimeToNow(&site, &now);
  ComputeDynamicalTime(&now, 0.0);
  ComputeSiderealTime(&site, &now);
  LoadObjectById(entry, 0.0, &site, &now);
}

void DrawRowContent(const DRAWITEMSTRUCT* item) {
  RowTexts texts;
  int checked = 0, darkness[2], altitude[2];
  const int kind = FormatListRow(static_cast<int>(item->itemID), texts, &checked, darkness, altitude);
  // A row whose entry cannot be read, or whose kind comes back 0, paints nothing beyond the
  // background.
  if (!kind) return;
  HDC dc = item->hDC;
  const RECT& r = item->rcItem;
  const int h = r.bottom - r.top;
  int x = r.left + 2;
  // Columns are laid out left to right from 2 pixels in. Hidden columns take no width, and each
  // shown column ends at x plus its width.
  for (int id = 0; id < kListColumnCount; id++) {
    if (!IsListColumnShown(id)) continue;
    const int right = x + appState->listColumnWidths[id];
    HBITMAP bitmap = nullptr;
    DibInfo info = {};
    switch (id) {
      case 0:
        // The icon index is the low 16 bits of kind. The 14 by 14 source image is stretched to a
        // square the height of the row.
        if (GetClassIcon(kind & 0xFFFF, &bitmap, &info) && bitmap && (kind & 0xFFFF)) {
          const RECT target = {x, r.top, x + h - 1, r.bottom - 1};
          const RECT source = {0, 0, 14, 14};
          StretchBitmapRect(dc, &target, bitmap, &source, &info, 0, 0);
        }
        break;
      case 1:
        if (checked && appState->classIcons[0])
          DrawTransparentBitmap(dc, x + 2, r.top, GetBitmapWidth(appState->classIcons[0]),
                                GetBitmapHeight(appState->classIcons[0]), appState->classIcons[0], 0, 0,
                                kCheckKeyColour, GetAppPalette());
        break;
      case 2:
        if ((kind & kListRowLogged) && appState->classIcons[2])
          DrawBitmapAt(dc, appState->classIcons[2], GetAppPalette(), x + 2, r.top, SRCCOPY);
        break;
      case 34:
        if (darkness[1] != -1)
          DrawVisibilityCell(dc, right - 2 * h, r.top, right - h, r.bottom, darkness[1], altitude[1], 0);
        break;
      default:
        if (x < right) {
          RECT cell = {x, r.top, right, r.bottom};
          DrawTextA(dc, Slot(texts, id), -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (id == 21 && darkness[0] != -1)
          DrawVisibilityCell(dc, right - h / 2 - h, r.top, right - h / 2, r.bottom, darkness[0], altitude[0], 0);
    }
    x = right;
  }
}

}  // namespace

int ReadListRowEntry(int row, ObjectRecord* entry) {
  // Each call opens the list file, reads the one entry that rowEntries maps the row to, and closes
  // the file again.
  if (!appState->rowEntries || row < 0 || row >= appState->listRowCount) return 0;
  int32_t count = 0;
  FILE* list = OpenList(appState->currentList, &count);
  if (!list) return 0;
  const int ok = ReadListEntry(list, appState->rowEntries[row], count, entry);
  std::fclose(list);
  return ok;
}

void FormatListTime(char* out, double hours) {
  // Negative hours, including the -1 markers, print as "  -  ".
  if (hours >= 0)
    FormatClockTime(out, hours);
  else
    std::strcpy(out, "  -  ");
}

int FormatListRow(int row, char texts[kListColumnTextCount][64], int* checked, int darkness[2], int altitude[2]) {
  ObjectRecord e;
  if (!ReadListRowEntry(row, &e)) return 0;
  // On the Real Time tab the stored place is replaced by one computed for now, before the texts
  // are formatted.
  if (appState->currentTab == TabRealTime) ComputeForNow(&e);
  FormatEntryTexts(e, texts);
  *checked = e.flags & 1;
  // -1 in a darkness slot means no visibility cell is drawn. Slot 0 is filled only when a best
  // time is known, slot 1 only on the Real Time tab.
  darkness[0] = altitude[0] = darkness[1] = altitude[1] = -1;
  if (e.bestTime != -1.0f) {
    // The high byte of plannerValue is the darkness and the low byte is the altitude.
    // satelliteVisibility below is split the same way.
    darkness[0] = e.plannerValue >> 8;
    altitude[0] = e.plannerValue & 0xFF;
  }
  if (appState->currentTab == TabRealTime) {
    darkness[1] = e.satelliteVisibility >> 8;
    altitude[1] = e.satelliteVisibility & 0xFF;
  }
  // The symbol index goes in the low bits, and the component's 0x80 bit is moved up 16 places, to
  // 0x800000.
  return TypeMaskSymbolIndex(e.typeMask) | ((e.component & 0x80) << 16);
}

void DrawListRow(const DRAWITEMSTRUCT* item) {
  // itemID -1 comes with an empty list box, and a focus-only action needs no repaint.
  if (item->itemID == static_cast<UINT>(-1) || item->itemAction == ODA_FOCUS) return;
  HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  FillRect(dc, &item->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // The painted row height is kept for InvalidateListRow.
  appState->listPaintExtent = item->rcItem.bottom - item->rcItem.top;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  // A fault while a row is drawn ends the program with its own text rather than the general one.
  const FaultReportHook hook = SetFaultReportHook(nullptr);
  // The fault hook is cleared for the guarded draw and restored right after, whether the draw
  // completed or not.
  const int32_t completed = RunFaultGuarded(
      "ObsListDraw failed", [](void* context) { DrawRowContent(static_cast<const DRAWITEMSTRUCT*>(context)); },
      const_cast<DRAWITEMSTRUCT*>(item));
  SetFaultReportHook(hook);
  if (!completed) ShowProgramError(kDrawFailedText, nullptr, 1);
}

void InvalidateListRow(HWND dialog, int row) {
  HWND listBox = GetDlgItem(dialog, kObsListBox);
  RECT r;
  GetClientRect(listBox, &r);
  const int top = static_cast<int>(SendMessageA(listBox, LB_GETTOPINDEX, 0, 0));
  // Before the first paint the extent is not known yet: the item height stands in.
  const int extent = appState->listPaintExtent > 0 ? appState->listPaintExtent
                                                   : static_cast<int>(SendMessageA(listBox, LB_GETITEMHEIGHT, 0, 0));
  // The row's rectangle is found from its distance below the top visible row: with top 10, row 12
  // and an extent of 18, it starts 36 pixels down.
  r.top += (row - top) * extent;
  r.bottom = r.top + extent;
  InvalidateRect(listBox, &r, TRUE);
}

int GetListRowNoteTitle(int row, char* out) {
  ObjectRecord e;
  if (!ReadListRowEntry(row, &e)) return 0;
  AttachmentIndexCache cache = {};
  // The note indexes are loaded only to find the note number, and are freed before the note itself
  // is read.
  if (!LoadNoteIndexes(&cache)) return 0;
  const int32_t number = FindObjectNote(&cache, &e);
  FreeNoteIndexes(&cache);
  NoteHeader header = {};
  char* text = nullptr;
  if (number < 0 || !ReadObjectNote(e.typeMask, number, &header, &text)) return 0;
  // Only the header is needed, so the note text is freed at once.
  std::free(text);
  // The title is forced to end within its buffer. An empty title counts as no title, and out must
  // hold kNoteTitleSize bytes.
  header.title[kNoteTitleSize - 1] = '\0';
  if (!header.title[0]) return 0;
  std::memcpy(out, header.title, kNoteTitleSize);
  return 1;
}
