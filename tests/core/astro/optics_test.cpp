// Telescope, binocular and eye optics: the worked values of the derivations, and the limiting
// magnitude moving the right way with aperture, sky, altitude, seeing and the observer.
#include "astro/optics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

TelescopeOptics Blank() {
  TelescopeOptics t;
  memset(&t, 0, sizeof t);
  return t;
}

// A reflector of `inches` aperture at f/6 with the limits derived.
TelescopeOptics Reflector(double inches, int type = kReflector) {
  TelescopeOptics t = Blank();
  InitTelescope(&t, "scope", type, inches, 0, 6, 0, 0, 1.0);
  DeriveTelescopeLimits(&t);
  return t;
}
}  // namespace

TEST(Optics, TelescopeAndEyepieceWorkedValues) {
  TelescopeOptics t = Blank();
  ASSERT_EQ(InitTelescope(&t, "Eight", kReflector, 8, 0, 6, 1, 0, 1.0), 1);
  EXPECT_NEAR(t.aperture, 203.2, 1e-9);
  EXPECT_NEAR(t.focalLength, 1219.2, 1e-9);
  EXPECT_EQ(t.focalRatio, 6);
  EXPECT_STREQ(t.name, "Eight");

  // A focal length in inches gives the ratio in inches.
  TelescopeOptics f = Blank();
  InitTelescope(&f, "f", kRefractor, 4, 36, 0, 0, 0, 1.0);
  EXPECT_NEAR(f.focalLength, 914.4, 1e-9);
  EXPECT_NEAR(f.focalRatio, 9, 1e-12);

  t.magnification = 123;
  ASSERT_EQ(DeriveTelescopeLimits(&t), 1);
  EXPECT_NEAR(t.maxMagnification, 55 * 7.999984, 1e-9);
  EXPECT_NEAR(t.resolution, 0.570, 0.0005);
  EXPECT_EQ(t.magnification, 123);  // derived at 25 a, then put back
  EXPECT_GT(t.limitingMagnitude, 13.5);
  EXPECT_LT(t.limitingMagnitude, 15.5);

  ASSERT_EQ(SetEyepiece(&t, 1, 3, "25mm", 25, 0, 0, 7), 1);
  t.eyepieces[3].apparentField = 0;  // a slot without apparent field gets 40 degrees on selection
  ASSERT_EQ(SelectEyepiece(&t, 3), 1);
  EXPECT_NEAR(t.magnification, 48.768, 1e-9);
  EXPECT_NEAR(t.trueField, 40 * kDeg / 48.768, 1e-12);
  EXPECT_EQ(t.currentEyepiece, 3);

  // A 2x Barlow and a 68 degree field.
  SetEyepiece(&t, 1, 4, nullptr, 25, 68, 2, 8);
  ASSERT_EQ(SelectEyepiece(&t, 4), 1);
  EXPECT_NEAR(t.magnification, 97.536, 1e-9);
  EXPECT_NEAR(t.trueField, 68 * kDeg / 97.536, 1e-12);
  // And back from the true field to the apparent field.
  t.eyepieces[4].apparentField = 0;
  ASSERT_EQ(DeriveEyepieceApparentField(&t, 4), 1);
  EXPECT_NEAR(t.eyepieces[4].apparentField, 68 * kDeg, 1e-12);
}

