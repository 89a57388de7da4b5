// event_record_insert.cpp: keeping a set's records in order of their instant: insertion with
// the replacement of the same event found again, deletion of one record or of a whole class.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/event_sets.h"
#include "platform/platform.h"
#include "platform/file_helpers.h"

namespace {

constexpr long kHeaderSize = (long)sizeof(EventSetHeader);
constexpr long kRecordSize = (long)sizeof(EventRecord);

int WriteRecordAt(FILE* file, int32_t i, const EventRecord* record) {
  if (std::fseek(file, kHeaderSize + (long)i * kRecordSize, SEEK_SET) != 0) return 0;
  return PlatformFileWrite(record, sizeof *record, 1, file) == 1;
}

// Records move in blocks: an insert into a set of thousands of events moves half of them.
constexpr int32_t kMoveBlock = 256;

int MoveRecords(FILE* file, int32_t first, int32_t count, int32_t to, std::vector<EventRecord>* buffer) {
  if (std::fseek(file, kHeaderSize + (long)first * kRecordSize, SEEK_SET) != 0) return 0;
  if (std::fread(buffer->data(), sizeof(EventRecord), (size_t)count, file) != (size_t)count) return 0;
  if (std::fseek(file, kHeaderSize + (long)to * kRecordSize, SEEK_SET) != 0) return 0;
  return PlatformFileWrite(buffer->data(), sizeof(EventRecord), (size_t)count, file) == (size_t)count;
}

// Moves records [from, to) one place up (towards the end), the last block first.
int ShiftUp(FILE* file, int32_t from, int32_t to) {
  std::vector<EventRecord> buffer((size_t)std::min(kMoveBlock, std::max(to - from, 0)));
  for (int32_t end = to; end > from;) {
    const int32_t first = std::max(from, end - kMoveBlock);
    if (!MoveRecords(file, first, end - first, first + 1, &buffer)) return 0;
    end = first;
  }
  return 1;
}

// Moves records (from, to] one place down, the first block first.
int ShiftDown(FILE* file, int32_t from, int32_t to) {
  std::vector<EventRecord> buffer((size_t)std::min(kMoveBlock, std::max(to - from, 0)));
  for (int32_t first = from + 1; first <= to;) {
    const int32_t n = std::min(kMoveBlock, to - first + 1);
    if (!MoveRecords(file, first, n, first - 1, &buffer)) return 0;
    first += n;
  }
  return 1;
}

// The Galilean events of one kind of contact share a group: mid, ingress and egress.
int32_t GalileanGroup(int32_t code) { return code >= 1 && code <= 12 ? (code - 1) / 3 : 0; }

}  // namespace

int IsSameEvent(const EventRecord* a, const EventRecord* b) {
  if (a->kind != b->kind) return 0;
  const uint8_t kind = a->kind;
  if (kind == kEventGalilean) {
    if (GalileanGroup(a->slots[0].code) != GalileanGroup(b->slots[0].code)) return 0;
  } else if (kind != kEventSolarEclipse && kind != kEventLunarEclipse && kind != kEventOccultation &&
             kind != kEventTransit) {
    if (a->slots[0].code != b->slots[0].code) return 0;
  }
  if (kind == kEventPhenomenon) return a->source1 == b->source1 && a->id1 == b->id1;
  // The moon is part of a satellite event: two moons of one planet at their elongations, or in
  // transit, within the window are two events.
  if (kind == kEventElongation || kind == kEventGalilean) {
    return a->source1 == b->source1 && a->id1 == b->id1 && a->id2 == b->id2;
  }
  const bool same = a->source1 == b->source1 && a->source2 == b->source2 && a->id1 == b->id1 && a->id2 == b->id2;
  const bool crossed = a->source1 == b->source2 && a->source2 == b->source1 && a->id1 == b->id2 && a->id2 == b->id1;
  return same || crossed;
}

