// User stars and deep-sky objects: packing, storing by name, the two indexes, deletion,
// compaction and the searches with progress and abort.
#include "platform/platform.h"
#include "store/attachment_deletion.h"
#include "store/user_deepsky.h"
#include "store/user_stars.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;
// Tolerance for the angle round trip below: one full turn divided into 2147483647 steps.
constexpr double kTurnStep = 2 * kPi / 2147483647.0;

// Arguments of one call to the attachment deleter, kept so tests can check what a deletion asked
// it to remove.
struct AttachmentCall {
  uint8_t source;
  uint32_t mask;
  int32_t id;
};
// Global because the deleter is a plain function pointer with no context argument; SetUp empties
// it before each test.
std::vector<AttachmentCall> g_calls;
// Stands in as the deleter: records its arguments and always returns 1.
int RecordCall(uint8_t source, uint32_t mask, int32_t id) {
  g_calls.push_back({source, mask, id});
  return 1;
}

// A fresh data folder with user/ and the attachment deleter recording its calls.
class UserStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Mkdir("user");
    g_calls.clear();
    // Keeps the deleter that was installed before, so TearDown can put it back.
    previous_ = SetObjectAttachmentDeleter(RecordCall);
  }
  void TearDown() override {
    SetObjectAttachmentDeleter(previous_);
    // Turns off write-failure injection, so a test that stopped partway through does not leave
    // later tests failing their writes.
    PlatformFailWritesFrom(0);
  }
  std::string File(const char* name) { return dir_.File(name); }

  kvtest::TempDir dir_;
  // Declared after dir_, so it is constructed after the folder exists and destroyed before it; the
  // store opens relative paths such as user/stellar.bin.
  kvtest::ScopedCwd cwd_{dir_.path()};
  ObjectAttachmentDeleter previous_ = nullptr;
};

UserStarRecord Star(const char* name, double ra, double dec, double mag) {
  UserStarRecord r;
  // Zeroes padding and unused name bytes first, because tests compare whole records with memcmp
  // and compare index files byte by byte.
  memset(&r, 0, sizeof r);
  PackUserStar(&r, name, ra, dec, mag);
  return r;
}

UserDeepSkyRecord DeepSky(uint8_t cls, const char* name, double mag, double major, double minor) {
  UserDeepSkyRecord r;
  memset(&r, 0, sizeof r);
  // RA 1.0, Dec 0.5 and position angle 10.0 are fixed; only class, name, magnitude and the two
  // axes vary between calls.
  PackUserDeepSky(&r, cls, name, 1.0, 0.5, mag, major, minor, 10.0);
  return r;
}

// Appends the stars (names in order) to a fresh store and closes it.
void WriteStars(const std::vector<UserStarRecord>& stars) {
  int32_t count = -1;
  FILE* f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  // Each record is a copy because AppendUserStar takes a non-const pointer.
  for (UserStarRecord s : stars) ASSERT_EQ(AppendUserStar(f, &s), 1);
  fclose(f);
}

