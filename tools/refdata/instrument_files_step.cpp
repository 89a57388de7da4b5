// instrument_files_step.cpp: the program folder's eyepiece pool and telescope catalogue.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "instrument_files_build.h"
#include "refdata.h"
#include "store/instrument_files.h"

namespace {

struct Eyepiece {
  const char* name;
  float focalLength, apparentField;
};
// Common eyepiece designs over the usual range of focal lengths.
const Eyepiece kEyepieces[] = {
    {"Plossl 40mm", 40, 43},    {"Plossl 32mm", 32, 52},       {"Plossl 25mm", 25, 52},     {"Plossl 20mm", 20, 52},
    {"Plossl 15mm", 15, 52},    {"Plossl 10mm", 10, 52},       {"Plossl 6.3mm", 6.3f, 52},  {"Kellner 25mm", 25, 45},
    {"Orthoscopic 9mm", 9, 45}, {"Wide Field 30mm", 30, 68},   {"Wide Field 18mm", 18, 68}, {"Ultra Wide 13mm", 13, 82},
    {"Ultra Wide 8mm", 8, 82},  {"Zoom 24-8mm at 24", 24, 40},
};

struct Scope {
  uint8_t type, mount;
  double aperture, focalLength;
  uint8_t leftRight, upDown;
  const char* model;
};
// Typical telescopes of each kind. A refractor or SCT used with a star diagonal shows the sky
// mirrored; a Newtonian shows it upright but turned, which its flags give as normal.
const Scope kScopes[] = {
    {1, 0, 60, 700, 0, 1, "60mm f/11.7 Refractor"},     {1, 1, 80, 600, 0, 1, "80mm f/7.5 ED Refractor"},
    {1, 1, 102, 1000, 0, 1, "102mm f/9.8 Refractor"},   {1, 1, 120, 900, 0, 1, "120mm f/7.5 ED Refractor"},
    {2, 1, 114, 900, 1, 1, "114mm f/7.9 Newtonian"},    {2, 1, 130, 650, 1, 1, "130mm f/5 Newtonian"},
    {2, 0, 150, 1200, 1, 1, "6-inch f/8 Dobsonian"},    {2, 0, 203, 1200, 1, 1, "8-inch f/5.9 Dobsonian"},
    {2, 0, 254, 1250, 1, 1, "10-inch f/4.9 Dobsonian"}, {2, 0, 305, 1500, 1, 1, "12-inch f/4.9 Dobsonian"},
    {3, 0, 127, 1500, 0, 1, "127mm f/12 Maksutov"},     {3, 1, 203, 2032, 0, 1, "8-inch f/10 SCT"},
    {3, 1, 279, 2800, 0, 1, "11-inch f/10 SCT"},
};

int Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f && std::fclose(f) != 0) return 0;
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok ? 1 : 0;
}

template <class T>
void Append(std::vector<uint8_t>& out, const T& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

}  // namespace

int WriteInstrumentSeeds(const std::string& folder) {
  std::vector<uint8_t> pool;
  const uint16_t count = (uint16_t)(sizeof kEyepieces / sizeof *kEyepieces);
  Append(pool, count);  // the last id: ids run 1 .. count
  Append(pool, count);
  for (uint16_t i = 0; i < count; ++i) {
    EyepieceRecord r = {};
    std::snprintf(r.name, sizeof r.name, "%s", kEyepieces[i].name);
    r.focalLength = kEyepieces[i].focalLength;
    r.apparentField = kEyepieces[i].apparentField;
    r.id = (uint16_t)(i + 1);
    Append(pool, r);
  }
  std::vector<uint8_t> catalog;
  Append(catalog, (int32_t)(sizeof kScopes / sizeof *kScopes));
  for (const Scope& s : kScopes) {
    ScopeCatalogEntry e = {};
    e.type = s.type;
    e.mount = s.mount;
    e.aperture = s.aperture;
    e.focalLength = s.focalLength;
    e.leftRight = s.leftRight;
    e.upDown = s.upDown;
    std::snprintf(e.model, sizeof e.model, "%s", s.model);
    Append(catalog, e);
  }
  return Write(folder + "/eyep.bin", pool) && Write(folder + "/scopes.bin", catalog);
}

KV_REFDATA_STEP(instruments, "eyep.bin, scopes.bin (the program folder's eyepiece pool and telescope catalogue)") {
  std::error_code ec;
  std::filesystem::create_directories(ctx.outDir, ec);
  return WriteInstrumentSeeds(ctx.outDir);
}
