// Bitmaps: loading test-written .bmp files (good and malformed), colour tables and palettes,
// releasing, and the plain, stretched, mirrored and transparent blits into a 24-bit DIB section.
#include "chart/bitmaps.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/chart/dib_canvas.h"
#include "support/test_support.h"

namespace {

using kvtest::RecordWriter;
using kvtest::TempDir;

// Describes one file for WriteBmp. The defaults are a 2 x 2, uncompressed 24-bit image with a
// 40-byte info header. headerSize only changes the field's value, because 40 header bytes are
// always written.
struct BmpLayout {
  int32_t width = 2, height = 2;
  uint16_t bitCount = 24;
  uint32_t compression = BI_RGB;
  uint32_t coloursUsed = 0;
  uint32_t imageSize = 0;
  int32_t tableEntries = 0;     // colour-table entries actually written
  int32_t extraOffset = 0;      // added to the true offset of the pixel rows
  std::vector<uint8_t> masks;   // written between header and table
  std::vector<uint8_t> pixels;  // the rows as stored
  const char* type = "BM";
  uint32_t headerSize = 40;
};

// Entry i of a written colour table: blue i, green 255 - i, red (3i) & 255.
RGBQUAD TableEntry(int i) { return {(BYTE)i, (BYTE)(255 - i), (BYTE)(3 * i), 0}; }

std::string WriteBmp(const TempDir& dir, const std::string& name, const BmpLayout& b) {
  // The offset is the 14-byte file header, the 40-byte info header, the masks, 4 bytes per table
  // entry and the extra gap. For Paletted8 that gives 14 + 40 + 0 + 1024 = 1078.
  const uint32_t offset = 14 + 40 + (uint32_t)b.masks.size() + 4 * b.tableEntries + b.extraOffset;
  RecordWriter w;
  // File header: the two type bytes, the total file size, a reserved zero, then the offset of the
  // pixel rows.
  w.U8(b.type[0]).U8(b.type[1]).U32(offset + (uint32_t)b.pixels.size()).U32(0).U32(offset);
  w.U32(b.headerSize).I32(b.width).I32(b.height).U16(1).U16(b.bitCount).U32(b.compression);
  // Image size as given, the two resolution fields, the colours-used count, and zero for colours
  // important.
  w.U32(b.imageSize).I32(2835).I32(2835).U32(b.coloursUsed).U32(0);
  w.Bytes(b.masks.data(), b.masks.size());
  for (int i = 0; i < b.tableEntries; ++i) w.Raw(TableEntry(i));
  // Any bytes between the table and the offset, from extraOffset, are filled with 0xEE.
  w.PadTo(offset, 0xEE);
  w.Bytes(b.pixels.data(), b.pixels.size());
  const std::string path = dir.File(name);
  EXPECT_TRUE(w.WriteFile(path));
  return path;
}

// 2 x 2, 24-bit, bottom-up: bottom row red, green; top row blue, white.
BmpLayout Rgb24() {
  BmpLayout b;
  // Rows are stored bottom row first, each pixel as blue, green, red, and each 6-byte row is
  // padded to 8. So the first three bytes 0, 0, 255 are the red pixel.
  b.pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  return b;
}

// 2 x 2, 8-bit, colours-used 0 with a full 256-entry table.
BmpLayout Paletted8() {
  BmpLayout b;
  b.bitCount = 8;
  b.tableEntries = 256;
  // Each row holds two indices padded to 4 bytes: the bottom row is 7 and 200, the top row 255 and
  // 1.
  b.pixels = {7, 200, 0, 0, 255, 1, 0, 0};
  return b;
}

int PaletteSize(HPALETTE palette) {
  WORD n = 0;
  // A null handle or a failed GetObject counts as an empty palette.
  return palette && GetObjectA(palette, sizeof n, &n) ? n : 0;
}

// Frees the bitmap and its DIB data when the scope ends, including when an ASSERT returns early.
struct Loaded {
  HBITMAP bitmap = nullptr;
  DibInfo info = {};
  ~Loaded() { FreeDIB(&bitmap, &info); }
};

}  // namespace

