// Building the catalogue steps twice from the same sources gives byte-identical files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "refdata_test_support.h"
#include "support/test_support.h"

namespace {

// Runs the fixed list of steps into `out`. A missing or failing step fails the test, but the
// remaining steps still run. Returns every regular file written, keyed by its path relative to
// `out`.
std::map<std::string, std::vector<uint8_t>> Build(const std::string& out) {
  RefdataContext ctx;
  ctx.cacheDir = KV_REFDATA_CACHE;
  ctx.outDir = out;
  for (const char* name : {"minorplanets", "comets", "features", "qsat", "places", "deepsky", "quasars", "chartdeepsky",
                           "milkyway", "pictures"}) {
    const RefdataStep* step = FindRefdataStep(name);
    EXPECT_NE(step, nullptr) << name;
    if (step) {
      EXPECT_EQ(step->run(ctx), 1) << name;
    }
  }
  std::map<std::string, std::vector<uint8_t>> files;
  // Relative keys let files from two different temporary folders be matched by name.
  for (const auto& e : std::filesystem::recursive_directory_iterator(out))
    if (e.is_regular_file())
      files[std::filesystem::relative(e.path(), out).string()] = kvtest::ReadBytes(e.path().string());
  return files;
}

}  // namespace

TEST(RefdataRebuild, CatalogueStepsAreRepeatable) {
  // Skipped unless all six fetched source folders are present.
  for (const char* source :
       {"/kstars-data", "/swe-basic-data", "/stellarium", "/stellarium-data", "/libtimezonemap-data", "/tzdata"})
    if (!std::filesystem::exists(std::string(KV_REFDATA_CACHE) + source))
      GTEST_SKIP() << "public sources not fetched (tools/refdata/fetch.sh " << KV_REFDATA_CACHE << ")";
  kvtest::TempDir a, b;
  const auto first = Build(a.path()), second = Build(b.path());
  // Requires more than 25 files, so two nearly empty builds cannot pass by agreeing.
  EXPECT_GT(first.size(), 25u);
  ASSERT_EQ(first.size(), second.size());
  // Sizes are equal and every name from the first build is found in the second, so the file sets
  // match; each pair must then match byte for byte.
  for (const auto& [name, bytes] : first) {
    auto it = second.find(name);
    ASSERT_NE(it, second.end()) << name;
    EXPECT_TRUE(bytes == it->second) << name << " differs between two builds";
  }
}
