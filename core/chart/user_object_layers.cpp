// user_object_layers.cpp: the user's own stars (user/stellar.bin) and deep-sky objects
// (user/uds.bin) on a chart. The deep-sky objects of all eight classes come from one pass over
// the store, each class drawn into its own layer metafile.
#include <cstdio>
#include <cstring>

#include "catalog/chart_frames.h"
#include "catalog/chart_star_scan.h"
#include "catalog/object_record.h"
#include "chart/chart_style.h"
#include "chart/draw_primitives.h"
#include "chart/object_layers.h"
#include "chart/object_symbols.h"
#include "platform/platform.h"
#include "store/user_deepsky.h"
#include "store/user_stars.h"
#include "ui/gdi_objects.h"

namespace {

constexpr long kUserStarHeaderBytes = 6;     // u16 count, i32 highest pid
constexpr long kUserDeepSkyHeaderBytes = 8;  // i32 count, i32 highest pid
// Class code of dark nebulae in the user store; a record with this code carries an opacity class
// in its magnitude field instead of a magnitude.
constexpr uint8_t kUserDarkNebula = 17;
constexpr int32_t kEllipsePoints = 500;

// The handle is set to null, so a second close does nothing. NextUserStar closes the file at the
// end of the store, and PaintUserStars closes it again afterwards.
void CloseFile(FILE** f) {
  if (*f) std::fclose(*f);
  *f = nullptr;
}

// Opens a user store read-only and reads its count (u16 or i32).
int32_t OpenStore(UserLayerScan* scan, const char* path, int32_t countBytes) {
  // The scan is value-initialised before the open, so read starts at 0 and file is null on every
  // failure path.
  if (!scan) return 0;
  *scan = UserLayerScan{};
  scan->file = PlatformFileOpen(path, "rb");
  if (!scan->file) return 0;
  uint8_t head[8] = {};
  // The header is the count followed by a 4-byte highest pid: 6 bytes for stars and 8 for deep-sky
  // objects. A short header closes the file and the scan fails.
  if (std::fread(head, 1, (size_t)countBytes + 4, scan->file) != (size_t)countBytes + 4) {
    CloseFile(&scan->file);
    return 0;
  }
  // The count is little-endian; for example, star-header bytes 0x2C 0x01 give 300.
  scan->count =
      countBytes == 2
          ? (int32_t)(head[0] | head[1] << 8)
          : (int32_t)((uint32_t)head[0] | (uint32_t)head[1] << 8 | (uint32_t)head[2] << 16 | (uint32_t)head[3] << 24);
  return 1;
}

// All four edges of the clip box are inclusive.
bool InsideClip(const ChartScene* s, int32_t x, int32_t y) {
  return x >= s->clipLeft && x <= s->clipRight && y >= s->clipTop && y <= s->clipBottom;
}

// One class of the user deep-sky layers.
struct UserClass {
  uint8_t code;         // ObjectSource class code of the store
  int32_t objectClass;  // class byte of the panel and the catalogue style
  int32_t limitEntry;   // entry of the chart type's limit table
  // Index into the caller's array of layer metafiles.
  int32_t slot;
  // Object-list kind of this class's labels, used both to clear the list and to add labels.
  int32_t kind;
};
constexpr UserClass kUserClasses[] = {
    {kSourceGalaxy, kClassGalaxies, 1, kSlotUserGalaxies, 26},
    {kSourceGalaxyGroup, kClassGalaxyGroups, 2, kSlotUserGalaxyGroups, 27},
    {kSourceQuasar, kClassQuasars, 3, kSlotUserQuasars, 28},
    {kSourcePlanetaryNebula, kClassPlanetaryNebulae, 4, kSlotUserPlanetaryNebulae, 29},
    {kSourceBrightNebula, kClassBrightNebulae, 5, kSlotUserBrightNebulae, 30},
    {kUserDarkNebula, kClassDarkNebulae, -1, kSlotUserDarkNebulae, 31},
    {kSourceOpenCluster, kClassOpenClusters, 6, kSlotUserOpenClusters, 32},
    {kSourceGlobularCluster, kClassGlobularClusters, 7, kSlotUserGlobularClusters, 33},
};
constexpr int32_t kUserClassCount = sizeof kUserClasses / sizeof kUserClasses[0];

// Linear search over the eight entries; returns -1 for codes outside the table, and callers test
// for that before indexing.
int32_t UserClassIndex(uint8_t code) {
  for (int32_t i = 0; i < kUserClassCount; ++i)
    if (kUserClasses[i].code == code) return i;
  return -1;
}

// Draws one user deep-sky object of class i; returns the label offset.
int32_t DrawUserObject(const ObjectLayerArgs* args, HDC dc, int32_t i, const DeepSkyStyle* style,
                       const DeepSkySymbol* s) {
  const int32_t c = kUserClasses[i].objectClass;
  const ChartScene* scene = args->scene;
  int32_t starSize = 0;
  if (c == kClassQuasars) starSize = MagnitudeToSymbolSize(scene, s->magnitude);
  // A quasar is sized from its magnitude; every other class uses the larger of its two axes in
  // pixels.
  const int32_t larger = c == kClassQuasars ? starSize : s->a > s->b ? s->a : s->b;
  // When the panel chooses the class symbol for this size, only the fixed symbol is drawn and its
  // own label offset is returned.
  if (UsesClassSymbol(args->panel, larger)) {
    int32_t offset = 0;
    DrawObjectSymbol(dc, s->x, s->y, &offset, args->panel->fixedSymbolSize, args->symbolScale, style->penColour,
                     DeepSkyShapeOf(c, 0));
    return offset;
  }
  // Half the major axis, at least 1; for example, a = 9 gives r = 4. This is the label offset of
  // every shape below.
  int32_t r = s->a / 2;
  if (r < 1) r = 1;
  switch (c) {
    case kClassGalaxies: {
      // Axes are raised to at least 1 before being halved into the ellipse's semi-axes, which are
      // turned by the position angle.
      const int32_t a = s->a < 1 ? 1 : s->a, b = s->b < 1 ? 1 : s->b;
      if (style->filled)
        FillRotatedEllipse(dc, s->x, s->y, a / 2, b / 2, s->positionAngle, scene->keepY, kEllipsePoints);
      else
        DrawRotatedEllipse(dc, s->x, s->y, a / 2, b / 2, s->positionAngle, scene->keepY, kEllipsePoints);
      return r;
    }
    case kClassQuasars:
      return DrawStarLikeObject(dc, args->sprites, args->background, args->preferences, scene, s->x, s->y, s->magnitude,
                                style->fillColour, style->pen);
    case kClassBrightNebulae: DrawSquare(dc, s->x, s->y, r); return r;
    // A dark nebula's diamond is never smaller than 4 pixels.
    case kClassDarkNebulae:
      if (r < 4) r = 4;
      DrawDiamond(dc, s->x, s->y, r);
      return r;
    // Galaxy groups, planetary nebulae, and open and globular clusters are drawn as circles of
    // radius r.
    default: DrawClippedEllipse(dc, s->x, s->y, r, r); return r;
  }
}

}  // namespace

