// meteor_showers_step.cpp: builder step for ref/showers.bin, the meteor showers the event search
// knows: name, activity from and to (month, day), the Sun's J2000 longitude at the peak, the
// J2000 radiant and the zenithal hourly rate at the peak.
//
// Figures transcribed from the International Meteor Organization's working list of visual
// meteor showers (its yearly Meteor Shower Calendar): activity period, peak solar longitude
// (equinox J2000.0), radiant at the peak, ZHR (a typical value for showers whose rate varies).
// Little-endian: an i32 count, then 69-byte records.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "refdata.h"

namespace {

struct ShowerFigures {
  const char* name;
  int32_t fromMonth, fromDay, toMonth, toDay;
  double peakLongitude, ra, dec;  // degrees
  int32_t zhr;
};

const ShowerFigures kShowers[] = {
    {"Quadrantids", 12, 28, 1, 12, 283.15, 230, 49, 80},
    {"alpha-Centaurids", 1, 31, 2, 20, 319.2, 210, -59, 6},
    {"gamma-Normids", 2, 25, 3, 28, 354, 239, -50, 6},
    {"Lyrids", 4, 14, 4, 30, 32.32, 271, 34, 18},
    {"pi-Puppids", 4, 15, 4, 28, 33.5, 110, -45, 5},
    {"eta-Aquariids", 4, 19, 5, 28, 45.5, 338, -1, 50},
    {"eta-Lyrids", 5, 3, 5, 14, 50.0, 287, 44, 3},
    {"June Bootids", 6, 22, 7, 2, 92.4, 224, 48, 5},
    {"alpha-Capricornids", 7, 3, 8, 15, 127, 307, -10, 5},
    {"Southern delta-Aquariids", 7, 12, 8, 23, 127, 340, -16, 25},
    {"Perseids", 7, 17, 8, 24, 140.0, 48, 58, 100},
    {"kappa-Cygnids", 8, 3, 8, 25, 145, 286, 59, 3},
    {"Aurigids", 8, 28, 9, 5, 158.6, 91, 39, 6},
    {"September eps-Perseids", 9, 5, 9, 21, 167.2, 48, 40, 5},
    {"Draconids", 10, 6, 10, 10, 195.4, 262, 54, 10},
    {"Southern Taurids", 9, 10, 11, 20, 197, 32, 9, 5},
    {"eps-Geminids", 10, 14, 10, 27, 205, 102, 27, 3},
    {"Orionids", 10, 2, 11, 7, 208, 95, 16, 20},
    {"Leonis Minorids", 10, 19, 10, 27, 209, 162, 37, 2},
    {"Northern Taurids", 10, 20, 12, 10, 230, 58, 22, 5},
    {"Leonids", 11, 6, 11, 30, 235.27, 152, 22, 15},
    {"alpha-Monocerotids", 11, 15, 11, 25, 239.32, 117, 1, 5},
    {"November Orionids", 11, 13, 12, 6, 248, 91, 16, 3},
    {"Phoenicids", 11, 28, 12, 9, 250.0, 18, -53, 5},
    {"Puppid-Velids", 12, 1, 12, 15, 255, 123, -45, 10},
    {"Monocerotids", 11, 27, 12, 20, 257, 100, 8, 3},
    {"sigma-Hydrids", 12, 3, 12, 20, 262.2, 125, 2, 7},
    {"Geminids", 12, 4, 12, 20, 262.2, 112, 33, 150},
    {"Comae Berenicids", 12, 12, 12, 23, 268, 175, 18, 3},
    {"December Leonis Minorids", 12, 5, 2, 4, 268, 161, 30, 5},
    {"Ursids", 12, 17, 12, 26, 270.7, 217, 76, 10},
};

void PutI32(std::string* out, int32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back((char)((uint32_t)v >> (8 * i)));
}
void PutF64(std::string* out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) out->push_back((char)(bits >> (8 * i)));
}

}  // namespace

// The table's bytes, for the step and its test.
std::string MeteorShowerTableBytes() {
  const double rad = 3.141592653589793 / 180;
  std::string out;
  PutI32(&out, (int32_t)(sizeof kShowers / sizeof kShowers[0]));
  for (const ShowerFigures& s : kShowers) {
    char name[25] = {};
    std::strncpy(name, s.name, sizeof name - 1);
    out.append(name, sizeof name);
    PutI32(&out, s.fromMonth);
    PutI32(&out, s.fromDay);
    PutI32(&out, s.toMonth);
    PutI32(&out, s.toDay);
    PutF64(&out, s.peakLongitude * rad);
    PutF64(&out, s.ra * rad);
    PutF64(&out, s.dec * rad);
    PutI32(&out, s.zhr);
  }
  return out;
}

KV_REFDATA_STEP(meteor_showers, "ref/showers.bin") {
  std::error_code ec;
  std::filesystem::create_directories(ctx.outDir + "/ref", ec);
  const std::string path = ctx.outDir + "/ref/showers.bin";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "meteor_showers: cannot write %s\n", path.c_str());
    return 0;
  }
  const std::string bytes = MeteorShowerTableBytes();
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}
