// Image plates: building, name order and case, replacement, deletion with renumbering and the
// image file, and names that must never become a path outside user/images.
#include "store/image_plates.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;
// Each test runs in its own temporary folder as the working directory, so relative store paths
// such as user/images land inside it. cwd_ is declared after dir_, so the folder exists before the
// working directory moves into it, and the directory is restored before the folder is destroyed.
class ImagePlateTest : public ::testing::Test {
 protected:
  std::string File(const char* name) { return dir_.File(name); }
  kvtest::TempDir dir_;
  kvtest::ScopedCwd cwd_{dir_.path()};
};

ImagePlate Plate(const char* name, uint8_t type = kPlateJpeg) {
  ImagePlate p;
  // Zeroing first means every byte that BuildImagePlate leaves unset is a known value rather than
  // stack contents.
  memset(&p, 0, sizeof p);
  BuildImagePlate(&p, name, type, 5.5, 22.0, 1.5, 640, 480, 10.0, 1, "survey");
  return p;
}

std::vector<std::string> StoredNames() {
  int32_t count = 0;
  FILE* f = OpenImagePlates(&count);
  std::vector<std::string> names;
  ImagePlate p;
  // The loop reads no more than the header's count even when the file holds more records. A store
  // that fails to open yields an empty list.
  for (int32_t i = 0; f != nullptr && i < count && ReadNextImagePlate(f, &p); ++i) names.push_back(p.fileName);
  if (f != nullptr) fclose(f);
  return names;
}

TEST(ImagePlateBuild, NameExtensionAndUnits) {
  struct Case {
    const char* name;
    uint8_t type;
    const char* stored;
  } cases[] = {
      {"M31", kPlateFits, "m31.fits"},
      {"M31.FITS.gz", kPlateFits, "m31.fits.gz"},  // contains ".fits" somewhere: nothing added
      {"ngc7000.JPG", kPlateJpeg, "ngc7000.jpg"},
      {"field", kPlateBmp, "field.bmp"},
      {"field", 9, "field"},
      {"0123456789012345678901234567890123456789012345678901234567890123456789", kPlateGif,
       "012345678901234567890123456789012345678901234567890123456789.gif"},
  };
  // A bare name is lower-cased and gets its type's extension. A name already holding ".fits" gets
  // nothing added, and the unknown type 9 gets no extension. The 70-character name is cut to its
  // first 60 characters before ".gif" is added, giving 64 characters.
  for (const Case& c : cases) {
    ImagePlate p = Plate(c.name, c.type);
    EXPECT_STREQ(p.fileName, c.stored) << c.name;
  }
  ImagePlate p = Plate("x");
  // Right ascension goes from hours to radians: 5.5 × π/12 ≈ 1.44. Declination and rotation go
  // from degrees to radians.
  EXPECT_DOUBLE_EQ(p.ra, 5.5 * kPi / 12);
  EXPECT_DOUBLE_EQ(p.dec, 22.0 * kPi / 180);
  EXPECT_DOUBLE_EQ(p.rotation, 10.0 * kPi / 180);
  EXPECT_STREQ(p.comment, "survey");
  EXPECT_EQ(p.contrast | p.brightness | p.invert, 0);
}

TEST(ImagePlateNames, OnlyPlainImageFileNamesAreAccepted) {
  const char* good[] = {"m31.jpg", "M31.GIF", "ngc 7000 mosaic.fits", "m31.fits.gif", "a.jpeg", "x.fit"};
  const char* bad[] = {"",
                       "../dds.bin",
                       "..\\x.gif",
                       "../x.gif",
                       "sub/x.gif",
                       "sub\\x.gif",
                       "c:x.gif",
                       "x.gif:hidden",
                       "con.gif",
                       "NUL.jpg",
                       "lpt1.fits",
                       "implot.bin",
                       "x..gif",
                       ".gif",
                       "x.gif.",
                       "noext",
                       "m31.fits.gz",
                       "x\x01.gif",
                       "a*.gif",
                       "01234567890123456789012345678901234567890123456789012345678901.gif"};
  // The rejected names cover separators and parent steps, drive and stream colons, device names,
  // the store file itself, empty or doubled or trailing dots, no extension, ".gz", control
  // characters, wildcards and a 66-character name.
  for (const char* n : good) EXPECT_EQ(IsValidImagePlateName(n), 1) << n;
  for (const char* n : bad) EXPECT_EQ(IsValidImagePlateName(n), 0) << n;
  char path[64];
  // "user/images/m31.jpg" needs 20 bytes with its terminator. It fits in 64 but not in 12, and a
  // refused name leaves the buffer empty.
  EXPECT_EQ(FormatImagePlatePath("m31.jpg", path, sizeof path), 1);
  EXPECT_STREQ(path, "user/images/m31.jpg");
  EXPECT_EQ(FormatImagePlatePath("../m31.jpg", path, sizeof path), 0);
  EXPECT_STREQ(path, "");
  EXPECT_EQ(FormatImagePlatePath("m31.jpg", path, 12), 0);
}

