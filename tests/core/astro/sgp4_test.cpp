// Two-line elements and the SGP4/SDP4 propagators, against the published verification cases
// (tests/data/sgp4_verification.txt, made by tools/testdata/sgp4_verification.py from
// python3-sgp4's SGP4-VER.TLE and tcppver.out) and the edge cases of the line format.
#include "astro/sgp4.h"
#include "astro/tle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Row {
  double t, r[3], v[3];
  int err;
};
struct Case {
  int num;
  std::string l1, l2;
  std::vector<Row> rows;
};

std::vector<Case> LoadVerification() {
  std::vector<Case> cases;
  FILE* f = fopen("data/sgp4_verification.txt", "r");
  if (!f) return cases;
  char line[256];
  while (fgets(line, sizeof line, f)) {
    line[strcspn(line, "\r\n")] = 0;
    if (line[0] == '#' || !strcmp(line, "END")) continue;
    if (!strncmp(line, "CASE ", 5)) {
      cases.push_back({atoi(line + 5), "", "", {}});
      continue;
    }
    if (!strncmp(line, "L1 ", 3)) {
      cases.back().l1 = line + 3;
      continue;
    }
    if (!strncmp(line, "L2 ", 3)) {
      cases.back().l2 = line + 3;
      continue;
    }
    Row r;
    if (sscanf(line, "%lf %lf %lf %lf %lf %lf %lf %d", &r.t, &r.r[0], &r.r[1], &r.r[2], &r.v[0], &r.v[1], &r.v[2],
               &r.err) == 8)
      cases.back().rows.push_back(r);
  }
  fclose(f);
  return cases;
}

int Propagate(double t, const TleElements& el, Sgp4State* st, double p[3], double v[3]) {
  return IsDeepSpaceOrbit(&el) ? PropagateSdp4(t, &el, st, p, v) : PropagateSgp4(t, &el, st, p, v);
}

void Init(const TleElements& el, Sgp4State* st) {
  *st = Sgp4State{};
  if (IsDeepSpaceOrbit(&el))
    InitSdp4(st, &el);
  else
    InitSgp4(st, &el);
}

double Dist(const double a[3], const double b[3], double scale) {
  double s = 0;
  for (int i = 0; i < 3; ++i) s += (a[i] * scale - b[i]) * (a[i] * scale - b[i]);
  return sqrt(s);
}

}  // namespace

// The reference is the revised code of the verification set; our model keeps the report's
// form where it was told to, and these cases show it. Tolerance in km over all rows. Where the
// reference fails (decay, or an orbit that drag or the lunar-solar terms have broken) the
// propagator must fail too, with zero vectors; where it succeeds, so must the propagator.
TEST(Sgp4, PublishedVerificationCases) {
  struct Departure {
    int num;
    double km;
    const char* why;
  } departures[] = {
      {4632, 8.0, "Lyddane form chosen by the epoch inclination (11.46 deg, above 0.2 rad)"},
      {14128, 1.7, "Lyddane form chosen by the epoch inclination (11.44 deg, below 0.2 rad)"},
      {20413, 1870.0, "Lyddane form chosen by the epoch inclination; orbit of 0.25 rev/day"},
      {22312, 0.3, "a'' (1 - C1 t)^2 of the report for near-Earth orbits"},
      {22674, 0.25, "12-hour resonance integrated in equal steps ending at t"},
      {26975, 0.09, "12-hour resonance integrated in equal steps ending at t"},
      {23333, 53.0, "long- and short-period coefficients keep their epoch values (e = 0.97)"},
      {23599, 1.0, "lunar-solar periodics reused within 30 min (rows 20 min apart)"},
      {25954, 26.0, "inclination 0.0004 deg: lunar-solar terms exceed it; integrator steps"},
      {26900, 22.0, "inclination 0.016 deg, as 25954"},
      {28626, 5.6, "inclination 0.002 deg, as 25954"},
      {33335, 6.4, "inclination 0.002 deg, as 25954"},
      {28350, 7.9, "drag drives e below zero after 1000 min; the reference clamps it"},
      {33333, 3460.0, "e = 0.995, decaying: the reference fails; kept to show it stays finite"},
  };
  std::vector<Case> cases = LoadVerification();
  ASSERT_EQ(cases.size(), 33u) << "data/sgp4_verification.txt missing or changed";
  int rowsCompared = 0, failuresMatched = 0;
  for (const Case& c : cases) {
    double tolKm = 0.05;
    for (const Departure& d : departures)
      if (d.num == c.num) tolKm = d.km;
    if (c.num == 20413 && c.rows.back().t > 1e6) tolKm = 26300.0;  // the same set 3.5 years on
    TleElements el;
    int rc = ParseTwoLineElements(c.l1.c_str(), c.l2.c_str(), &el);
    ASSERT_GE(rc, 0) << c.num;
    ASSERT_LE(rc, 3) << c.num;
    Sgp4State st;
    Init(el, &st);
    double worst = 0;
    for (const Row& r : c.rows) {
      double p[3], v[3];
      const int err = Propagate(r.t, el, &st, p, v);
      for (double x : p) ASSERT_TRUE(std::isfinite(x)) << c.num << " t=" << r.t;
      if (r.err != 0) {
        EXPECT_NE(err, kSgp4Ok) << c.num << " t=" << r.t << " reference error " << r.err;
        EXPECT_EQ(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 0.0);
        ++failuresMatched;
        continue;
      }
      EXPECT_EQ(err, kSgp4Ok) << c.num << " t=" << r.t;
      worst = std::max(worst, Dist(p, r.r, 1.0));
      EXPECT_LT(Dist(v, r.v, 1.0 / 60.0), tolKm * 1e-3 + 1e-5) << c.num << " t=" << r.t;
      ++rowsCompared;
    }
    EXPECT_LT(worst, tolKm) << "case " << c.num << " want within " << tolKm << " km got " << worst;
  }
  EXPECT_GT(rowsCompared, 650);
  EXPECT_EQ(failuresMatched, 92);
}

