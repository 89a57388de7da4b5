// Chart star labels: the user's designation order, component letters, magnitude labels of
// comparison stars, short-record GSC labels, the 32-byte text bound and a missing catalogue.
#include "catalog/star_labels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog_files.h"
#include "catalog/chart_star_scan.h"
#include "catalog/star_catalog.h"
#include "support/test_support.h"

namespace {

struct LabelFixture {
  kvtest::TempDir dir;
  std::string cat;
  LabelFixture() {
    cat = dir.Mkdir("cat");
    EXPECT_EQ(SetReferenceFolders(dir.Mkdir("chart").c_str(), cat.c_str(), dir.path().c_str()), 1);
    kvtest::RecordWriter stars;
    FullStarRecord r = {};
    r.colourBV = 500;           // B-V 0.5
    r.magnitudeDouble = 700;    // V 5.4
    r.parallaxHr = 100u << 18;  // HR 100
    r.hdDdo = 2000;
    r.saoNsv = 3000;
    r.pmRaName = 1u << 21;                   // csn record 1
    r.bayerFlamsteed = (uint16_t)(5u << 8);  // constellation 5
    r.bayerFlamsteedHigh = 1u | 1u << 4;     // Greek letter 2 (bits 15-19), superscript 1
    stars.Raw(r);
    FullStarRecord second = {};
    second.colourBV = 0x7FFF;
    second.magnitudeDouble = 700;
    second.hdDdo = 4321;
    stars.Raw(second);
    EXPECT_TRUE(stars.WriteFile(cat + "/stars.bin"));
    kvtest::RecordWriter csn;
    csn.Text("A proper name far longer than thirty-one characters", 453);
    EXPECT_TRUE(csn.WriteFile(cat + "/csn.bin"));
  }
};

PanelDisplayOptions Options(std::vector<uint8_t> order) {
  PanelDisplayOptions o;
  std::memset(&o, 0, sizeof o);
  for (size_t i = 0; i < order.size(); ++i) {
    o.designationOrder[0][i] = order[i];
    o.designationEnabled[0][i] = 1;
  }
  o.labelsOn[0] = o.labelDesignation[0] = 1;
  o.comparisonMin = 4.0;
  o.comparisonMax = 8.0;
  return o;
}

// The scan state of a star just handed out.
void SetStar(ChartScene* s, uint32_t record, double m0, double m20) {
  InitChartStarScan(s);
  s->starRecord = record;
  s->magnitude = s->magnitude0 = m0;
  s->magnitude2 = s->magnitude20 = m20;
}

TEST(StarLabels, DesignationOrderDecides) {
  LabelFixture fx;
  ChartScene* s = new ChartScene;
  const ChartStar extended = {0, 0, 0, 0, 0, 0, 0, kChartStarExtended};
  const struct {
    std::vector<uint8_t> order;
    uint32_t record;
    const char* text;
  } cases[] = {
      {{kLabelHR, kLabelHD}, 1, "HR 100"},
      {{kLabelSAO, kLabelHD, kLabelHR}, 1, "SAO 3000"},
      {{kLabelHR, kLabelHD}, 2, "HD 4321"},                        // no HR: the next kind
      {{kLabelHIP, kLabelPPM}, 1, ""},                             // none of the kinds: no label
      {{kLabelProperName}, 1, "A proper name far longer than t"},  // cut to 31 characters
  };
  for (const auto& c : cases) {
    SetStar(s, c.record, 5.4, 5.4);
    const PanelDisplayOptions o = Options(c.order);
    StarLabel label;
    const int32_t r = FormatStarChartLabel(s, &o, &extended, &label);
    EXPECT_STREQ(label.text, c.text);
    EXPECT_EQ(r, c.text[0] ? kStarLabelDesignation : kStarLabelNone);
    EXPECT_EQ(label.letter, ' ');
  }
  // Bayer: the marker byte, the letter number and the superscript + 1.
  SetStar(s, 1, 5.4, 5.4);
  PanelDisplayOptions o = Options({kLabelBayer});
  StarLabel label;
  ASSERT_EQ(FormatStarChartLabel(s, &o, &extended, &label), kStarLabelDesignation);
  EXPECT_EQ(std::string(label.text), std::string("\1\2\2"));
  // A disabled position is passed over.
  o = Options({kLabelHR, kLabelHD});
  o.designationEnabled[0][0] = 0;
  FormatStarChartLabel(s, &o, &extended, &label);
  EXPECT_STREQ(label.text, "HD 2000");
  // Outside the designation magnitude range: nothing.
  o.labelMagnitudeRange[0] = 1;
  o.rangeFaint[0] = 5.0;
  o.rangeBright[0] = 0.0;
  EXPECT_EQ(FormatStarChartLabel(s, &o, &extended, &label), kStarLabelNone);
  EXPECT_STREQ(label.text, "");
  delete s;
}

TEST(StarLabels, ComponentsShortRecordsAndMissingCatalogue) {
  LabelFixture fx;
  ChartScene* s = new ChartScene;
  PanelDisplayOptions o = Options({kLabelHR, kLabelGSC});
  o.labelSwitches = kLabelComponentLetters;
  StarLabel label;
  // Component B: no designation, a blank and its letter.
  SetStar(s, 1, 7.0, 7.0);
  s->componentsRead = 1;
  s->componentLetter = 'B';
  const ChartStar component = {0, 0, 0, 0, 0, 0, 0, kChartStarExtended | kChartStarMultiple};
  EXPECT_EQ(FormatStarChartLabel(s, &o, &component, &label), kStarLabelDesignation);
  EXPECT_STREQ(label.text, " B");
  EXPECT_EQ(label.letter, 'B');
  // The star itself with components: its designation and 'A'.
  s->componentsRead = 0;
  FormatStarChartLabel(s, &o, &component, &label);
  EXPECT_STREQ(label.text, "HR 100 A");
  // A short record: the GSC region with four digits and the number with five.
  SetStar(s, 0, 9.0, 9.0);
  s->gscRegion = 123;
  s->gscNumber = 456;
  const ChartStar brief = {0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(FormatStarChartLabel(s, &o, &brief, &label), kStarLabelDesignation);
  EXPECT_STREQ(label.text, "GSC 0123-00456");
  // stars.bin missing: nothing at all.
  std::remove((fx.cat + "/stars.bin").c_str());
  SetStar(s, 1, 5.4, 5.4);
  const ChartStar extended = {0, 0, 0, 0, 0, 0, 0, kChartStarExtended};
  EXPECT_EQ(FormatStarChartLabel(s, &o, &extended, &label), kStarLabelNone);
  EXPECT_STREQ(label.text, "");
  delete s;
}

TEST(StarLabels, MagnitudeLabels) {
  LabelFixture fx;
  ChartScene* s = new ChartScene;
  const ChartStar extended = {0, 0, 0, 0, 0, 0, 0, kChartStarExtended};
  StarLabel label;
  PanelDisplayOptions o = Options({kLabelHR});
  o.comparisonOn = 1;
  // A comparison star of 6.44: its designation and 64, or 64 alone without designations.
  SetStar(s, 1, 6.44, 6.44);
  EXPECT_EQ(IsMagnitudeLabelStar(s, &extended, &o), 1);
  EXPECT_EQ(FormatStarChartLabel(s, &o, &extended, &label), kStarLabelMagnitude);
  EXPECT_STREQ(label.text, "HR 100 (64)");
  o.labelsOn[0] = 0;
  FormatStarChartLabel(s, &o, &extended, &label);
  EXPECT_STREQ(label.text, "64");
  o.comparisonMarkOnly = 1;
  EXPECT_EQ(FormatStarChartLabel(s, &o, &extended, &label), kStarLabelMagnitude);
  EXPECT_STREQ(label.text, " ");
  // A variable star (two magnitudes) is never one.
  SetStar(s, 1, 6.44, 7.1);
  EXPECT_EQ(IsMagnitudeLabelStar(s, &extended, &o), 0);
  // Grade, colour and marker requirements.
  SetStar(s, 1, 6.44, 6.44);
  o.comparisonPhotometry = 2;
  s->recordFlags = 1 << 2;  // grade 1
  EXPECT_EQ(IsMagnitudeLabelStar(s, &extended, &o), 0);
  s->recordFlags = 2 << 2;
  EXPECT_EQ(IsMagnitudeLabelStar(s, &extended, &o), 1);
  o.comparisonColourOn = 1;
  o.comparisonColourMin = 0.6;
  o.comparisonColourMax = 1.0;
  EXPECT_EQ(IsMagnitudeLabelStar(s, &extended, &o), 0);
  o.comparisonColourMin = 0.4;
  EXPECT_EQ(IsMagnitudeLabelStar(s, &extended, &o), 1);
  const ChartStar marked = {0, 0, 0, 0, 0, 0, 1, kChartStarExtended};
  EXPECT_EQ(IsMagnitudeLabelStar(s, &marked, &o), 0);
  // With the magnitude switch on, an ordinary star gets its magnitude after its designation,
  // bounded like every label text.
  o = Options({kLabelProperName});
  o.labelMagnitude[0] = 1;
  SetStar(s, 1, 9.96, 9.96);
  EXPECT_EQ(FormatStarChartLabel(s, &o, &extended, &label), kStarLabelDesignation);
  EXPECT_EQ(std::strlen(label.text), 31u);
  EXPECT_EQ(std::string(label.text).rfind("A proper name far longer than t", 0), 0u);
  o = Options({kLabelHR});
  o.labelMagnitude[0] = 1;
  FormatStarChartLabel(s, &o, &extended, &label);
  EXPECT_STREQ(label.text, "HR 100 (100)");
  delete s;
}

}  // namespace
