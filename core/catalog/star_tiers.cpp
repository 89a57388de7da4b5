// star_tiers.cpp: the tiling of the three star tiers: bands, cells, sub-cells, cell codes and
// file names.
#include "catalog/star_tiers.h"

#include <cmath>
#include <cstdio>

#include "catalog/catalog_files.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kDegree = kPi / 180.0;

const double kTier1Limits[] = {-90, -60, -30, 0, 30, 60};
const double kTier2Limits[] = {-90, -85, -75, -60, -45, -30, -15, 0, 15, 30, 45, 60, 75, 85};
const double kTier3Limits[] = {-90, -88.5, -76.5, -67.5, -60, -52.5, -45, -37.5, -30, -22.5, -15,  -7.5,
                               0,   7.5,   15,    22.5,  30,  37.5,  45,  52.5,  60,  67.5,  76.5, 88.5};
const int kTier2Cells[] = {1, 3, 9, 15, 20, 24, 24, 24, 24, 20, 15, 9, 3, 1};

const double* Limits(int tier) {
  return tier == 1 ? kTier1Limits : tier == 2 ? kTier2Limits : tier == 3 ? kTier3Limits : nullptr;
}

bool Polar(int tier, int band) {
  const int last = TierBandCount(tier) - 1;
  return tier != 1 && (band == 0 || band == last);
}

// Tier 3: width of a band's cells in degrees and its sub-cell division.
double Tier3CellWidth(int band) {
  if (band == 0 || band == 23) return 1.5;
  if (band == 1 || band == 22) return 12.0;
  if (band == 2 || band == 21) return 9.0;
  return 7.5;
}
int Tier3Division(int band) {
  if (band == 0 || band == 23) return 1;
  return band >= 6 && band <= 17 ? 3 : 2;
}

// Declination height that scales the stored offsets of tiers 1 and 2.
double CellHeight(int tier, int band) {
  if (tier == 1) return 30.0 * kDegree;
  if (band == 0 || band == 13) return 5.0 * kDegree;
  if (band == 1 || band == 12) return 10.0 * kDegree;
  return 15.0 * kDegree;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

int TierBandCount(int tier) { return tier == 1 ? 6 : tier == 2 ? 14 : tier == 3 ? 24 : 0; }

double TierBandLimit(int tier, int band) {
  const double* limits = Limits(tier);
  if (!limits || band < 0 || band >= TierBandCount(tier)) return 0.0;
  return limits[band] * kDegree;
}

int TierBandCells(int tier, int band) {
  if (band < 0 || band >= TierBandCount(tier)) return 0;
  if (tier == 1) return band == 0 || band == 5 ? 4 : 6;
  if (tier == 2) return kTier2Cells[band];
  if (Polar(tier, band)) return 1;
  return (int)std::lround(360.0 / Tier3CellWidth(band));
}

int TierFileCellCount(int tier, int band) {
  if (tier != 3) return TierBandCells(tier, band);
  if (band < 0 || band >= 24) return 0;
  const int d = Tier3Division(band);
  return d * d;
}

uint16_t TierCellAt(int tier, double ra, double dec) {
  const int bands = TierBandCount(tier);
  if (bands == 0) return 0;
  ra = std::fmod(ra, kTwoPi);
  if (ra < 0.0) ra += kTwoPi;
  int band = 0;
  for (int b = bands - 1; b >= 0; --b) {
    if (TierBandLimit(tier, b) <= dec) {
      band = b;
      break;
    }
  }
  const int n = TierBandCells(tier, band);
  const bool polar = Polar(tier, band);
  int cell = polar ? 0 : Clamp((int)(ra / (kTwoPi / n)), 0, n - 1);
  int row = 0, column = 0;
  if (tier == 3) {
    const double width = Tier3CellWidth(band) * kDegree;
    const int d = Tier3Division(band);
    if (!polar) column = Clamp((int)((ra - cell * width) / (width / d)), 0, d - 1);
    row = Clamp((int)((dec - TierBandLimit(tier, band)) / (width / d)), 0, d - 1);
  }
  return (uint16_t)(band | cell << 5 | row << 11 | column << 13);
}

int TierCellGeometry(int tier, uint16_t code, TierCell* out) {
  const int band = code & 0x1F;
  if (!out || band >= TierBandCount(tier)) return 0;
  const int cell = (code >> 5) & 0x3F;
  const int row = (code >> 11) & 3;
  const int column = (code >> 13) & 3;
  const int n = TierBandCells(tier, band);
  if (cell >= n) return 0;
  out->band = band;
  out->cell = cell;
  out->polar = Polar(tier, band) ? 1 : 0;
  const double cellWidth = kTwoPi / n;
  if (tier == 3) {
    const double width = Tier3CellWidth(band) * kDegree;
    const int d = Tier3Division(band);
    if (row >= d || column >= d) return 0;
    out->raOrigin = out->polar ? 0.0 : cell * width + column * width / d;
    out->decOrigin = TierBandLimit(tier, band) + row * width / d;
    out->width = out->polar ? kTwoPi : width / d;
    out->height = width / d;
    out->index = column + row * d;
  } else {
    out->raOrigin = cell * cellWidth;
    out->decOrigin = TierBandLimit(tier, band);
    out->width = out->polar ? kTwoPi : cellWidth;
    out->height = CellHeight(tier, band);
    out->index = cell;
  }
  return 1;
}

int TierCellFileName(int tier, int band, int cell, char* path) {
  if (tier < 1 || tier > kStarTierCount) return 0;
  return TierFileNameIn(GetStarTierFolder(tier - 1), tier, band, cell, path);
}

int TierFileNameIn(const char* folder, int tier, int band, int cell, char* path) {
  if (!folder || !path || band < 0 || band >= TierBandCount(tier)) return 0;
  if (tier == 1)
    std::snprintf(path, kTierPathSize, "%smag7/stars%.2d.bin", folder, band);
  else if (tier == 2)
    std::snprintf(path, kTierPathSize, "%smag10/db%02d/stars.bin", folder, band);
  else
    std::snprintf(path, kTierPathSize, "%smag15/db%02d/stars%.2d.bin", folder, band, cell);
  return 1;
}