TEST(Bitmaps, LoadsTheKindsItSupports) {
  TempDir dir;
  DibCanvas canvas(8, 8);
  {  // 24-bit without colours: no table, no palette, pixels as stored, size computed.
    Loaded l;
    l.bitmap = LoadBmpFile(canvas.dc(), WriteBmp(dir, "rgb.bmp", Rgb24()).c_str(), &l.info);
    ASSERT_TRUE(l.bitmap);
    EXPECT_EQ(l.info.palette, nullptr);
    EXPECT_EQ(l.info.ownsBits, 0u);
    const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)GlobalLock(l.info.header);
    EXPECT_EQ(CountDIBColors(bi), 0);
    // The size is computed from the rows: 2 x 3 bytes is rounded up to 8 per row, and 2 rows make
    // 16.
    EXPECT_EQ(bi->biSizeImage, 16u);
    GlobalUnlock(l.info.header);
    EXPECT_EQ(GetBitmapWidth(l.bitmap), 2);
    EXPECT_EQ(GetBitmapHeight(l.bitmap), 2);
    // Drawn at (3, 4), the stored bottom row lands on y = 5 and the top row on y = 4.
    ASSERT_EQ(DrawBitmapAt(canvas.dc(), l.bitmap, nullptr, 3, 4, SRCCOPY), 1);
    EXPECT_EQ(canvas.At(3, 5), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(4, 5), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(3, 4), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(4, 4), RGB(255, 255, 255));
  }
  {  // 8-bit with colours-used 0: 256 entries and a 256-entry palette.
    Loaded l;
    l.bitmap = LoadBmpFile(canvas.dc(), WriteBmp(dir, "p8.bmp", Paletted8()).c_str(), &l.info);
    ASSERT_TRUE(l.bitmap);
    EXPECT_EQ(PaletteSize(l.info.palette), 256);
    PALETTEENTRY e;
    // Entry 200 of the table is blue 200, green 55 and red 600 & 255 = 88. The palette must carry
    // the same values.
    GetPaletteEntries(l.info.palette, 200, 1, &e);
    EXPECT_EQ(e.peRed, TableEntry(200).rgbRed);
    EXPECT_EQ(e.peGreen, TableEntry(200).rgbGreen);
    EXPECT_EQ(e.peBlue, TableEntry(200).rgbBlue);
    DrawBitmapAt(canvas.dc(), l.bitmap, nullptr, 0, 0, SRCCOPY);
    const RGBQUAD q = TableEntry(200);
    // Pixel (1, 1) is the bottom row's second index, 200.
    EXPECT_EQ(canvas.At(1, 1), RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
  }
  {  // 300 colours: the header block grows to hold them.
    BmpLayout b;
    b.coloursUsed = 300;
    b.tableEntries = 300;
    b.pixels = Rgb24().pixels;
    Loaded l;
    l.bitmap = LoadBmpFile(canvas.dc(), WriteBmp(dir, "c300.bmp", b).c_str(), &l.info);
    ASSERT_TRUE(l.bitmap);
    // The block must hold at least 40 header bytes plus 300 x 4 = 1200 table bytes.
    EXPECT_GE(GlobalSize(l.info.header), 40u + 1200u);
    EXPECT_EQ(PaletteSize(l.info.palette), 300);
  }
  {  // Colours-used is believed only as far as the room before the pixels: 2 entries here.
    BmpLayout b;
    b.bitCount = 1;
    b.coloursUsed = 1000000;
    b.tableEntries = 2;
    // Each 1-bit row of two pixels takes one byte, padded to 4.
    b.pixels = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
    Loaded l;
    // Only two 4-byte entries fit between the header and the pixel offset, so the million claimed
    // colours shrink to 2, and the header block stays small.
    l.bitmap = LoadBmpFile(canvas.dc(), WriteBmp(dir, "lie.bmp", b).c_str(), &l.info);
    ASSERT_TRUE(l.bitmap);
    EXPECT_EQ(PaletteSize(l.info.palette), 2);
    EXPECT_LT(GlobalSize(l.info.header), 2000u);
  }
  {  // A wrong image size is not believed: the rows' own size is read.
    BmpLayout b = Rgb24();
    // The loader still succeeds because it reads only the 16 bytes the 2 x 2 rows need.
    b.imageSize = 0x7FFFFFF0;
    Loaded l;
    l.bitmap = LoadBmpFile(canvas.dc(), WriteBmp(dir, "size.bmp", b).c_str(), &l.info);
    ASSERT_TRUE(l.bitmap);
  }
  {  // 16-bit 5-6-5 bit fields with their masks.
    BmpLayout b;
    b.bitCount = 16;
    b.compression = BI_BITFIELDS;
    // Little-endian masks: red 0xF800, green 0x07E0, blue 0x001F.
    b.masks = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
    // Read as 16-bit values: 0xF800 is red and 0x001F is blue on the bottom row, 0x07E0 is green
    // and 0xFFFF is white on the top row.
    b.pixels = {0x00, 0xF8, 0x1F, 0x00, 0xE0, 0x07, 0xFF, 0xFF};  // red, blue / green, white
    Loaded l;
    l.bitmap = LoadBmpFile(canvas.dc(), WriteBmp(dir, "565.bmp", b).c_str(), &l.info);
    ASSERT_TRUE(l.bitmap);
    DrawBitmapAt(canvas.dc(), l.bitmap, nullptr, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.At(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 255, 0));
  }
}