TEST(Sgp4, DecayedSetReportsAnError) {
  // 0.00001 rev/day with heavy drag: 1 - C1 t turns negative, no orbit is left.
  TleElements el;
  ASSERT_GE(ParseTwoLineElements("1 33334U 78066F   06174.85818871  .00000620  00000-0  10000-3 0  6809",
                                 "2 33334  68.4714 236.1303 5602877 123.7484 302.5767  0.00001000 67521", &el),
            0);
  el.bstar = 10.0;  // enough drag that 1 - C1 t turns negative
  Sgp4State st;
  Init(el, &st);
  double p[3], v[3];
  EXPECT_NE(Propagate(1e6, el, &st, p, v), kSgp4Ok);
  EXPECT_EQ(p[0], 0.0);
  EXPECT_EQ(p[1], 0.0);
  EXPECT_EQ(p[2], 0.0);
  EXPECT_EQ(v[0], 0.0);
}

namespace {
const char* kIss1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
const char* kIss2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
}  // namespace

TEST(Tle, ChecksumAndLineShape) {
  std::string good = kIss1;
  std::string wrongDigit = good.substr(0, 68) + "8";
  struct {
    std::string line;
    int want;
  } cases[] = {
      {good, 0},
      {good + "\r\n", 0},  // 69 columns then a line end
      {good + " ", 0},     // a blank in column 70
      {good + "X", -3},    // printable column 70
      {wrongDigit, 9},     // sum 7, digit 8: (7 - 8) mod 10 made non-negative
      {"3" + good.substr(1), -1},
      {"1X" + good.substr(2), -1},
      {good.substr(0, 30) + "\t" + good.substr(31), -2},
      {good.substr(0, 68), -2},  // check digit missing
      {good.substr(0, 40), -2},
  };
  for (auto& c : cases) EXPECT_EQ(TleLineChecksum(c.line.c_str()), c.want) << "[" << c.line << "]";
}

TEST(Tle, ParseResultCodes) {
  std::string l1 = kIss1, l2 = kIss2;
  std::string bad1 = l1.substr(0, 68) + "0", bad2 = l2.substr(0, 68) + "0";
  TleElements el;
  struct {
    std::string a, b;
    int want;
  } cases[] = {
      {l1, l2, 0},
      {bad1, l2, 1},
      {l1, bad2, 2},
      {bad1, bad2, 3},
      {l2, l1, -104},
      {l1 + "X", l2, -103},
      {l1.substr(0, 50), l2, -102},
      {l1, l2 + "X", -3},
  };
  for (auto& c : cases) EXPECT_EQ(ParseTwoLineElements(c.a.c_str(), c.b.c_str(), &el), c.want);
  // A checksum mismatch still fills the elements.
  memset(&el, 0, sizeof el);
  ASSERT_EQ(ParseTwoLineElements(bad1.c_str(), l2.c_str(), &el), 1);
  EXPECT_NEAR(el.inclination, 51.6416 * 0.017453292519943295, 1e-15);
}