TEST(UserObjectPacking, AnglesMagnitudesAndSizes) {
  UserStarRecord s;
  PackUserStar(&s, "x", 0.0, 0.0, 1.236);
  EXPECT_EQ(s.ra, 0u);
  // Magnitude is stored in hundredths: 1.236 gives 123.6, which rounds to 124, and the negative
  // case rounds symmetrically to -124.
  EXPECT_EQ(s.magnitude, 124);
  PackUserStar(&s, "x", 0.0, 0.0, -1.236);
  EXPECT_EQ(s.magnitude, -124);

  // Covers RA near a full turn, Dec near both poles, and a very small RA.
  const double angles[][2] = {{1.2345, -0.77}, {6.2831, 1.5707}, {3.0, -1.5707963}, {0.0001, 0.0}};
  for (const auto& a : angles) {
    PackUserStar(&s, "x", a[0], a[1], 5.0);
    double ra, dec, mag;
    char name[kUserObjectNameSize];
    UnpackUserStar(&s, name, &ra, &dec, &mag);
    EXPECT_NEAR(ra, a[0], kTurnStep) << a[0];
    EXPECT_NEAR(dec, a[1], kTurnStep) << a[1];
  }

  // Position angle in tenths of a degree, halves away from zero; sizes held at the field's end.
  UserDeepSkyRecord d;
  PackUserDeepSky(&d, 17, "LDN 1", 1.0, 0.5, 3.0, 600.0, -400.0, 45.25);
  // 45.25 degrees is 452.5 tenths, which rounds away from zero to 453; 600 and -400 lie beyond the
  // 16-bit range and are clamped to 32767 and -32768.
  EXPECT_EQ(d.positionAngle, 453);
  EXPECT_EQ(d.majorAxis, 32767);
  EXPECT_EQ(d.minorAxis, -32768);
  UserDeepSkyValues v;
  UnpackUserDeepSky(&d, &v);
  // Unpacking returns the stored 453 tenths as 45.3 degrees, expressed in radians.
  EXPECT_NEAR(v.positionAngle, 45.3 * kPi / 180, 1e-12);
  EXPECT_DOUBLE_EQ(v.magnitude, 3.0);

  // A name longer than 32 characters is cut, never spilled into the class byte.
  PackUserDeepSky(&d, 6, "0123456789012345678901234567890123456789", 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(strlen(d.name), 32u);
  EXPECT_EQ(d.objectClass, 6);
}

TEST_F(UserStoreTest, FirstOpenCreatesAnEmptyStore) {
  int32_t count = -1;
  FILE* f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count, 0);
  // A new star store holds only a 6-byte zero header (a 16-bit count and a 32-bit highest pid),
  // and the stream is left just past it; the deep-sky header is two 32-bit fields, 8 bytes.
  EXPECT_EQ(ftell(f), 6);
  fclose(f);
  EXPECT_EQ(kvtest::ReadBytes(File("user/stellar.bin")), std::vector<uint8_t>(6, 0));
  f = OpenUserDeepSky(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ftell(f), 8);
  fclose(f);
  EXPECT_EQ(kvtest::ReadBytes(File("user/uds.bin")), std::vector<uint8_t>(8, 0));
}

TEST_F(UserStoreTest, StoringByNameAppendsOrReplacesUnderTheStoredPid) {
  int32_t count = 0;
  FILE* f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  UserStarRecord vega = Star("Vega", 4.87, 0.67, 0.03), deneb = Star("Deneb", 5.41, 0.79, 1.25);
  // The third argument is the replace flag; a return of 1 means the record was appended, and pids
  // are handed out from 1 in order.
  EXPECT_EQ(StoreUserStar(f, &vega, 0), 1);
  EXPECT_EQ(StoreUserStar(f, &deneb, 0), 1);
  EXPECT_EQ(vega.pid, 1);
  EXPECT_EQ(deneb.pid, 2);

  // Replace 0: the stored star stays as it was and the caller gets its values.
  UserStarRecord again = Star("Vega", 1.0, 0.1, 9.9);
  // A return of 2 means the name was already stored; the caller's record is overwritten with the
  // stored one, so magnitude 0.03 comes back as 3 hundredths.
  EXPECT_EQ(StoreUserStar(f, &again, 0), 2);
  EXPECT_EQ(again.pid, 1);
  EXPECT_EQ(again.magnitude, 3);
  UserStarRecord stored;
  // Index 0 is the first record; it still matches vega byte for byte, because StoreUserStar wrote
  // pid 1 into vega.
  ASSERT_EQ(ReadUserStar(f, &stored, 0), 1);
  EXPECT_EQ(memcmp(&stored, &vega, sizeof stored), 0);

  // Replace set: new values, same pid; the name match is case-sensitive.
  again = Star("Vega", 1.0, 0.1, 9.9);
  EXPECT_EQ(StoreUserStar(f, &again, 1), 2);
  ASSERT_EQ(ReadUserStarByPid(f, 1, &stored, nullptr), 1);
  EXPECT_EQ(stored.magnitude, 990);
  UserStarRecord lower = Star("vega", 1.0, 0.1, 2.0);
  // "vega" does not equal "Vega", so this is appended as pid 3.
  EXPECT_EQ(StoreUserStar(f, &lower, 1), 1);
  EXPECT_EQ(lower.pid, 3);
  fclose(f);

  // Deep sky: always replaced, class included.
  f = OpenUserDeepSky(&count);
  ASSERT_NE(f, nullptr);
  UserDeepSkyRecord galaxy = DeepSky(6, "Blob", 12.0, 3.0, 1.0), nebula = DeepSky(9, "Blob", 8.0, 5.0, 4.0);
  EXPECT_EQ(StoreUserDeepSky(f, &galaxy), 1);
  // Same name, different class: still 2, and the pid-1 record now carries class 9.
  EXPECT_EQ(StoreUserDeepSky(f, &nebula), 2);
  UserDeepSkyValues v;
  ASSERT_EQ(GetUserDeepSkyByPid(f, 1, &v), 1);
  EXPECT_EQ(v.objectClass, 9);
  EXPECT_DOUBLE_EQ(v.magnitude, 8.0);
  fclose(f);
}

