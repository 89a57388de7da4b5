// star_tier_fixture.h: writes small star-tier trees (every file of a tier, most cells empty)
// from a list of stars, quantising each star's position and magnitude to what the files hold
// so that tests can compare against the stored values.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "catalog/star_tiers.h"
#include "support/test_support.h"

namespace kvtest {

struct TierStar {
  double ra, dec, magnitude;  // J2000 radians; quantised by WriteStarTier
  bool extended = false;
  uint32_t record = 0;  // stars.bin record (extended)
  uint16_t gscRegion = 0, gscNumber = 0;
  double pmRa = 0.0, pmDec = 0.0;  // radians per year (pmRa as the rate of the coordinate)
  uint8_t flags = 0;               // extended: grade, marker, extension and component bits
  uint8_t colour = 0;
  std::vector<uint8_t> tail;  // extension, component count and components, as stored
};

inline int32_t TierCode(double m, double scale, double zero, int32_t maxCode) {
  long c = std::lround((m - zero) * scale);
  return (int32_t)std::max(0L, std::min((long)maxCode, c));
}

// Writes all files of `tier` under folder (the star-tier folder of that tier) and quantises
// stars in place.
inline bool WriteStarTier(const std::string& folder, int tier, std::vector<TierStar>& stars) {
  const double kTwoPi = 6.283185307179586;
  const double arcsec = 3.141592653589793 / 648000.0;
  // file (band, cell) -> index -> stars
  std::map<std::pair<int, int>, std::vector<std::vector<TierStar*>>> files;
  for (int b = 0; b < TierBandCount(tier); ++b) {
    const int cells = tier == 3 ? TierBandCells(3, b) : 1;
    for (int c = 0; c < cells; ++c) files[{b, c}].resize(TierFileCellCount(tier, b));
  }
  for (TierStar& s : stars) {
    TierCell cell;
    if (!TierCellGeometry(tier, TierCellAt(tier, s.ra, s.dec), &cell)) return false;
    if (s.extended) {
      s.magnitude = TierCode(s.magnitude, 100.0, -1.6, 2047) * 0.01 - 1.6;
      const double pmDecArcsec = s.pmDec / arcsec, pmRaArcsec = s.pmRa * std::cos(s.dec) / arcsec;
      s.pmDec = (TierCode(pmDecArcsec, 1e5, -7.5, 0x1FFFFF) * 0.00001 - 7.5) * arcsec;
      s.pmRa = TierCode(pmRaArcsec, 1e5, -7.5, 0x1FFFFF);  // the code for now
    } else {
      s.magnitude = TierCode(s.magnitude, 255.0 / 22.8, -1.6, 255) * 22.8 / 255.0 - 1.6;
    }
    uint32_t raCode, decCode;
    if (cell.polar) {
      double ra = std::fmod(s.ra, kTwoPi);
      if (ra < 0) ra += kTwoPi;
      raCode = (uint32_t)std::lround(ra / kTwoPi * 2147483647.0);
      decCode = (uint32_t)TierCode((s.dec - cell.decOrigin) / cell.height, 16777215.0, 0.0, 16777215);
      s.ra = (int32_t)raCode * kTwoPi / 2147483647.0;
      if (s.ra < 0) s.ra += kTwoPi;
      s.dec = cell.decOrigin + decCode / 16777215.0 * cell.height;
    } else {
      raCode = (uint32_t)TierCode((s.ra - cell.raOrigin) / cell.width, 1048575.0, 0.0, 1048575);
      decCode = (uint32_t)TierCode((s.dec - cell.decOrigin) / cell.height, 1048575.0, 0.0, 1048575);
      s.ra = cell.raOrigin + raCode / 1048575.0 * cell.width;
      s.dec = cell.decOrigin + decCode / 1048575.0 * cell.height;
    }
    if (s.extended) {
      // The reader divides the stored rate by the cosine of the decoded declination.
      s.pmRa = (s.pmRa * 0.00001 - 7.5) * arcsec / std::cos(s.dec);
    }
    (void)raCode;
    files[{cell.band, tier == 3 ? cell.cell : 0}][cell.index].push_back(&s);
    // Keep the codes for the writer below.
    s.tail.insert(s.tail.begin(),
                  {(uint8_t)raCode, (uint8_t)(raCode >> 8), (uint8_t)(raCode >> 16), (uint8_t)(raCode >> 24),
                   (uint8_t)decCode, (uint8_t)(decCode >> 8), (uint8_t)(decCode >> 16)});
  }
  for (auto& [key, cells] : files) {
    const int band = key.first, fileCell = key.second;
    char path[kTierPathSize];
    if (!TierCellFileName(tier, band, fileCell, path)) return false;
    const std::string p(path);

    std::error_code ec;
    std::filesystem::create_directories(p.substr(0, p.find_last_of('/')), ec);
    const bool polar = tier != 1 && (band == 0 || band == TierBandCount(tier) - 1);
    RecordWriter index, data;
    const uint32_t base = (uint32_t)cells.size() * 6;
    for (auto& list : cells) {
      std::stable_sort(list.begin(), list.end(),
                       [](const TierStar* a, const TierStar* b) { return a->magnitude < b->magnitude; });
      index.U32(base + (uint32_t)data.size()).U16((uint16_t)list.size());
      data.U8(!list.empty() && list[0]->extended ? 1 : 0);
      for (size_t i = 0; i < list.size(); ++i) {
        const TierStar& s = *list[i];
        const bool nextExtended = i + 1 < list.size() && list[i + 1]->extended;
        const uint8_t* q = s.tail.data();
        const uint32_t raCode = q[0] | q[1] << 8 | q[2] << 16 | (uint32_t)q[3] << 24;
        const uint32_t decCode = q[4] | q[5] << 8 | q[6] << 16;
        if (polar)
          data.I32((int32_t)raCode).U24(decCode);
        else
          data.U32((raCode & 0xFFFFF) | (decCode & 0xFFF) << 20).U8((uint8_t)(decCode >> 12));
        if (s.extended) {
          const double arcsecPerYear = s.pmRa * std::cos(s.dec) / arcsec;
          data.U24((uint32_t)TierCode(arcsecPerYear, 1e5, -7.5, 0x1FFFFF))
              .U24((uint32_t)TierCode(s.pmDec / arcsec, 1e5, -7.5, 0x1FFFFF))
              .U24(s.record)
              .U16((uint16_t)(TierCode(s.magnitude, 100.0, -1.6, 2047) | s.colour << 11))
              .U8((uint8_t)(s.flags | (nextExtended ? kTierNextExtended : 0)));
        } else {
          data.U16((uint16_t)((s.gscRegion & 0x7FFF) | (nextExtended ? kTierShortNextExtended : 0)))
              .U16(s.gscNumber)
              .U8((uint8_t)TierCode(s.magnitude, 255.0 / 22.8, -1.6, 255));
        }
        data.Bytes(s.tail.data() + 7, s.tail.size() - 7);
      }
    }
    index.Bytes(data.bytes().data(), data.size());
    if (!index.WriteFile(p)) return false;
  }
  for (TierStar& s : stars) s.tail.erase(s.tail.begin(), s.tail.begin() + 7);
  return true;
}

}  // namespace kvtest
