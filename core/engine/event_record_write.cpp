// event_record_write.cpp: rewriting one record after its slots were sorted by the column the
// events tabs chose.
#include <algorithm>

#include "engine/event_sets.h"
#include "engine/sky_darkness.h"
#include "platform/platform.h"

namespace {

// The key a slot sort uses; SortEventSlots sorts valueA ascending, and valueB, valueC and the
// score descending.
enum SlotOrder { kByInstant, kByValueA, kByValueB, kByValueC, kByScore, kUnsorted };

// The order of the record's sort column; the columns beyond a kind's own fall back to the next
// family's table (eclipses -> occultations and transits -> Galilean events).
SlotOrder OrderOfColumn(uint8_t kind, int32_t column) {
  // Columns 0 and 1 sort by instant only for eclipses, occultations, transits and Galilean events;
  // any other kind keeps its slots as they are.
  if (column == 0 || column == 1) {
    switch (kind) {
      case kEventSolarEclipse:
      case kEventLunarEclipse:
      case kEventOccultation:
      case kEventTransit:
      case kEventGalilean: return kByInstant;
      default: return kUnsorted;
    }
  }
  if (kind == kEventSolarEclipse || kind == kEventLunarEclipse) {
    switch (column) {
      case 2: return kByValueA;
      case 3: return kByValueC;
      case 4: return kByValueB;
      case 5: return kByScore;
      // An eclipse column past 5 is looked up in the occultation table: column 6 gives kByValueB.
      default: kind = kEventOccultation; break;
    }
  }
  if (kind == kEventOccultation || kind == kEventTransit) {
    switch (column) {
      case 2:
      case 3: return kUnsorted;
      case 4: return kByValueA;
      case 5: return kByValueC;
      case 6: return kByValueB;
      case 7: return kByScore;
      // Past column 7 the Galilean table is used, which knows only 4 to 6, so column 8 of an
      // eclipse or occultation leaves the slots unsorted.
      default: kind = kEventGalilean; break;
    }
  }
  if (kind == kEventGalilean) {
    switch (column) {
      case 4: return kByValueC;
      case 5: return kByValueB;
      case 6: return kByScore;
      default: return kUnsorted;
    }
  }
  return kUnsorted;
}

double SlotScore(const EventSlot& s, int32_t visibilityClass) {
  // The packed field holds darkness in its high byte and altitude fraction in its low byte, each
  // scaled back to 0..1; the minimum limits are 0, so only the visibility class shapes the score.
  return ComputeObservabilityScore((s.packed >> 8) / 255.0, (s.packed & 0xff) / 255.0, 0.0, 0.0, visibilityClass);
}

}  // namespace

void SortEventSlots(EventRecord* record) {
  if (record->slotCount <= 0) return;
  const int32_t used = record->slotCount;
  // The stored count is capped at the slot array's size so a larger count never sorts past its
  // end.
  const int32_t n = used < kEventSlotCount ? used : kEventSlotCount;
  const SlotOrder order = OrderOfColumn(record->kind, record->sortColumn);
  const bool eclipse = record->kind == kEventSolarEclipse || record->kind == kEventLunarEclipse;
  // Eclipse slots are scored with the class of body 1 at magnitude -20; every other kind uses
  // source 2 at magnitude 5.
  const int32_t visibilityClass =
      eclipse ? GetVisibilityClass((uint32_t)record->source1, -20.0) : GetVisibilityClass(2, 5.0);
  EventSlot* slots = record->slots;
  switch (order) {
    case kByInstant:
      // stable_sort leaves slots with equal keys in their previous order.
      std::stable_sort(slots, slots + n, [](const EventSlot& a, const EventSlot& b) { return a.instant < b.instant; });
      break;
    case kByValueA:
      std::stable_sort(slots, slots + n, [](const EventSlot& a, const EventSlot& b) { return a.valueA < b.valueA; });
      break;
    case kByValueB:
      std::stable_sort(slots, slots + n, [](const EventSlot& a, const EventSlot& b) { return a.valueB > b.valueB; });
      break;
    case kByValueC:
      std::stable_sort(slots, slots + n, [](const EventSlot& a, const EventSlot& b) { return a.valueC > b.valueC; });
      break;
    case kByScore:
      std::stable_sort(slots, slots + n, [visibilityClass](const EventSlot& a, const EventSlot& b) {
        return SlotScore(a, visibilityClass) > SlotScore(b, visibilityClass);
      });
      break;
    case kUnsorted: break;
  }
}

int WriteEventRecord(const EventSetHeader* header, EventRecord* record, int32_t i) {
  // A negative index or an empty record is refused before the file is opened; the slots are sorted
  // in the caller's record, so the caller sees the new order too.
  if (i < 0 || record->slotCount <= 0) return 0;
  SortEventSlots(record);
  FILE* file = OpenEventSetRecords(header);
  if (!file) return 0;
  // Record i lies at header size + i record sizes; i is not checked against the stored count and
  // the header is not rewritten.
  int ok = std::fseek(file, (long)(sizeof(EventSetHeader) + (size_t)i * sizeof(EventRecord)), SEEK_SET) == 0 &&
           PlatformFileWrite(record, sizeof *record, 1, file) == 1;
  // A failed close turns a successful write into 0.
  if (PlatformFileClose(file) != 0) ok = 0;
  return ok;
}
