// star_tiers_step.cpp: the three chart star tiers map/mag7, map/mag10 and map/mag15, laid out
// by the charts' own tiling and records (catalog/star_tiers.h).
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

#include "catalog/star_tiers.h"
#include "refdata.h"
#include "series_output.h"
#include "star_set.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

int Clamp(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

uint32_t OffsetField(double fraction, uint32_t full) {
  double v = std::round(fraction * full);
  return v <= 0 ? 0 : (v >= full ? full : (uint32_t)v);
}

// Colour code of an extended record (bits 11-15 of its magnitude word) from B-V: 0..30 for
// B-V -0.5 .. 2.5 in steps of 0.1, 31 when unknown.
int TierColourCode(double colourBV) {
  if (colourBV >= kNoSourceValue - 0.01) return 31;
  return Clamp((int)std::lround((colourBV + 0.5) * 10.0), 30);
}

}  // namespace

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
  for (int tier = 1; tier <= kStarTierCount; ++tier) {
    // Stars per file (band, and for tier 3 its cell), then per entry of the file's cell index.
    std::map<std::pair<int, int>, std::vector<std::vector<int32_t>>> files;
    for (int band = 0; band < TierBandCount(tier); ++band)
      for (int cell = 0; cell < (tier == 3 ? TierBandCells(tier, band) : 1); ++cell)
        files[{band, cell}].resize(TierFileCellCount(tier, band));
    std::vector<uint16_t> codeOf(stars.size());
    size_t written = 0;
    for (size_t i = 0; i < stars.size(); ++i) {
      if (stars[i].magnitude > kTierMagnitudeLimit[tier] + 0.001) continue;  // V 10.00 belongs to tier 2
      codeOf[i] = TierCellAt(tier, stars[i].ra * kDegree, stars[i].dec * kDegree);
      TierCell c;
      if (!TierCellGeometry(tier, codeOf[i], &c)) {
        std::fprintf(stderr, "startiers: no tier %d cell for source star %zu\n", tier, i);
        return 0;
      }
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
          TierCell c;
          TierCellGeometry(tier, codeOf[list[k]], &c);  // known good from the pass above
          const double ra = s.ra * kDegree, dec = s.dec * kDegree;
          uint16_t magnitude =
              (uint16_t)(Clamp((int)std::lround((s.magnitude + 1.6) * 100), 0x7FE) | TierColourCode(s.colourBV) << 11);
          // The fields both record forms share, then the record itself.
          auto append = [&](auto& r) {
            PutU24(r.pmRa, ProperMotionField(s.pmRa));
            PutU24(r.pmDec, ProperMotionField(s.pmDec));
            PutU24(r.starRecord, (uint32_t)set.recordOf[list[k]]);
            r.magnitude = magnitude;
            r.flags = k + 1 < list.size() ? kTierNextExtended : 0;
            const uint8_t* p = (const uint8_t*)&r;
            bytes.insert(bytes.end(), p, p + sizeof r);
          };
          const uint32_t decOffset = OffsetField((dec - c.decOrigin) / c.height,
                                                 c.polar ? (uint32_t)kTierPolarDecScale : (uint32_t)kTierOffsetScale);
          if (c.polar) {
            TierExtendedPolarStar r;
            r.ra = AngleField(s.ra);
            PutU24(r.dec, decOffset);
            append(r);
          } else {
            TierExtendedStar r;
            const uint32_t raOffset = OffsetField((ra - c.raOrigin) / c.width, (uint32_t)kTierOffsetScale);
            r.raDecLow = raOffset | (decOffset & 0xFFF) << 20;
            r.decHigh = (uint8_t)(decOffset >> 12);
            append(r);
          }
        }
      }
      char name[kTierPathSize];
      if (!TierFileNameIn("", tier, band, fileCell, name)) return 0;
      std::string path = map + name;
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
