#include "chart/emf_record_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// Record types and stock objects of the metafile format.
constexpr uint32_t kRecordEof = 14;
constexpr uint32_t kRecordSetPixel = 15;
constexpr uint32_t kRecordMoveTo = 27;
constexpr uint32_t kRecordSelectObject = 37;
constexpr uint32_t kRecordCreatePen = 38;
constexpr uint32_t kRecordCreateBrush = 39;
constexpr uint32_t kRecordDeleteObject = 40;
constexpr uint32_t kRecordEllipse = 42;
constexpr uint32_t kRecordRectangle = 43;
constexpr uint32_t kRecordLineTo = 54;
constexpr uint32_t kStockObject = 0x80000000u;
constexpr uint32_t kStockWhiteBrush = 0, kStockNullBrush = 5, kStockBlackPen = 7, kStockNullPen = 8;
// Objects kept made at once; beyond it one not selected is deleted for the new colour.
constexpr size_t kMaxObjects = 32;

#pragma pack(push, 1)
struct RecordHead {
  uint32_t type;
  uint32_t size;
};
struct BoxRecord {  // rectangle, ellipse
  RecordHead head;
  int32_t left, top, right, bottom;
};
struct PointRecord {  // move to, line to
  RecordHead head;
  int32_t x, y;
};
struct PixelRecord {
  RecordHead head;
  int32_t x, y;
  uint32_t colour;
};
struct IndexRecord {  // select, delete
  RecordHead head;
  uint32_t index;
};
struct PenRecord {
  RecordHead head;
  uint32_t index;
  uint32_t style;
  int32_t widthX, widthY;
  uint32_t colour;
};
struct BrushRecord {
  RecordHead head;
  uint32_t index;
  uint32_t style;
  uint32_t colour;
  uint32_t hatch;
};
// The fields of the metafile header (the first record) that a splice rewrites.
struct HeaderStart {
  RecordHead head;
  int32_t boundsLeft, boundsTop, boundsRight, boundsBottom;
  int32_t frameLeft, frameTop, frameRight, frameBottom;
  uint32_t signature;
  uint32_t version;
  uint32_t bytes;
  uint32_t records;
  uint16_t handles;
  uint16_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(BoxRecord) == 24 && sizeof(PointRecord) == 16 && sizeof(PixelRecord) == 20);
static_assert(sizeof(IndexRecord) == 12 && sizeof(PenRecord) == 28 && sizeof(BrushRecord) == 24);
static_assert(sizeof(HeaderStart) == 60 && offsetof(HeaderStart, signature) == 40 &&
              offsetof(HeaderStart, bytes) == 48);
static_assert(offsetof(HeaderStart, records) == 52 && offsetof(HeaderStart, handles) == 56);

}  // namespace

namespace {

// The buffer of the thread's last writer, kept for its next one up to kKeptBytes: a layer's records
// then go into memory that is already mapped (fresh pages cost more than the writing under Wine).
constexpr size_t kKeptBytes = 16u << 20;
struct KeptBuffer {
  uint8_t* data = nullptr;
  size_t capacity = 0;
  ~KeptBuffer() { std::free(data); }
};
thread_local KeptBuffer gKept;

}  // namespace

EmfRecordWriter::EmfRecordWriter() {
  data_ = gKept.data;
  capacity_ = gKept.capacity;
  gKept = {};
}

EmfRecordWriter::~EmfRecordWriter() {
  if (capacity_ <= kKeptBytes && !gKept.data) {
    gKept.data = data_;
    gKept.capacity = capacity_;
  } else {
    std::free(data_);
  }
}

// Room for `bytes` more after the records (the buffer doubles); false when memory ran out.
bool EmfRecordWriter::Reserve(size_t bytes) {
  if (size_ + bytes <= capacity_) return true;
  if (failed_) return false;
  const size_t capacity = std::max<size_t>(capacity_ * 2, std::max<size_t>(size_ + bytes, 1u << 20));
  auto* grown = static_cast<uint8_t*>(std::realloc(data_, kHeadroom + capacity));
  if (!grown) {
    failed_ = true;
    return false;
  }
  data_ = grown;
  capacity_ = capacity;
  return true;
}

