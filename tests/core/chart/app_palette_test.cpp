// The program palette: read from the generated bin/kv.pal, selected and realised, and absent
// (drawing goes on) without the file or with a short one.
#include "chart/app_palette.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_support.h"

TEST(AppPalette, ReadsTheGeneratedFile) {
  kvtest::TempDir dir;
  kvtest::ScopedCwd cwd(dir.path());
  // The reference copy is a 24-byte header followed by 1024 bytes, 256 entries of four bytes each.
  // The working directory is an empty temporary one, so the relative bin/kv.pal does not exist
  // yet.
  const std::vector<uint8_t> file = kvtest::ReadBytes(KV_PALETTE_FILE);
  ASSERT_EQ(file.size(), 24u + 1024u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");

  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(CreateAppPalette(), nullptr) << "no bin/kv.pal yet";
  EXPECT_EQ(SelectAppPalette(dc), nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
  dir.Mkdir("bin");
  // The file is written one byte short of 24 + 1024, so it is too short to hold all 256 entries,
  // and the reader must refuse it rather than build a partial palette.
  ASSERT_TRUE(kvtest::RecordWriter().Bytes(file.data(), 24 + 1023).WriteFile(dir.File("bin/kv.pal")));
  EXPECT_EQ(ReadAppPaletteFile(), nullptr) << "short file";

  ASSERT_TRUE(kvtest::RecordWriter().Bytes(file.data(), file.size()).WriteFile(dir.File("bin/kv.pal")));
  HPALETTE palette = CreateAppPalette();
  ASSERT_TRUE(palette);
  EXPECT_EQ(GetAppPalette(), palette);
  WORD count = 0;
  // For a palette handle, GetObject writes only the entry count, as a WORD.
  GetObjectA(palette, sizeof count, &count);
  EXPECT_EQ(count, 256);
  PALETTEENTRY entries[256];
  ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
  for (int i = 0; i < 256; ++i) {
    // Entry i sits at byte 24 + 4i in red, green, blue order. For example, entry 1 is read from
    // bytes 28, 29 and 30.
    EXPECT_EQ(entries[i].peRed, file[24 + 4 * i]) << i;
    EXPECT_EQ(entries[i].peGreen, file[24 + 4 * i + 1]) << i;
    EXPECT_EQ(entries[i].peBlue, file[24 + 4 * i + 2]) << i;
  }
  // The static colours at both ends: black first, white last.
  EXPECT_EQ(RGB(entries[0].peRed, entries[0].peGreen, entries[0].peBlue), RGB(0, 0, 0));
  EXPECT_EQ(RGB(entries[255].peRed, entries[255].peGreen, entries[255].peBlue), RGB(255, 255, 255));

  HPALETTE previous = SelectAppPalette(dc);
  EXPECT_EQ(previous, (HPALETTE)GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), palette);
  // The stock palette is put back first so the application palette is no longer selected in the DC
  // when it is deleted.
  SelectPalette(dc, previous, FALSE);
  DeleteDC(dc);
  DeleteAppPalette();
  EXPECT_EQ(GetAppPalette(), nullptr);
  // A type of 0 means the handle is gone, so DeleteAppPalette destroyed the GDI object and did
  // more than forget the pointer.
  EXPECT_EQ(GetObjectType(palette), 0u);
}
