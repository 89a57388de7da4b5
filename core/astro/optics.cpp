// optics.cpp: telescope, binocular and eye optics and the telescopic limiting magnitude.
#include "astro/optics.h"

#include "astro/string_helpers.h"

#include <cmath>
#include <cstring>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr double kMmPerInch = 25.4;
// This is the rounded reciprocal of kMmPerInch. It is used only to express the aperture in inches
// for the rule-of-thumb limits.
constexpr double kInchPerMm = 0.03937;
// Just short of 90 degrees: zenith distances from here on count as 0.
constexpr double kMaxZenithDistance = 1.5706508826905636;

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kEyepieceSlots; }

// Focal length in mm from the ratio when none is given; 0 when it cannot be had.
double FocalLengthOf(const TelescopeOptics* t) {
  // A negative stored length also falls through to the ratio. With ratio or aperture 0 the product
  // is 0, which callers read as no focal length.
  if (t->focalLength > 0) return t->focalLength;
  return t->focalRatio * t->aperture;
}
}  // namespace

// A given focal length wins over a given ratio. For example, an 8 in aperture and 48 in focal
// length give 203.2 mm, 1219.2 mm and ratio 6. Eyepieces, magnification and the derived limits are
// left as they were.
int InitTelescope(TelescopeOptics* t, const char* name, int32_t type, double apertureInches, double focalLengthInches,
                  double focalRatio, uint8_t mirrored, uint8_t inverted, double cleanliness) {
  if (!t) return 0;
  t->aperture = apertureInches * kMmPerInch;
  t->focalLength = 0;
  t->focalRatio = 0;
  if (focalLengthInches != 0) {
    t->focalLength = focalLengthInches * kMmPerInch;
    if (apertureInches != 0) t->focalRatio = focalLengthInches / apertureInches;
  } else if (focalRatio != 0) {
    t->focalLength = focalRatio * t->aperture;
    t->focalRatio = focalRatio;
  }
  t->type = (uint8_t)type;
  t->mirrored = mirrored;
  t->inverted = inverted;
  t->cleanliness = cleanliness;
  CopyStringBounded(t->name, name ? name : "", kTelescopeNameSize);
  return 1;
}

// The apparent field steps with magnification and does not rise steadily: 59 degrees below 11x,
// then 51 from 11x to 20x. For example, 10x gives 1.0297 / 10 = 0.103 rad, about 5.9 degrees of
// true field.
int BinocularFieldFromMagnification(TelescopeOptics* t) {
  if (!t || t->magnification == 0) return 0;
  const double m = t->magnification;
  double apparent;
  if (m < 7.6)
    apparent = 0.8726646259971648;  // 50 degrees
  else if (m < 9)
    apparent = 0.9773843811168246;  // 56
  else if (m < 11)
    apparent = 1.0297442586766543;  // 59
  else if (m < 20)
    apparent = 0.8901179185171081;  // 51
  else
    apparent = 1.186823891356144;  // 68
  t->trueField = apparent / m;
  return 1;
}

int InitBinocular(TelescopeOptics* t, const char* name, double magnification, double aperture,
                  double trueFieldDegrees) {
  // Unlike InitTelescope, the aperture is taken in mm as given and the focal length is left
  // unchanged. The magnification is set directly here.
  if (!t || aperture == 0 || magnification == 0) return 0;
  t->type = kBinoculars;
  t->aperture = aperture;
  t->magnification = magnification;
  t->focalRatio = 1.0;
  t->cleanliness = 1.0;
  t->mirrored = 1;
  t->inverted = 1;
  if (trueFieldDegrees != 0)
    t->trueField = trueFieldDegrees * kDegree;
  else
    BinocularFieldFromMagnification(t);
  CopyStringBounded(t->name, name ? name : "", kTelescopeNameSize);
  return 1;
}

