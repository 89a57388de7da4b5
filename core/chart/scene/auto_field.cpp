// auto_field.cpp: centring, class switches, automatic field and magnitude limits, and the
// screen directions of a built scene.
#include "chart/scene/auto_field.h"

#include <algorithm>
#include <cmath>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "catalog/object_loader.h"
#include "chart/scene/scene_time.h"
#include "chart/scene/scene_transforms.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kDegree = 0.017453292519943295;
constexpr double kArcsecond = kPi / 648000.0;
// Number of evenly spaced instants at which the target is reloaded across the track span. Sample i
// lies at the chart time minus half the span plus i/30 of the span, so the samples run from half a
// span before the chart time to one thirtieth short of half a span after it.
constexpr int32_t kTrackSamples = 30;

// The position a chart is centred on: for moving bodies the place of the record's instant
// referred to J2000, else the J2000 catalogue place.
void CentrePosition(const ObjectRecord* r, double* ra, double* dec) {
  if (IsMovingSource(r->source)) {
    *ra = r->astrometricRa;
    *dec = r->astrometricDec;
  } else {
    *ra = r->ra2000;
    *dec = r->dec2000;
  }
}

// Starts from a zeroed record, so fields no step fills stay zero. The calendar, dynamical and
// sidereal parts are then filled in that order on the same record.
AstroTime TimeAt(const ObserverSite* site, double julianDay) {
  AstroTime t = {};
  t.julianDay = julianDay;
  JulianDayToTime(site, &t);
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(site, &t);
  return t;
}

// Loads a record's identity afresh at an instant; false when its place cannot be computed.
bool LoadAt(const ObjectRecord* identity, const ObserverSite* site, const AstroTime* t, ObjectRecord* out) {
  *out = *identity;
  // The whole identity is copied first so the loader sees its source and id. *out is overwritten
  // even when loading fails. Only a positive loader result counts as success.
  return LoadObjectById(out, 0.0, site, t) > 0;
}

// The class a user deep-sky object's class bits name, tested in this order; 0 none.
int32_t ClassFromBits(uint32_t mask) {
  // The table's order sets precedence. A mask with both the galaxy and the open-cluster bits
  // yields the galaxy class, because galaxy comes first.
  static const struct {
    uint32_t bit;
    int32_t objectClass;
  } kOrder[] = {{kTypeSingleStar, kSourceStar},
                {kTypeGalaxy, kSourceGalaxy},
                {kTypeGalaxyGroup, kSourceGalaxyGroup},
                {kTypeQuasar, kSourceQuasar},
                {kTypePlanetaryNebula, kSourcePlanetaryNebula},
                {kTypeBrightNebula, kSourceBrightNebula},
                {kTypeDarkNebula, kSourceDarkNebula},
                {kTypeOpenCluster, kSourceOpenCluster},
                {kTypeGlobularCluster, kSourceGlobularCluster}};
  for (const auto& entry : kOrder)
    if (mask & entry.bit) return entry.objectClass;
  return 0;
}

// Panel byte of a class switch; -1 for a class without one.
int32_t ClassSwitchByte(int32_t objectClass, const ObjectRecord* target) {
  // Each returned value is 146 plus an index into the panel's objectClasses array, so 146 to 161
  // select entries 0 to 15. Stars, constellations and user stars share entry 0. Solar-system ids
  // 0, 10 and 11 get entries 12, 13 and 15, and every other id shares entry 14.
  switch (objectClass) {
    case kSourceConstellation:
    case kSourceStar:
    case kSourceUserStar: return 146;
    case kSourceGalaxy: return 147;
    case kSourceGalaxyGroup: return 148;
    case kSourceQuasar: return 149;
    case kSourcePlanetaryNebula: return 150;
    case kSourceBrightNebula: return 151;
    case kSourceDarkNebula: return target->magnitude == 10.0f ? 153 : 152;  // dark globules
    case kSourceOpenCluster: return 154;
    case kSourceGlobularCluster: return 155;
    case kSourceComet:
    case kSourceUserComet: return 156;
    case kSourceMinorPlanet:
    case kSourceUserMinorPlanet: return 157;
    case kSourceSolarSystem: return target->id == 0 ? 158 : target->id == 10 ? 159 : target->id == 11 ? 161 : 160;
    default: return -1;
  }
}

void SwitchClassOn(ChartPanel* panel, const ObjectRecord* target, int32_t objectClass) {
  bool derived = false;
  // A user deep-sky object is switched on under the class its type bits name, and is marked like a
  // user object.
  if (objectClass == kSourceUserDeepSky) {
    objectClass = ClassFromBits(target->typeMask);
    derived = true;
  }
  const int32_t byte = ClassSwitchByte(objectClass, target);
  if (byte < 0) return;
  // Bit 0 of a switch marks reference objects and bit 1 marks the user's. The OR keeps any bit
  // already set.
  const uint8_t bit = (IsUserSource(target->source) || derived) ? 2 : 1;
  panel->objectClasses[byte - 146] |= bit;
}

