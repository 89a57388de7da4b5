// Image lists: the append and remove rules, star lists of any star mask, exporting images with
// their plates, importing them only as new plain files under user/images whatever the sender
// wrote, and backup then restore with missing image files.
#include "store/image_lists.h"

#include "catalog/object_record.h"
#include "platform/platform.h"
#include "store/exchange_header.h"
#include "store/image_plates.h"
#include "attachment_fixture.h"
#include "store_fixture.h"

#include <cstring>
#include <string>

namespace {
using storetest::Bytes;
using storetest::DataFolder;

// The whole file is read as a string so that list contents can be compared exactly, line breaks
// included.
std::string Text(const std::string& path) {
  Bytes b = kvtest::ReadBytes(path);
  return std::string(b.begin(), b.end());
}

// Returns -1 when the indexes fail to load, which keeps a load failure apart from 0, meaning no
// images. The cache is freed on each call, so every query reads the lists afresh.
int Has(ObjectRecord r) {
  AttachmentIndexCache cache;
  if (!LoadImageIndexes(&cache)) return -1;
  int has = HasImages(&cache, &r);
  FreeImageIndexes(&cache);
  return has;
}

TEST(ImageLists, AppendAndRemoveRules) {
  DataFolder data;
  ObjectRecord star = storetest::TestObject(5, 0x20, 8);
  ASSERT_EQ(AddObjectImage(&star, "user/images/a.jpg", "first"), 1);
  ASSERT_EQ(AddObjectImage(&star, "user/images/b.jpg", "second"), 1);
  // A path differing only in case counts as the same image. The old a.jpg entry is dropped and the
  // new spelling is appended at the end.
  ASSERT_EQ(AddObjectImage(&star, "USER/IMAGES/A.JPG", "moved"), 1);
  // An entry with an empty description is not matched to the existing b.jpg entry, so b.jpg is
  // listed twice.
  ASSERT_EQ(AddObjectImage(&star, "user/images/b.jpg", ""), 1);  // empty description: listed again
  // The list is named by the record's number (8). Its third line holds the number, 5 and the mask
  // in decimal: 0x20 gives 32.
  const std::string list = data.dir.File("user/images/stars/8.dat");
  EXPECT_EQ(Text(list),
            "55555\nVER 2.2h\n8 5 32\nuser/images/b.jpg#second\nUSER/IMAGES/A.JPG#moved\n"
            "user/images/b.jpg#\n");

  // The record RemoveImageFromAllObjects builds carries 0x10 and still opens this star's list.
  ASSERT_EQ(RemoveImageFromAllObjects("user/images/B.jpg"), 1);
  // Removal by path ignores case ("B.jpg") and drops both b.jpg entries.
  EXPECT_EQ(Text(list), "55555\nVER 2.2h\n8 5 32\nUSER/IMAGES/A.JPG#moved\n");
  EXPECT_EQ(Has(star), 1);
  ASSERT_EQ(RemoveObjectImage(&star, "user/images/a.jpg"), 1);
  // Removing the last entry deletes the list file itself, and the index then reports no images.
  EXPECT_FALSE(kvtest::FileExists(list));
  EXPECT_EQ(Has(star), 0);

  // A galaxies list of mask 0x200 is not opened for a record of 0x100.
  ObjectRecord galaxy = storetest::TestObject(6, 0x100, 3);
  // This list's header records mask 512 (0x200). The record's mask is 0x100, so opening the list
  // for it gives nullptr.
  ASSERT_TRUE(kvtest::WriteText(data.dir.File("user/images/galaxies/3.dat"), "55555\nVER 2.2h\n3 6 512\n"));
  EXPECT_EQ(OpenObjectImageFile(&galaxy), nullptr);
}

TEST(ImageLists, ImportedNamesAndTargets) {
  struct Case {
    const char* sender;
    const char* name;  // "" refused
  } cases[] = {
      {"user/images/M31.JPG", "m31.jpg"},
      {"C:\\Users\\x\\..\\pics\\ngc 7000.fits", "ngc_7000.fits"},
      {"/etc/../../passwd.gif", "passwd.gif"},
      {"...hidden.bmp", "hidden.bmp"},
      {"evil.exe", ""},
      {"con.jpg", ""},
      {"dir/", ""},
  };
  char name[80];
  for (const Case& c : cases) {
    // Returned names are lowercased, spaces become underscores, leading dots and every folder part
    // are dropped. A non-image extension, a reserved device name or a path with no file part is
    // refused with 0.
    int ok = ImportedImageName(c.sender, name, sizeof name);
    EXPECT_EQ(ok, c.name[0] ? 1 : 0) << c.sender;
    if (ok) {
      EXPECT_STREQ(name, c.name) << c.sender;
    }
  }
  std::string longName = std::string(100, 'a') + ".jpeg";
  ASSERT_EQ(ImportedImageName(longName.c_str(), name, sizeof name), 1);
  // A 100-character stem is shortened so the name is 64 characters with its extension kept: 59
  // stem characters, then ".jpeg".
  EXPECT_EQ(strlen(name), 64u);
  EXPECT_STREQ(name + 59, ".jpeg");

  // Accepted: user/images itself or a folder under it, with either kind of slash.
  for (const char* ok : {"user/images", "user/images/", "user/images/imported", "user\\images\\x"})
    EXPECT_EQ(IsImageTargetFolder(ok), 1) << ok;
  // Refused: a sibling sharing the prefix, a ".." step, a doubled slash, an absolute path or a
  // drive path.
  for (const char* bad : {"user", "user/imagesX", "user/images/../notes", "/tmp", "user/images//x", "c:/user/images"})
    EXPECT_EQ(IsImageTargetFolder(bad), 0) << bad;
}

TEST(ImageLists, ExportImportRoundTripWithPlates) {
  DataFolder source, target;
  std::string exchange = source.dir.File("images.kvx");
  {
    // The working folder is switched here so that relative user/images paths resolve inside the
    // source store until this block ends.
    kvtest::ScopedCwd in(source.dir.path());
    source.dir.Mkdir("user/images");
    ASSERT_TRUE(kvtest::WriteText(source.dir.File("user/images/one.jpg"), "JPEG one"));
    ASSERT_TRUE(kvtest::WriteText(source.dir.File("user/images/three.gif"), "GIF three"));
    ImagePlate plate;
    memset(&plate, 0, sizeof plate);
    BuildImagePlate(&plate, "one.jpg", kPlateJpeg, 1.0, 2.0, 0.5, 10, 10, 0.0, 1, "plate");
    int32_t count = 0;
    FILE* plates = OpenImagePlates(&count);
    ASSERT_EQ(AddImagePlate(plates, &plate), 1);
    fclose(plates);
    ObjectRecord m = storetest::TestObject(6, 0x100, 31);
    AddObjectImage(&m, "user/images/one.jpg", "with plate");
    // two.jpg has no file, so it is skipped and the export reports 2.
    AddObjectImage(&m, "user/images/two.jpg", "deleted file");
    AddObjectImage(&m, "user/images/three.gif", "plain");
    FILE* f = CreateImageExchangeFile(exchange.c_str(), "Images", "");
    ASSERT_EQ(ExportObjectImages(f, &m), 2);
    // The count given here is written into the header; after import, header.images reads 2.
    ASSERT_EQ(CloseImageExchangeFile(f, 2), 1);
  }
  kvtest::ScopedCwd in(target.dir.path());
  target.dir.Mkdir("user/images");
  // An existing three.gif in the target shows that import never overwrites: the incoming file
  // becomes three-1.gif, and the list points there.
  ASSERT_TRUE(kvtest::WriteText(target.dir.File("user/images/three.gif"), "mine"));
  ExchangeHeader header;
  // An empty target folder imports into user/images. The call returns the number of images
  // written.
  ASSERT_EQ(ImportImageExchangeFile("", exchange.c_str(), &header, nullptr, nullptr), 2);
  EXPECT_EQ((unsigned)header.images, 2u);
  EXPECT_EQ(Text(target.dir.File("user/images/one.jpg")), "JPEG one");
  EXPECT_EQ(Text(target.dir.File("user/images/three.gif")), "mine");  // never overwritten
  EXPECT_EQ(Text(target.dir.File("user/images/three-1.gif")), "GIF three");
  EXPECT_EQ(Text(target.dir.File("user/images/galaxies/31.dat")),
            "55555\nVER 2.2h\n31 6 256\nuser/images/one.jpg#with plate\nuser/images/three-1.gif#plain\n");
  int32_t count = 0;
  FILE* plates = OpenImagePlates(&count);
  ASSERT_NE(plates, nullptr);
  EXPECT_EQ(FindImagePlate(plates, "one.jpg", nullptr), 1);
  fclose(plates);
  EXPECT_EQ(FindImportedImageSet("Images", nullptr), 0);
  // A target outside user/images refuses the whole import with -1.
  EXPECT_EQ(ImportImageExchangeFile("../elsewhere", exchange.c_str(), &header, nullptr, nullptr), -1);
}

TEST(ImageLists, HostileSenderPathsStayInsideTheStore) {
  DataFolder data;
  data.dir.Mkdir("victim");
  ASSERT_TRUE(kvtest::WriteText(data.dir.File("victim/keep.jpg"), "precious"));
  ExchangeHeader header;
  InitExchangeHeader(&header, kExchangeImages, "hostile", "");
  kvtest::RecordWriter w;
  w.Raw(header).U8(0).U8(6).I32(40);
  std::string lines[] = {"victim/keep.jpg#same path as an existing file\n", "../../outside.jpg#climbs\n",
                         "run.exe#not an image\n"};
  for (const std::string& line : lines)
    w.U8(1).I32((int32_t)line.size() + 1).Text(line, line.size() + 1).I32(4).Text("DATA", 4);
  // A record of zeros ends the entries.
  w.U8(0).U8(0).I32(0);
  std::string path = data.dir.File("hostile.kvx");
  ASSERT_TRUE(w.WriteFile(path));
  // The .exe entry is dropped. The other two are stored under user/images by file name alone,
  // whatever folder the sender wrote.
  ASSERT_EQ(ImportImageExchangeFile(nullptr, path.c_str(), nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(Text(data.dir.File("victim/keep.jpg")), "precious");
  EXPECT_EQ(Text(data.dir.File("user/images/keep.jpg")), "DATA");
  EXPECT_EQ(Text(data.dir.File("user/images/outside.jpg")), "DATA");
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("outside.jpg")));
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("user/images/run.exe")));
  EXPECT_EQ(Text(data.dir.File("user/images/galaxies/40.dat")),
            "55555\nVER 2.2h\n40 6 256\nuser/images/keep.jpg#same path as an existing file\n"
            "user/images/outside.jpg#climbs\n");

  // An image length beyond the file ends the import before anything is written.
  kvtest::RecordWriter cut;
  std::string line = "big.jpg#x\n";
  // The declared image length of 1 << 30 runs far past the end of the file.
  cut.Raw(header).U8(0).U8(6).I32(41).U8(1).I32((int32_t)line.size() + 1).Text(line, line.size() + 1).I32(1 << 30);
  ASSERT_TRUE(cut.WriteFile(path));
  EXPECT_EQ(ImportImageExchangeFile(nullptr, path.c_str(), nullptr, nullptr, nullptr), -1);
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("user/images/big.jpg")));
}

