// event_printing.cpp: the events of a set as plain lines of text, one per circumstance, on paper
// or on the clipboard: one event or all of them, only those with a visible circumstance when the
// tab shows Visible Events Only.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/app_state.h"
#include "store/settings_store.h"
#include "tools/event_charts.h"
#include "ui/gdi_helpers.h"
#include "ui/gdi_objects.h"
#include "ui/text_buffer.h"

namespace {

constexpr int kTitleSize = 128;

// The site name is bounded by its field size, so it needs no terminator. `after` is empty for
// paper and two line breaks for the clipboard.
void FormatTitle(const EventSetHeader* set, const char* after, char* title, size_t size) {
  std::snprintf(title, size, "Events for %.*s%s", static_cast<int>(sizeof set->site.name), set->site.name, after);
}

// Hands the lines of each chosen event (all events for event < 0) to `lines`, then calls
// `endOfEvent`; either may stop the walk by returning false. False when the set's file cannot be
// opened.
template <typename Lines, typename End>
bool ForEachChosenEvent(const EventSetHeader* set, int32_t event, Lines lines, End endOfEvent) {
  // For event 5 only record 5 is read, and for event -1 with a count of 12, records 0 to 11. A
  // failed read ends the walk early but still returns true.
  FILE* file = OpenEventSetRecords(set);
  if (!file) return false;
  const int32_t first = event < 0 ? 0 : event, end = event < 0 ? set->count : event + 1;
  EventPrintLines text;
  for (int32_t i = first; i < end; i++) {
    EventRecord record;
    if (!ReadEventRecord(file, i, &record)) break;
    // With Visible Events Only on, a record with no visible circumstance is skipped entirely, and
    // no blank line is written for it.
    if (appState->eventsVisibleOnly && !HasVisibleEventSlot(&record)) continue;
    BuildEventPrintLines(set, &record, &text);
    if (!lines(text) || !endOfEvent()) break;
  }
  std::fclose(file);
  return true;
}

}  // namespace

void LoadEventPrintSettings(EventPrintSettings* settings) {
  // A stored blob wins. Otherwise the defaults are half-unit margins on every edge, Courier New
  // and portrait.
  if (ReadSettingsBlob(settings, sizeof *settings, kEventPrintSettingsKey)) return;
  *settings = {};
  for (PageMargin& edge : settings->margins.edge) edge.margin = 0.5;
  BuildLogFont(&settings->font, "Courier New", 14, 32, FW_NORMAL, 0);
  settings->landscape = 0;
}

// One line for each used slot whose detail formats; a record whose title cannot be formatted
// yields no lines and returns 0.
int BuildEventPrintLines(const EventSetHeader* set, const EventRecord* record, EventPrintLines* lines) {
  lines->count = 0;
  char title[kEventTitleSize];
  if (!FormatEventRecordTitle(set, record, title)) return 0;
  const int32_t slots = UsedSlotCount(record);
  for (int32_t j = 0; j < slots; j++)
    if (FormatEventDetailLine(set, record, j, title, lines->line[lines->count], kEventLineSize)) lines->count++;
  return lines->count;
}

void RenderEventsPage(HDC dc, PageLayout* layout, const EventSetHeader* set, int32_t event,
                      const EventPrintSettings* settings) {
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  PageMargins margins = settings->margins;
  char title[kTitleSize];
  FormatTitle(set, "", title, sizeof title);
  {
    HGDIOBJ previous = nullptr;
    ScopedFont titleFont(SelectPageFont(dc, layout, &settings->font, 1.25, FW_BOLD, &previous));
    ComputePageLayout(dc, layout, &margins, titleFont.get());
    const int length = static_cast<int>(std::strlen(title));
    // Centred by character count, not measured width: 40 characters of average width 10 on a
    // 2000-wide page start at x 800.
    TextOutA(dc, layout->pageWidth / 2 - length / 2 * layout->averageWidth, layout->y, title, length);
    AdvancePrintLine(dc, layout, 2);
    // The old font goes back before titleFont leaves scope, so the font being freed is no longer
    // selected.
    SelectObject(dc, previous);
  }
  ScopedFont body(CreatePageFont(layout, &settings->font, 1.0, FW_NORMAL));
  HGDIOBJ previous = SelectObject(dc, body.get());
  UpdatePageLayoutMetrics(dc, layout, body.get());
  ForEachChosenEvent(
      set, event,
      [&](const EventPrintLines& lines) {
        for (int32_t j = 0; j < lines.count; j++) {
          PrintTextLine(dc, layout, lines.line[j]);
          // A cancelled job prints no further line.
          if (IsPrintAborted()) return false;
        }
        return true;
      },
      [&] {
        AdvancePrintLine(dc, layout, 1);
        return true;
      });
  SelectObject(dc, previous);
  // The body font is freed when `body` leaves scope, so the layout keeps no pointer to it.
  layout->font = nullptr;
}

void PrintEvents(HWND tab, const EventSetHeader* set, int32_t event, const EventPrintSettings* settings) {
  // The tab stays disabled for the whole print job and is enabled again even when no job could
  // begin.
  EnableWindow(tab, FALSE);
  PageLayout layout = {};
  if (HDC dc = BeginPrintJob(appInstance, tab, &appState->printer, &layout, "Events")) {
    RenderEventsPage(dc, &layout, set, event, settings);
    EndPrintJob(dc);
  }
  EnableWindow(tab, TRUE);
}

int CopyEvents(HWND tab, const EventSetHeader* set, int32_t event) {
  TextBuffer buffer;
  if (!InitTextBuffer(&buffer)) return 0;
  EnableWindow(tab, FALSE);
  char title[kTitleSize];
  FormatTitle(set, "\r\n\r\n", title, sizeof title);
  AppendTextBuffer(&buffer, title, 0);
  const bool read = ForEachChosenEvent(
      set, event,
      [&](const EventPrintLines& lines) {
        for (int32_t j = 0; j < lines.count; j++) {
          AppendTextBuffer(&buffer, lines.line[j], 0);
          AppendTextBuffer(&buffer, "\r\n", 0);
        }
        return true;
      },
      [&] {
        AppendTextBuffer(&buffer, "\r\n", 0);
        return true;
      });
  int copied = 0;
  // The clipboard is written only when the set's file opened; otherwise the partly built buffer is
  // freed here.
  if (read) {
    copied = CopyTextBufferToClipboard(&buffer, tab);
  } else {
    std::free(buffer.data);  // the text buffer's block is malloc'd
  }
  EnableWindow(tab, TRUE);
  return copied;
}
