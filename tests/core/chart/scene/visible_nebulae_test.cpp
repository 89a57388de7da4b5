// The visible-nebula reader on small outline files: each outline comes as its label point, its
// first point, further points and the closing point; consecutive outlines of one nebula are
// labelled once; the label follows the panel's designation slots, magnitude switch and range;
// outlines too faint or boxed off the chart are never read.
#include "chart/scene/visible_nebulae.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/deepsky_index.h"
#include "chart/scene/deep_sky_labels.h"
#include "constellation_fixture.h"
#include "scene_fixture.h"

using namespace scenetest;
using namespace contest;

namespace {

// Each test works on a scene built once in SetUp with every display option zeroed, then writes its
// own visneb.bin and reads it back through OpenVisibleNebulae and NextVisibleNebulaPoint; Walk
// drains a whole file, so a test that needs each point checks the reader by hand instead.
class VisibleNebulae : public ChartDataFolder {
 protected:
  void SetUp() override {
    ChartDataFolder::SetUp();
    Build(&b_, MakeChartType({}, kCentreOnTarget, 0.0, 0.0).get(), TestSite(), TestTime(TestSite()));
    ASSERT_EQ(b_.result, 1);
    // All label switches start off, so a test that never calls LabelBy sees empty labels; the
    // label test clears the options again before each case so one case's slots do not reach the
    // next.
    std::memset(&options_, 0, sizeof options_);
  }
  // Shows the bright nebulae by the designation kinds in `kinds`, in that order.
  void LabelBy(std::vector<int> kinds) {
    // Slots are filled from 0 in the given order; any slot past kinds.size() keeps what it held,
    // which after the memset is disabled.
    options_.labelDesignation[kClassBrightNebulae] = 1;
    for (size_t i = 0; i < kinds.size(); ++i) {
      options_.designationOrder[kClassBrightNebulae][i] = (uint8_t)kinds[i];
      options_.designationEnabled[kClassBrightNebulae][i] = 1;
    }
  }
  struct Step {
    int32_t code;
    std::string label;
  };
  // Collects every code above kOutlineEnd, keeping the label text only for label steps, then
  // requires that the loop stopped on the end code rather than an error and that the reader has
  // closed its file; the reader's index-read count is kept for the test to check.
  std::vector<Step> Walk(double limit) {
    std::vector<Step> steps;
    ChartDataReader r;
    EXPECT_EQ(OpenVisibleNebulae(b_.scene.get(), limit, &b_.lines, &r), 1);
    int32_t x, y, size, code;
    char label[kDeepSkyLabelSize];
    while ((code = NextVisibleNebulaPoint(b_.scene.get(), &r, &options_, &x, &y, &size, label)) > kOutlineEnd)
      steps.push_back({code, code == kOutlineLabel ? label : ""});
    EXPECT_EQ(code, kOutlineEnd);
    EXPECT_EQ(r.file, nullptr);
    reads_ = r.indexReads;
    return steps;
  }
  std::vector<int32_t> Codes(const std::vector<Step>& steps) {
    std::vector<int32_t> codes;
    for (const Step& s : steps) codes.push_back(s.code);
    return codes;
  }
  Built b_;
  PanelDisplayOptions options_;
  int32_t reads_ = 0;
};

// A square of four corners (degrees) around the chart centre at RA 0, Dec 0, crossing RA 0 between
// 359 and 1.
const std::vector<std::pair<double, double>> kSquare = {{1, -1}, {359, -1}, {359, 1}, {1, 1}};

}  // namespace