TEST(Optics, RefusalsLeaveTheRecord) {
  EXPECT_EQ(InitTelescope(nullptr, "x", 1, 4, 0, 8, 0, 0, 1), 0);
  EXPECT_EQ(InitBinocular(nullptr, "x", 7, 50, 0), 0);
  TelescopeOptics t = Blank();
  EXPECT_EQ(InitBinocular(&t, "x", 0, 50, 0), 0);
  EXPECT_EQ(InitBinocular(&t, "x", 7, 0, 0), 0);
  EXPECT_EQ(SetEyepiece(&t, 1, 70, "x", 10, 50, 1, 0), 0);
  EXPECT_EQ(SetEyepiece(&t, 1, -1, "x", 10, 50, 1, 0), 0);
  EXPECT_EQ(SelectEyepiece(&t, 0), 0);  // empty slot
  InitTelescope(&t, "no focal data", kRefractor, 4, 0, 0, 0, 0, 1);
  SetEyepiece(&t, 1, 0, "x", 10, 50, 1, 0);
  EXPECT_EQ(SelectEyepiece(&t, 0), 0);  // nothing to derive the focal length from
  EXPECT_EQ(t.magnification, 0);
  EXPECT_EQ(DeriveTelescopeLimits(&t), 0);
  EXPECT_EQ(t.maxMagnification, 0);
  EXPECT_EQ(DeriveEyepieceApparentField(&t, 0), 0);
  // A 70-character name is cut to 65.
  InitTelescope(&t, std::string(70, 'n').c_str(), kRefractor, 4, 0, 8, 0, 0, 1);
  EXPECT_EQ(strlen(t.name), 65u);
}

TEST(Optics, BinocularFieldsByMagnification) {
  const struct {
    double magnification, apparentDegrees;
  } cases[] = {{7, 50}, {7.6, 56}, {8.9, 56}, {10, 59}, {11, 51}, {15, 51}, {20, 68}, {25, 68}};
  for (const auto& c : cases) {
    TelescopeOptics t = Blank();
    ASSERT_EQ(InitBinocular(&t, "bino", c.magnification, 50, 0), 1);
    EXPECT_NEAR(t.trueField, c.apparentDegrees * kDeg / c.magnification, 1e-12) << c.magnification;
  }
  TelescopeOptics t = Blank();
  InitBinocular(&t, "given field", 10, 50, 6.5);
  EXPECT_NEAR(t.trueField, 6.5 * kDeg, 1e-15);
  EXPECT_EQ(t.type, kBinoculars);
  EXPECT_EQ(t.mirrored, 1);
  EXPECT_EQ(t.inverted, 1);
  EXPECT_EQ(t.focalRatio, 1.0);
  t.magnification = 0;
  EXPECT_EQ(BinocularFieldFromMagnification(&t), 0);
}

