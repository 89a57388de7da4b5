// bench_data.h: where the benchmarks find the reference data that kv_refdata builds. KV_REFDATA_OUT
// names the builder's output folder (with ss/, ref/ and map/ below it); without it the
// portable build's build/native/refdata-out is tried. KV_SS_DIR, when set, names the series
// folder alone. A benchmark whose data is absent says so once and times nothing.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>

#include "astro/series_files.h"
#include "catalog/catalog_files.h"
#include "catalog/galaxies.h"

// "<root>/<sub>/" when <root>/<sub>/<probe> exists, else "" (and a note on stdout, once per sub).
inline std::string BuiltDataFolder(const char* sub, const char* probe) {
  std::string folder;
  const char* ss = std::getenv("KV_SS_DIR");
  if (std::string(sub) == "ss" && ss && *ss) {
    folder = std::string(ss) + "/";
  } else {
    const char* env = std::getenv("KV_REFDATA_OUT");
    folder = std::string(env && *env ? env : "build/native/refdata-out") + "/" + sub + "/";
  }
  struct stat st;
  if (stat((folder + probe).c_str(), &st) == 0) return folder;
  static std::set<std::string> told;
  if (told.insert(folder + probe).second)
    std::printf("  (no built %s%s: set KV_REFDATA_OUT to kv_refdata's output folder; skipped)\n", folder.c_str(),
                probe);
  return "";
}

// Hands the built catalogues and series to their readers, by absolute paths (the list benchmarks
// change the current folder): the number of galaxies in gal.bin, 0 when the data is absent.
inline int32_t UseBuiltGalaxyData() {
  const std::string ref = BuiltDataFolder("ref", "gal.bin");
  const std::string ss = BuiltDataFolder("ss", "nutcon.bin");
  struct stat st;
  if (ref.empty() || ss.empty() || stat((ref + "gal.bin").c_str(), &st) != 0) return 0;
  const std::string refAbs = std::filesystem::absolute(ref).string() + "/";
  const std::string ssAbs = std::filesystem::absolute(ss).string() + "/";
  if (SetReferenceFolders(refAbs.c_str(), refAbs.c_str(), refAbs.c_str()) != 1 || LoadEphemerisData(ssAbs.c_str()) != 1)
    return 0;
  return (int32_t)(st.st_size / sizeof(GalaxyFileRecord));
}
