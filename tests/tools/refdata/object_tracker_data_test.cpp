// The object tracker and the best-time search with the built series files: tracked places of a
// planet, the Moon, a comet and a star with proper motion against PyEphem
// (object_tracker_reference.inc, made by make_object_tracker_reference.py); the best time of a
// sky position at its transit (night_darkness_reference.inc); best times of fixed and moving
// objects against a one-minute scan of the same score; and the strip against the model. Needs
// KV_SS_DIR as solar_series_data_test.cpp does.
#include "series_folder_fixture.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "astro/coordinates.h"
#include "astro/numeric.h"
#include "catalog/object_record.h"
#include "engine/object_tracker.h"
#include "engine/sky_darkness.h"
#include "store/user_comets.h"
#include "support/test_support.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180;
const double kArcsec = kPi / 648000;
const double kMinute = 1.0 / 1440;

struct Reference {
  int kind;  // 0 Jupiter, 1 Moon, 2 comet, 3 star
  double jdUT, astrometricRa, astrometricDec, geocentricRa, geocentricDec, topocentricRa, topocentricDec;
};
const Reference kReference[] = {
#include "object_tracker_reference.inc"
};
#define NIGHT_EVENTS
#include "night_darkness_reference.inc"
#undef NIGHT_EVENTS

ObserverSite AnchorSite() {
  ObserverSite site;
  InitObserverSite(&site, 106 * kDeg, 35 * kDeg, 2000, 6, -7, "anchor");
  return site;
}

AstroTime At(const ObserverSite& site, double jdUT) {
  AstroTime t = {};
  t.julianDay = jdUT;
  JulianDayToTime(&site, &t);
  ComputeDynamicalTime(&t, 0);
  ComputeSiderealTime(&site, &t);
  return t;
}

// Encke with Meeus's elements in the user's comet store of the current folder; its pid.
int32_t StoreEncke() {
  int32_t count = 0;
  FILE* f = OpenUserComets(&count);
  if (!f) return 0;
  UserCometRecord c;
  const double tp = (2448193.04502 - 2451545.0) / 36525;
  int ok = PackUserComet(&c, 2, 'P', "Encke", "2P", tp, tp, 0, 0, 2.2091404, 0, 0.8502196, 186.23352, 334.75006,
                         11.94524, 11.5, 6.0, 0, "");
  ok = ok && StoreUserComet(f, &c, 0) == kUserCometInserted;
  std::fclose(f);
  return ok ? c.pid : 0;
}

// Barnard's star: Hipparcos J2000 place and proper motion (the change of RA, radians a year).
void MakeBarnardsStar(ObjectTracker* k) {
  const double mas = kArcsec / 1000;
  k->fixedRa = 269.45402305 * kDeg;
  k->fixedDec = 4.66828815 * kDeg;
  k->fixedPmRa = -797.84 * mas / std::cos(k->fixedDec);
  k->fixedPmDec = 10326.93 * mas;
  k->fixedMagnitude = 9.5;
}

class ObjectTrackerData : public SeriesFolderTest {
 protected:
  void SetUp() override {
    SeriesFolderTest::SetUp();
    if (IsSkipped()) return;
    cwd_ = std::make_unique<kvtest::ScopedCwd>(dir_.path());
    dir_.Mkdir("user");
  }
  kvtest::TempDir dir_;
  std::unique_ptr<kvtest::ScopedCwd> cwd_;
};

// Starts a tracker on reference kind k; the star is a sky position given the star's place.
int StartOn(const ObserverSite& site, ObjectTracker* k, const AstroTime& t, int kind, int32_t comet, int32_t frame,
            int32_t topocentric, double step = 0.1, double span = 1.0) {
  static const int32_t source[4] = {kSourceSolarSystem, kSourceSolarSystem, kSourceUserComet, kSourceSkyPosition};
  static const int32_t index[3] = {kBodyJupiter, kBodyMoon, 0};
  const int ok = InitObjectTracker(&site, k, &t, step, span, source[kind],
                                   kind == 2  ? comet
                                   : kind < 2 ? index[kind]
                                              : 0,
                                   0, 0, frame, topocentric, nullptr);
  if (ok && kind == 3) MakeBarnardsStar(k);
  return ok;
}

