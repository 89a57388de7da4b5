// sky_boxes.cpp: box overlap and great-circle points.
#include "catalog/sky_boxes.h"

#include <cmath>

#include "astro/numeric.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

int TestSkyBoxOverlap(double raMin1, double raMax1, double decMin1, double decMax1, double raMin2, double raMax2,
                      double decMin2, double decMax2) {
  // Negative right ascensions are first moved into 0..2 pi by adding 2 pi, so -0.1 becomes about
  // 6.18; the pointers let one loop change the parameters in place.
  double* ras[] = {&raMin1, &raMax1, &raMin2, &raMax2};
  for (double* r : ras)
    if (*r < 0.0) *r += kTwoPi;
  // A box whose maximum is below its minimum, with the minimum beyond pi, crosses right ascension
  // 0. Its maximum is lifted past 2 pi so the box becomes one interval: 6.0..0.2 becomes
  // 6.0..6.48.
  if (raMax1 < raMin1 && raMin1 > kPi) raMax1 += kTwoPi;
  if (raMax2 < raMin2 && raMin2 > kPi) raMax2 += kTwoPi;
  // When box 1 was lifted and box 2 lies wholly below pi, box 2 is shifted by 2 pi as well, so
  // both boxes are compared on the same lifted scale.
  if (raMax1 > kTwoPi && raMin2 < kPi && raMax2 < kPi) {
    raMin2 += kTwoPi;
    raMax2 += kTwoPi;
  }
  // The declination ranges miss each other only when no end of either range lies inside the other.
  // In that case no right-ascension test is needed.
  if (!Within(decMin1, decMin2, decMax2) && !Within(decMax1, decMin2, decMax2) && !Within(decMin2, decMin1, decMax1) &&
      !Within(decMax2, decMin1, decMax1))
    return 0;
  if (Within(raMin1, raMin2, raMax2) || Within(raMax1, raMin2, raMax2) || Within(raMin2, raMin1, raMax1) ||
      Within(raMax2, raMin1, raMax1))
    return 1;
  // What is left is box 2 lifted past 2 pi while box 1 was not. Box 2's wrapped part, ending at
  // raMax2 - 2 pi, is compared with raMin1: box 2 6.0..6.48 and box 1 0.1..0.3 give 0.2 >= 0.1, so
  // 1.
  return raMax2 > kTwoPi && raMax2 - kTwoPi >= raMin1 ? 1 : 0;
}

int InitGreatCirclePath(GreatCirclePath* path, double ra1, double dec1, double ra2, double dec2, int32_t n) {
  if (!path || n < 2) return 0;
  const double g = AngularSeparation(ra1, dec1, ra2, dec2);
  const double denominator = std::cos(dec1) * std::sin(g);
  path->ra1 = ra1;
  path->dec1 = dec1;
  // The starting course comes from the spherical law of cosines, (sin dec2 - sin dec1 cos g) /
  // (cos dec1 sin g), and lies between 0 and pi. The denominator is 0 for a start at a pole or for
  // g of 0 or pi, and the course is then 0. Which side of north the course lies on is kept in
  // `eastward`.
  path->course = denominator != 0.0 ? SafeAcos((std::sin(dec2) - std::sin(dec1) * std::cos(g)) / denominator) : 0.0;
  // n points span n - 1 equal arcs: g = 0.9 with n = 4 gives a step of 0.3.
  path->step = g / (n - 1);
  const double d = ra2 - ra1;
  // The path runs east when the shorter way from ra1 to ra2 increases right ascension. For
  // example, ra1 = 6.0 and ra2 = 0.2 give d = -5.8, which is below -pi, so the path is eastward.
  path->eastward = (d > 0.0 && d <= kPi) || (d < 0.0 && d < -kPi);
  path->count = n;
  return 1;
}

int GreatCirclePoint(const GreatCirclePath* path, int32_t i, double* ra, double* dec) {
  if (!path || i < 0 || i >= path->count) return 0;
  // Point 0 is returned as stored, so the path starts exactly at the first position.
  if (i == 0) {
    *ra = path->ra1;
    *dec = path->dec1;
    return 1;
  }
  // s is the arc from the start. The declination follows from sin d = sin dec1 cos s + cos dec1
  // sin s cos course.
  const double s = i * path->step;
  const double d =
      SafeAsin(std::cos(path->course) * std::cos(path->dec1) * std::sin(s) + std::sin(path->dec1) * std::cos(s));
  // The right-ascension offset `turn` comes from the law of cosines and lies in 0..pi; a zero
  // denominator, at a pole, gives 0. The result is not wrapped, so it can fall below 0 or beyond 2
  // pi.
  const double denominator = std::cos(d) * std::cos(path->dec1);
  const double turn =
      denominator != 0.0 ? SafeAcos((std::cos(s) - std::sin(d) * std::sin(path->dec1)) / denominator) : 0.0;
  *ra = path->eastward ? path->ra1 + turn : path->ra1 - turn;
  *dec = d;
  return 1;
}