TEST_F(UserStoreTest, NameAndPidLookups) {
  WriteStars(
      {Star("Sirius B", 1.76, -0.29, 8.4), Star("Aldebaran B", 1.2, 0.28, 13.6), Star("Polaris B", 0.66, 1.55, 8.7)});
  int32_t count = 0;
  FILE* f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  UserStarRecord r;
  // The match is a case-insensitive prefix. The result is the record's 1-based position, which
  // equals its pid only until a deletion shifts records (compare the Delta lookup in the deletion
  // test).
  EXPECT_EQ(FindUserStarByName(f, "ald", &r), 2);
  EXPECT_STREQ(r.name, "Aldebaran B");
  EXPECT_EQ(FindUserStarByName(f, "POLARIS b", &r), 3);
  EXPECT_GT(FindUserStarByName(f, "*", &r), 0);
  EXPECT_EQ(FindUserStarByName(f, "Vega", &r), 0);
  // An empty name returns -1, while a name with no match returns 0.
  EXPECT_EQ(FindUserStarByName(f, "", &r), -1);
  // The name lookup has built the name index on disk.
  EXPECT_TRUE(kvtest::FileExists(File("user/us_alpha.bin")));

  int32_t index = 0;
  EXPECT_EQ(GetUserStarRecordByPid(f, 3, &r, &index), 3);
  EXPECT_EQ(index, 3);
  // Three stars were written, so pid 4 is past the highest pid.
  EXPECT_EQ(ReadUserStarByPid(f, 4, &r, nullptr), 0);  // beyond the index
  char name[kUserObjectNameSize];
  int32_t pid = 0;
  double ra, dec, mag;
  EXPECT_EQ(GetUserStarByPid(f, 1, name, &ra, &dec, &mag), 1);
  EXPECT_STREQ(name, "Sirius B");
  // Picking list: walking from the stream position, then by pid.
  ASSERT_EQ(fseek(f, 6 + 47 * 2, SEEK_SET), 0);
  // With -1, NextUserStarName reads at the current stream position: it returns pid 3, then 0 at
  // the end of the file. A pid argument reads that pid directly.
  EXPECT_EQ(NextUserStarName(f, count, -1, name, &pid), 1);
  EXPECT_EQ(pid, 3);
  EXPECT_EQ(NextUserStarName(f, count, -1, name, &pid), 0);
  EXPECT_EQ(NextUserStarName(f, count, 2, name, &pid), 1);
  EXPECT_STREQ(name, "Aldebaran B");
  fclose(f);

  // Pid 2 deleted by compaction: its empty slot reads 0 and must not hand out record 0.
  const uint8_t flags[] = {0, 1, 0};
  ASSERT_EQ(RemoveFlaggedUserStars(flags, 3), 1);
  f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadUserStarByPid(f, 2, &r, nullptr), 0);
  EXPECT_EQ(NextUserStarName(f, count, 2, name, &pid), 0);
  fclose(f);
}

TEST_F(UserStoreTest, AppendAtTheSixteenBitLimitIsRefused) {
  kvtest::RecordWriter full;
  // Header with count 65535 and highest pid 70000, followed by no records.
  full.U16(65535).I32(70000);
  ASSERT_TRUE(full.WriteFile(File("user/stellar.bin")));
  int32_t count = 0;
  FILE* f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count, 65535);
  UserStarRecord s = Star("One too many", 1, 0, 5);
  // The count is already at the 16-bit maximum, so both appending and storing by name refuse the
  // record; the next check shows the file is left unchanged.
  EXPECT_EQ(AppendUserStar(f, &s), 0);
  EXPECT_EQ(StoreUserStar(f, &s, 0), 0);
  fclose(f);
  EXPECT_EQ(kvtest::ReadBytes(File("user/stellar.bin")), full.bytes());
}

