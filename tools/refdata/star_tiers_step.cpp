// star_tiers_step.cpp: the three chart star tiers map/mag7, map/mag10 and map/mag15.
//
// Every tier star is written as an extended record carrying its stars.bin record, so labels
// and identities work from any tier; the sources have no Guide Star Catalog numbers for the
// short form. A cell's stars are stored brightest first (the chart stops reading a cell at the
// first star fainter than its limit), and every cell, even an empty one, has its flag byte so
// that the chart's read of it succeeds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "refdata.h"
#include "series_output.h"
#include "star_set.h"
#include "star_tier_layout.h"

namespace {

const double kTier1Limits[6] = {-90, -60, -30, 0, 30, 60};
const double kTier2Limits[14] = {-90, -85, -75, -60, -45, -30, -15, 0, 15, 30, 45, 60, 75, 85};
const double kTier3Limits[24] = {-90, -88.5, -76.5, -67.5, -60, -52.5, -45, -37.5, -30, -22.5, -15, -7.5,
                                 0,   7.5,   15,    22.5,  30,  37.5,  45,  52.5,  60,  67.5,  76.5, 88.5};

const double* BandLimits(int tier) { return tier == 1 ? kTier1Limits : tier == 2 ? kTier2Limits : kTier3Limits; }

double BandTop(int tier, int band) { return band + 1 < kTierBands[tier] ? BandLimits(tier)[band + 1] : 90.0; }

int CellsInBand(int tier, int band) {
  int mirror = std::min(band, kTierBands[tier] - 1 - band);  // bands pair up about the equator
  if (tier == 1) return mirror == 0 ? 4 : 6;
  if (tier == 2) {
    static const int kCells[7] = {1, 3, 9, 15, 20, 24, 24};
    return kCells[mirror];
  }
  static const int kCells[4] = {1, 30, 40, 48};
  return kCells[std::min(mirror, 3)];
}

int SplitOfBand(int tier, int band) {
  if (tier != 3) return 1;
  int mirror = std::min(band, 23 - band);
  return mirror == 0 ? 1 : mirror <= 5 ? 2 : 3;
}

bool IsPolar(int tier, int band) { return tier != 1 && (band == 0 || band == kTierBands[tier] - 1); }

int Clamp(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

uint32_t OffsetField(double fraction, uint32_t full) {
  double v = std::round(fraction * full);
  return v <= 0 ? 0 : (v >= full ? full : (uint32_t)v);
}

}  // namespace

TierCell TierCellAtIndex(int tier, int band, int cell, int column, int row) {
  TierCell c;
  c.band = band;
  c.cell = cell;
  c.column = column;
  c.row = row;
  c.cellsInBand = CellsInBand(tier, band);
  c.split = SplitOfBand(tier, band);
  c.polar = IsPolar(tier, band);
  double cellWidth = 360.0 / c.cellsInBand;
  c.originRa = c.polar ? 0 : cell * cellWidth;
  c.originDec = BandLimits(tier)[band];
  if (tier == 3) {
    double side = (c.polar ? BandTop(tier, band) - c.originDec : cellWidth) / c.split;
    c.width = c.polar ? 360.0 : side;
    c.height = side;
    c.originRa += c.polar ? 0 : column * side;
    c.originDec += row * side;
    c.index = column + row * c.split;
  } else {
    c.width = cellWidth;
    c.height = BandTop(tier, band) - c.originDec;
    c.index = cell;
  }
  return c;
}

TierCell TierCellOf(int tier, double raDeg, double decDeg) {
  raDeg = std::fmod(raDeg, 360.0);
  if (raDeg < 0) raDeg += 360.0;
  int band = 0;
  for (int b = 0; b < kTierBands[tier]; ++b)
    if (BandLimits(tier)[b] <= decDeg) band = b;
  int n = CellsInBand(tier, band);
  bool polar = IsPolar(tier, band);
  int cell = polar ? 0 : Clamp((int)(raDeg / (360.0 / n)), n - 1);
  int column = 0, row = 0;
  if (tier == 3) {
    int d = SplitOfBand(tier, band);
    double side = (polar ? BandTop(tier, band) - BandLimits(tier)[band] : 360.0 / n) / d;
    column = polar ? 0 : Clamp((int)((raDeg - cell * (360.0 / n)) / side), d - 1);
    row = Clamp((int)((decDeg - BandLimits(tier)[band]) / side), d - 1);
  }
  return TierCellAtIndex(tier, band, cell, column, row);
}

int TierIndexEntries(int tier, int band) {
  return tier == 3 ? SplitOfBand(tier, band) * SplitOfBand(tier, band) : CellsInBand(tier, band);
}

std::string TierFileName(int tier, int band, int cell) {
  char name[64];
  if (tier == 1) std::snprintf(name, sizeof name, "mag7/stars%02d.bin", band);
  else if (tier == 2) std::snprintf(name, sizeof name, "mag10/db%02d/stars.bin", band);
  else std::snprintf(name, sizeof name, "mag15/db%02d/stars%02d.bin", band, cell);
  return name;
}

int TierColourCode(double colourBV) {
  if (colourBV >= kNoSourceValue - 0.01) return 31;
  return Clamp((int)std::lround((colourBV + 0.5) * 10.0), 30);
}

KV_REFDATA_STEP(startiers, "map/mag7/stars%02d.bin, map/mag10/db%02d/stars.bin, map/mag15/db%02d/stars%02d.bin") {
  auto started = std::chrono::steady_clock::now();
  StarSet set;
  std::string error;
  if (!BuildStarSet(ctx.cacheDir, &set, &error)) {
    std::fprintf(stderr, "startiers: %s\n", error.c_str());
    return 0;
  }
  const std::vector<SourceStar>& stars = set.sources.stars;
  const std::string map = ctx.outDir + "/map/";
  for (int tier = 1; tier <= 3; ++tier) {
    // Stars per file, then per index entry.
    std::map<std::pair<int, int>, std::vector<std::vector<int32_t>>> files;
    for (int band = 0; band < kTierBands[tier]; ++band)
      for (int cell = 0; cell < (tier == 3 ? CellsInBand(tier, band) : 1); ++cell)
        files[{band, cell}].resize(TierIndexEntries(tier, band));
    size_t written = 0;
    for (size_t i = 0; i < stars.size(); ++i) {
      if (stars[i].magnitude > kTierMagnitudeLimit[tier] + 0.001) continue;  // V 10.00 belongs to tier 2
      TierCell c = TierCellOf(tier, stars[i].ra, stars[i].dec);
      files[{c.band, tier == 3 ? c.cell : 0}][c.index].push_back((int32_t)i);
      ++written;
    }
    for (auto& kv : files) {
      const int band = kv.first.first, fileCell = kv.first.second;
      std::vector<std::vector<int32_t>>& entries = kv.second;
      std::vector<uint8_t> bytes(entries.size() * sizeof(TierCellIndexEntry));
      for (size_t e = 0; e < entries.size(); ++e) {
        std::vector<int32_t>& list = entries[e];
        std::sort(list.begin(), list.end(), [&](int32_t a, int32_t b) {
          double ma = std::round(stars[a].magnitude * 100), mb = std::round(stars[b].magnitude * 100);
          return ma != mb ? ma < mb : set.recordOf[a] < set.recordOf[b];
        });
        if (list.size() > 0xFFFF) {
          std::fprintf(stderr, "startiers: more than 65535 stars in one cell of tier %d\n", tier);
          return 0;
        }
        TierCellIndexEntry head{(uint32_t)bytes.size(), (uint16_t)list.size()};
        std::memcpy(bytes.data() + e * sizeof head, &head, sizeof head);
        bytes.push_back(1);  // the first record is extended
        for (size_t k = 0; k < list.size(); ++k) {
          const SourceStar& s = stars[list[k]];
          // Each star's cell geometry: tier 3 entries are the sub-cells of one cell.
          TierCell c = tier == 3 ? TierCellAtIndex(tier, band, fileCell, (int)e % SplitOfBand(tier, band),
                                                   (int)e / SplitOfBand(tier, band))
                                 : TierCellAtIndex(tier, band, (int)e, 0, 0);
          uint16_t magnitude = (uint16_t)(Clamp((int)std::lround((s.magnitude + 1.6) * 100), 0x7FE) |
                                          TierColourCode(s.colourBV) << 11);
          // The fields both record forms share, then the record itself.
          auto append = [&](auto& r) {
            PutU24(r.pmRa, ProperMotionField(s.pmRa));
            PutU24(r.pmDec, ProperMotionField(s.pmDec));
            PutU24(r.star, (uint32_t)set.recordOf[list[k]]);
            r.magnitude = magnitude;
            r.flags = k + 1 < list.size() ? 0x80 : 0;  // the next record is extended
            const uint8_t* p = (const uint8_t*)&r;
            bytes.insert(bytes.end(), p, p + sizeof r);
          };
          if (c.polar) {
            TierPolarExtendedRecord r;
            r.ra = AngleField(s.ra);
            PutU24(r.dec, OffsetField((s.dec - c.originDec) / c.height, 16777215));
            append(r);
          } else {
            TierExtendedRecord r;
            uint32_t raOffset = OffsetField((s.ra - c.originRa) / c.width, 1048575);
            uint32_t decOffset = OffsetField((s.dec - c.originDec) / c.height, 1048575);
            r.raDecLow = raOffset | (decOffset & 0xFFF) << 20;
            r.decHigh = (uint8_t)(decOffset >> 12);
            append(r);
          }
        }
      }
      std::string path = map + TierFileName(tier, band, fileCell);
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
      if (ec || WriteBinaryFile(path, bytes.data(), bytes.size()) != 1) return 0;
    }
    std::printf("  tier %d: %zu stars to V %.1f in %zu files\n", tier, written,
                std::min(kTierMagnitudeLimit[tier], 10.5), files.size());
  }
  std::string credits(kStarCreditsText);
  if (WriteBinaryFile(map + "STARS-CREDITS.txt", credits.data(), credits.size()) != 1) return 0;
  std::printf("  %.2f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  return 1;
}