// ---- user stars ----------------------------------------------------------------------------

int32_t BeginUserStarScan(UserLayerScan* scan) { return OpenStore(scan, kUserStarPath, 2); }

// Returns -1 for a missing scan, scene or file, and 0 at the end of the store or on a short read
// (closing the file). Otherwise it returns the record's pid and fills star and name.
int32_t NextUserStar(UserLayerScan* scan, ChartScene* scene, ChartStar* star, char* name) {
  if (!scan || !scene || !scan->file) return -1;
  while (scan->read < scan->count) {
    UserStarRecord record;
    if (std::fread(&record, sizeof record, 1, scan->file) != 1) break;
    scan->read++;
    double ra, dec, m;
    UnpackUserStar(&record, name, &ra, &dec, &m);
    // A first cheap rejection before the frame conversion. The magnitude is passed to that
    // conversion by pointer, so it is tested again after it.
    if (m > scene->limit) continue;
    if (!CatalogToChartFrame(scene, &ra, &dec, 0.0, 0.0, &m) || m > scene->limit) continue;
    int32_t x, y;
    if (!ProjectSkyToPixel(&scene->projection, ra, dec, &x, &y)) continue;
    MirrorChartPixel(scene, &x, &y);
    if (!InsideClip(scene, x, y)) continue;
    *star = ChartStar{};
    star->x = x;
    star->y = y;
    star->size = star->size2 = MagnitudeToSymbolSize(scene, m);
    star->level = (uint8_t)MagnitudeToLevel(scene, m);
    // A pid of 0 or less is reported as 1, so the caller's pid <= 0 end test never stops on a real
    // star.
    return record.pid > 0 ? record.pid : 1;
  }
  CloseFile(&scan->file);
  return 0;
}