TEST(Tle, FieldsAndUnits) {
  TleElements el;
  ASSERT_EQ(ParseTwoLineElements(kIss1, kIss2, &el), 0);
  const double d2r = 0.017453292519943295, rpd = 6.283185307179586 / 1440.0;
  EXPECT_NEAR(el.epoch, 2454730.01782528, 1e-8);  // 2008 day 264.51782528
  EXPECT_NEAR(el.ndot2, -0.00002182 * rpd / 1440.0, 1e-20);
  EXPECT_EQ(el.nddot6, 0.0);
  EXPECT_NEAR(el.bstar, -0.11606e-4, 1e-18);
  EXPECT_NEAR(el.node, 247.4627 * d2r, 1e-15);
  EXPECT_NEAR(el.eccentricity, 0.0006703, 1e-15);
  EXPECT_NEAR(el.argPerigee, 130.5360 * d2r, 1e-15);
  EXPECT_NEAR(el.meanAnomaly, 325.0288 * d2r, 1e-15);
  EXPECT_NEAR(el.meanMotion, 15.72125391 * rpd, 1e-15);  // the revolution number is not read

  struct {
    const char* field;
    double want;
  } exps[] = {
      {" 12345-3", 1.2345e-4}, {"-12345-3", -1.2345e-4}, {" 12345+3", 123.45},
      {" 12345 3", 123.45},    {"        ", 0.0},        {" 00000-0", 0.0},
  };
  for (auto& c : exps) EXPECT_DOUBLE_EQ(ParseTleExponentField(c.field), c.want) << c.field;
}

TEST(Tle, EpochCentury) {
  // Years 56 and 57 with day 1.0: 2056 January 1 and 1957 January 1, 0h UT.
  auto epochOf = [](const char* yy) {
    std::string l1 = std::string("1 25544U 98067A   ") + yy + "001.00000000 -.00002182  00000-0 -11606-4 0  292";
    int sum = 0;
    for (char c : l1) sum += (c >= '1' && c <= '9') ? c - '0' : (c == '-');
    l1 += (char)('0' + sum % 10);
    TleElements el;
    EXPECT_EQ(ParseTwoLineElements(l1.c_str(), kIss2, &el), 0);
    return el.epoch;
  };
  EXPECT_DOUBLE_EQ(epochOf("56"), 2471998.5);
  EXPECT_DOUBLE_EQ(epochOf("57"), 2435839.5);
  EXPECT_DOUBLE_EQ(epochOf("00"), 2451544.5);
}

TEST(Sgp4, DeepSpaceBoundaryAndHeights) {
  TleElements el;
  ASSERT_EQ(ParseTwoLineElements(kIss1, kIss2, &el), 0);
  EXPECT_EQ(IsDeepSpaceOrbit(&el), 0);
  // Bisect for the mean motion whose recovered period is exactly 225 minutes: just below
  // it the set is deep space, just above near-Earth.
  el.eccentricity = 0.0;
  el.inclination = 0.5;
  double lo = 0.001, hi = 0.1;
  for (int i = 0; i < 200; ++i) {
    el.meanMotion = 0.5 * (lo + hi);
    if (IsDeepSpaceOrbit(&el))
      lo = el.meanMotion;
    else
      hi = el.meanMotion;
  }
  el.meanMotion = lo;
  EXPECT_EQ(IsDeepSpaceOrbit(&el), 1);
  el.meanMotion = hi * (1 + 1e-12);
  EXPECT_EQ(IsDeepSpaceOrbit(&el), 0);

  // Heights of the ISS set: about 350 km, apogee above perigee by 2 a e.
  ASSERT_EQ(ParseTwoLineElements(kIss1, kIss2, &el), 0);
  double hp = ComputePerigeeHeight(&el), ha = ComputeApogeeHeight(&el);
  EXPECT_GT(hp, 330.0);
  EXPECT_LT(hp, 360.0);
  EXPECT_NEAR(ha - hp, 2.0 * (hp + 6378.135 + ha + 6378.135) / 2.0 * el.eccentricity, 1e-6);
}