TEST_F(UserStoreTest, DeletionMovesRecordsDownAndRebuiltIndexesMatchAFreshStore) {
  UserStarRecord stars[] = {Star("Alpha", 1, 0.1, 1), Star("Beta", 2, 0.2, 2), Star("Gamma", 3, 0.3, 3),
                            Star("Delta", 4, 0.4, 4)};
  WriteStars({stars[0], stars[1], stars[2], stars[3]});
  int32_t count = 0;
  FILE* f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  UserStarRecord r;
  // Both lookups run before the deletion, so both index files exist when DeleteUserStarAt is
  // called.
  ASSERT_EQ(FindUserStarByName(f, "Gamma", &r), 3);    // builds the name index
  ASSERT_EQ(ReadUserStarByPid(f, 4, &r, nullptr), 1);  // and the pid index
  size_t length = kvtest::ReadBytes(File("user/stellar.bin")).size();

  // Position 1 is 0-based, so this deletes Beta, pid 2. The deleter is called with that pid, and
  // both index files are removed.
  ASSERT_EQ(DeleteUserStarAt(f, 1), 1);
  EXPECT_FALSE(kvtest::FileExists(File("user/us_alpha.bin")));
  EXPECT_FALSE(kvtest::FileExists(File("user/us_pid.bin")));
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].source, 12);
  EXPECT_EQ(g_calls[0].mask, 0x10u);
  EXPECT_EQ(g_calls[0].id, 2);
  // Delta has moved down to position 3 but keeps pid 4.
  EXPECT_EQ(FindUserStarByName(f, "Delta", &r), 3);
  EXPECT_EQ(r.pid, 4);
  EXPECT_EQ(ReadUserStarByPid(f, 2, &r, nullptr), 0);
  EXPECT_EQ(ReadUserStarByPid(f, 3, &r, nullptr), 1);
  EXPECT_STREQ(r.name, "Gamma");
  fclose(f);
  std::vector<uint8_t> data = kvtest::ReadBytes(File("user/stellar.bin"));
  // The file keeps its length after the deletion. The last 47 bytes lie past the three counted
  // records and are left out of the comparison below.
  EXPECT_EQ(data.size(), length);
  std::vector<uint8_t> nameIndex = kvtest::ReadBytes(File("user/us_alpha.bin"));
  std::vector<uint8_t> pidIndex = kvtest::ReadBytes(File("user/us_pid.bin"));

  // The same three records written afresh (highest pid kept at 4) give the same indexes.
  kvtest::RecordWriter fresh;
  // Count 3 and highest pid 4, as the deletion left them.
  fresh.U16(3).I32(4);
  for (int i : {0, 2, 3}) {
    // Star() leaves pid 0, so the original pids 1, 3 and 4 are restored by hand.
    stars[i].pid = i + 1;
    fresh.Raw(stars[i]);
  }
  ASSERT_TRUE(fresh.WriteFile(File("user/stellar.bin")));
  // The old indexes are removed so that both indexes are rebuilt from the freshly written file
  // alone.
  DeleteUserStarIndexes();
  f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(BuildUserObjectNameIndex(UserStarLayout(), f), 1);
  ASSERT_EQ(BuildUserObjectPidIndex(UserStarLayout(), f), 1);
  fclose(f);
  ASSERT_EQ(data.size() - 47, fresh.size());
  EXPECT_TRUE(std::equal(fresh.bytes().begin(), fresh.bytes().end(), data.begin()));
  EXPECT_EQ(kvtest::ReadBytes(File("user/us_alpha.bin")), nameIndex);
  EXPECT_EQ(kvtest::ReadBytes(File("user/us_pid.bin")), pidIndex);

  // Deep sky: a dark nebula's attachments go under its class mask.
  f = OpenUserDeepSky(&count);
  ASSERT_NE(f, nullptr);
  UserDeepSkyRecord dark = DeepSky(17, "LDN 1622", 4.0, 60.0, 20.0);
  ASSERT_EQ(StoreUserDeepSky(f, &dark), 1);
  g_calls.clear();
  EXPECT_EQ(DeleteUserDeepSkyByPid(f, dark.pid), 1);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].source, 18);
  EXPECT_EQ(g_calls[0].mask, 0x20000u);
  fclose(f);
}