int32_t PaintUserStars(const ObjectLayerArgs* args) {
  UserLayerScan scan;
  if (!BeginUserStarScan(&scan)) return 0;
  // The pens are built once and serve every star of the scan.
  const StarLayerPens pens(args->dc, args->background, GetStarColour(args->preferences), args->records);
  ChartStar star;
  char name[kUserObjectNameSize + 1];
  for (;;) {
    const int32_t pid = NextUserStar(&scan, args->scene, &star, name);
    if (pid <= 0) break;
    const int32_t size = DrawStarOfLayer(args, &star, pens.colour(), pens.starPen());
    AddChartObject(args->objects, kLabelKindUserStars, name, star.x, star.y, size, 0);
    // Hit entries let a point on the chart find this user star by its pid.
    if (args->buckets) AddHitEntry(args->buckets, star.x, star.y, args->chartHeight, kSourceUserStar, 0, 0, pid);
  }
  CloseFile(&scan.file);
  return 1;
}

// ---- user deep-sky objects -----------------------------------------------------------------

int32_t BeginUserDeepSkyScan(UserLayerScan* scan) { return OpenStore(scan, kUserDeepSkyPath, 4); }

int32_t NextUserDeepSky(UserLayerScan* scan, ChartScene* scene, const ChartType::ClassLimit* limits,
                        uint8_t minimumOpacity, DeepSkySymbol* symbol, uint8_t* objectClass) {
  if (!scan || !scene || !scan->file) return -1;
  while (scan->read < scan->count) {
    UserDeepSkyRecord record;
    if (std::fread(&record, sizeof record, 1, scan->file) != 1) break;
    scan->read++;
    UserDeepSkyValues v;
    UnpackUserDeepSky(&record, &v);
    const bool dark = v.objectClass == kUserDarkNebula;
    const int32_t i = UserClassIndex(v.objectClass);
    // A class with a limit-table entry uses that entry's limit when a table is given. Dark nebulae
    // (entry -1), unknown codes and a null table use the scene's limit.
    const double limit =
        i >= 0 && kUserClasses[i].limitEntry > 0 && limits ? limits[kUserClasses[i].limitEntry].limit : scene->limit;
    // A dark nebula's value is its opacity class, tested against the panel's minimum opacity.
    if (dark ? !(minimumOpacity <= v.magnitude) : v.magnitude > limit) continue;
    double ra = v.ra, dec = v.dec, m = v.magnitude;
    // A dark nebula's value is not handed to the frame conversion, so its opacity class stays
    // unchanged and the second limit test is skipped.
    if (!CatalogToChartFrame(scene, &ra, &dec, 0.0, 0.0, dark ? nullptr : &m)) continue;
    if (!dark && m > limit) continue;
    int32_t x, y;
    if (!ProjectSkyToPixel(&scene->projection, ra, dec, &x, &y)) continue;
    MirrorChartPixel(scene, &x, &y);
    if (!InsideClip(scene, x, y)) continue;
    std::memset(symbol, 0, sizeof *symbol);
    symbol->x = x;
    symbol->y = y;
    symbol->magnitude = m;
    symbol->magnitude2 = kNoMagnitude;
    SymbolEllipse e;
    e.angle = v.positionAngle;
    constexpr double kArcminute = 3.14159265358979323846 / 10800.0;
    // The axes are stored in arcminutes and converted to radians (60' gives pi/180). The ellipse
    // is computed from the store's coordinates, not the converted ones.
    ComputeSymbolEllipse(scene, v.ra, v.dec, v.majorAxis * kArcminute, v.minorAxis * kArcminute, &e);
    symbol->a = e.major;
    symbol->b = e.minor;
    symbol->positionAngle = e.angle;
    // The label is truncated to the field and always terminated.
    std::snprintf(symbol->label, sizeof symbol->label, "%s", v.name);
    *objectClass = v.objectClass;
    return record.pid > 0 ? record.pid : 1;
  }
  CloseFile(&scan->file);
  return 0;
}