int SetEyepiece(TelescopeOptics* t, int32_t kind, int32_t slot, const char* name, double focalLength,
                double apparentFieldDegrees, double multiplier, uint8_t id) {
  if (!t || !ValidSlot(slot)) return 0;
  EyepieceSlot* e = &t->eyepieces[slot];
  e->kind = (int16_t)kind;
  e->focalLength = focalLength;
  // The field is stored in radians. Zero degrees falls back to 40 and a zero multiplier to 1, so
  // SelectEyepiece never multiplies by 0. A null name keeps the slot's previous name.
  e->apparentField = (apparentFieldDegrees != 0 ? apparentFieldDegrees : 40.0) * kDegree;
  e->multiplier = multiplier != 0 ? multiplier : 1.0;
  e->id = id;
  if (name) CopyStringBounded(e->name, name, kEyepieceNameSize);
  return 1;
}

int SelectEyepiece(TelescopeOptics* t, int32_t slot) {
  if (!t || !ValidSlot(slot)) return 0;
  EyepieceSlot* e = &t->eyepieces[slot];
  const double focal = FocalLengthOf(t);
  if (e->focalLength == 0 || focal == 0) return 0;
  // The derived focal length is written back so later calls find it directly. For example, 1219.2
  // mm with a 25 mm eyepiece gives 48.8x, and 40 degrees (0.698 rad) then gives a true field of
  // 0.0143 rad.
  t->focalLength = focal;
  t->magnification = focal / e->focalLength * e->multiplier;
  if (e->apparentField == 0) e->apparentField = kDefaultApparentField;
  t->trueField = e->apparentField / t->magnification;
  t->currentEyepiece = (uint8_t)slot;
  return 1;
}

int DeriveTelescopeLimits(TelescopeOptics* t) {
  if (!t || t->aperture == 0 || (t->focalLength == 0 && t->focalRatio == 0)) return 0;
  if (t->focalLength == 0) t->focalLength = t->aperture * t->focalRatio;
  if (t->focalRatio == 0) t->focalRatio = t->focalLength / t->aperture;
  // Here a is the aperture in inches: 203.2 mm gives a = 8.0, a maximum of 440x, 0.57 arc seconds
  // and a limit computed at 200x.
  const double a = t->aperture * kInchPerMm;
  t->maxMagnification = 55 * a;
  t->resolution = 4.56 / a;
  // The magnification is swapped for 25 a only for the limit call and then restored. The call uses
  // a naked-eye limit of 7.0, the default observer, the zenith and 1 arc second of seeing.
  const double kept = t->magnification;
  t->magnification = 25 * a;
  t->limitingMagnitude = TelescopeLimitingMagnitude(t, nullptr, 7.0, 0.0, 0.0, 1.0);
  t->magnification = kept;
  return 1;
}

int DeriveEyepieceApparentField(TelescopeOptics* t, int32_t slot) {
  if (!t || !ValidSlot(slot)) return 0;
  // DeriveTelescopeLimits completes the focal length that SelectEyepiece needs. After a selection,
  // the product below gives back the slot's own apparent field.
  if (t->trueField == 0) DeriveTelescopeLimits(t);
  if (t->magnification == 0) SelectEyepiece(t, slot);
  if (t->trueField == 0 || t->magnification == 0) return 0;
  t->eyepieces[slot].apparentField = t->trueField * t->magnification;
  return 1;
}