TEST(Optics, LimitingMagnitudeFollowsTheConditions) {
  TelescopeOptics eye = Blank();
  eye.type = kNakedEye;
  EXPECT_EQ(TelescopeLimitingMagnitude(&eye, nullptr, 6.3, 0, 0, 2), 6.3);

  // Bigger apertures of every type reach fainter.
  for (int type : {kRefractor, kReflector, kSchmidtCassegrain}) {
    double previous = -100;
    for (double inches : {2.4, 4.0, 8.0, 16.0}) {
      double m = Reflector(inches, type).limitingMagnitude;
      EXPECT_GT(m, previous) << type << " " << inches;
      previous = m;
    }
  }
  // At equal aperture the unobstructed refractor beats the Schmidt-Cassegrain.
  EXPECT_GT(Reflector(8, kRefractor).limitingMagnitude, Reflector(8, kSchmidtCassegrain).limitingMagnitude);

  TelescopeOptics t = Reflector(8);
  t.magnification = 100;
  const double base = TelescopeLimitingMagnitude(&t, nullptr, 6.0, 0.5, 0.3, 1.0);
  // A brighter sky, a lower altitude, a redder star and bad seeing at high power all cost.
  EXPECT_LT(TelescopeLimitingMagnitude(&t, nullptr, 5.0, 0.5, 0.3, 1.0), base);
  EXPECT_GT(TelescopeLimitingMagnitude(&t, nullptr, 6.8, 0.5, 0.3, 1.0), base);
  EXPECT_LT(TelescopeLimitingMagnitude(&t, nullptr, 6.0, 0.5, 1.2, 1.0), base);
  EXPECT_LT(TelescopeLimitingMagnitude(&t, nullptr, 6.0, 1.5, 0.3, 1.0), base);
  EXPECT_LT(TelescopeLimitingMagnitude(&t, nullptr, 6.0, 0.5, 0.3, 8.0), base);
  // Zenith distances from 90 degrees on, or negative, count as the zenith.
  const double zenith = TelescopeLimitingMagnitude(&t, nullptr, 6.0, 0.5, 0, 1.0);
  EXPECT_EQ(TelescopeLimitingMagnitude(&t, nullptr, 6.0, 0.5, kPi / 2, 1.0), zenith);
  EXPECT_EQ(TelescopeLimitingMagnitude(&t, nullptr, 6.0, 0.5, -0.2, 1.0), zenith);
  // Up to the seeing limit more power darkens the sky and shows fainter stars.
  double previous = -100;
  for (double power : {30.0, 60.0, 120.0, 200.0}) {
    t.magnification = power;
    double m = TelescopeLimitingMagnitude(&t, nullptr, 6.0, 0.5, 0.3, 1.0);
    EXPECT_GT(m, previous) << power;
    previous = m;
  }

  // The observer: experience adds 1.28 magnitudes from novice to expert.
  t.magnification = 30;  // exit pupil 6.8 mm
  ObserverProfile novice, expert;
  InitObserverProfile(&novice, "n", 30, 6.0, 0.0);
  InitObserverProfile(&expert, "e", 30, 6.0, 1.0);
  EXPECT_NEAR(TelescopeLimitingMagnitude(&t, &expert, 6, 0, 0, 1) - TelescopeLimitingMagnitude(&t, &novice, 6, 0, 0, 1),
              1.28, 1e-9);
  // A pupil of 0 is taken from the age.
  ObserverProfile byAge = novice, given = novice;
  byAge.pupilDiameter = 0;
  given.pupilDiameter = PupilDiameterForAge(30);
  EXPECT_EQ(TelescopeLimitingMagnitude(&t, &byAge, 6, 0, 0, 1), TelescopeLimitingMagnitude(&t, &given, 6, 0, 0, 1));
  // The default eye is a 6 mm pupil at experience 0.85.
  ObserverProfile standard;
  InitObserverProfile(&standard, "s", 50, 6.0, 0.85);
  EXPECT_EQ(TelescopeLimitingMagnitude(&t, nullptr, 6, 0, 0, 1), TelescopeLimitingMagnitude(&t, &standard, 6, 0, 0, 1));

  // Without aperture, magnification or a transmission the naked-eye limit stands (no division
  // by zero, no infinity).
  TelescopeOptics broken = t;
  broken.magnification = 0;
  EXPECT_EQ(TelescopeLimitingMagnitude(&broken, nullptr, 6, 0, 0, 1), 6);
  broken = t;
  broken.aperture = 0;
  EXPECT_EQ(TelescopeLimitingMagnitude(&broken, nullptr, 6, 0, 0, 1), 6);
  broken = t;
  broken.cleanliness = 100;
  EXPECT_EQ(TelescopeLimitingMagnitude(&broken, nullptr, 6, 0, 0, 1), 6);
}

TEST(Optics, ObserverEye) {
  EXPECT_NEAR(PupilDiameterForAge(40), 7 * exp(-0.08), 1e-12);
  EXPECT_NEAR(PupilDiameterForAge(40), 6.46, 0.005);
  EXPECT_EQ(PupilDiameterForAge(0), 7.0);
  ObserverProfile p;
  ASSERT_EQ(InitObserverProfile(&p, "Ann", 40, 0, 0.75), 1);
  EXPECT_STREQ(p.name, "Ann");
  EXPECT_NEAR(p.pupilDiameter, PupilDiameterForAge(40), 1e-15);
  ASSERT_EQ(InitObserverProfile(&p, std::string(80, 'a').c_str(), 40, 5.5, 0.75), 1);
  EXPECT_EQ(strlen(p.name), 63u);
  const double pupil = p.pupilDiameter;  // packed field: no reference to it
  EXPECT_EQ(pupil, 5.5);
  EXPECT_EQ(InitObserverProfile(nullptr, "x", 1, 1, 1), 0);
  const char* names[] = {"Novice", "Some experience", "Intermediate", "Very experienced", "Expert"};
  for (int level = 0; level < 5; ++level) EXPECT_STREQ(ExperienceLevelName(level), names[level]);
}