// The panel's track span in days; 0 for a full orbit or no span.
double TrackSpanDays(const ChartTrack& track) {
  if (track.fullOrbit) return 0.0;
  // Units 0 to 6 give years, weeks, days, sidereal days, hours, minutes and seconds. Any higher
  // unit takes the span as days. For example, a span of 3 in unit 4 is 3/24 = 0.125 days.
  static const double kUnitDays[] = {365.25, 7.0, 1.0, 0.9972696632424821, 1.0 / 24, 1.0 / 1440, 1.0 / 86400};
  return track.spanUnit < 7 ? track.span * kUnitDays[track.spanUnit] : track.span;
}

// Screen angle of the direction at position angle pa from the chart centre.
double DirectionAngle(const ChartScene* s, double pa) {
  if (!s || !s->valid) return 0.0;
  const int32_t cx = s->clipLeft + s->centreX, cy = s->clipTop + s->centreY;
  double ra, dec;
  if (!ScenePixelToEquatorial(s, cx, cy, &ra, &dec)) return 0.0;
  const int32_t w = s->clipRight - s->clipLeft + 1, h = s->clipBottom - s->clipTop + 1;
  // The step is 0.9 of the field. When the viewport is narrower than it is tall, the step shrinks
  // by width/height: 400 by 800 pixels gives 0.45 field.
  double distance = 0.9 * s->field;
  if (w < h) distance *= (double)w / h;
  double ra2, dec2;
  OffsetByPositionAngle(pa, distance, ra, dec, &ra2, &dec2);
  int32_t x, y;
  if (!ProjectEquatorialPosition(s, ra2, dec2, &x, &y)) return 0.0;
  // With screen y growing downward, a point straight above gives atan2(0, negative) = pi, and
  // subtracting pi gives 0. A point to the left gives atan2(negative, 0) = -pi/2, minus pi is
  // -3pi/2, and the wrap brings it to pi/2.
  double angle = std::atan2((double)(x - cx), (double)(y - cy)) - kPi;
  while (angle < 0.0) angle += kTwoPi;
  while (angle >= kTwoPi) angle -= kTwoPi;
  return angle;
}

}  // namespace

int CentreChartOnObject(const ObserverSite* site, const AstroTime* time, ChartType* type, ObjectRecord* target) {
  if (!type || !target) return 0;
  ObjectRecord fresh;
  // If loading fails, the function returns here, before the target or the chart type is touched.
  if (!LoadAt(target, site, time, &fresh)) return 0;
  *target = fresh;
  type->centreMode = kCentreOnTarget;
  double ra, dec;
  CentrePosition(target, &ra, &dec);
  type->centreA = ra;
  type->centreB = dec;
  // The third and fourth centre values carry the target's proper motion components beside its
  // position.
  type->centreC = target->pmRa;
  type->centreD = target->pmDec;
  return 1;
}

void EnableTargetClassInPanel(ChartType* type, const ObjectRecord* target, const SecondTargetClass* second,
                              int32_t panel, int32_t marks) {
  if (!type || !target || panel < 0 || panel >= kChartPanelSlots) return;
  ChartPanel* p = &type->panels[panel];
  // The target's own class is switched on first, then the optional second class, both on the same
  // target record.
  SwitchClassOn(p, target, target->source);
  if (second && second->enabled) SwitchClassOn(p, target, second->objectClass);
  if (marks) {
    p->viewSwitches |= kViewTargetCrossHairs;
    p->labelSwitches |= kLabelTargets;
  }
}

double GetObjectStartingField(const ObjectRecord* target) {
  const float major = target->majorSize, minor = target->minorSize;  // packed fields: read by value
  // The larger axis sizes the field. A galaxy 0.01 radian across gets 0.02.
  const double size = major > minor ? major : minor;
  switch (target->source) {
    case kSourceConstellation: return size * 1.1;
    case kSourceComet:
    case kSourceUserComet: return size * 15.0;
    case kSourcePlanetaryNebula: return size * 12.0;
    default: return size * 2.0;
  }
}