double TelescopeLimitingMagnitude(const TelescopeOptics* t, const ObserverProfile* observer, double m0,
                                  double colorIndex, double zenithDistance, double seeing) {
  if (!t) return m0;
  double De = 6.0, E = 0.85;
  if (observer) {
    De = observer->pupilDiameter != 0 ? observer->pupilDiameter : PupilDiameterForAge(observer->age);
    E = observer->experience;
  }
  double Z = zenithDistance;
  // The negated test also sends NaN to 0, as well as distances from kMaxZenithDistance on, where 1
  // / cos(Z) would blow up.
  if (!(Z >= 0 && Z < kMaxZenithDistance)) Z = 0;

  const double D = t->aperture;
  double Ds, T;
  switch (t->type) {
    case kRefractor:
      Ds = 0;
      T = pow(0.99, 4);
      break;
    case kReflector:
      Ds = 0.15 * D;
      T = 0.7 * 0.7;
      break;
    case kSchmidtCassegrain:
      Ds = 0.35 * D;
      T = 0.693 * 0.693;
      break;
    case kBinoculars:
      Ds = 0;
      T = pow(0.99, 6);
      break;
    default: return m0;
  }
  const double M = t->magnification;
  // Without aperture or magnification every factor below divides by zero: the instrument adds
  // nothing that can be said, so the naked-eye limit stands.
  if (!(D > 0) || !(M > 0)) return m0;
  // This is the fraction of light that gets through: type transmission less the obstructed area,
  // times 0.99^4, minus 0.08 x cleanliness. For a reflector with cleanliness 1: 0.49 x 0.9775 x
  // 0.9606 - 0.08 = 0.380.
  const double passed = T * (1 - (Ds / D) * (Ds / D)) * pow(0.99, 4) - 0.08 * t->cleanliness;
  if (!(passed > 0)) return m0;

  const double k = 0.25, w = 1.2 * k;
  const double X = 1 / cos(Z);
  const double Fb = sqrt(2.0);
  const double Fe = pow(10.0, 0.4 * w * X);
  const double Ft = 1 / passed;
  const double Dx = D / M;
  // An exit pupil Dx wider than the eye's pupil wastes light. For example, 203.2 mm at 20x gives
  // Dx = 10.16 mm, and a 6 mm pupil keeps (6 / 10.16)^2 = 0.35.
  const double Fp = De >= Dx ? 1.0 : (De / Dx) * (De / Dx);
  const double Fa = (De / D) * (De / D);
  const double Fm = M * M;
  const double s = 2 * seeing * M;
  // s is the seeing disk in arc seconds at the eyepiece, and it spreads the star only beyond 900.
  // For example, seeing 1 at 500x gives sqrt(1000 / 900) = 1.054.
  const double Fs = s > 900 ? sqrt(s / 900) : 1.0;
  const double Fc = pow(10.0, 0.4 * (colorIndex / 2 - 1));

  double B, Fr;
  // The background formula splits at a naked-eye limit of 7 - w = 6.7. At the standard 7.0, B is
  // 54 and Fr = 10^(0.4 x (6.7 - 7)) = 0.759.
  if (m0 < 7 - w) {
    const double b = pow(10.0, 0.2 * (8.68 - w - m0)) - 1;
    B = 39.7 * b * b;
    Fr = 1;
  } else {
    B = 54;
    Fr = pow(10.0, 0.4 * (7 - w - m0));
  }
  B *= 1 + 0.5 * Z * Z;
  const double Bs = B / (Fb * Ft * Fp * Fa * Fm * Fc);
  const double root = 1 + sqrt(0.0126 * Bs);
  const double I = 1.58e-10 * root * root * Fb * Fe * Ft * Fp * Fa * Fs * Fc * Fr;
  return -16.57 - 2.5 * log10(I) + 1.28 * E - 0.8;
}

// Age 0 gives 7 mm and age 50 gives 7 exp(-0.125) = 6.18 mm. The formula is even in age, so a
// negative age gives the same as its absolute value.
double PupilDiameterForAge(int32_t age) {
  const double x = age / 100.0;
  return 7 * exp(-0.5 * x * x);
}

int InitObserverProfile(ObserverProfile* p, const char* name, int32_t age, double pupil, double experience) {
  if (!p) return 0;
  CopyStringBounded(p->name, name ? name : "", kObserverNameSize);
  p->age = age;
  p->experience = experience;
  p->pupilDiameter = pupil != 0 ? pupil : PupilDiameterForAge(age);
  return 1;
}

const char* ExperienceLevelName(int32_t level) {
  // Each entry holds 18 bytes, enough for the 16 characters of the longest name plus its
  // terminator.
  static const char kNames[5][18] = {"Novice", "Some experience", "Intermediate", "Very experienced", "Expert"};
  return level >= 0 && level < 5 ? kNames[level] : "";
}
