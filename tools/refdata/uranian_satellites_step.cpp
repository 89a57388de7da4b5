// uranian_satellites_step.cpp: writes usats.bin, the truncated GUST86 theory of Ariel, Umbriel,
// Titania and Oberon.
//
// Source: J. Laskar and R. A. Jacobson, "GUST86: an analytical ephemeris of the Uranian
// satellites", A&A 188, 212-224 (1987), series of the elements n, lambda, z = e exp(i pomega)
// and zeta = sin(i/2) exp(i Omega), epoch JD 2444239.5. The figures below are the published
// proper frequencies and phases and, for each moon, only the largest terms of each series
// (4 mean-motion terms with the constant, 4 mean-longitude sine terms, 6 eccentricity and 3
// inclination terms), each argument written as integer multiples of the fast angles
// an_j = fqn_j t + phn_j, the pericentre modes ae_j and the node modes ai_j (j = 0 Miranda ..
// 4 Oberon). The GM values are the theory's GM(Uranus + moon) in AU^3/day^2.
// V0: V(1,0) of the four moons from the JPL table of planetary-satellite physical parameters.
#include <cmath>
#include <cstdio>

#include "astro/series_files.h"
#include "refdata.h"
#include "series_output.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kDegPerYear = kPi / (180 * 365.25);  // deg/year -> rad/day

const double kFqn[5] = {4.44519055, 2.492952519, 1.516148111, 0.721718509, 0.46669212};
const double kPhn[5] = {-0.238051, 3.098046, 2.285402, 0.856359, -0.915592};
const double kFqe[5] = {20.082 * kDegPerYear, 6.217 * kDegPerYear, 2.865 * kDegPerYear, 2.078 * kDegPerYear,
                        0.386 * kDegPerYear};
const double kPhe[5] = {0.611392, 2.408974, 2.067774, 0.735131, 0.426767};
const double kFqi[5] = {-20.309 * kDegPerYear, -6.288 * kDegPerYear, -2.836 * kDegPerYear, -1.843 * kDegPerYear,
                        -0.259 * kDegPerYear};
const double kPhi[5] = {5.702313, 0.395757, 0.589326, 1.746237, 4.206896};
// GM(Uranus + moon j), j = 0 Miranda .. 4 Oberon, AU^3/day^2.
const double kRmu[5] = {1.291892353675174e-08, 1.291910570526396e-08, 1.291910102284198e-08, 1.291942656265575e-08,
                        1.291935967091320e-08};
const double kV0[4] = {1.45, 2.10, 1.02, 1.23};

// One periodic term: amplitude, multiples of an_0..an_4, and one pericentre or node mode
// (index 0..4, or -1 for none).
struct Term {
  double amplitude;
  int an[5];
  int mode;
};
struct Moon {
  double n0;             // constant mean motion, rad/day
  Term n[3];             // cosine terms of the mean motion
  double lambda0, rate;  // mean longitude at epoch (rad) and its rate (rad/day)
  Term lambda[4];        // sine terms of the mean longitude (mode = pericentre mode)
  Term z[6];             // eccentricity vector (mode = pericentre mode)
  Term zeta[3];          // inclination vector (mode = node mode)
};

