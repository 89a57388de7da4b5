// emf_record_writer.h: enhanced-metafile drawing records written straight into memory, for
// layers of many small primitives (the vector stars). Under Wine every GDI call into a metafile
// DC costs a fraction of a microsecond whatever it draws; a hundred thousand stars made that the
// largest part of a chart. The writer keeps the records in a buffer and splices
// them into a metafile that GDI made (header, frame, clip), so a star costs a few memory writes.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

// A pen or brush colour of the writer, or none: the stock null pen or brush.
constexpr uint32_t kNoEmfObject = 0xffffffffu;

// Records the primitives in the layout of the metafile format with the pen (1 pixel, solid) and
// brush (solid) of the colours last set; the objects are made once per colour and selected only
// when they change. Coordinates are logical units of the metafile (no transform).
class EmfRecordWriter {
 public:
  EmfRecordWriter();
  ~EmfRecordWriter();
  EmfRecordWriter(const EmfRecordWriter&) = delete;
  EmfRecordWriter& operator=(const EmfRecordWriter&) = delete;

  void SetPen(uint32_t colour) { pen_ = colour; }
  void SetBrush(uint32_t colour) { brush_ = colour; }
  uint32_t pen() const { return pen_; }
  uint32_t brush() const { return brush_; }

  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void SetPixel(int32_t x, int32_t y, COLORREF colour);
  void MoveTo(int32_t x, int32_t y);
  void LineTo(int32_t x, int32_t y);
  // Selects the default stock pen and brush back and deletes the writer's objects.
  void Finish();

  uint32_t records() const { return records_; }
  // Handle-table entries the records use, index 0 (the metafile itself) included.
  uint32_t handles() const { return handles_; }
  // The drawn pixels, inclusive; right < left when nothing was drawn.
  RECTL bounds() const { return bounds_; }

  // The metafile `skeleton` with the records placed before its end-of-file record, their object
  // indexes moved past the skeleton's own, and the header's size, record and handle counts and
  // bounds made to cover both. Takes the skeleton: returns the new metafile, or the skeleton
  // itself when the writer holds nothing or the new one cannot be made. The records are used up.
  HENHMETAFILE Splice(HENHMETAFILE skeleton);

 private:
  struct Object {
    uint32_t type;  // the record that made it: pen or brush
    uint32_t colour;
    uint32_t index;
  };
  void* Append(uint32_t type, uint32_t size);
  bool Reserve(size_t bytes);
  void Select(uint32_t type, uint32_t colour, uint32_t* selected);
  void IndexRecord(uint32_t type, uint32_t index);
  void Box(uint32_t type, int32_t left, int32_t top, int32_t right, int32_t bottom);
  void Bound(int32_t left, int32_t top, int32_t right, int32_t bottom);

  // The records from data_ + kHeadroom, with room before them for the start of the metafile
  // they go into (its header and clip), so that a splice copies no record.
  static constexpr size_t kHeadroom = 4096;
  uint8_t* data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;     // of the records
  bool failed_ = false;                // memory ran out: nothing is spliced
  std::vector<uint32_t> indexFields_;  // offsets of the records' own object indexes
  std::vector<Object> objects_;
  std::vector<uint32_t> freeIndexes_;
  uint32_t records_ = 0;
  uint32_t handles_ = 1;
  uint32_t pen_ = kNoEmfObject, brush_ = kNoEmfObject;
  // What the records have selected; unknown until the first select (a spliced layer follows
  // records it does not see).
  uint32_t selectedPen_ = kUnknown, selectedBrush_ = kUnknown;
  RECTL bounds_ = {0, 0, -1, -1};
  int32_t x_ = 0, y_ = 0;  // the current position (a metafile starts at the origin)

  static constexpr uint32_t kUnknown = 0xfffffffeu;
};
