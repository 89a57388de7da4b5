// refdata_test_support.h: what the builder's tests share: finding a registered step, and a
// test suite over folders that named steps build once from the fetched public sources.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "refdata.h"
#include "support/test_support.h"

// The step registered under `name`, null when none.
const RefdataStep* FindRefdataStep(const std::string& name);
// Runs the named steps from the fetched sources into outDir; true when all succeed.
bool RunRefdataSteps(const std::string& outDir, const std::vector<std::string>& steps);

// Suite::kProbe names a source file below the cache and Suite::Steps() the steps to run. The
// steps run once into a temporary folder; every test is skipped when the probe file is not
// fetched, and runs with the reference folders set to the built ref/.
template <class Suite>
class BuiltRefdataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!kvtest::FileExists(std::string(KV_REFDATA_CACHE) + "/" + Suite::kProbe)) return;
    out_ = new kvtest::TempDir;
    built_ = RunRefdataSteps(out_->path(), Suite::Steps());
  }
  static void TearDownTestSuite() {
    delete out_;
    out_ = nullptr;
  }
  void SetUp() override {
    if (!out_) GTEST_SKIP() << "public sources not fetched (tools/refdata/fetch.sh " << KV_REFDATA_CACHE << ")";
    ASSERT_TRUE(built_);
    ref_ = out_->path() + "/ref";
    ASSERT_EQ(SetReferenceFolders(ref_.c_str(), ref_.c_str(), ref_.c_str()), 1);
  }
  static inline kvtest::TempDir* out_ = nullptr;
  static inline bool built_ = false;
  std::string ref_;
};
