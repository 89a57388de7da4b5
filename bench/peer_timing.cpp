// kv_peer_timing: times this system on instants that bench/compare_peers.py also gives the
// peer programs, so that both do the same work in the same run.
//   kv_peer_timing positions FILE   apparent topocentric places of the Sun, the Moon, the
//                                   planets and Pluto at every instant of FILE
//   kv_peer_timing night FILE       one galaxy of the built gal.bin loaded for the night of
//                                   every instant of FILE
//   kv_peer_timing sgp4 FILE        every element set of FILE (the verification cases of
//                                   tests/data/sgp4_verification.txt) at every time of its case
// For positions and night, FILE holds one UT Julian day per line. Prints "<what> <count> <seconds>" (the processor time
// of the best of three passes: on a busy machine it varies far less than the elapsed time) and,
// for night, "target <ra> <dec>" (J2000 degrees) of the galaxy timed.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "astro/planet_positions.h"
#include "astro/sgp4.h"
#include "astro/series_files.h"
#include "bench.h"
#include "bench_data.h"
#include "catalog/catalog_files.h"
#include "catalog/galaxies.h"
#include "catalog/object_loader.h"

namespace {

const double kDeg = 3.141592653589793 / 180.0;
// The peers' site: 10 E, 50 N, sea level.
void Site(ObserverSite* site) { InitObserverSite(site, -10 * kDeg, 50 * kDeg, 0, 6, 0, "bench"); }

void Instant(const ObserverSite* site, double jdUT, AstroTime* t) {
  *t = {};
  t->julianDay = jdUT;
  JulianDayToTime(site, t);
  ComputeDynamicalTime(t, 0.0);
  ComputeSiderealTime(site, t);
}

template <class Pass>
double Best(Pass pass) {
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    const double t0 = KvProcessCpuSeconds();
    pass();
    const double s = KvProcessCpuSeconds() - t0;
    if (s < best) best = s;
  }
  return best;
}

int Positions(const std::vector<double>& instants) {
  const std::string ss = BuiltDataFolder("ss", "PLANETS.BIN");
  if (ss.empty() || LoadEphemerisData(ss.c_str()) != 1) return 1;
  ObserverSite site;
  Site(&site);
  const int bodies[] = {kBodySun,     kBodyMoon,   kBodyMercury, kBodyVenus,   kBodyMars,
                        kBodyJupiter, kBodySaturn, kBodyUranus,  kBodyNeptune, kBodyPluto};
  const double seconds = Best([&] {
    for (double jd : instants) {
      AstroTime t;
      Instant(&site, jd, &t);
      EclipticPosition earth;
      ComputeEarthHeliocentric(&earth, &t);
      for (int type : bodies) {
        BodyEphemeris body = {};
        body.type = type;
        ComputeBodyPosition(&t, earth, &body);
        ComputeApparentTopocentric(&site, &t, &body);
        KvDoNotOptimize(body.apparentRa);
      }
    }
  });
  std::printf("positions %zu %.6f\n", instants.size() * (sizeof bodies / sizeof bodies[0]), seconds);
  return 0;
}

int Night(const std::vector<double>& instants) {
  const std::string ref = BuiltDataFolder("ref", "conrect.bin");
  const std::string ss = BuiltDataFolder("ss", "nutcon.bin");
  struct stat st;
  if (ref.empty() || ss.empty() || stat((ref + "gal.bin").c_str(), &st) != 0) return 1;
  if (SetReferenceFolders(ref.c_str(), ref.c_str(), ref.c_str()) != 1 || LoadEphemerisData(ss.c_str()) != 1) return 1;
  const int32_t id = (int32_t)(st.st_size / sizeof(GalaxyFileRecord) / 2);
  ObserverSite site;
  Site(&site);
  ObjectRecord rec;
  const double seconds = Best([&] {
    for (double jd : instants) {
      AstroTime t;
      Instant(&site, jd, &t);
      InitObjectRecord(&rec);
      rec.source = kSourceGalaxy;
      rec.id = id;
      KvDoNotOptimize(LoadObjectById(&rec, 0.0, &site, &t));
      KvDoNotOptimize(rec.altitude);
    }
  });
  std::printf("night %zu %.6f\n", instants.size(), seconds);
  std::printf("target %.6f %.6f\n", rec.ra2000 / kDeg, rec.dec2000 / kDeg);
  return 0;
}

struct SatelliteCase {
  TleElements elements;
  std::vector<double> minutes;
};

// "CASE n", "L1 <line>", "L2 <line>", then "t x y z vx vy vz error" rows; "#" lines are notes.
std::vector<SatelliteCase> ReadSatelliteCases(FILE* f) {
  std::vector<SatelliteCase> cases;
  char line[256], l1[128] = "";
  while (std::fgets(line, sizeof line, f)) {
    line[std::strcspn(line, "\r\n")] = 0;
    double t;
    if (!std::strncmp(line, "L1 ", 3)) {
      std::snprintf(l1, sizeof l1, "%s", line + 3);
    } else if (!std::strncmp(line, "L2 ", 3)) {
      cases.push_back({});
      const int32_t rc = ParseTwoLineElements(l1, line + 3, &cases.back().elements);
      if (rc < 0 || rc > 3) cases.pop_back();  // 1..3: a checksum off, the elements still read
    } else if (line[0] != '#' && !cases.empty() && std::sscanf(line, "%lf", &t) == 1) {
      cases.back().minutes.push_back(t);
    }
  }
  return cases;
}

int Satellites(const std::vector<SatelliteCase>& cases) {
  size_t count = 0;
  for (const SatelliteCase& c : cases) count += c.minutes.size();
  // Enough passes over the set for a time well above the 10-ms steps of Wine's process times.
  const int passes = 2000;
  const double seconds = Best([&] {
    double p[3], v[3];
    for (int pass = 0; pass < passes; ++pass) {
      for (const SatelliteCase& c : cases) {
        Sgp4State st{};
        const bool deep = IsDeepSpaceOrbit(&c.elements);
        if (deep)
          InitSdp4(&st, &c.elements);
        else
          InitSgp4(&st, &c.elements);
        for (double t : c.minutes) {
          if (deep)
            PropagateSdp4(t, &c.elements, &st, p, v);
          else
            PropagateSgp4(t, &c.elements, &st, p, v);
          KvDoNotOptimize(p[0]);
        }
      }
    }
  });
  std::printf("sgp4 %zu %.6f\n", count * passes, seconds);
  return 0;
}

}  // namespace

std::vector<KvBenchCase>& KvBenchRegistry() {
  static std::vector<KvBenchCase> cases;
  return cases;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kv_peer_timing positions|night|sgp4 FILE\n");
    return 2;
  }
  std::vector<double> instants;
  FILE* f = std::fopen(argv[2], "r");
  if (!f) return 2;
  if (!std::strcmp(argv[1], "sgp4")) {
    const std::vector<SatelliteCase> cases = ReadSatelliteCases(f);
    std::fclose(f);
    return cases.empty() ? 2 : Satellites(cases);
  }
  for (double jd; std::fscanf(f, "%lf", &jd) == 1;) instants.push_back(jd);
  std::fclose(f);
  if (!std::strcmp(argv[1], "positions")) return Positions(instants);
  if (!std::strcmp(argv[1], "night")) return Night(instants);
  return 2;
}
