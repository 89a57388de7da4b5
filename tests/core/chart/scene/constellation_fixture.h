// constellation_fixture.h: small chart-data files in the formats of conbound.bin, conlines.bin,
// connames.bin, milkyway.bin and visneb.bin, written for the reader and painter tests of those
// layers, and a folder that holds them for one test.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/constellations.h"
#include "chart/chart_data_files.h"

namespace contest {

constexpr double kPiValue = 3.14159265358979323846;

inline int32_t Turn(double degrees) {
  return static_cast<int32_t>(std::lround(degrees * kPiValue / 180.0 / (2 * kPiValue) * 2147483647.0));
}
inline double FromTurn(int32_t v) { return v * (2 * kPiValue / 2147483647.0); }

inline void Put32(std::vector<uint8_t>* out, int32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back((uint8_t)((uint32_t)v >> (8 * i)));
}

struct Part {
  double raMin, raMax, decMin, decMax;        // degrees
  std::vector<std::vector<int32_t>> records;  // boundary: ra, dec, pen; figures: four angles
  uint32_t forcedOffset = 0;                  // a list offset that must never be followed
};

// An index of 89 records and the lists after it; unused records have no entries.
inline void WriteIndexed(const std::string& path, const std::vector<Part>& parts, bool boundary) {
  std::vector<uint8_t> index, lists;
  const size_t start = 89 * kConBoundRecordSize;
  for (int k = 0; k < 89; ++k) {
    const Part* p = k < (int)parts.size() ? &parts[k] : nullptr;
    const uint32_t offset = p && p->forcedOffset ? p->forcedOffset : (uint32_t)(start + lists.size());
    Put32(&index, (int32_t)offset);
    Put32(&index, p ? Turn(p->decMin) : 0);
    Put32(&index, p ? Turn(p->decMax) : 0);
    Put32(&index, p ? Turn(p->raMin) : 0);
    Put32(&index, p ? Turn(p->raMax) : 0);
    const int16_t count = p ? (int16_t)p->records.size() : 0;
    index.push_back((uint8_t)count);
    index.push_back((uint8_t)(count >> 8));
    if (!p || p->forcedOffset) continue;
    for (const auto& r : p->records) {
      if (boundary) {
        Put32(&lists, Turn(r[0] / 1000.0));
        Put32(&lists, Turn(r[1] / 1000.0));
        lists.push_back((uint8_t)r[2]);
      } else {
        for (int i = 0; i < 4; ++i) Put32(&lists, Turn(r[i] / 1000.0));
      }
    }
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(index.data(), 1, index.size(), f);
  std::fwrite(lists.data(), 1, lists.size(), f);
  std::fclose(f);
}

inline void WriteNames(const std::string& path,
                       const std::vector<std::pair<std::string, std::pair<double, double>>>& names) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  for (const auto& n : names) {
    std::vector<uint8_t> record(kConNameSize, 0);
    std::memcpy(record.data(), n.first.c_str(), std::min<size_t>(n.first.size(), kConNameSize - 1));
    Put32(&record, Turn(n.second.first));
    Put32(&record, Turn(n.second.second));
    std::fwrite(record.data(), 1, record.size(), f);
  }
  std::fclose(f);
}

// Milky Way contours of (ra, dec) points in degrees, in the file's 16-bit units.
inline void WriteMilkyWay(const std::string& path,
                          const std::vector<std::vector<std::pair<double, double>>>& contours) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  auto put16 = [f](int v) {
    std::fputc(v & 0xFF, f);
    std::fputc((v >> 8) & 0xFF, f);
  };
  for (const auto& c : contours) {
    put16((int)c.size());
    for (const auto& p : c) {
      put16((int)std::lround(p.first / 360.0 * 65535.0));
      put16((int)std::lround(p.second / 180.0 * 32767.0));
    }
  }
  std::fclose(f);
}

// A whole file of the chart-data folder (empty when it cannot be read).
inline std::vector<uint8_t> ReadWhole(const char* name) {
  std::string path = std::string(GetCatalogFolder(0)) + name;
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back((uint8_t)c);
  std::fclose(f);
  return bytes;
}

inline int32_t At32(const std::vector<uint8_t>& b, size_t i) {
  return (int32_t)((uint32_t)b[i] | (uint32_t)b[i + 1] << 8 | (uint32_t)b[i + 2] << 16 | (uint32_t)b[i + 3] << 24);
}