TEST(Sgp4, GreenwichAngleAndFMod) {
  // 2000 January 1 12h UT: 280.46061837 deg (IAU 1982).
  EXPECT_NEAR(GreenwichSiderealAngle(2451545.0), 280.46061837 * 0.017453292519943295, 1e-8);
  EXPECT_NEAR(GreenwichSiderealAngle(2451544.5), 99.96779469 * 0.017453292519943295, 1e-8);
  EXPECT_NEAR(FMod2Pi(-0.5), 6.283185307179586 - 0.5, 1e-15);
  EXPECT_NEAR(FMod2Pi(7.0), 7.0 - 6.283185307179586, 1e-15);
}

namespace {
// SMS 1 AKM of the verification set: a synchronous resonance.
const char* kSync1 = "1 09998U 74033F   05148.79417928 -.00000112  00000-0  00000+0 0  4480";
const char* kSync2 = "2 09998   9.4958 313.1750 0270971 327.5225  30.8097  1.16186785 45878";
}  // namespace

TEST(Sdp4, ResonanceIntegratorRestartsAndReusesPeriodics) {
  TleElements el;
  ASSERT_GE(ParseTwoLineElements(kSync1, kSync2, &el), 0);
  ASSERT_EQ(IsDeepSpaceOrbit(&el), 1);
  Sgp4State st;
  Init(el, &st);
  ASSERT_EQ(st.resonance, 1);
  double p[3], fresh[3];
  // 1000, then 500 (integrates back from 1000), then -200 (restarts at the epoch).
  for (double t : {1000.0, 500.0, -200.0}) {
    PropagateSdp4(t, &el, &st, p, nullptr);
    EXPECT_EQ(st.atime, t);
    Sgp4State other;
    Init(el, &other);
    PropagateSdp4(t, &el, &other, fresh, nullptr);
    EXPECT_LT(Dist(p, fresh, 1.0), 0.01) << "path-independent to metres at t=" << t;
  }
  // Two propagations 10 minutes apart reuse the periodic terms of the first.
  PropagateSdp4(3000.0, &el, &st, p, nullptr);
  double pe = st.pe;
  PropagateSdp4(3010.0, &el, &st, p, nullptr);
  EXPECT_EQ(st.periodicTime, 3000.0);
  EXPECT_EQ(st.pe, pe);
  PropagateSdp4(3030.0, &el, &st, p, nullptr);
  EXPECT_EQ(st.periodicTime, 3030.0);
}

TEST(Sdp4, LunarTermsKeptForTheSameEpochDay) {
  TleElements el;
  ASSERT_GE(ParseTwoLineElements(kSync1, kSync2, &el), 0);
  Sgp4State st;
  Init(el, &st);
  double zmol = st.zmol;
  st.zmol = 1.0;  // mark: a second initialisation for the same day keeps it
  InitSdp4(&st, &el);
  EXPECT_EQ(st.zmol, 1.0);
  el.epoch += 1.0;  // another day: formed again
  InitSdp4(&st, &el);
  EXPECT_NE(st.zmol, 1.0);
  EXPECT_NE(st.zmol, zmol);
}

TEST(Sgp4, CircularAndEquatorialOrbitsStayFinite) {
  TleElements el;
  ASSERT_EQ(ParseTwoLineElements(kIss1, kIss2, &el), 0);
  struct {
    double e, incl;
  } cases[] = {{0.0, 0.9}, {0.0, 3.141592653589793}, {1e-12, 0.0}};
  for (auto& c : cases) {
    el.eccentricity = c.e;
    el.inclination = c.incl;
    Sgp4State st;
    Init(el, &st);
    double p[3], v[3];
    Propagate(720.0, el, &st, p, v);
    double r = sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    EXPECT_TRUE(std::isfinite(v[0]) && std::isfinite(v[2]));
    EXPECT_GT(r, 6600.0);
    EXPECT_LT(r, 6800.0);
  }
}