double Arcsec(double ra1, double dec1, double ra2, double dec2) {
  return AngularSeparation(ra1, dec1, ra2, dec2) / kArcsec;
}

// The search's score at the tracker's instant from the model, as a brute-force scan sees it.
double ModelScore(ObjectTracker* k) {
  BodyEphemeris body;
  TrackedBodyValues v;
  double ra, dec, ara, adec, sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt, darkness, fraction;
  ComputeTrackerPosition(k, &body, &v, &ra, &dec, &ara, &adec);
  ComputeSunMoonGeometry(k->site, k->time.julianDay, ara, adec, &sunAlt, &sunSep, &moonAlt, &moonFraction, &moonSep,
                         &objectAlt, nullptr);
  ComputeSkyDarkness(k->site, sunAlt, sunSep, moonAlt, moonFraction, moonSep, objectAlt, &darkness, &fraction);
  double minAltitude, minDarkness;
  GetMagnitudeVisibilityLimits(v.magnitude, &minAltitude, &minDarkness);
  return ComputeObservabilityScore(darkness, fraction, minAltitude, minDarkness,
                                   GetVisibilityClass((uint32_t)k->source, v.magnitude));
}

// Julian day at which the tracker's apparent place crosses the meridian, near jd.
double TransitNear(ObjectTracker* k, double jd) {
  BodyEphemeris body;
  TrackedBodyValues v;
  for (int i = 0; i < 4; ++i) {
    SetTrackerJulianDay(k, jd);
    double ra, dec, ara, adec;
    ComputeTrackerPosition(k, &body, &v, &ra, &dec, &ara, &adec);
    jd -= HourAngle(&k->time, ara, kLocalApparentSidereal) / (2 * kPi * 1.00273790935);
  }
  return jd;
}

}  // namespace

TEST_F(ObjectTrackerData, TrackedPlacesAgainstPyEphem) {
  const ObserverSite site = AnchorSite();
  const int32_t comet = StoreEncke();
  ASSERT_GT(comet, 0);
  // Allowed differences (arcseconds) per kind, as the single-body comparisons allow them.
  const double limit[4] = {1.2, 5.0, 2.0, 1.0};
  const char* names[4] = {"Jupiter", "Moon", "comet", "star"};
  double worst[4] = {};
  for (const Reference& r : kReference) {
    const AstroTime t = At(site, r.jdUT);
    BodyEphemeris body;
    TrackedBodyValues v;
    double ra, dec, ara, adec;
    // Frame 1 (frame 3 for the star: J2000 with its proper motion), then frame 2 geocentric.
    ObjectTracker k;
    ASSERT_EQ(StartOn(site, &k, t, r.kind, comet, r.kind == 3 ? kTrackTopocentricJ2000 : kTrackMeanJ2000, 0), 1);
    ComputeTrackerPosition(&k, &body, &v, &ra, &dec, &ara, &adec);
    const double astrometric = Arcsec(ra, dec, r.astrometricRa, r.astrometricDec);
    const double topocentric = Arcsec(ara, adec, r.topocentricRa, r.topocentricDec);
    CloseObjectTracker(&k);
    ASSERT_EQ(StartOn(site, &k, t, r.kind, comet, kTrackApparentOfDate, 0), 1);
    ComputeTrackerPosition(&k, &body, &v, &ra, &dec, &ara, &adec);
    const double geocentric = Arcsec(ra, dec, r.geocentricRa, r.geocentricDec);
    CloseObjectTracker(&k);
    EXPECT_LT(astrometric, limit[r.kind]) << names[r.kind] << " " << r.jdUT;
    EXPECT_LT(geocentric, limit[r.kind]) << names[r.kind] << " " << r.jdUT;
    EXPECT_LT(topocentric, limit[r.kind]) << names[r.kind] << " " << r.jdUT;
    worst[r.kind] = std::fmax(worst[r.kind], std::fmax(astrometric, std::fmax(geocentric, topocentric)));
  }
  for (int i = 0; i < 4; ++i) std::printf("  %-8s %.3f\"\n", names[i], worst[i]);
}

