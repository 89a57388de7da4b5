// Web links: adding and removing links, the links file and its key, the export filter, export
// and import round trips, damaged exchange files, and backup then restore.
#include "store/web_links.h"

#include "catalog/object_record.h"
#include "store/exchange_header.h"
#include "attachment_fixture.h"
#include "store_fixture.h"

#include <cstring>
#include <string>

namespace {
using storetest::Bytes;
using storetest::DataFolder;

// The links file header repeats these values as "42 5 16" for id 42.
ObjectRecord Star(int32_t id) { return storetest::TestObject(5, 0x10, id); }

std::string Text(const DataFolder& data, const char* name) {
  Bytes b = data.Read(name);
  return std::string(b.begin(), b.end());
}

// Loads the link indexes from disk for each check and frees them afterwards, so every call sees
// the current files; returns -1 if they cannot be loaded.
int Has(ObjectRecord r) {
  AttachmentIndexCache cache;
  if (!LoadLinkIndexes(&cache)) return -1;
  int has = HasLinks(&cache, &r);
  FreeLinkIndexes(&cache);
  return has;
}

TEST(WebLinks, AddRemoveAndTheLinksFile) {
  DataFolder data;
  ObjectRecord star = Star(42);
  // An empty address is refused with -1.
  EXPECT_EQ(AddObjectLink(&star, "", "empty"), -1);
  ASSERT_EQ(AddObjectLink(&star, "http://a.example/x", "first"), 1);
  ASSERT_EQ(AddObjectLink(&star, "ftp://b.example", "two # parts"), 1);
  // Addresses are compared case-insensitively, so this is a duplicate of the first link and is
  // refused.
  EXPECT_EQ(AddObjectLink(&star, "HTTP://A.EXAMPLE/X", "again"), -1);
  const char* path = "user/links/stars/42.dat";
  // Two fixed header lines, the object line, then one address#description line per link.
  EXPECT_EQ(Text(data, path), "55555\nVER 2.2h\n42 5 16\nhttp://a.example/x#first\nftp://b.example#two # parts\n");

  FILE* f = OpenObjectLinkFile(&star);
  ASSERT_NE(f, nullptr);
  char address[kAttachmentLineSize], description[kAttachmentLineSize];
  // Index 1 is the second link. The line is split at its first '#', so a '#' inside the
  // description survives.
  ASSERT_EQ(ReadAttachmentAt(f, 1, address, description), 1);
  EXPECT_STREQ(address, "ftp://b.example");
  EXPECT_STREQ(description, "two # parts");
  fclose(f);

  // A links file of another object is not opened, and nothing is added to it.
  ObjectRecord other = Star(42);
  other.typeMask = 0x20;
  EXPECT_EQ(OpenObjectLinkFile(&other), nullptr);

  // Removal also matches the address case-insensitively.
  ASSERT_EQ(RemoveObjectLink(&star, "FTP://b.example"), 1);
  ASSERT_EQ(RemoveObjectLink(&star, "http://a.example/x"), 1);
  // Removing the last link deletes the file, but the object stays in the index.
  EXPECT_FALSE(kvtest::FileExists(data.dir.File(path)));
  EXPECT_EQ(Has(star), 1);  // the key stays
  // Opening again writes back a header-only file.
  f = OpenObjectLinkFile(&star);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadNextAttachment(f, address, description), 0);
  fclose(f);
  EXPECT_EQ(Text(data, path), "55555\nVER 2.2h\n42 5 16\n");

  ASSERT_EQ(DeleteObjectLinks(&star, 0), 1);
  EXPECT_EQ(Has(star), 0);
  // Once the key has been removed, a second deletion finds nothing and returns 0.
  EXPECT_EQ(DeleteObjectLinks(&star, 0), 0);
}

TEST(WebLinks, ExportFilter) {
  struct Case {
    const char* line;
    int exportable;
  } cases[] = {
      {"http://a.example/x#d", 1},       {"https://a.example#d", 1},     {"http://a.example/q?x=1#d", 0},
      {"ftp.example.org/pub#d", 1},      {"mailto:me@example.org#d", 0}, {"http://a.example/cgi-bin#d", 0},
      {"HTTP://A.EXAMPLE/page.PL#d", 0}, {"file:///c:/x#d", 0},          {"no mark", 0},
  };
  // In these cases a link is refused for a query mark, mailto, cgi-bin, .PL, file: or no '#';
  // plain http, https and ftp hosts pass.
  for (const Case& c : cases) EXPECT_EQ(IsExportableLink(c.line), c.exportable) << c.line;
}

// Exports the links of the given stars into `path`; returns the links written.
int Export(const std::string& path, std::initializer_list<int32_t> ids) {
  FILE* f = CreateLinkExchangeFile(path.c_str(), "Test set", "links of some stars");
  if (!f) return -1;
  int total = 0;
  for (int32_t id : ids) {
    ObjectRecord r = Star(id);
    int n = ExportObjectLinks(f, &r);
    if (n < 0) return -1;
    total += n;
  }
  // Any failure returns -1. Otherwise the total is passed to CloseLinkExchangeFile, and the header
  // read at import reports the same count.
  return CloseLinkExchangeFile(f, (uint32_t)total) ? total : -1;
}