// The next record's place with its head written; a scratch record when memory ran out.
void* EmfRecordWriter::Append(uint32_t type, uint32_t size) {
  static thread_local uint8_t scratch[64];
  if (!Reserve(size)) return scratch;
  uint8_t* at = data_ + kHeadroom + size_;
  const RecordHead head = {type, size};
  std::memcpy(at, &head, sizeof head);
  size_ += size;
  ++records_;
  return at;
}

void EmfRecordWriter::IndexRecord(uint32_t type, uint32_t index) {
  const uint32_t at = static_cast<uint32_t>(size_ + offsetof(::IndexRecord, index));
  auto* r = static_cast<::IndexRecord*>(Append(type, sizeof(::IndexRecord)));
  r->index = index;
  if (!(index & kStockObject)) indexFields_.push_back(at);
}

// Selects the pen or brush of the colour (`type` the record that makes it) unless it is selected.
void EmfRecordWriter::Select(uint32_t type, uint32_t colour, uint32_t* selected) {
  if (*selected == colour) return;
  *selected = colour;
  if (colour == kNoEmfObject) {
    IndexRecord(kRecordSelectObject, kStockObject | (type == kRecordCreatePen ? kStockNullPen : kStockNullBrush));
    return;
  }
  auto found = std::find_if(objects_.begin(), objects_.end(),
                            [&](const Object& o) { return o.type == type && o.colour == colour; });
  if (found == objects_.end()) {
    if (objects_.size() >= kMaxObjects) {
      // Drop the oldest that neither selection holds.
      auto old = std::find_if(objects_.begin(), objects_.end(), [&](const Object& o) {
        return o.colour != (o.type == kRecordCreatePen ? selectedPen_ : selectedBrush_);
      });
      if (old == objects_.end()) old = objects_.begin();
      IndexRecord(kRecordDeleteObject, old->index);
      freeIndexes_.push_back(old->index);
      objects_.erase(old);
    }
    uint32_t index;
    if (!freeIndexes_.empty()) {
      index = freeIndexes_.back();
      freeIndexes_.pop_back();
    } else {
      index = handles_++;
    }
    const uint32_t at = static_cast<uint32_t>(size_ + 8);  // both records: the index follows the head
    if (type == kRecordCreatePen) {
      auto* r = static_cast<PenRecord*>(Append(type, sizeof(PenRecord)));
      *r = {r->head, index, PS_SOLID, 1, 0, colour};
    } else {
      auto* r = static_cast<BrushRecord*>(Append(type, sizeof(BrushRecord)));
      *r = {r->head, index, BS_SOLID, colour, 0};
    }
    indexFields_.push_back(at);
    objects_.push_back({type, colour, index});
    found = objects_.end() - 1;
  }
  IndexRecord(kRecordSelectObject, found->index);
}

void EmfRecordWriter::Bound(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (bounds_.right < bounds_.left) {
    bounds_ = {left, top, right, bottom};
    return;
  }
  bounds_.left = std::min<LONG>(bounds_.left, left);
  bounds_.top = std::min<LONG>(bounds_.top, top);
  bounds_.right = std::max<LONG>(bounds_.right, right);
  bounds_.bottom = std::max<LONG>(bounds_.bottom, bottom);
}

// A rectangle or ellipse as GDI records one in the compatible graphics mode: an empty box draws
// nothing, the box is ordered and its right and bottom edges are the last pixels inside.
void EmfRecordWriter::Box(uint32_t type, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (left == right || top == bottom) return;
  Select(kRecordCreatePen, pen_, &selectedPen_);
  Select(kRecordCreateBrush, brush_, &selectedBrush_);
  BoxRecord* r = static_cast<BoxRecord*>(Append(type, sizeof(BoxRecord)));
  *r = {r->head, std::min(left, right), std::min(top, bottom), std::max(left, right) - 1, std::max(top, bottom) - 1};
  Bound(r->left, r->top, r->right, r->bottom);
}

void EmfRecordWriter::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Box(kRecordRectangle, left, top, right, bottom);
}

void EmfRecordWriter::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Box(kRecordEllipse, left, top, right, bottom);
}

void EmfRecordWriter::SetPixel(int32_t x, int32_t y, COLORREF colour) {
  Bound(x, y, x, y);
  auto* r = static_cast<PixelRecord*>(Append(kRecordSetPixel, sizeof(PixelRecord)));
  *r = {r->head, x, y, colour};
}