TEST(Bitmaps, RefusesMalformedFiles) {
  TempDir dir;
  DibCanvas canvas(4, 4);
  // truncateTo cuts the written file to that many bytes, and -1 keeps it whole.
  struct Case {
    const char* name;
    BmpLayout setup;
    int truncateTo;
  } cases[] = {
      {"type",
       [] {
         BmpLayout b = Rgb24();
         b.type = "BX";
         return b;
       }(),
       -1},
      {"short file header", Rgb24(), 10},
      {"short info header", Rgb24(), 30},
      {"core header",
       [] {
         BmpLayout b = Rgb24();
         // Claims the 12-byte core header while 40 bytes are still written, and the loader refuses
         // core headers.
         b.headerSize = 12;
         return b;
       }(),
       -1},
      {"bit count 2",
       [] {
         BmpLayout b = Rgb24();
         b.bitCount = 2;
         return b;
       }(),
       -1},
      {"run length",
       [] {
         BmpLayout b = Rgb24();
         b.bitCount = 8;
         b.compression = BI_RLE8;
         b.tableEntries = 256;
         return b;
       }(),
       -1},
      {"bit fields at 24 bits",
       [] {
         BmpLayout b = Rgb24();
         b.compression = BI_BITFIELDS;
         return b;
       }(),
       -1},
      {"width 0",
       [] {
         BmpLayout b = Rgb24();
         b.width = 0;
         return b;
       }(),
       -1},
      {"height 0",
       [] {
         BmpLayout b = Rgb24();
         b.height = 0;
         return b;
       }(),
       -1},
      {"huge width",
       [] {
         BmpLayout b = Rgb24();
         // At 24 bits, one row would need 3 x 2^30 bytes, far more than the file holds.
         b.width = 0x40000000;
         return b;
       }(),
       -1},
      {"short rows", Rgb24(), 54 + 15},
      {"short colour table", Paletted8(), 54 + 100},
  };
  for (const Case& c : cases) {
    std::string path = WriteBmp(dir, "bad.bmp", c.setup);
    if (c.truncateTo >= 0) {
      std::vector<uint8_t> bytes = kvtest::ReadBytes(path);
      bytes.resize(c.truncateTo);
      RecordWriter().Bytes(bytes.data(), bytes.size()).WriteFile(path);
    }
    // Starts non-null so the check below sees the loader's own null return.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
    DibInfo info = {};
    bitmap = LoadBmpFile(canvas.dc(), path.c_str(), &info);
    EXPECT_EQ(bitmap, nullptr) << c.name;
    EXPECT_EQ(info.bits, nullptr) << c.name;
    // FreeDIB after a refusal must find nothing left allocated in the header.
    FreeDIB(&bitmap, &info);
    EXPECT_EQ(info.header, nullptr) << c.name;
  }
  DibInfo info = {};
  EXPECT_EQ(LoadBmpFile(canvas.dc(), dir.File("missing.bmp").c_str(), &info), nullptr);
  EXPECT_EQ(info.header, nullptr);
}

