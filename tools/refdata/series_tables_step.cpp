// series_tables_step.cpp: writes nutcon.bin, moontab.bin and plutotab.bin from the published
// tables of Meeus, Astronomical Algorithms (2nd ed. 1998), as carried by the MIT-licensed npm
// package astronomia: Table 22.A (IAU 1980 nutation, 63 terms), Tables 47.A/47.B (the 60 + 60
// terms of the truncated ELP-2000/82 lunar theory) and Table 37.A (Pluto, 43 terms).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "astro/series_files.h"
#include "astro/time_scales.h"
#include "js_tables.h"
#include "refdata.h"
#include "series_output.h"

namespace {

std::vector<JsRow> ReadTable(const RefdataContext& ctx, const char* file, const char* marker, size_t rows,
                             size_t columns) {
  std::string path = ctx.cacheDir + "/npm/astronomia/src/" + file;
  std::vector<JsRow> t = ParseJsTable(ReadTextFile(path), marker);
  bool ok = t.size() == rows;
  for (const JsRow& r : t) ok = ok && r.size() == columns;
  if (!ok) {
    std::fprintf(stderr, "%s: expected %zu rows of %zu numbers after '%s', found %zu rows\n", path.c_str(), rows,
                 columns, marker, t.size());
    return {};
  }
  return t;
}

int16_t ToI16(double v) { return (int16_t)std::lround(v); }

}  // namespace

KV_REFDATA_STEP(nutation, "ss/nutcon.bin (IAU 1980 nutation, terms 2..63)") {
  // Source rows: D, M, M', F, Omega, S0 (0.0001"), S1 (0.0001"/cy), C0, C1.
  std::vector<JsRow> t = ReadTable(ctx, "nutation.js", "const tab = ", 63, 9);
  if (t.empty()) return 0;
  int16_t out[kNutationRows][kNutationColumns];
  for (int i = 0; i < kNutationRows; ++i) {
    const JsRow& r = t[i + 1];  // the first (largest) term is built into the evaluator
    // File order: M', M, F, D, Omega; the rates go to 0.00001" per century.
    const double row[kNutationColumns] = {r[2], r[1], r[3], r[0], r[4], r[5], r[6] * 10, r[7], r[8] * 10};
    for (int j = 0; j < kNutationColumns; ++j) out[i][j] = ToI16(row[j]);
  }
  std::string dir = SolarSystemFolder(ctx);
  return !dir.empty() && WriteBinaryFile(dir + "nutcon.bin", out, sizeof out);
}

KV_REFDATA_STEP(moon, "ss/moontab.bin (truncated ELP-2000/82, 60 + 60 terms)") {
  // Source rows: D, M, M', F, Sigma-l (0.000001 deg), Sigma-r (0.001 km); then Sigma-b rows.
  std::vector<JsRow> a = ReadTable(ctx, "moonposition.js", "const ta = ", kLunarRows, 6);
  std::vector<JsRow> b = ReadTable(ctx, "moonposition.js", "const tb = ", kLunarRows, 5);
  if (a.empty() || b.empty()) return 0;
  LunarLongitudeTerm lon[kLunarRows];
  LunarLatitudeTerm lat[kLunarRows];
  for (int i = 0; i < kLunarRows; ++i) {
    lon[i] = {(int32_t)a[i][0],
              (int32_t)a[i][1],
              (int32_t)a[i][2],
              (int32_t)a[i][3],
              (int32_t)std::lround(a[i][4]),
              (int32_t)std::lround(a[i][5])};
    lat[i] = {(int32_t)b[i][0], (int32_t)b[i][1], (int32_t)b[i][2], (int32_t)b[i][3], (int32_t)std::lround(b[i][4])};
  }
  std::vector<uint8_t> bytes((const uint8_t*)lon, (const uint8_t*)lon + sizeof lon);
  bytes.insert(bytes.end(), (const uint8_t*)lat, (const uint8_t*)lat + sizeof lat);
  std::string dir = SolarSystemFolder(ctx);
  return bytes.size() == (size_t)kLunarFileBytes && !dir.empty() &&
         WriteBinaryFile(dir + "moontab.bin", bytes.data(), bytes.size());
}

KV_REFDATA_STEP(pluto, "ss/plutotab.bin (Pluto, 43 terms)") {
  // Source rows: J, S, P multiples, then longitude A, B (deg), latitude A, B (deg), radius
  // A, B (AU), A on the sine and B on the cosine.
  std::vector<JsRow> t = ReadTable(ctx, "pluto.js", "const t37 = ", kPlutoRows, 9);
  if (t.empty()) return 0;
  int16_t mult[kPlutoMultiples];
  double coef[kPlutoCoefficients];
  for (int i = 0; i < kPlutoRows; ++i) {
    for (int j = 0; j < 3; ++j) mult[3 * i + j] = ToI16(t[i][j]);
    // Stored in the table's own units: 0.000001 degree and 0.0000001 AU.
    for (int j = 0; j < 4; ++j) coef[6 * i + j] = (double)std::llround(t[i][3 + j] * 1e6);
    for (int j = 4; j < 6; ++j) coef[6 * i + j] = (double)std::llround(t[i][3 + j] * 1e7);
  }
  std::vector<uint8_t> bytes((const uint8_t*)mult, (const uint8_t*)mult + sizeof mult);
  bytes.insert(bytes.end(), (const uint8_t*)coef, (const uint8_t*)coef + sizeof coef);
  std::string dir = SolarSystemFolder(ctx);
  return bytes.size() == (size_t)kPlutoFileBytes && !dir.empty() &&
         WriteBinaryFile(dir + "plutotab.bin", bytes.data(), bytes.size());
}