// Every vertex of the chart-data folder's conbound.bin (J2000 radians); a list running past the
// end of the file fails the test.
struct BoundaryVertex {
  int constellation, vertex;
  double ra, dec;
};
inline std::vector<BoundaryVertex> BoundaryVertices() {
  std::vector<BoundaryVertex> out;
  const std::vector<uint8_t> bounds = ReadWhole("conbound.bin");
  if (bounds.size() <= 89u * kConBoundRecordSize) {
    ADD_FAILURE() << "conbound.bin holds no vertices";
    return out;
  }
  for (int k = 0; k < 89; ++k) {
    const size_t record = (size_t)k * kConBoundRecordSize;
    const uint32_t offset = (uint32_t)At32(bounds, record);
    const int count = (int16_t)(bounds[record + 20] | bounds[record + 21] << 8);
    for (int v = 0; v < count; ++v) {
      const size_t at = offset + (size_t)v * 9;
      if (at + 9 > bounds.size()) {
        ADD_FAILURE() << "constellation " << k << " runs past the end of conbound.bin";
        return out;
      }
      out.push_back({k, v, FromTurn(At32(bounds, at)), FromTurn(At32(bounds, at + 4))});
    }
  }
  return out;
}

// One visible-nebula outline: its header (count, offset and, unless set, the box and label
// point filled by the writer) and its points in degrees (the writer adds the closing point).
struct NebulaOutline {
  VisibleNebulaHeader header;
  std::vector<std::pair<double, double>> points;
};

inline NebulaOutline MakeNebulaOutline(int16_t id, float magnitude, std::vector<std::pair<double, double>> points) {
  NebulaOutline o;
  std::memset(&o.header, 0, sizeof o.header);
  o.header.nebula = id;
  o.header.commonName = 255;
  o.header.magnitude = magnitude;
  o.header.size = (float)(1.0 * kPiValue / 180.0);
  o.points = std::move(points);
  return o;
}

// The 108 headers (unused ones never taken: too faint, boxed below the south pole) and the
// outlines after them.
inline void WriteVisibleNebulae(const std::string& path, const std::vector<NebulaOutline>& outlines) {
  const double rad = kPiValue / 180.0;
  std::vector<VisibleNebulaHeader> headers(kVisibleNebulaHeaders);
  std::vector<VisibleNebulaPoint> points;
  for (int k = 0; k < kVisibleNebulaHeaders; ++k) {
    VisibleNebulaHeader& h = headers[k];
    if (k >= (int)outlines.size()) {
      std::memset(&h, 0, sizeof h);
      h.nebula = -1;
      h.magnitude = 99;
      h.decMin = h.decMax = (float)-kPiValue;
      continue;
    }
    const NebulaOutline& o = outlines[k];
    h = o.header;
    h.count = (int16_t)o.points.size();
    h.offset = (uint32_t)(kVisibleNebulaHeaders * sizeof h + points.size() * sizeof(VisibleNebulaPoint));
    // Test outlines lie within 180 degrees of 0h: an outline across 0h gets its minimum above its
    // maximum.
    double raMin = 1e9, raMax = -1e9, decMin = 1e9, decMax = -1e9;
    for (const auto& p : o.points) {
      const double ra = p.first > 180 ? p.first - 360 : p.first;
      raMin = std::min(raMin, ra), raMax = std::max(raMax, ra);
      decMin = std::min(decMin, p.second), decMax = std::max(decMax, p.second);
    }
    auto turn = [rad](double ra) { return (ra < 0 ? ra + 360 : ra) * rad; };
    if (h.raMin == 0 && h.raMax == 0 && h.decMin == 0 && h.decMax == 0) {
      h.raMin = (float)turn(raMin), h.raMax = (float)turn(raMax);
      h.decMin = (float)(decMin * rad), h.decMax = (float)(decMax * rad);
    }
    if (h.labelRa == 0 && h.labelDec == 0) {
      h.labelRa = (float)turn((raMin + raMax) / 2);
      h.labelDec = (float)((decMin + decMax) / 2 * rad);
    }
    for (size_t i = 0; i <= o.points.size(); ++i) {
      const auto& p = o.points[i % o.points.size()];
      points.push_back({(float)(p.first * rad), (float)(p.second * rad)});
    }
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(headers.data(), sizeof headers[0], headers.size(), f);
  std::fwrite(points.data(), sizeof points[0], points.size(), f);
  std::fclose(f);
}

// A fresh folder set as every reference and star-tier folder for the test's length.
class ChartDataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kv_chartdata_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    const std::string d = dir_.string() + "/";
    ASSERT_EQ(SetReferenceFolders(d.c_str(), d.c_str(), d.c_str()), 1);
    ASSERT_EQ(SetStarTierFolders(d.c_str(), d.c_str(), d.c_str()), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string File(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

}  // namespace contest