TEST(Bitmaps, ColourTablesAndPalettes) {
  // A core header: 3-byte entries, refused by the loader but counted and made into a palette.
  struct {
    BITMAPCOREHEADER h;
    RGBTRIPLE t[16];
  } core = {};
  // Width 4, height 4, one plane and 4 bits give 16 entries of 3 bytes, which is the 48 expected
  // below.
  core.h = {sizeof(BITMAPCOREHEADER), 4, 4, 1, 4};
  // RGBTRIPLE is stored blue, green, red, so this entry's red is 30.
  core.t[5] = {10, 20, 30};  // blue, green, red
  EXPECT_EQ(CountDIBColors(&core), 16);
  EXPECT_EQ(GetColourTableSize(&core), 48);
  HGLOBAL block = GlobalAlloc(GHND, sizeof core);
  std::memcpy(GlobalLock(block), &core, sizeof core);
  GlobalUnlock(block);
  HPALETTE palette = CreateDIBPalette(block);
  ASSERT_TRUE(palette);
  EXPECT_EQ(PaletteSize(palette), 16);
  PALETTEENTRY e;
  GetPaletteEntries(palette, 5, 1, &e);
  EXPECT_EQ(e.peRed, 30);
  EXPECT_EQ(e.peGreen, 20);
  EXPECT_EQ(e.peBlue, 10);
  DeleteObject(palette);
  // A block holding fewer entries than its header claims gives only what it holds.
  BITMAPINFOHEADER bi = {sizeof bi, 1, 1, 1, 8};
  std::memcpy(GlobalLock(block), &bi, sizeof bi);
  GlobalUnlock(block);
  palette = CreateDIBPalette(block);
  EXPECT_EQ(PaletteSize(palette), (int)(GlobalSize(block) - 40) / 4);
  DeleteObject(palette);
  GlobalFree(block);

  EXPECT_EQ(CountDIBColors(nullptr), 0);
  BITMAPINFOHEADER bits24 = {sizeof bi, 1, 1, 1, 24};
  // Only the low 16 bits count, so 0x10005 gives 5 entries and 20 bytes, even at 24 bits.
  bits24.biClrUsed = 0x10005;  // low 16 bits
  EXPECT_EQ(CountDIBColors(&bits24), 5);
  EXPECT_EQ(GetColourTableSize(&bits24), 20);
  struct Case {
    int32_t n, rounded;
  } cases[] = {{8, 8}, {9, 12}, {0, 0}, {1, 4}, {11, 12}};
  for (const Case& c : cases) EXPECT_EQ(RoundUpToMultipleOf4(c.n), c.rounded) << c.n;

  std::vector<RGBQUAD> quads(256);
  quads[9] = {1, 2, 3, 0};
  // RGBQUAD is stored blue, green, red, reserved, so entry 9 has red 3 and blue 1.
  palette = CreatePaletteFromRgbQuads(quads.data());
  EXPECT_EQ(PaletteSize(palette), 256);
  GetPaletteEntries(palette, 9, 1, &e);
  EXPECT_EQ(e.peRed, 3);
  EXPECT_EQ(e.peBlue, 1);
  DeleteObject(palette);
}

TEST(Bitmaps, FreeTwiceAndWriteBack) {
  TempDir dir;
  DibCanvas canvas(4, 4);
  const std::string path = WriteBmp(dir, "p8.bmp", Paletted8());
  DibInfo info = {};
  HBITMAP bitmap = LoadBmpFile(canvas.dc(), path.c_str(), &info);
  ASSERT_TRUE(bitmap);
  ASSERT_EQ(WriteBmpFile(dir.File("copy.bmp").c_str(), &info), 1);
  const std::vector<uint8_t> original = kvtest::ReadBytes(path), copy = kvtest::ReadBytes(dir.File("copy.bmp"));
  // 14 + 40 header bytes, 1024 table bytes and 8 row bytes make 1086.
  ASSERT_EQ(copy.size(), 14u + 40 + 1024 + 8);
  // Only the colour table and rows, from byte 54 on, must match the original.
  EXPECT_TRUE(std::equal(copy.begin() + 54, copy.end(), original.begin() + 54));

  const HPALETTE palette = info.palette;
  FreeDIB(&bitmap, &info);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(info.header, nullptr);
  EXPECT_EQ(info.bits, nullptr);
  EXPECT_EQ(info.palette, nullptr);
  // FreeDIB also deleted the palette handle.
  EXPECT_EQ(GetObjectType(palette), 0u);
  // With every handle already null, this second call must release nothing.
  FreeDIB(&bitmap, &info);  // nothing left to release
  EXPECT_EQ(GetBitmapWidth(nullptr), 0);
  EXPECT_EQ(GetBitmapHeight(nullptr), 0);
}