TEST_F(ObjectTrackerData, SkyPositionPeaksAtItsTransit) {
  const ObserverSite site = AnchorSite();
  // 19 h to 2 h local on a night whose Moon rises at 2:54.
  const AstroTime start = At(site, kPlaceTransitJd - 3.1 / 24);
  std::vector<uint8_t> strip(640);
  AstroTime midnight = {};
  SetTimeToNightMidnight(&site, &start, &midnight);
  ASSERT_EQ(FillNightDarknessStrip(&site, &midnight, strip.data(), 640), 1);
  double best[2] = {};
  for (int withStrip = 0; withStrip < 2; ++withStrip) {
    ObjectTracker k;
    ASSERT_EQ(InitObjectTracker(&site, &k, &start, 20 * kMinute, 7.0 / 24, kSourceSkyPosition, 0, kPlaceRa, kPlaceDec,
                                kTrackApparentOfDate, 0, nullptr),
              1);
    BodyEphemeris body;
    TrackedBodyValues v;
    double ra, dec, darkness, fraction, culmination;
    uint16_t packed;
    ASSERT_EQ(FindBestObservingTime(&k, &body, &v, &best[withStrip], &ra, &dec, withStrip ? strip.data() : nullptr, 640,
                                    &darkness, &fraction, &culmination, &packed),
              1);
    EXPECT_NEAR((best[withStrip] - kPlaceTransitJd) / kMinute, 0, 1.0) << (withStrip ? "strip" : "model");
    EXPECT_EQ(packed >> 8, 255) << "a moonless sky";
    EXPECT_EQ(packed & 0xff, (int)(fraction * 256));
    CloseObjectTracker(&k);
  }
  EXPECT_LE(std::fabs(best[1] - best[0]), 1.0 / 639) << "strip and model within one slot";
}

