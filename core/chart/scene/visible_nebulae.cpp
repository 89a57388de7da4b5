// visible_nebulae.cpp: the visible-nebula outlines. The file starts with a fixed table of
// headers, each with the nebula's designations, label point and box, and the offset of its
// outline: count + 1 points in radians, the last one closing the outline.
#include "chart/scene/visible_nebulae.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "catalog/catalog_files.h"
#include "catalog/deepsky_index.h"
#include "catalog/designations.h"
#include "catalog/reference_bytes.h"
#include "catalog/sky_boxes.h"
#include "chart/chart_data_files.h"
#include "chart/scene/deep_sky_labels.h"

namespace {

// This is the callback's context: the header being labelled, and the reader, which keeps the
// common-name file once it has been opened.
struct NebulaLabelContext {
  const VisibleNebulaHeader* header;
  ChartDataReader* reader;
};

// A zero number means the nebula has no such designation; returning 0 makes the label builder skip
// that kind.
int32_t PrintNumber(char* out, const char* format, int32_t value) {
  if (!value) return 0;
  std::snprintf(out, kDeepSkyLabelSize, format, value);
  return 1;
}

int32_t PutText(char* out, const char* text) {
  std::snprintf(out, kDeepSkyLabelSize, "%s", text);
  // An empty text counts as absent.
  return out[0] != 0;
}

// kind selects a designation: 0 the common name, 1 to 8 the numbered catalogues, 9 the stored
// name; any other kind gives 0.
int32_t NebulaDesignation(const void* context, int32_t kind, char* out) {
  const NebulaLabelContext* c = static_cast<const NebulaLabelContext*>(context);
  const VisibleNebulaHeader* h = c->header;
  char text[kDesignationTextSize > kCommonNameSize ? kDesignationTextSize : kCommonNameSize];
  switch (kind) {
    case 0:
      // The value 255 marks a nebula with no common name.
      if (h->commonName == 255) return 0;
      // The names file is opened on first need and kept on the reader for the later nebulae.
      if (!c->reader->names) c->reader->names = OpenCommonNameBytes();
      if (!c->reader->names || !ReadCommonNameBytes(c->reader->names, h->commonName, text)) return 0;
      return PutText(out, text);
    case 1: return PrintNumber(out, "M%d", h->messier);
    case 2:
      if (!h->ngc) return 0;
      FormatNGCDesignation(text, h->ngc, 0);
      return PutText(out, text);
    case 3:
      if (!h->ic) return 0;
      FormatICDesignation(text, h->ic, 0);
      return PutText(out, text);
    case 4: return PrintNumber(out, "Sh 2-%d", h->sharpless);
    case 5: return PrintNumber(out, "vdB %d", h->vdb);
    case 6: return PrintNumber(out, "Gum %d", h->gum);
    case 7: return PrintNumber(out, "RCW %d", h->rcw);
    case 8: return PrintNumber(out, "LBN %d", h->lbn);
    case 9:
      // The stored name field is not terminated, so it is copied and a terminator added.
      std::memcpy(text, h->name, sizeof h->name);
      text[sizeof h->name] = 0;
      return PutText(out, text);
    default: return 0;
  }
}

int32_t Close(ChartDataReader* r, int32_t result) {
  CloseChartDataFile(r);
  return result;
}

// Reads headers from the reader's position on until one is taken; false past the last header.
// A header cut short ends the file like the last one.
bool TakeNextHeader(const ChartScene* scene, ChartDataReader* r, VisibleNebulaHeader* h) {
  // indexPosition keeps its place between calls, so each call carries on after the header taken
  // last.
  while (r->indexPosition < kVisibleNebulaHeaders) {
    // Headers sit back to back from the start of the file, with header i at i times the header
    // size.
    if (SeekByteFile(r->file, (long)r->indexPosition * (long)sizeof *h) != 0 ||
        ReadByteFile(r->file, h, sizeof *h) != sizeof *h)
      return false;
    ++r->indexPosition;
    // indexReads counts every header read, whether taken or not.
    ++r->indexReads;
    // A negative count or a magnitude above the limit is skipped; the negated test also skips a
    // NaN magnitude.
    if (h->count < 0 || !(h->magnitude <= scene->nebulaLimit)) continue;
    // A header is taken only when its box overlaps the reader's sky box.
    if (TestSkyBoxOverlap(r->box.lonMin, r->box.lonMax, r->box.latMin, r->box.latMax, h->raMin, h->raMax, h->decMin,
                          h->decMax))
      return true;
  }
  return false;
}

}  // namespace

int32_t OpenVisibleNebulae(ChartScene* scene, double limit, const ChartLineContext* lines, ChartDataReader* reader) {
  if (!scene || !reader) return 0;
  // The limit is stored on the scene, where TakeNextHeader reads it.
  scene->nebulaLimit = limit;
  // traceStep holds the number of the nebula labelled last; -1 is set before the first header.
  scene->traceStep = -1;
  // Without a star tier folder, nothing is opened and 0 is returned.
  if (!GetStarTierFolder(0)) return 0;
  char path[kCatalogPathSize];
  std::snprintf(path, sizeof path, "%s%s", GetStarTierFolder(0), kVisibleNebulaFile);
  return OpenChartDataFile(reader, OpenReferenceBytes(path), lines);
}

int32_t NextVisibleNebulaPoint(ChartScene* scene, ChartDataReader* r, const PanelDisplayOptions* options, int32_t* x,
                               int32_t* y, int32_t* size, char* label) {
  if (!scene || !r || !r->file) return kOutlineError;
  // A new header is needed when none has been taken yet or when all count + 1 points of the
  // previous outline have been read.
  if (!r->listTaken || r->counter > r->listCount) {
    VisibleNebulaHeader h;
    r->listTaken = 0;
    if (!TakeNextHeader(scene, r, &h)) return Close(r, kOutlineEnd);
    // After this seek the file stays at the outline's points for the following calls.
    if (SeekByteFile(r->file, (long)h.offset) != 0) return Close(r, kOutlineError);
    // The label is emptied first, so later outlines of the same nebula come back with an empty
    // label.
    label[0] = 0;
    // A nebula stored as several outlines in a row is labelled at its first one only.
    if (h.nebula != scene->traceStep) {
      NebulaLabelContext context = {&h, r};
      BuildDeepSkyLabel(options, kClassBrightNebulae, kVisibleNebulaKinds, h.magnitude, NebulaDesignation, &context,
                        label);
    }
    r->listTaken = 1;
    r->listOffset = h.offset;
    r->listCount = h.count;
    r->counter = 0;
    scene->traceStep = h.nebula;
    *size = (int32_t)std::lround(h.size * scene->pixelsPerRadian);
    // The first call for an outline gives its label point; its points follow on the next calls.
    return ChartDataPixel(scene, h.labelRa, h.labelDec, x, y) ? kOutlineLabel : kOutlineHidden;
  }
  VisibleNebulaPoint point;
  if (ReadByteFile(r->file, &point, sizeof point) != sizeof point) return Close(r, kOutlineError);
  // The counter runs from 1 to count + 1. For example, with count 4, point 1 is a move, points 2
  // to 4 are lines and point 5 closes the outline.
  ++r->counter;
  // A point that does not project still advances the counter, so the outline's count stays aligned
  // with the file.
  if (!ChartDataPixel(scene, point.ra, point.dec, x, y)) return kOutlineHidden;
  if (r->counter > r->listCount) return kOutlineClose;
  return r->counter == 1 ? kOutlineMoveTo : kOutlineLineTo;
}