// A 4 x 2 source: columns red, green, blue, white on the top row, the bottom row black.
class BlitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Draws the four top-row colours and the black bottom row into the source.
    ASSERT_TRUE(source.ok());
    const COLORREF top[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    for (int x = 0; x < 4; ++x) {
      source.Set(x, 0, top[x]);
      source.Set(x, 1, RGB(0, 0, 0));
    }
    // Blits read the bitmap through memory DCs of their own.
    SelectObject(source.dc(), GetStockObject(DEFAULT_GUI_FONT));
  }
  HBITMAP Detached() {
    // The bitmap must not be selected anywhere while a blit selects it.
    if (!detached_) {
      // Selecting a 1 x 1 placeholder frees the source bitmap from source.dc(). It is created once
      // and reused on later calls.
      detached_ = CreateBitmap(1, 1, 1, 1, nullptr);
      SelectObject(source.dc(), detached_);
    }
    return source.bitmap();
  }
  void TearDown() override {
    // The source bitmap goes back into its DC before the placeholder is deleted, because a GDI
    // object still selected in a DC cannot be deleted.
    SelectObject(source.dc(), source.bitmap());
    if (detached_) DeleteObject(detached_);
  }
  DibCanvas source{4, 2};
  // The odd background shows every pixel a blit left untouched.
  DibCanvas target{16, 8, RGB(10, 20, 30)};
  HBITMAP detached_ = nullptr;
};

TEST_F(BlitTest, PlainStretchedAndMirrored) {
  const RECT src = {0, 0, 4, 2};
  struct Case {
    RECT dst;
    int32_t flipV, flipH;
    // Expected colours at (0, 0), (3, 0) and (0, 1).
    COLORREF at00, at30, at01;
  } cases[] = {
      {{0, 0, 4, 2}, 0, 0, RGB(255, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)},
      {{0, 0, 4, 2}, 0, 1, RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 0)},  // mirrored at equal size
      {{0, 0, 4, 2}, 1, 0, RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 0, 0)},
      {{0, 0, 8, 4}, 0, 0, RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 0, 0)},  // doubled
  };
  for (const Case& c : cases) {
    target.Fill(RGB(10, 20, 30));
    EXPECT_NE(StretchBitmapRect(target.dc(), &c.dst, Detached(), &src, nullptr, c.flipV, c.flipH), 0);
    EXPECT_EQ(target.At(0, 0), c.at00) << c.flipV << c.flipH << c.dst.right;
    EXPECT_EQ(target.At(3, 0), c.at30) << c.flipV << c.flipH << c.dst.right;
    EXPECT_EQ(target.At(0, 1), c.at01) << c.flipV << c.flipH << c.dst.right;
    // The pixel just right of the destination, such as x = 8 for the doubled case, must keep the
    // background.
    EXPECT_EQ(target.At(c.dst.right, 0), RGB(10, 20, 30));
  }
  // A null bitmap draws nothing and returns 0, as does DrawBitmapAt below.
  EXPECT_EQ(StretchBitmapRect(target.dc(), &src, nullptr, &src, nullptr, 0, 0), 0);
  EXPECT_EQ(DrawBitmapAt(target.dc(), nullptr, nullptr, 0, 0, SRCCOPY), 0);
}

