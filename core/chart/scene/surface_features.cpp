// surface_features.cpp: the named features of Mars and the Moon placed on their discs.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalog/catalog_files.h"
#include "chart/scene/solar_system_walk.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;
constexpr double kDegree = kPi / 180.0;
// The Moon's features are placed on a fixed mean face.
constexpr double kMoonFaceLongitude = 0.061086523819801536;
constexpr double kMoonFaceLatitude = 0.07853981633974483;
constexpr int kFeatureNameSize = 25;

// The value is read little-endian whatever the host's byte order, and the cast restores the sign:
// the bytes 0x9C 0xFF give -100, which is -10.0 degrees.
int16_t ReadInt16(const unsigned char* p) { return (int16_t)(uint16_t)(p[0] | (p[1] << 8)); }

}  // namespace

SurfaceFeatureReader* OpenSurfaceFeatures(const ChartScene* scene, const BodyEphemeris* body, double rotation,
                                          double pixelsPerRadian) {
  // Only Mars and the Moon have feature files.
  if (!scene || !body || (body->type != kBodyMars && body->type != kBodyMoon)) return nullptr;
  // BodyDiscSize gives 0 for a disc of 3 pixels or less, so no reader is made for a disc too small
  // to carry labels.
  const int32_t size = BodyDiscSize(body, pixelsPerRadian);
  if (size <= 0) return nullptr;
  // calloc zeroes the reader, so its file stays null until the open below succeeds.
  auto* reader = static_cast<SurfaceFeatureReader*>(std::calloc(1, sizeof(SurfaceFeatureReader)));
  if (!reader) return nullptr;
  const bool mars = body->type == kBodyMars;
  // Mars is seen around its central meridian, reduced into [0, 2 pi) by the fmod and the
  // correction below; the Moon uses its fixed face.
  double lon = mars ? std::fmod(body->centralMeridian, 2 * kPi) : kMoonFaceLongitude;
  if (lon < 0.0) lon += 2 * kPi;
  const double lat = mars ? body->earthLatitude : kMoonFaceLatitude;
  // The projection is orthographic over the hemisphere facing the viewer, centred on lon and lat,
  // in a square of size pixels.
  if (!InitProjection(&reader->projection, 0, size, -kHalfPi, kHalfPi, lon, lat, 0.0, 0.0, 1, 0, 0, 0, 0, 0.0, 2)) {
    std::free(reader);
    return nullptr;
  }
  const char* folder = GetCatalogFolder(0);
  char path[1024];
  // With no folder, the bare file name is used; a path cut short by the buffer leaves the file
  // unopened.
  const int n = std::snprintf(path, sizeof path, "%s%s", folder ? folder : "", mars ? "marsf.bin" : "moonf.bin");
  reader->file = n > 0 && n < (int)sizeof path ? std::fopen(path, "rb") : nullptr;
  if (!reader->file) {
    std::free(reader);
    return nullptr;
  }
  // The radius is the centre of the projected square; features are shifted by it to the disc's
  // centre.
  reader->radius = size / 2;
  reader->verticalScale = 1.0;
  // The disc turns by the body's axis position angle minus the chart's rotation.
  const double a = body->axisPositionAngle - rotation;
  reader->sinA = std::sin(a);
  reader->cosA = std::cos(a);
  return reader;
}

int32_t NextSurfaceFeature(const ChartScene* scene, SurfaceFeatureReader* reader, int32_t bodyX, int32_t bodyY,
                           int32_t* x, int32_t* y, char* name) {
  if (!scene || !reader || !reader->file) return 0;
  unsigned char record[kSurfaceFeatureRecordSize];
  // A short read ends the walk. The file is closed here, so later calls return 0 through the null
  // check, but CloseSurfaceFeatures is still needed to free the reader.
  if (std::fread(record, 1, sizeof record, reader->file) != sizeof record) {
    std::fclose(reader->file);
    reader->file = nullptr;
    return 0;
  }
  // Tenths of a degree become radians; for example, 1234 is 123.4 degrees.
  const double lon = ReadInt16(record) * 0.1 * kDegree, lat = ReadInt16(record + 2) * 0.1 * kDegree;
  int32_t px, py;
  // The projection refuses points on the far side, and the record is still consumed, so the next
  // call moves on to the next feature.
  if (!ProjectSkyToPixel(&reader->projection, lon < 0.0 ? lon + 2 * kPi : lon, lat, &px, &py)) return 2;
  const double dx = px - reader->radius, dy = py - reader->radius;
  // The offset from the disc centre is turned by the angle a; verticalScale is set to 1.0 at open.
  const int32_t tx = (int32_t)std::lround(dx * reader->cosA - dy * reader->sinA);
  const int32_t ty = (int32_t)std::lround((dy * reader->cosA + dx * reader->sinA) * reader->verticalScale);
  // A cleared keep flag mirrors the offset on that axis.
  if (x) *x = scene->keepX ? bodyX + tx : bodyX - tx;
  if (y) *y = scene->keepY ? bodyY + ty : bodyY - ty;
  if (name) {
    char text[kFeatureNameSize + 1];
    // The name field need not be terminated, so its 25 bytes are copied and a terminator added.
    std::memcpy(text, record + 4, kFeatureNameSize);
    text[kFeatureNameSize] = '\0';
    std::snprintf(name, kSolarNameSize, "%s", text);
  }
  return 1;
}

void CloseSurfaceFeatures(SurfaceFeatureReader* reader) {
  if (!reader) return;
  // The file may already have been closed by NextSurfaceFeature at its end.
  if (reader->file) std::fclose(reader->file);
  std::free(reader);
}