int InsertEventRecord(FILE* file, EventSetHeader* header, double spanDays, const EventRecord* record, int checkSpan) {
  if (!file) return 0;
  const double t = record->instant;
  if (checkSpan && t > header->start + spanDays) return 0;
  const int32_t n = header->count;
  // First record at or after t: a binary search over the stored instants.
  int32_t lo = 0, hi = n;
  EventRecord probe;
  // Finders hand their records over in time order: one after the last stored needs no search.
  if (n > 0) {
    if (!ReadEventRecord(file, n - 1, &probe)) return 0;
    if (probe.instant < t) lo = n;
  }
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (!ReadEventRecord(file, mid, &probe)) return 0;
    if (probe.instant < t) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  const int32_t position = lo;
  // The same event found again may be any stored record within the window on either side; the
  // nearest in time is the one it replaces.
  int32_t same = -1;
  double nearest = 0.0;
  for (int32_t k = position - 1; k >= 0; --k) {
    if (!ReadEventRecord(file, k, &probe)) return 0;
    if (t - probe.instant >= kSameEventWindow) break;
    if (IsSameEvent(record, &probe)) {
      same = k;
      nearest = t - probe.instant;
      break;
    }
  }
  for (int32_t k = position; k < n; ++k) {
    if (!ReadEventRecord(file, k, &probe)) return 0;
    const double d = probe.instant - t;
    if (d >= kSameEventWindow || (same >= 0 && d >= nearest)) break;
    if (IsSameEvent(record, &probe)) {
      same = k;
      break;
    }
  }
  if (same < 0) {
    if (!ShiftUp(file, position, n) || !WriteRecordAt(file, position, record)) return 0;
    header->count = n + 1;
    return 1;
  }
  // Replaced: the records between the old place and the new instant's close up behind it.
  if (same < position) {
    if (!ShiftDown(file, same, position - 1) || !WriteRecordAt(file, position - 1, record)) return 0;
  } else {
    if (!ShiftUp(file, position, same) || !WriteRecordAt(file, position, record)) return 0;
  }
  return 0;
}

int DeleteEventRecord(FILE* file, EventSetHeader* header, int32_t i) {
  if (!file || i < 0 || i >= header->count) return 0;
  if (!ShiftDown(file, i, header->count - 1)) return 0;
  header->count -= 1;
  if (std::fseek(file, 0, SEEK_SET) != 0 || PlatformFileWrite(header, sizeof *header, 1, file) != 1) return 0;
  return 1;
}

int32_t ClassifyEventForDeletion(const EventRecord* record) {
  switch (record->kind) {
    case kEventPhenomenon: return record->slots[0].code < 6 ? 6 : record->slots[0].code >= 100 ? 8 : 7;
    case kEventSolarEclipse: return 4;
    case kEventLunarEclipse: return 5;
    case kEventOccultation: return 1;
    case kEventCloseApproach: return 0;
    case kEventElongation: return 3;
    case kEventGalilean: return 9;
    case kEventTransit: return 2;
    default: return -1;
  }
}

int DeleteSimilarEvents(EventSetHeader* header, const EventRecord* record) {
  const int32_t kind = ClassifyEventForDeletion(record);
  if (kind < 0) return 0;
  EventSetHeader copy = *header;
  FILE* file = OpenEventSetRecords(&copy);
  if (!file) return 0;
  // OpenEventSet checked the stored count against the file's length.
  std::vector<EventRecord> records;
  records.reserve((size_t)copy.count);
  EventRecord r;
  int ok = 1;
  for (int32_t k = 0; k < copy.count && ok; ++k) {
    ok = ReadEventRecord(file, k, &r);
    if (ok && ClassifyEventForDeletion(&r) != kind) records.push_back(r);
  }
  for (size_t k = 0; k < records.size() && ok; ++k) ok = WriteRecordAt(file, (int32_t)k, &records[k]);
  if (PlatformFileClose(file) != 0) ok = 0;
  if (ok) header->count = (int32_t)records.size();
  return ok;
}