int32_t PaintUserDeepSky(const ObjectLayerArgs* args, HDC reference, const RECT* area,
                         const ChartType::ClassLimit* limits, HENHMETAFILE* slots) {
  UserLayerScan scan;
  if (!BeginUserDeepSkyScan(&scan)) return 0;
  HDC dcs[kUserClassCount] = {};
  DeepSkyStyle styles[kUserClassCount] = {};
  // The metafile frame is in hundredths of a millimetre. For example, 1000 pixels on a device 400
  // mm across at 1600 pixels gives 1000 * 400 * 100 / 1600 = 25000.
  const RECT frame = {
      0, 0, (area->right - area->left) * GetDeviceCaps(reference, HORZSIZE) * 100 / GetDeviceCaps(reference, HORZRES),
      (area->bottom - area->top) * GetDeviceCaps(reference, VERTSIZE) * 100 / GetDeviceCaps(reference, VERTRES)};
  for (int32_t i = 0; i < kUserClassCount; ++i) {
    const UserClass& k = kUserClasses[i];
    CreateDeepSkyStyle(args->preferences, DeepSkyComponentOf(k.objectClass), &styles[i]);
    // Quasars are drawn as star-like objects, so their style pen and brush are replaced by a
    // 1-pixel solid pen and a solid brush in the style's colours.
    if (k.objectClass == kClassQuasars) {
      DeleteObject(styles[i].pen);
      styles[i].pen = CreatePen(PS_SOLID, 1, styles[i].penColour);
      if (styles[i].brush) DeleteObject(styles[i].brush);
      styles[i].brush = CreateSolidBrush(styles[i].fillColour);
    }
    // A style is made for every class, because the cleanup loop deletes all eight. A metafile is
    // opened only for a class the panel shows (bit 2) whose slot is still empty.
    if (!(args->panel->objectClasses[k.objectClass] & 2) || slots[k.slot]) continue;
    dcs[i] = CreateEnhMetaFileA(reference, nullptr, &frame, nullptr);
    if (!dcs[i]) continue;
    IntersectClipRect(dcs[i], area->left, area->top, area->right, area->bottom);
    // Only a class that is being redrawn loses its old labels.
    ClearChartObjectList(args->objects, k.kind);
  }
  DeepSkySymbol symbol;
  uint8_t code = 0;
  for (;;) {
    const int32_t pid = NextUserDeepSky(&scan, args->scene, limits, args->panel->darkNebulaOpacity, &symbol, &code);
    if (pid <= 0) break;
    const int32_t i = UserClassIndex(code);
    // Objects of an unknown code or of a class without a metafile are not drawn, but they still
    // get a hit entry below.
    if (i >= 0 && dcs[i]) {
      HDC dc = dcs[i];
      SelectDeepSkyStyle(dc, &styles[i]);
      SetBkColor(dc, args->background);
      SetBkMode(dc, TRANSPARENT);
      const int32_t offset = DrawUserObject(args, dc, i, &styles[i], &symbol);
      AddChartObject(args->objects, kUserClasses[i].kind, symbol.label, symbol.x, symbol.y, offset, 0);
    }
    if (args->buckets) AddHitEntry(args->buckets, symbol.x, symbol.y, args->chartHeight, kSourceUserDeepSky, 0, 0, pid);
  }
  CloseFile(&scan.file);
  for (int32_t i = 0; i < kUserClassCount; ++i) {
    if (dcs[i]) {
      // The style's objects go back to the stock ones before the metafile is closed and they are deleted.
      SelectObject(dcs[i], GetStockObject(BLACK_PEN));
      SelectObject(dcs[i], GetStockObject(HOLLOW_BRUSH));
      // The closed metafile's handle goes into the class's slot, where later calls find the slot
      // filled and skip that class.
      slots[kUserClasses[i].slot] = CloseEnhMetaFile(dcs[i]);
    }
    DeleteDeepSkyStyle(&styles[i]);
  }
  return 1;
}