void EmfRecordWriter::MoveTo(int32_t x, int32_t y) {
  x_ = x, y_ = y;
  auto* r = static_cast<PointRecord*>(Append(kRecordMoveTo, sizeof(PointRecord)));
  *r = {r->head, x, y};
}

void EmfRecordWriter::LineTo(int32_t x, int32_t y) {
  Select(kRecordCreatePen, pen_, &selectedPen_);
  Bound(std::min(x_, x), std::min(y_, y), std::max(x_, x), std::max(y_, y));
  x_ = x, y_ = y;
  auto* r = static_cast<PointRecord*>(Append(kRecordLineTo, sizeof(PointRecord)));
  *r = {r->head, x, y};
}

void EmfRecordWriter::Finish() {
  if (objects_.empty()) return;
  IndexRecord(kRecordSelectObject, kStockObject | kStockBlackPen);
  IndexRecord(kRecordSelectObject, kStockObject | kStockWhiteBrush);
  for (const Object& o : objects_) IndexRecord(kRecordDeleteObject, o.index);
  objects_.clear();
  freeIndexes_.clear();
  selectedPen_ = selectedBrush_ = kUnknown;
}

HENHMETAFILE EmfRecordWriter::Splice(HENHMETAFILE skeleton) {
  if (!skeleton || !records_ || failed_) return skeleton;
  const UINT size = GetEnhMetaFileBits(skeleton, 0, nullptr);
  if (size < sizeof(HeaderStart)) return skeleton;
  std::vector<uint8_t> old(size);
  if (GetEnhMetaFileBits(skeleton, size, old.data()) != size) return skeleton;
  HeaderStart header;
  std::memcpy(&header, old.data(), sizeof header);
  // The end-of-file record: the last of the walk.
  uint32_t at = header.head.size, eof = 0;
  while (at + sizeof(RecordHead) <= size) {
    RecordHead head;
    std::memcpy(&head, &old[at], sizeof head);
    if (head.size < sizeof head || head.size % 4 || head.size > size - at) return skeleton;
    if (head.type == kRecordEof) eof = at;
    at += head.size;
  }
  const uint32_t base = header.handles > 0 ? header.handles - 1u : 0u;
  const uint64_t handles = uint64_t{base} + handles_;
  const uint64_t total = uint64_t{size} + size_;
  if (!eof || handles > 0xffff || total > 0xffffffffu || !Reserve(size - eof)) return skeleton;

  // The skeleton's start goes into the room before the records (a longer one, with a clip of
  // many rectangles, into a copy), its end after them.
  uint8_t* records = data_ + kHeadroom;
  std::vector<uint8_t> moved;
  if (eof > kHeadroom) {
    moved.resize(total);
    std::memcpy(moved.data() + eof, records, size_);
    records = moved.data() + eof;
  }
  uint8_t* start = records - eof;
  std::memcpy(start, old.data(), eof);
  std::memcpy(records + size_, old.data() + eof, size - eof);
  for (uint32_t field : indexFields_) {
    uint32_t index;
    std::memcpy(&index, records + field, sizeof index);
    index += base;
    std::memcpy(records + field, &index, sizeof index);
  }
  indexFields_.clear();

  header.bytes = static_cast<uint32_t>(total);
  header.records += records_;
  header.handles = static_cast<uint16_t>(handles);
  if (bounds_.right >= bounds_.left) {
    if (header.boundsRight < header.boundsLeft) {
      header.boundsLeft = bounds_.left, header.boundsTop = bounds_.top;
      header.boundsRight = bounds_.right, header.boundsBottom = bounds_.bottom;
    } else {
      header.boundsLeft = std::min<int32_t>(header.boundsLeft, bounds_.left);
      header.boundsTop = std::min<int32_t>(header.boundsTop, bounds_.top);
      header.boundsRight = std::max<int32_t>(header.boundsRight, bounds_.right);
      header.boundsBottom = std::max<int32_t>(header.boundsBottom, bounds_.bottom);
    }
  }
  std::memcpy(start, &header, sizeof header);
  size_ = 0;
  records_ = 0;
  HENHMETAFILE spliced = SetEnhMetaFileBits(static_cast<UINT>(total), start);
  if (!spliced) return skeleton;
  DeleteEnhMetaFile(skeleton);
  return spliced;
}