TEST_F(UserStoreTest, CompactionReplacesTheFileWholeAndDropsAttachmentsAfterwards) {
  WriteStars({Star("A", 1, 0, 1), Star("B", 1, 0, 2), Star("C", 1, 0, 3), Star("D", 1, 0, 4)});
  std::vector<uint8_t> before = kvtest::ReadBytes(File("user/stellar.bin"));
  const uint8_t flags[] = {0, 1, 0, 1};

  // Stopped at any write, the store is left whole as it was, and no attachment is gone.
  int done = 0;
  // Write n fails on attempt n. The loop stops at the first n for which the whole compaction
  // succeeds. Every earlier attempt must leave the file byte-identical and make no deleter call.
  for (int n = 1; n <= 20 && !done; ++n) {
    PlatformFailWritesFrom(n);
    done = RemoveFlaggedUserStars(flags, 4);
    PlatformFailWritesFrom(0);
    if (done) break;
    EXPECT_EQ(kvtest::ReadBytes(File("user/stellar.bin")), before) << n;
    EXPECT_TRUE(g_calls.empty()) << n;
  }
  ASSERT_EQ(done, 1);
  int32_t count = 0;
  FILE* f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  // Records 2 and 4 are gone, leaving A (pid 1) and C (pid 3).
  EXPECT_EQ(count, 2);
  int32_t highest = 0;
  ASSERT_EQ(ReadUserObjectHeader(UserStarLayout(), f, &count, &highest), 1);
  EXPECT_EQ(highest, 3);  // the highest kept pid
  UserStarRecord r;
  ASSERT_EQ(ReadUserStar(f, &r, 1), 1);
  EXPECT_STREQ(r.name, "C");
  fclose(f);
  // The deleter ran once per removed record, in file order.
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].id, 2);
  EXPECT_EQ(g_calls[1].id, 4);
  EXPECT_FALSE(kvtest::FileExists(File("user/stellar.bin.tmp")));

  // Flags shorter than the store keep the records past them.
  const uint8_t one[] = {1};
  // Only the first record has a flag and it is set, so one of the two stars remains.
  ASSERT_EQ(RemoveFlaggedUserStars(one, 1), 1);
  f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count, 1);
  fclose(f);
}

// Stars 1..n at RA 0.01 x i, Dec 0, magnitude i / 10.
void WriteStarField(int n) {
  std::vector<UserStarRecord> stars;
  for (int i = 1; i <= n; ++i) {
    char name[16];
    snprintf(name, sizeof name, "S%d", i);
    // S1 to S40, so the magnitude and RA bounds below each select stars by number.
    stars.push_back(Star(name, 0.01 * i, 0, i / 10.0));
  }
  WriteStars(stars);
}

