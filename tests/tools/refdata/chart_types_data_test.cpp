// The program folder's chart types as the chart-type store seeds them into user/: three fixed
// chart types and the binocular and telescope templates, every record a whole, sensible
// ChartType; and a chart scheme moving in and out of a chart type's preferences with the byte
// after them.
#include "chart_types_build.h"

#include "platform/platform.h"
#include "store/chart_schemes.h"
#include "store/chart_types.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
struct ProgramFolder {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd{dir.path()};
  ProgramFolder() {
    dir.Mkdir("user");
    EXPECT_EQ(WriteChartTypeSeeds(dir.path()), 1);
  }
};

ChartType ReadTemplate(const std::string& path) {
  ChartType type;
  std::vector<uint8_t> bytes = kvtest::ReadBytes(path);
  EXPECT_EQ(bytes.size(), sizeof type) << path;
  memcpy(&type, bytes.data(), std::min(bytes.size(), sizeof type));
  return type;
}

// What every stored chart type must hold for the scene builder.
void ExpectValid(const ChartType& type, const std::vector<uint8_t>& kinds) {
  EXPECT_EQ(type.panelCount, kinds.size()) << type.name;
  EXPECT_NE(type.name[0], 0);
  EXPECT_TRUE(type.centreMode == kCentreOnTarget || type.centreMode == kCentreOnHorizon) << type.name;
  EXPECT_EQ(type.instrument, 0) << type.name;
  for (size_t p = 0; p < kinds.size(); ++p) {
    const ChartPanel& panel = type.panels[p];
    EXPECT_EQ(panel.kind, kinds[p]) << type.name << " " << p;
    EXPECT_TRUE(panel.projection >= 1 && panel.projection <= 9) << type.name << " " << p;
    EXPECT_TRUE(panel.frame >= 1 && panel.frame <= 4) << type.name << " " << p;
    EXPECT_GT(+panel.field, 0.0) << type.name << " " << p;
    EXPECT_NEAR(+panel.fieldSteps[0], 3.14159265358979, 1e-12);
    EXPECT_NEAR(+panel.fieldSteps[9], 3.14159265358979 / 180 / 3600, 1e-15);
    EXPECT_EQ(+type.panelShown[p], 1);
  }
  EXPECT_EQ(type.screen.background, 0);
  EXPECT_STREQ(type.screen.labelFont[24].faceName, "Arial");
}
}  // namespace

TEST(ChartTypeSeeds, StoreStartsFromTheProgramFolder) {
  ProgramFolder folder;
  int32_t count = 0;
  FILE* f = OpenChartTypeStore(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count, 3);
  ChartType types[3];
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ReadChartType(f, &types[i], i), 1);
  PlatformFileClose(f);
  EXPECT_EQ(kvtest::ReadBytes(folder.dir.File("user/charts.bin")), kvtest::ReadBytes(folder.dir.File("charts.bin")));
  ExpectValid(types[0], {kPanelAtlas});
  ExpectValid(types[1], {kPanelOverheadSky});
  ExpectValid(types[2], {kPanelNakedEye});
  // The byte that names an instrument is the one the store documents.
  EXPECT_EQ(offsetof(ChartType, instrument), kChartTypeInstrumentOffset);
  EXPECT_EQ(sizeof(ChartType), kChartTypeRecordSize);

  ChartType binocular = ReadTemplate(folder.dir.File("binocc.bin"));
  ChartType telescope = ReadTemplate(folder.dir.File("scopec.bin"));
  ExpectValid(binocular, {kPanelNakedEye, kPanelFinder});
  ExpectValid(telescope, {kPanelNakedEye, kPanelFinder, kPanelEyepiece});
  EXPECT_GT(+telescope.panels[2].limitingMagnitude, +telescope.panels[1].limitingMagnitude);
  EXPECT_LT(+telescope.panels[2].field, +telescope.panels[1].field);
}

TEST(ChartTypeSeeds, SchemeCarriesTheByteAfterThePreferences) {
  ProgramFolder folder;
  ChartType type = ReadTemplate(folder.dir.File("scopec.bin"));
  type.screen.labelColour[24] = 0x11223344;
  static_assert(kSchemePreferencesSize == sizeof(ChartPreferences), "a scheme holds the whole block");
  FILE* store = OpenSchemeStore(0);
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(AppendChartScheme(store, &type.screen, "Red"), 1);
  // The last label colour ends one byte past the 1,848-byte block.
  std::vector<uint8_t> bytes = (fflush(store), kvtest::ReadBytes(folder.dir.File("user/ms.bin")));
  ASSERT_EQ(bytes.size(), 2u + 1895);
  EXPECT_EQ(bytes[2 + 46 + kChartPreferencesSize], 0x11);

  ChartType other = ReadTemplate(folder.dir.File("binocc.bin"));
  double noteHeight = other.printInfoHeight;
  ASSERT_EQ(ReadChartScheme(store, &other.screen, 0), 1);
  PlatformFileClose(store);
  EXPECT_EQ(+other.screen.labelColour[24], 0x11223344u);
  EXPECT_EQ(+other.printInfoHeight, noteHeight);
  EXPECT_EQ(0, memcmp(&other.screen, &type.screen, sizeof other.screen));
}