void ComputeAutoField(const ObserverSite* site, const AstroTime* time, ChartType* type, int32_t panel,
                      const TraceRequest* trace, const ObjectRecord* target) {
  if (!type || !target || !time || panel < 0 || panel >= kChartPanelSlots) return;
  ChartPanel* p = &type->panels[panel];
  // Both sizes zero give 0, so that traces, the track or the default size the field.
  double field = (target->majorSize != 0.0f || target->minorSize != 0.0f) ? GetObjectStartingField(target) : 0.0;
  double targetRa, targetDec;
  CentrePosition(target, &targetRa, &targetDec);
  // Only absolute traces count. The traced body is reloaded by source and id at each instant. The
  // field grows to twice its separation from the target, so the centred target still shows the
  // traced body: 0.5 degree away gives at least 1 degree.
  if (trace && trace->count > 0 && trace->instants && !trace->relative) {
    ObjectRecord identity;
    InitObjectRecord(&identity);
    identity.source = (uint8_t)trace->source;
    identity.id = (int32_t)trace->id;
    for (int32_t i = 0; i < trace->count; ++i) {
      const AstroTime t = TimeAt(site, trace->instants[i]);
      ObjectRecord traced;
      if (!LoadAt(&identity, site, &t, &traced)) continue;
      double ra, dec;
      CentrePosition(&traced, &ra, &dec);
      field = std::max(field, 2.0 * AngularSeparation(ra, dec, targetRa, targetDec));
    }
  }
  const double span = TrackSpanDays(p->track);
  ObjectRecord now;
  // The reference point is the target reloaded at the chart time, not the caller's record.
  // Sampling needs a nonzero track mode and span, and a target that loads. Samples that fail to
  // load are skipped.
  if (p->track.mode != 0 && span != 0.0 && LoadAt(target, site, time, &now)) {
    double ra0, dec0;
    CentrePosition(&now, &ra0, &dec0);
    for (int32_t i = 0; i < kTrackSamples; ++i) {
      const AstroTime t = TimeAt(site, time->julianDay - span / 2 + i * span / kTrackSamples);
      ObjectRecord sample;
      if (!LoadAt(target, site, &t, &sample)) continue;
      double ra, dec;
      CentrePosition(&sample, &ra, &dec);
      field = std::max(field, 2.0 * AngularSeparation(ra, dec, ra0, dec0));
    }
  }
  // The default applies whenever nothing widened the field, including traces or track samples that
  // all sat on the centre.
  if (field == 0.0) {
    const bool minorPlanet = target->source == kSourceMinorPlanet || target->source == kSourceUserMinorPlanet;
    field = minorPlanet ? 2.0 * kDegree : kDegree;
  }
  p->field = std::min(field, kPi);
}

// 2.308 is close to 1/0.43333, so this inverts MagnitudeToStarDensity. For a 20-degree field,
// 800/400 = 2 and log10 2 = 0.301, so the limit is (0.301 + 3.73) × 2.308 ≈ 9.30.
double ComputeAutoMagnitudeLimit(double density) { return (std::log10(density) + 3.73) * 2.308; }

// At the 15.5 cap the density is 10^(6.7166 − 3.73) ≈ 970. Larger m gives the same.
double MagnitudeToStarDensity(double m) { return std::pow(10.0, std::min(m, 15.5) * 0.43333 - 3.73); }

void ApplyAtlasMagnitudeLimit(ChartType* type) {
  if (!type) return;
  ChartPanel* p = &type->panels[0];
  // A field under 1 arcsecond is reset to 1 degree before the field in degrees is squared and
  // divided into 800.
  if (p->field < kArcsecond) p->field = kDegree;
  p->centred = 1;
  ChartType::ClassLimit* stellar = &type->classLimits[0];
  if (stellar->direct) {
    // A direct stellar limit is used as is, and the class limits are left alone.
    p->limitingMagnitude = stellar->limit;
  } else {
    const double degrees = p->field / kDegree;
    // For a 1-degree field the density is 800: log10 800 = 2.903, and (2.903 + 3.73) × 2.308 ≈
    // 15.31, before the stellar offset.
    const double limit = ComputeAutoMagnitudeLimit(800.0 / (degrees * degrees)) + stellar->offset;
    p->limitingMagnitude = limit;
    // The computed value is written back into the stellar entry, which is not capped at 23.
    stellar->limit = limit;
    for (int32_t i = 1; i < kChartClassLimits; ++i) {
      ChartType::ClassLimit* entry = &type->classLimits[i];
      const double classLimit = limit + entry->offset;
      // Direct class entries keep their own limits. Each other entry gets the stellar limit plus
      // its offset, at most 20.
      if (!entry->direct) entry->limit = classLimit < 20.0 ? classLimit : 20.0;
    }
  }
  // The cap at 23 applies to the panel's limit only, whether direct or automatic.
  if (p->limitingMagnitude > 23.0) p->limitingMagnitude = 23.0;
}

double GetChartNorthAngle(const ChartScene* scene) { return DirectionAngle(scene, 0.0); }

// Position angle runs from north through east, so 1.5 pi (270 degrees) points west.
double GetChartWestAngle(const ChartScene* scene) { return DirectionAngle(scene, 1.5 * kPi); }

double GetChartUpAngle(const ChartScene* scene) {
  if (!scene || !scene->valid) return 0.0;
  const int32_t cx = scene->clipLeft + scene->centreX, cy = scene->clipTop + scene->centreY;
  const int32_t h = scene->clipBottom - scene->clipTop + 1;
  double ra1, dec1, ra2, dec2;
  // The second pixel is half the viewport height above the centre. The result is a sky position
  // angle, unlike the screen angles of north and west, and is 0 when either pixel misses the sky.
  if (!ScenePixelToEquatorial(scene, cx, cy, &ra1, &dec1) ||
      !ScenePixelToEquatorial(scene, cx, cy - h / 2, &ra2, &dec2))
    return 0.0;
  return ComputePositionAngle(ra1, dec1, ra2, dec2);
}