TEST_F(UserStoreTest, StarSearchFiltersReportsProgressAndAborts) {
  WriteStarField(40);  // progress step 2
  UserStarSearch search;
  volatile int32_t abort = 0;
  ASSERT_EQ(
      BeginUserStarSearch(&search, nullptr, 0.2, 0, 0.0505, 1.5, 2.5, nullptr, nullptr, 0, kUserSearchRadius, &abort),
      1);
  std::vector<int32_t> results;
  char name[kUserObjectNameSize];
  double ra, dec, mag;
  // Each result is a matching pid or kUserSearchProgress; 0 ends the search.
  for (int32_t r; (r = NextUserStarMatch(&search, name, &ra, &dec, &mag)) != 0;) results.push_back(r);
  EndUserStarSearch(&search);
  // Magnitudes 1.5..2.5 are stars 15..25; within 0.0505 rad of RA 0.2: stars 15..25.
  std::vector<int32_t> matches, progress;
  for (int32_t r : results) (r == kUserSearchProgress ? progress : matches).push_back(r);
  std::vector<int32_t> expected;
  for (int i = 15; i <= 25; ++i) expected.push_back(i);
  EXPECT_EQ(matches, expected);
  EXPECT_EQ(progress.size(), 19u);             // after records 3, 5, ..., 39
  EXPECT_EQ(results[0], kUserSearchProgress);  // reported once three records are read

  // Abort: the search stops before the next record.
  ASSERT_EQ(BeginUserStarSearch(&search, nullptr, 0, 0, 0, 90, 90, nullptr, nullptr, 0, 0, &abort), 1);
  int32_t first;
  while ((first = NextUserStarMatch(&search, name, &ra, &dec, &mag)) == kUserSearchProgress) {}
  EXPECT_EQ(first, 1);
  // Volatile because the search reads the flag through a pointer between calls; setting it here
  // makes the next call return 0.
  abort = 1;
  EXPECT_EQ(NextUserStarMatch(&search, name, &ra, &dec, &mag), 0);
  EndUserStarSearch(&search);
}

TEST_F(UserStoreTest, DeepSkySearchSizeLimitsAndThirtyTwoBitCounts) {
  int32_t count = 0;
  FILE* f = OpenUserDeepSky(&count);
  ASSERT_NE(f, nullptr);
  UserDeepSkyRecord objects[] = {DeepSky(6, "no minor", 10, 5, 0), DeepSky(6, "small", 10, 2, 1),
                                 DeepSky(6, "large", 10, 20, 8), DeepSky(6, "no major", 10, 0, 0)};
  for (UserDeepSkyRecord& o : objects) ASSERT_EQ(StoreUserDeepSky(f, &o), 1);
  fclose(f);
  struct Case {
    double minMajor, maxMinor;
    std::vector<int32_t> pids;
  } cases[] = {
      {kUserSearchNoSize, kUserSearchNoSize, {1, 2, 3, 4}},
      {kUserSearchNoSize, 5.0, {2}},  // a minor axis of 0 is not given: skipped
      {3.0, kUserSearchNoSize, {1, 3}},
      {0.0, 10.0, {2, 3}},
  };
  for (const Case& c : cases) {
    UserDeepSkySearch search;
    ASSERT_EQ(BeginUserDeepSkySearch(&search, nullptr, 0, 0, 0, 90, 90, c.minMajor, c.maxMinor, nullptr, nullptr, 0, 0,
                                     nullptr),
              1);
    std::vector<int32_t> pids;
    UserDeepSkyValues v;
    for (int32_t r; (r = NextUserDeepSkyMatch(&search, &v)) != 0;) {
      // Only positive results are pids; any other non-zero value is skipped.
      if (r > 0) pids.push_back(r);
    }
    EndUserDeepSkySearch(&search);
    EXPECT_EQ(pids, c.pids) << c.minMajor << " " << c.maxMinor;
  }

  // More records than 16 bits count: the search reads them all.
  constexpr int32_t kMany = 70000;
  kvtest::RecordWriter many;
  // Count and highest pid are both 70000, above the 16-bit limit of the star store's count.
  many.I32(kMany).I32(kMany);
  UserDeepSkyRecord o = DeepSky(10, "OC", 7, 5, 5);
  for (int32_t i = 1; i <= kMany; ++i) {
    o.pid = i;
    many.Raw(o);
  }
  ASSERT_TRUE(many.WriteFile(File("user/uds.bin")));
  UserDeepSkySearch search;
  ASSERT_EQ(BeginUserDeepSkySearch(&search, nullptr, 0, 0, 0, 90, 90, kUserSearchNoSize, kUserSearchNoSize, nullptr,
                                   nullptr, 0, 0, nullptr),
            1);
  int32_t matches = 0, last = 0;
  UserDeepSkyValues v;
  for (int32_t r; (r = NextUserDeepSkyMatch(&search, &v)) != 0;) {
    // last ends at kMany, showing that the records are read in order all the way to the end of the
    // file.
    if (r > 0) ++matches, last = r;
  }
  EndUserDeepSkySearch(&search);
  EXPECT_EQ(matches, kMany);
  EXPECT_EQ(last, kMany);
}
}  // namespace