TEST_F(VisibleNebulae, OutlinesWithOneLabelPerNebula) {
  NebulaOutline first = MakeNebulaOutline(7, 5.0f, kSquare);
  first.header.ngc = 1976;
  NebulaOutline second = MakeNebulaOutline(7, 5.0f, {{2, 2}, {3, 2}, {3, 3}});
  second.header.ngc = 1976;
  NebulaOutline far = MakeNebulaOutline(8, 4.0f, {{180, 40}, {181, 40}, {181, 41}});
  NebulaOutline faint = MakeNebulaOutline(9, 8.5f, {{4, 0}, {5, 0}, {5, 1}});
  NebulaOutline other = MakeNebulaOutline(10, 6.0f, {{6, -2}, {7, -2}, {7, -1}});
  other.header.ngc = 2000;
  WriteVisibleNebulae(File("visneb.bin"), {first, second, far, faint, other});
  LabelBy({2});
  const std::vector<Step> steps = Walk(8.0);
  // Code 32 is the label point, 1 the first point, 2 each further point and 4 the closing point:
  // first gives 32, 1, 2, 2, 2, 4 for its four corners; second and other give 32, 1, 2, 4 for
  // three each; far (off the chart) and faint (8.5 past the limit 8.0) give nothing, 16 steps in
  // all.
  EXPECT_EQ(Codes(steps), (std::vector<int32_t>{32, 1, 2, 2, 2, 4, 32, 1, 2, 2, 4, 32, 1, 2, 2, 4}));
  EXPECT_EQ(steps[0].label, "NGC 1976");
  // The second outline still has its label point, but with no text because the outline before it
  // belongs to the same NGC number.
  EXPECT_EQ(steps[6].label, "") << "the second outline of the same nebula";
  EXPECT_EQ(steps[11].label, "NGC 2000");
  EXPECT_EQ(reads_, kVisibleNebulaHeaders);
  EXPECT_EQ(b_.scene->traceStep, 10);
  EXPECT_EQ(b_.scene->nebulaLimit, 8.0);
}

TEST_F(VisibleNebulae, PointsWhereTheyProjectAndTheSizeInPixels) {
  NebulaOutline o = MakeNebulaOutline(3, 5.0f, kSquare);
  o.header.labelRa = (float)(0.5 * kDeg);
  o.header.labelDec = (float)(0.25 * kDeg);
  o.header.size = (float)(2.0 * kDeg);
  WriteVisibleNebulae(File("visneb.bin"), {o});
  ChartScene* s = b_.scene.get();
  ChartDataReader r;
  ASSERT_EQ(OpenVisibleNebulae(s, 6.0, &b_.lines, &r), 1);
  // Opening alone leaves traceStep at -1; the full walk in the first test ends with it at 10.
  EXPECT_EQ(s->traceStep, -1);
  int32_t x, y, size, ex, ey;
  char label[kDeepSkyLabelSize];
  ASSERT_EQ(NextVisibleNebulaPoint(s, &r, &options_, &x, &y, &size, label), kOutlineLabel);
  // The header stores floats, so the expected pixel is computed from the same float-rounded angle
  // rather than from the exact double.
  ASSERT_TRUE(ChartDataPixel(s, (double)(float)(0.5 * kDeg), (double)(float)(0.25 * kDeg), &ex, &ey));
  EXPECT_EQ(x, ex);
  EXPECT_EQ(y, ey);
  // The size is the header's angular size in radians times the scene's pixels per radian, rounded
  // to the nearest pixel.
  EXPECT_EQ(size, (int32_t)std::lround((double)(float)(2.0 * kDeg) * s->pixelsPerRadian));
  EXPECT_STREQ(label, "") << "labels switched off";
  // i runs one past the last corner: at i == 4 the index wraps to corner 0, because the closing
  // point repeats the first.
  for (size_t i = 0; i <= kSquare.size(); ++i) {
    const auto& p = kSquare[i % kSquare.size()];
    ASSERT_EQ(NextVisibleNebulaPoint(s, &r, &options_, &x, &y, &size, label), i == 0                ? kOutlineMoveTo
                                                                              : i == kSquare.size() ? kOutlineClose
                                                                                                    : kOutlineLineTo);
    ASSERT_TRUE(ChartDataPixel(s, (double)(float)(p.first * kDeg), (double)(float)(p.second * kDeg), &ex, &ey));
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
  }
  EXPECT_EQ(NextVisibleNebulaPoint(s, &r, &options_, &x, &y, &size, label), kOutlineEnd);
  // A call after the end code has been handed out returns the error code.
  EXPECT_EQ(NextVisibleNebulaPoint(s, &r, &options_, &x, &y, &size, label), kOutlineError);
}