TEST_F(ObjectTrackerData, BestTimesMatchAOneMinuteScan) {
  const ObserverSite site = AnchorSite();
  const int32_t comet = StoreEncke();
  ASSERT_GT(comet, 0);
  struct Case {
    const char* what;
    int32_t source, index;
    double ra, dec;  // sky positions
    double startJd, spanHours;
    int32_t treatAs;  // a sky position scored as this source with magnitude 11 (0: as it is)
  } cases[] = {
      {"sky position setting in the evening twilight", kSourceSkyPosition, 0, 4.0 * 15 * kDeg, 20 * kDeg,
       kDuskJd - 2.0 / 24, 6, 0},
      {"faint galaxy meeting the rising Moon", kSourceSkyPosition, 0, 15.3 * 15 * kDeg, 30 * kDeg, kDuskJd - 1.0 / 24,
       12, kSourceGalaxy},
      {"Mars in the evening", kSourceSolarSystem, kBodyMars, 0, 0, kDuskJd - 3.0 / 24, 10, 0},
      {"Venus in the twilight", kSourceSolarSystem, kBodyVenus, 0, 0, kDuskJd - 3.0 / 24, 6, 0},
      {"comet Encke before dawn", kSourceUserComet, comet, 0, 0, 2448170.5 + 5.0 / 24, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AstroTime start = At(site, c.startJd);
    auto begin = [&](ObjectTracker* k, double step) {
      const int ok = InitObjectTracker(&site, k, &start, step, c.spanHours / 24, c.source, c.index, c.ra, c.dec,
                                       kTrackApparentOfDate, 0, nullptr);
      if (ok && c.treatAs) {
        k->source = c.treatAs;
        k->fixedMagnitude = 11;
      }
      return ok;
    };
    ObjectTracker k;
    ASSERT_EQ(begin(&k, 20 * kMinute), 1);
    BodyEphemeris body;
    TrackedBodyValues v;
    double best = 0, ra, dec, darkness, fraction, culmination;
    uint16_t packed;
    ASSERT_EQ(
        FindBestObservingTime(&k, &body, &v, &best, &ra, &dec, nullptr, 0, &darkness, &fraction, &culmination, &packed),
        1);
    CloseObjectTracker(&k);

    ASSERT_EQ(begin(&k, kMinute), 1);
    double scanBest = 0, scanScore = -1;
    for (double jd = start.julianDay; jd <= start.julianDay + c.spanHours / 24; jd += kMinute) {
      SetTrackerJulianDay(&k, jd);
      const double score = ModelScore(&k);
      if (score > scanScore) {
        scanScore = score;
        scanBest = jd;
      }
    }
    CloseObjectTracker(&k);
    ASSERT_GT(scanScore, 0);
    ASSERT_GT(scanBest, start.julianDay + kMinute);
    ASSERT_LT(scanBest, start.julianDay + c.spanHours / 24 - kMinute) << "the scan's peak lies inside the span";
    EXPECT_NEAR((best - scanBest) / kMinute, 0, 1.0);
  }
}

TEST_F(ObjectTrackerData, SkyPositionOnSyntheticStrips) {
  struct {
    ObserverSite site;
    AstroTime evening, midnight;
  } night;
  night.site = AnchorSite();
  night.evening = At(night.site, 2460019.5 + 1.0 / 24);  // 18 h local, 2023-03-15
  night.midnight = At(night.site, 2460019.5 + 7.0 / 24);
  // Transits about local midnight, 20 deg from the zenith.
  const double ra = night.midnight.last, dec = 15 * kDeg;
  std::vector<uint8_t> dark(640, 255), day(640, 0), darkEvening(640, 0);
  for (int i = 0; i <= 300; ++i) darkEvening[i] = 255;  // light from the middle of slot 300.5 on
  const double edgeHours = 12 + 300.5 * 24 / 639;
  const double edge = night.evening.julianDay + (edgeHours - 18) / 24;
  struct Case {
    const std::vector<uint8_t>* strip;
    double spanHours;
    int result;
    bool atEdge;  // best at the strip's turn to light, else at transit
    const char* what;
  } cases[] = {
      {&dark, 12, 1, false, "peaks at transit"},
      {&dark, 5.5, 0, false, "still rising at the span's end: no best time"},
      {&day, 12, 0, false, "never visible"},
      {&darkEvening, 12, 1, true, "the last dark minute before the strip turns light"},
  };
  for (const Case& c : cases) {
    ObjectTracker k;
    char name[kTrackerNameSize];
    ASSERT_EQ(InitObjectTracker(&night.site, &k, &night.evening, 20 * kMinute, c.spanHours / 24, kSourceSkyPosition, 0,
                                ra, dec, kTrackApparentOfDate, 0, name),
              1);
    const double transit = TransitNear(&k, night.midnight.julianDay);
    SetTrackerJulianDay(&k, night.evening.julianDay);
    BodyEphemeris body;
    TrackedBodyValues v;
    double best = 0, bra, bdec, darkness, fraction, culmination;
    uint16_t packed = 0;
    const int result = FindBestObservingTime(&k, &body, &v, &best, &bra, &bdec, c.strip->data(), 640, &darkness,
                                             &fraction, &culmination, &packed);
    EXPECT_EQ(result, c.result) << c.what;
    if (result == 1) {
      EXPECT_NEAR((best - (c.atEdge ? edge : transit)) / kMinute, 0.0, 1.0) << c.what;
      if (c.atEdge) {
        EXPECT_LT(best, edge) << c.what;
      }
      EXPECT_DOUBLE_EQ(k.time.julianDay, best) << "the tracker stays at the best instant";
      // The meridian altitude of the apparent place: its declination moved by 23 years' precession.
      EXPECT_NEAR(culmination, (90 - 35 + 15) / 90.0, 3e-3) << c.what;
    }
    CloseObjectTracker(&k);
  }
}