TEST(WebLinks, ExportImportRoundTripAndRegistry) {
  DataFolder source, target;
  std::string exchange = source.dir.File("set.kvx");
  {
    kvtest::ScopedCwd in(source.dir.path());
    ObjectRecord a = Star(1), b = Star(2);
    AddObjectLink(&a, "http://one.example", "one");
    AddObjectLink(&a, "https://two.example", "two");
    AddObjectLink(&a, "http://three.example/?q", "query");
    AddObjectLink(&a, "ftp.four.example", "four");
    AddObjectLink(&a, "mailto:x@example.org", "mail");
    AddObjectLink(&b, "http://x.example/cgi", "cgi only");
    // Only star 1's one, two and four links pass the filter; star 2's single cgi link does not,
    // and star 3 has none.
    ASSERT_EQ(Export(exchange, {1, 2, 3}), 3);
    EXPECT_EQ(FindImportedLinkSet("Test set", nullptr), 0);
  }
  kvtest::ScopedCwd in(target.dir.path());
  ExchangeHeader header;
  char* description = nullptr;
  // The description is allocated for the caller, which must free it.
  EXPECT_EQ(ImportLinkExchangeFile(exchange.c_str(), &header, &description, nullptr), 3);
  EXPECT_EQ((unsigned)header.links, 3u);
  EXPECT_STREQ(description, "links of some stars");
  free(description);
  EXPECT_EQ(Text(target, "user/links/stars/1.dat"),
            "55555\nVER 2.2h\n1 5 16\nhttp://one.example#one\nhttps://two.example#two\nftp.four.example#four\n");
  EXPECT_EQ(Has(Star(2)), 0);  // its reference travelled without links: nothing to add
  // A second import adds nothing and keeps one registry entry.
  EXPECT_EQ(ImportLinkExchangeFile(exchange.c_str(), &header, nullptr, nullptr), 0);
  EXPECT_EQ(target.Read("user/links/registry.bin").size(), 4u + 46u);
}

TEST(WebLinks, DamagedBodiesStopWithFailure) {
  DataFolder data;
  ExchangeHeader header;
  InitExchangeHeader(&header, kExchangeWebLinks, "damaged", "");
  std::string line = "http://ok.example#fine\n";
  struct Case {
    const char* what;
    int32_t length;  // of the second link
    bool ended;      // body has its 5 zero bytes
    int expected;
  } cases[] = {
      {"complete", 0, true, 1},
      {"no end of body", 0, false, -1},
      {"link length beyond the limit", 100000, true, -1},
      {"negative link length", -5, true, -1},
  };
  for (const Case& c : cases) {
    kvtest::RecordWriter w;
    // One link whose length counts the terminating zero, for the object that Star(9) later clears.
    w.Raw(header).U8(0).U8(5).I32(9).I32((int32_t)line.size() + 1).Text(line, line.size() + 1);
    // A second link with a declared length but only 16 bytes of text.
    if (c.length != 0) w.I32(c.length).Fill(16, 'x');
    w.I32(0);
    if (c.ended) w.U8(0).I32(0);
    std::string path = data.dir.File(std::string(c.what) + ".kvx");
    ASSERT_TRUE(w.WriteFile(path));
    EXPECT_EQ(ImportLinkExchangeFile(path.c_str(), nullptr, nullptr, nullptr), c.expected) << c.what;
    ObjectRecord r = Star(9);
    // Clears the links added by a successful case so that the next case starts empty.
    DeleteObjectLinks(&r, 0);
  }
  // A refused set is not recorded.
  EXPECT_EQ(FindImportedLinkSet("damaged", nullptr), 0);
  // The registry keeps the size it has after a single import.
  EXPECT_EQ(data.Read("user/links/registry.bin").size(), 4u + 46u);
}

TEST(WebLinks, BackupThenRestoreIsByteExact) {
  DataFolder data;
  ObjectRecord a = Star(3), b = Star(4);
  AddObjectLink(&a, "http://a.example", "a");
  AddObjectLink(&a, "mailto:x@example.org", "kept in backups");
  AddObjectLink(&b, "http://b.example", "b # hash");
  uint64_t stamp = 5;
  RecordImportedLinkSet("set", &stamp);
  Bytes fileA = data.Read("user/links/stars/3.dat"), fileB = data.Read("user/links/stars/4.dat");
  Bytes index = data.Read("user/links/stars/index.bin");
  ASSERT_EQ(BackupLinks("backups", "2026-12-13"), 1);
  // A second backup under the same name returns 2 instead of 1.
  EXPECT_EQ(BackupLinks("backups", "2026-12-13"), 2);

  ObjectRecord c = Star(5);
  AddObjectLink(&c, "http://c.example", "after the backup");
  RemoveObjectLink(&a, "http://a.example");
  // Restoring brings back the files, the index and the registry as they were at backup time, and
  // removes the link file created afterwards.
  ASSERT_EQ(RestoreLinks("backups", "2026-12-13"), 1);
  EXPECT_EQ(data.Read("user/links/stars/3.dat"), fileA);
  EXPECT_EQ(data.Read("user/links/stars/4.dat"), fileB);
  EXPECT_EQ(data.Read("user/links/stars/index.bin"), index);
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("user/links/stars/5.dat")));
  EXPECT_EQ(FindImportedLinkSet("set", nullptr), 0);
  // A backup name that was never written returns 0.
  EXPECT_EQ(RestoreLinks("backups", "1999-01-01"), 0);
}
}  // namespace