const Moon kMoons[4] = {
    {// Ariel
     2.49254257,
     {{-1.0256e-4, {0, 2, -2, 0, 0}, -1}, {-4.216e-5, {0, 1, -1, 0, 0}, -1}, {2.55e-6, {1, -3, 2, 0, 0}, -1}},
     3.09804641,
     2.49295252,
     {{-1.8605e-3, {1, -3, 2, 0, 0}, -1},
      {2.1999e-4, {2, -6, 4, 0, 0}, -1},
      {-9.107e-5, {0, 2, -2, 0, 0}, -1},
      {-9.011e-5, {0, 1, -1, 0, 0}, -1}},
     {{1.18763e-3, {0, 0, 0, 0, 0}, 1},
      {8.6159e-4, {0, 0, 0, 0, 0}, 2},
      {9.181e-5, {0, -2, 3, 0, 0}, -1},
      {8.977e-5, {0, 1, 0, 0, 0}, -1},
      {-8.46e-5, {0, -1, 2, 0, 0}, -1},
      {7.15e-5, {0, 0, 0, 0, 0}, 3}},
     {{3.5825e-4, {0, 0, 0, 0, 0}, 1}, {2.9008e-4, {0, 0, 0, 0, 0}, 2}, {-1.2175e-4, {0, 0, 0, 0, 0}, 0}}},
    {// Umbriel
     1.5159549,
     {{-1.06e-4, {0, 1, -1, 0, 0}, -1}, {-7.07e-5, {0, 0, 2, -2, 0}, -1}, {5.416e-5, {0, 2, -2, 0, 0}, -1}},
     2.28540169,
     1.51614811,
     {{6.6057e-4, {1, -3, 2, 0, 0}, -1},
      {1.4791e-4, {0, 0, 1, -2, 0}, 2},
      {9.776e-5, {0, 1, -1, 0, 0}, -1},
      {-8.286e-5, {0, 0, 2, -2, 0}, -1}},
     {{3.90469e-3, {0, 0, 0, 0, 0}, 2},
      {5.4923e-4, {0, 0, -1, 2, 0}, -1},
      {3.0917e-4, {0, 0, 0, 0, 0}, 3},
      {-2.2795e-4, {0, 0, 0, 0, 0}, 1},
      {2.2192e-4, {0, 0, 0, 0, 0}, 4},
      {-1.0386e-4, {0, -2, 3, 0, 0}, -1}},
     {{1.11336e-3, {0, 0, 0, 0, 0}, 2}, {3.5014e-4, {0, 0, 0, 0, 0}, 3}, {1.065e-4, {0, 0, 0, 0, 0}, 4}}},
    {// Titania
     0.72166316,
     {{-9.185e-5, {0, 0, 0, 2, -2}, -1}, {-6.223e-5, {0, 1, 0, -1, 0}, -1}, {-5.831e-5, {0, 0, 0, 3, -3}, -1}},
     0.85635879,
     0.72171851,
     {{-3.1776e-4, {0, 0, 0, 1, -1}, -1},
      {-3.0559e-4, {0, 0, 0, 2, -2}, -1},
      {1.5987e-4, {0, 0, 0, 2, -3}, 3},
      {-1.4836e-4, {0, 0, 0, 3, -3}, -1}},
     {{1.12089e-3, {0, 0, 0, 0, 0}, 4},
      {9.3281e-4, {0, 0, 0, 0, 0}, 3},
      {7.9343e-4, {0, 0, 0, -2, 3}, -1},
      {-3.2451e-4, {0, 0, 0, 0, 0}, 2},
      {-1.7783e-4, {0, 0, 0, -1, 2}, -1},
      {9.948e-5, {0, 0, 0, -3, 4}, -1}},
     {{6.8572e-4, {0, 0, 0, 0, 0}, 3}, {3.7832e-4, {0, 0, 0, 0, 0}, 4}, {-1.4013e-4, {0, 0, 0, 0, 0}, 2}}},
    {// Oberon
     0.46658054,
     {{-8.011e-5, {0, 0, 0, 1, -1}, -1}, {5.906e-5, {0, 0, 0, 2, -2}, -1}, {-4.31e-5, {0, 1, 0, 0, -1}, -1}},
     -0.9155918,
     0.46669212,
     {{3.5973e-4, {0, 0, 0, 1, -1}, -1},
      {2.8278e-4, {0, 0, 0, 2, -2}, -1},
      {-1.5824e-4, {0, 0, 0, 2, -3}, 3},
      {1.386e-4, {0, 0, 0, 3, -3}, -1}},
     {{1.39734e-3, {0, 0, 0, 0, 0}, 4},
      {-9.8726e-4, {0, 0, 0, -2, 3}, -1},
      {-7.5868e-4, {0, 0, 0, 0, 0}, 3},
      {1.3404e-4, {0, 0, 0, -1, 2}, -1},
      {-1.2609e-4, {0, 0, 0, -3, 4}, -1},
      {7.975e-5, {0, 0, 0, 1, 0}, -1}},
     {{-5.9633e-4, {0, 0, 0, 0, 0}, 3}, {4.5169e-4, {0, 0, 0, 0, 0}, 4}, {3.689e-5, {0, 0, 0, 0, 0}, 2}}},
};

// Frequency (rad/day) and phase (rad) of a term's argument; `fq`/`ph` are the mode tables.
void Argument(const Term& t, const double* fq, const double* ph, double* freq, double* phase) {
  *freq = 0;
  *phase = 0;
  for (int j = 0; j < 5; ++j) {
    *freq += t.an[j] * kFqn[j];
    *phase += t.an[j] * kPhn[j];
  }
  if (t.mode >= 0) {
    *freq += fq[t.mode];
    *phase += ph[t.mode];
  }
}

}  // namespace

KV_REFDATA_STEP(usats, "ss/usats.bin (truncated GUST86 for Ariel, Umbriel, Titania, Oberon)") {
  double v[kUranianTableValues] = {};
  // The theory gives GM(Uranus + moon); Miranda's ratio 4.4 / 5794554.5 separates Uranus.
  const double gm = kRmu[0] / (1 + 4.4 / 5794554.5);
  v[0] = gm;
  for (int k = 0; k < 4; ++k) {
    const Moon& m = kMoons[k];
    double f, p;
    v[1 + k] = kRmu[k + 1] / gm - 1;
    // Mean motion: the constant as a term of zero frequency, then the three cosine terms;
    // amplitudes, frequencies and phases in millionths.
    v[5 + 4 * k] = m.n0 * 1e6;
    for (int j = 0; j < 3; ++j) {
      Argument(m.n[j], kFqe, kPhe, &f, &p);
      v[5 + 4 * k + j + 1] = m.n[j].amplitude * 1e6;
      v[21 + 4 * k + j + 1] = f * 1e6;
      v[37 + 4 * k + j + 1] = p * 1e6;
    }
    v[53 + 6 * k] = m.lambda0 * 1e6;
    v[53 + 6 * k + 1] = m.rate * 1e6;
    for (int j = 0; j < 4; ++j) {
      Argument(m.lambda[j], kFqe, kPhe, &f, &p);
      v[53 + 6 * k + 2 + j] = m.lambda[j].amplitude * 1e6;
      v[77 + 6 * k + 2 + j] = f * 1e6;
      v[101 + 6 * k + 2 + j] = p * 1e6;
    }
    // Eccentricity and inclination terms: the argument is t / divisor + phase.
    for (int j = 0; j < 6; ++j) {
      Argument(m.z[j], kFqe, kPhe, &f, &p);
      v[125 + 6 * k + j] = m.z[j].amplitude * 1e6;
      v[149 + 6 * k + j] = 1 / f;
      v[173 + 6 * k + j] = p;
    }
    for (int j = 0; j < 3; ++j) {
      Argument(m.zeta[j], kFqi, kPhi, &f, &p);
      v[197 + 3 * k + j] = m.zeta[j].amplitude * 1e6;
      v[209 + 3 * k + j] = 1 / f;
      v[221 + 3 * k + j] = p;
    }
    v[249 + k] = kV0[k];
  }
  std::string dir = SolarSystemFolder(ctx);
  return !dir.empty() && WriteBinaryFile(dir + "usats.bin", v, sizeof v);
}
