// nightly_planner_tree.cpp: the tree of the night's visible events and their circumstances, and
// what a selection puts on the NightBar: the object's altitude curve and its labelled marks.
#include <cstdio>
#include <cstring>
#include <new>

#include "catalog/object_loader.h"
#include "engine/event_texts.h"
#include "shell/app_state.h"
#include "tools/events_tab.h"
#include "tools/nightly_planner.h"
#include "ui/night_bar.h"

namespace {

// Image index of the circumstance rows; event rows use image 0 or 1, taken from the title kind.
constexpr int kCircumstanceImage = 2;

// Appends the item as the last child of `parent` and returns its handle, or null when the insert
// fails. `children` set to 1 gives an event row its expand button before any child exists. `data`
// is a PlannerEvent pointer on event rows and a slot index on circumstance rows.
HTREEITEM InsertItem(HWND tree, HTREEITEM parent, const char* text, int image, int children, LPARAM data) {
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
  insert.item.pszText = const_cast<char*>(text);
  insert.item.iImage = insert.item.iSelectedImage = image;
  insert.item.cChildren = children;
  insert.item.lParam = data;
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Returns 0 when the item cannot be read, so callers see a failed read as "no event".
LPARAM ItemData(HWND tree, HTREEITEM item) {
  TVITEMA it = {};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return 0;
  return it.lParam;
}

// The marks of the record's slots (one slot, or all for -1) on the NightBar.
void MarkSlots(NightlyPlannerState* s, const EventRecord* record, int32_t slot) {
  // Cleared first, so only the current selection's marks remain on the bar.
  ClearNightBarEvents(s->nightBar);
  for (int32_t i = 0; i < UsedSlotCount(record); i++) {
    if (slot >= 0 && i != slot) continue;
    const char* label = PlannerSlotLabel(record->kind, record->slots[i].code);
    // Slots whose kind and code give an empty label put no mark on the bar.
    if (*label) AddNightBarEvent(s->nightBar, &s->set->site, record->slots[i].instant, label);
  }
}

}  // namespace

// The tree items point into `s->events`, so every item is deleted before the array is freed and
// rebuilt. On allocation or open failure the tree stays empty with `treeEvents` at 0.
void FillPlannerTree(NightlyPlannerState* s) {
  TreeView_DeleteAllItems(s->tree);
  delete[] s->events;
  s->events = nullptr;
  s->treeEvents = 0;
  // A negative count is treated as zero. The array has one spare element, and the loop stops at
  // count + 1, so no item points outside it.
  const int32_t count = s->set->count > 0 ? s->set->count : 0;
  s->events = new (std::nothrow) PlannerEvent[(size_t)count + 1]();
  if (!s->events) return;
  FILE* f = OpenEventSetRecords(s->set);
  if (!f) return;
  EventRecord record;
  // ReadNextVisibleEvent returns the record's 1-based number, and 0 or less ends the loop; n - 1
  // is the zero-based index FormatEventTitle takes.
  for (int32_t n; s->treeEvents < count + 1 && (n = ReadNextVisibleEvent(f, s->set, &record)) > 0;) {
    char title[kEventTitleSize];
    const int shown = FormatEventTitle(s->set, &s->night, n - 1, title);
    // Only title kinds 3 and 4 get a row, and they map to images 0 and 1 (kind 4 gives image 1).
    if (shown != 3 && shown != 4) continue;
    PlannerEvent* e = &s->events[s->treeEvents];
    e->record = record;
    // Only the tree's copy is sorted; the stored record is left as read.
    SortPlannerSlots(&e->record);
    // The first text cell of the title is skipped.
    e->item = InsertItem(s->tree, TVI_ROOT, title + kEventTextCell, shown - 3, 1, reinterpret_cast<LPARAM>(e));
    s->treeEvents++;
  }
  std::fclose(f);
}

// Fills the circumstance rows the first time an event row expands. Child rows, and event rows that
// already have children, are left alone, so expanding again adds no duplicates.
void ExpandPlannerEvent(NightlyPlannerState* s, HTREEITEM item) {
  if (TreeView_GetParent(s->tree, item) || TreeView_GetChild(s->tree, item)) return;
  auto* e = reinterpret_cast<PlannerEvent*>(ItemData(s->tree, item));
  if (!e) return;
  for (int32_t i = 0; i < UsedSlotCount(&e->record); i++) {
    EventCells cells;
    int darkness, altitude;
    // Slots the details formatter rejects get no row, so children can skip slot numbers; each
    // child keeps its own slot index as its data.
    if (!FormatEventDetails(s->set, &e->record, i, cells, &darkness, &altitude)) continue;
    char text[2 * kEventTextCell + 2];
    // The buffer holds two cells, the space and the terminator; a longer text is truncated by
    // snprintf.
    std::snprintf(text, sizeof text, "%s %s", cells[1], cells[2]);
    InsertItem(s->tree, item, text, kCircumstanceImage, 0, i);
  }
}

// For a circumstance row, it returns the parent's event and sets *slot to the child's stored slot
// index. For an event row, *slot stays -1, which marks every slot. A null item gives null.
PlannerEvent* PlannerEventOf(NightlyPlannerState* s, HTREEITEM item, int32_t* slot) {
  *slot = -1;
  if (!item) return nullptr;
  HTREEITEM parent = TreeView_GetParent(s->tree, item);
  if (parent) {
    *slot = static_cast<int32_t>(ItemData(s->tree, item));
    item = parent;
  }
  return reinterpret_cast<PlannerEvent*>(ItemData(s->tree, item));
}

void SelectPlannerItem(NightlyPlannerState* s, HTREEITEM item) {
  int32_t slot;
  PlannerEvent* e = PlannerEventOf(s, item, &slot);
  if (!e) return;
  s->currentEvent = e->record;
  s->currentSlot = slot;
  const ObserverSite* site = &s->set->site;
  AstroTime night;
  PlannerMidnight(s, &night);
  ObjectRecord object;
  InitObjectRecord(&object);
  // Only the low byte of source1 is the source. Solar-system ids keep only their low 16 bits;
  // other sources use id1 whole.
  object.source = static_cast<uint8_t>(e->record.source1 & 0xff);
  object.id = object.source == kSourceSolarSystem ? (e->record.id1 & 0xffff) : e->record.id1;
  LoadObjectById(&object, 0.0, site, &night);
  AddNightBarCurve(s->nightBar, site, &night, &object, kNightBarObjectCurve);
  MarkSlots(s, &e->record, slot);
  double brightness = 0;
  // Night vision is applied again after the curve and marks are added.
  const int on = GetNightVision(&brightness);
  SetNightBarNightVision(s->nightBar, on, brightness);
}