TEST_F(BlitTest, ScaledAndResizedCopies) {
  // Each source pixel becomes 2 x 2 from (1, 1). So (3, 1) is column 1, green, and (8, 4) is
  // column 3 of the bottom row, black. (9, 1) lies past 1 + 8.
  ASSERT_NE(DrawBitmapScaled(target.dc(), Detached(), 1, 1, 8, 4), 0);
  EXPECT_EQ(target.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(target.At(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(target.At(3, 1), RGB(0, 255, 0));
  EXPECT_EQ(target.At(8, 4), RGB(0, 0, 0));
  EXPECT_EQ(target.At(9, 1), RGB(10, 20, 30));
  target.Fill(RGB(10, 20, 30));
  // A zero width and height use the bitmap's own 4 x 2 size, so x = 4 stays background.
  ASSERT_NE(DrawBitmapScaled(target.dc(), Detached(), 0, 0, 0, 0), 0);  // its own size
  EXPECT_EQ(target.At(3, 0), RGB(255, 255, 255));
  EXPECT_EQ(target.At(4, 0), RGB(10, 20, 30));

  HBITMAP resized = ResizeBitmap(Detached(), 8, 4);
  ASSERT_TRUE(resized);
  EXPECT_EQ(GetBitmapWidth(resized), 8);
  EXPECT_EQ(GetBitmapHeight(resized), 4);
  target.Fill(RGB(10, 20, 30));
  ASSERT_NE(DrawBitmapAt(target.dc(), resized, nullptr, 0, 0, SRCCOPY), 0);
  // Each source pixel is 2 x 2 in the 8 x 4 copy: x = 7 is column 3 (white), x = 2 is column 1
  // (green), and y = 3 is the bottom row.
  EXPECT_EQ(target.At(7, 0), RGB(255, 255, 255));
  EXPECT_EQ(target.At(2, 1), RGB(0, 255, 0));
  EXPECT_EQ(target.At(0, 3), RGB(0, 0, 0));
  DeleteObject(resized);

  // Source columns 1 and 2 of the top row, green and blue, are stretched over 4 x 2 at (5, 5), so
  // (5, 5) is green and (8, 6) is blue.
  const RECT src = {1, 0, 3, 1}, dst = {5, 5, 9, 7};
  std::vector<RGBQUAD> quads(256);
  HPALETTE palette = CreatePaletteFromRgbQuads(quads.data());
  ASSERT_NE(StretchBitmapRectWithPalette(target.dc(), &dst, Detached(), &src, palette), 0);
  EXPECT_EQ(target.At(5, 5), RGB(0, 255, 0));
  EXPECT_EQ(target.At(8, 6), RGB(0, 0, 255));
  // The palette is not left selected in the target.
  EXPECT_EQ(GetCurrentObject(target.dc(), OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
  DeleteObject(palette);
}

TEST_F(BlitTest, TransparentKeyShowsTheTarget) {
  const COLORREF back = RGB(10, 20, 30);
  // The draw runs once with the override at 0 and once at 1, and the override is set to -1 after
  // each pass.
  for (int paletteDisplay = 0; paletteDisplay < 2; ++paletteDisplay) {
    target.Fill(back);
    std::vector<RGBQUAD> quads(256);
    HPALETTE palette = CreatePaletteFromRgbQuads(quads.data());
    SetPaletteDisplayOverride(paletteDisplay);
    // Distinct colours let the test check that DrawTransparentBitmap restores them.
    SetBkColor(target.dc(), RGB(1, 2, 3));
    SetTextColor(target.dc(), RGB(4, 5, 6));
    // 0x0000FF00 is green as a COLORREF, so the source's green pixel at (1, 0), which lands on (3,
    // 3), is the key.
    DrawTransparentBitmap(target.dc(), 2, 3, 4, 2, Detached(), 0, 0, 0x0000FF00, palette);
    SetPaletteDisplayOverride(-1);
    EXPECT_EQ(target.At(2, 3), RGB(255, 0, 0)) << paletteDisplay;
    EXPECT_EQ(target.At(3, 3), back) << "key pixel shows the target";
    EXPECT_EQ(target.At(4, 3), RGB(0, 0, 255));
    EXPECT_EQ(target.At(5, 3), RGB(255, 255, 255));
    EXPECT_EQ(target.At(3, 4), RGB(0, 0, 0));
    // Seven of the eight source pixels cover the target, because the key pixel leaves the
    // background showing.
    EXPECT_EQ(target.Count(back), 16 * 8 - 7);
    EXPECT_EQ(GetBkColor(target.dc()), RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(target.dc()), RGB(4, 5, 6));
    // On a palette display the palette stays selected in the target.
    EXPECT_EQ(GetCurrentObject(target.dc(), OBJ_PAL) == palette, paletteDisplay == 1);
    SelectPalette(target.dc(), (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    DeleteObject(palette);
  }
  target.Save("transparent");
}