TEST_F(ImagePlateTest, AddKeepsNameOrderLowerCaseAndReplacesByName) {
  int32_t count = -1;
  FILE* f = OpenImagePlates(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count, 0);
  // An empty store is positioned just past its 9-byte header, the same size the hand-built header
  // further down uses.
  EXPECT_EQ(ftell(f), 9);
  ImagePlate found;
  // FindImagePlate returns 0 when the name is absent and -1 for an empty name. Otherwise it
  // returns the 1-based position, as the later look-ups show.
  EXPECT_EQ(FindImagePlate(f, "m31.jpg", &found), 0);  // empty store
  EXPECT_EQ(FindImagePlate(f, "", &found), -1);
  EXPECT_EQ(SetAllImagePlatesPlotFlag(1), 1);

  for (const char* name : {"ORION.jpg", "andromeda.jpg", "Pleiades.JPG"}) {
    ImagePlate p = Plate("x");
    snprintf(p.fileName, sizeof p.fileName, "%s", name);
    // A new name returns 1. Plates are kept sorted by their lower-cased names wherever they were
    // added.
    EXPECT_EQ(AddImagePlate(f, &p), 1) << name;
  }
  EXPECT_EQ(FindImagePlate(f, "oRiOn.JPG", &found), 2);
  EXPECT_STREQ(found.fileName, "orion.jpg");
  EXPECT_EQ(FindImagePlate(f, "ANDROMEDA.jpg", nullptr), 1);

  ImagePlate again = Plate("PLEIADES.jpg");
  again.widthPixels = 99;
  // A name already stored, in any letter case, returns 2 and replaces that plate in place instead
  // of adding one.
  EXPECT_EQ(AddImagePlate(f, &again), 2);
  ImagePlate hostile = Plate("x");
  snprintf(hostile.fileName, sizeof hostile.fileName, "../../kelvaron.ini");
  // A name leading outside user/images is refused with 0 and not stored.
  EXPECT_EQ(AddImagePlate(f, &hostile), 0);
  ImagePlate p;
  // Index 3 equals the count, so nothing is written. Reading index 2 shows the replacement carried
  // width 99.
  EXPECT_EQ(WriteImagePlate(f, &again, 3), 0);  // index equal to the count
  EXPECT_EQ(ReadImagePlate(f, &p, 2), 1);
  EXPECT_EQ(p.widthPixels, 99);
  fclose(f);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"andromeda.jpg", "orion.jpg", "pleiades.jpg"}));

  // The plot-flag calls look plates up by name without regard to case. The toggle returns 1 after
  // flipping the flag from 1 to 0.
  EXPECT_EQ(SetImagePlatePlotFlagByName("Orion.jpg", 1), 1);
  EXPECT_EQ(GetImagePlatePlotFlagByName("ORION.JPG"), 1);
  EXPECT_EQ(ToggleImagePlatePlotFlagByName("orion.jpg"), 1);
  EXPECT_EQ(GetImagePlatePlotFlagByName("orion.jpg"), 0);
  EXPECT_EQ(SetAllImagePlatesPlotFlag(1), 1);
  EXPECT_EQ(GetImagePlatePlotFlagByName("andromeda.jpg"), 1);
  EXPECT_EQ(SetImagePlatePlotFlag(-1, 1), 0);
}

TEST_F(ImagePlateTest, DeleteRenumbersAndRemovesOnlyItsOwnImageFile) {
  int32_t count = 0;
  FILE* f = OpenImagePlates(&count);
  ASSERT_NE(f, nullptr);
  for (const char* name : {"a.gif", "b.gif", "c.gif"}) {
    ImagePlate p = Plate(name, kPlateGif);
    ASSERT_EQ(AddImagePlate(f, &p), 1);
    ASSERT_TRUE(kvtest::WriteText(File("user/images/") + name, "GIF89a"));
  }
  // Index 3 equals the count and is refused.
  EXPECT_EQ(DeleteImagePlate(f, 3), 0);
  // Deleting index 0 removes a.gif's record and its image, while the other images stay.
  ASSERT_EQ(DeleteImagePlate(f, 0), 1);
  EXPECT_FALSE(kvtest::FileExists(File("user/images/a.gif")));
  EXPECT_TRUE(kvtest::FileExists(File("user/images/b.gif")));
  ImagePlate p;
  ASSERT_EQ(ReadImagePlate(f, &p, 0), 1);
  EXPECT_STREQ(p.fileName, "b.gif");
  EXPECT_EQ(FindImagePlate(f, "c.gif", nullptr), 2);
  // The file keeps its length; the stale third plate behind the count is not read again.
  ASSERT_EQ(RewindImagePlates(f), 1);
  // After the rewind only two plates are read. The stale copy left at the end of the file is past
  // the count.
  EXPECT_EQ(ReadNextImagePlate(f, &p) + ReadNextImagePlate(f, &p), 2);
  EXPECT_STREQ(p.fileName, "c.gif");
  EXPECT_EQ(ReadNextImagePlate(f, &p), 0);
  fclose(f);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"b.gif", "c.gif"}));

  // A plate whose name points outside user/images (as a damaged store or an exchange file
  // could hold) is removed without touching that file.
  ASSERT_TRUE(kvtest::WriteText(File("user/victim.gif"), "keep"));
  kvtest::RecordWriter store;
  // A 9-byte header followed by one raw plate whose name escapes user/images.
  store.U16(55555).U8(2).U8(2).U8('h').I32(1);
  ImagePlate bad = Plate("x", kPlateGif);
  memset(bad.fileName, 0, sizeof bad.fileName);
  strcpy(bad.fileName, "../victim.gif");
  store.Raw(bad);
  ASSERT_TRUE(store.WriteFile(File("user/images/implot.bin")));
  f = OpenImagePlates(&count);
  ASSERT_NE(f, nullptr);
  // The record is still deleted with result 1, but user/victim.gif survives.
  EXPECT_EQ(DeleteImagePlate(f, 0), 1);
  fclose(f);
  EXPECT_TRUE(kvtest::FileExists(File("user/victim.gif")));
  EXPECT_TRUE(StoredNames().empty());
}
}  // namespace