// The label of a magnitude-6.5 nebula with every designation, by the first enabled slot that
// has one, with the magnitude switch and the 3..7 label range.
TEST_F(VisibleNebulae, LabelFollowsTheSlotsTheMagnitudeAndTheRange) {
  FILE* names = std::fopen(File("cnames.bin").c_str(), "wb");
  ASSERT_NE(names, nullptr);
  // A fixed table of kCommonNameCount names of kCommonNameSize bytes each; entry 5 is the one a
  // header's commonName of 5 refers to.
  std::vector<char> table(kCommonNameCount * kCommonNameSize, 0);
  std::strcpy(&table[5 * kCommonNameSize], "Flame Nebula");
  std::fwrite(table.data(), 1, table.size(), names);
  std::fclose(names);
  struct Case {
    std::vector<int> kinds;
    uint8_t magnitude, range;
    float nebulaMagnitude;
    bool bare;  // the nebula has no designation but its name
    const char* label;
  } cases[] = {
      {{2}, 1, 0, 6.5f, false, "NGC 2024 (65)"},
      {{2}, 1, 1, 6.5f, false, "NGC 2024 (65)"},
      {{2}, 1, 1, 8.0f, false, ""},
      {{2}, 1, 1, 2.5f, false, ""},
      {{1, 3}, 0, 0, 6.5f, true, ""},
      {{0}, 0, 0, 6.5f, false, "Flame Nebula"},
      {{1}, 0, 0, 6.5f, false, "M42"},
      {{3}, 0, 0, 6.5f, false, "IC 434"},
      {{4}, 0, 0, 6.5f, false, "Sh 2-277"},
      {{5}, 0, 0, 6.5f, false, "vdB 52"},
      {{6}, 0, 0, 6.5f, false, "Gum 11"},
      {{7}, 0, 0, 6.5f, false, "RCW 88"},
      {{8}, 0, 0, 6.5f, false, "LBN 953"},
      {{9}, 0, 0, 6.5f, false, "Barnard 33"},
      {{1, 9}, 1, 0, 6.5f, true, "Barnard 33 (65)"},
      {{1}, 1, 0, 6.5f, true, " (65)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("case ") + c.label);
    NebulaOutline o = MakeNebulaOutline(4, c.nebulaMagnitude, kSquare);
    VisibleNebulaHeader& h = o.header;
    std::strcpy(h.name, "Barnard 33");
    if (!c.bare) {
      // Each designation gets its own number so every case's label shows which slot produced it.
      h.commonName = 5, h.messier = 42, h.ngc = 2024, h.ic = 434, h.sharpless = 277;
      h.vdb = 52, h.gum = 11, h.rcw = 88, h.lbn = 953;
    }
    WriteVisibleNebulae(File("visneb.bin"), {o});
    std::memset(&options_, 0, sizeof options_);
    LabelBy(c.kinds);
    options_.labelMagnitude[kClassBrightNebulae] = c.magnitude;
    options_.labelMagnitudeRange[kClassBrightNebulae] = c.range;
    options_.rangeBright[kClassBrightNebulae] = 3.0;
    options_.rangeFaint[kClassBrightNebulae] = 7.0;
    const std::vector<Step> steps = Walk(10.0);
    // Neither the designation slots nor the magnitude switch nor the range changes the drawing:
    // the codes are the same in every case.
    ASSERT_EQ(Codes(steps), (std::vector<int32_t>{32, 1, 2, 2, 2, 4})) << "drawn whatever its label";
    EXPECT_EQ(steps[0].label, c.label);
  }
}

TEST_F(VisibleNebulae, ShortOutlinesAndMissingFiles) {
  ChartDataReader r;
  // With no file the open fails, yet the limit has already been stored in the scene.
  EXPECT_EQ(OpenVisibleNebulae(b_.scene.get(), 7.5, &b_.lines, &r), 0);
  EXPECT_EQ(b_.scene->nebulaLimit, 7.5);
  // An outline whose points run past the end of the file.
  NebulaOutline o = MakeNebulaOutline(1, 5.0f, kSquare);
  WriteVisibleNebulae(File("visneb.bin"), {o});
  // The file holds the header records, then room for three points of 8 bytes and 4 bytes more, so
  // the fourth point cannot be read whole.
  std::filesystem::resize_file(File("visneb.bin"), kVisibleNebulaHeaders * sizeof(VisibleNebulaHeader) + 3 * 8 + 4);
  ASSERT_EQ(OpenVisibleNebulae(b_.scene.get(), 7.5, &b_.lines, &r), 1);
  int32_t x, y, size, code;
  char label[kDeepSkyLabelSize];
  std::vector<int32_t> codes;
  while ((code = NextVisibleNebulaPoint(b_.scene.get(), &r, &options_, &x, &y, &size, label)) > kOutlineEnd)
    codes.push_back(code);
  EXPECT_EQ(code, kOutlineError);
  // The label point and the three whole points come out before the short read gives the error, and
  // the reader's file is closed even on that path.
  EXPECT_EQ(codes, (std::vector<int32_t>{32, 1, 2, 2}));
  EXPECT_EQ(r.file, nullptr);
}