TEST(ImageLists, BackupThenRestoreBringsBackMissingFiles) {
  DataFolder data;
  data.dir.Mkdir("pics");
  ASSERT_TRUE(kvtest::WriteText(data.dir.File("pics/m42.jpg"), "orion"));
  ObjectRecord m42 = storetest::TestObject(6, 0x800, 42);
  ASSERT_EQ(AddObjectImage(&m42, "pics/m42.jpg", "drawing"), 1);
  ASSERT_EQ(BackupImages("backups", "d", 1), 1);
  // The backup copy is filed under a folder named for the object's list group, not under the
  // image's own folder.
  EXPECT_TRUE(kvtest::FileExists(data.dir.File("backups/kelvaron backup d/images/bright nebulae/m42.jpg")));

  // The folder of the image is gone: the restore puts it under user/restored images.
  ASSERT_EQ(PlatformDeleteFile("pics/m42.jpg"), 1);
  ASSERT_EQ(PlatformRemoveDirectory("pics"), 1);
  // With pics gone, the restore writes the file under user/restored images and repoints the list
  // entry there.
  ASSERT_EQ(RestoreImages("backups", "d", nullptr), 1);
  EXPECT_EQ(Text(data.dir.File("user/restored images/m42.jpg")), "orion");
  EXPECT_EQ(Text(data.dir.File("user/images/bright nebulae/42.dat")),
            "55555\nVER 2.2h\n42 6 2048\nuser/restored images/m42.jpg#drawing\n");
  // Once restored, the object again has images.
  EXPECT_EQ(Has(m42), 1);
}
}  // namespace
