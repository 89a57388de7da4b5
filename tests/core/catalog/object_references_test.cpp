// The user records that follow a reference to a user object: what each source writes, reading
// and importing them into another database, the checks on imported records, and the
// attachments of an object.
#include "catalog/object_record.h"
#include "catalog/object_references.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_minor_planets.h"
#include "store/user_stars.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;
constexpr double kYear = 0.01;  // in Julian centuries

UserMinorPlanetRecord MinorPlanet(const char* name, int32_t number, double epoch) {
  UserMinorPlanetRecord r;
  memset(&r, 0, sizeof r);
  EXPECT_EQ(PackUserMinorPlanet(&r, number, name, epoch - 0.01, epoch, 0, 0, 2.7, 0, 0.22, 73.6, 80.3, 10.6, 11.5, 0.15,
                                "MPC"),
            1);
  return r;
}
UserCometRecord Comet(int32_t number, const char* designation, double perihelion) {
  UserCometRecord r;
  memset(&r, 0, sizeof r);
  EXPECT_EQ(PackUserComet(&r, number, number ? 'P' : 'C', "Test Comet", designation, perihelion, perihelion, 0, 0, 0,
                          1.1, 0.99, 10, 20, 30, 6.0, 4.0, 0.002, "ref"),
            1);
  return r;
}

// The user minor planets of the current database: stored, then given their pids.
void AddMinorPlanets(std::vector<UserMinorPlanetRecord> sets) {
  int32_t count = 0, highest = 0;
  FILE* f = OpenUserMinorPlanets(&count);
  ASSERT_NE(f, nullptr);
  for (UserMinorPlanetRecord& r : sets) ASSERT_EQ(StoreUserMinorPlanet(f, &r, &count), kUserMinorPlanetAppended);
  EXPECT_EQ(AssignUserMinorPlanetPids(f, count, &highest), 1);
  fclose(f);
}
int32_t MinorPlanetPid(const char* name, int32_t number) {
  int32_t count = 0;
  FILE* f = OpenUserMinorPlanets(&count);
  UserMinorPlanetRecord found;
  int32_t pid = f ? FindUserMinorPlanetPid(f, name, &number, &found) : -1;
  if (f) fclose(f);
  return pid;
}
// Every set of a store, in the file's order.
template <class Record>
std::vector<Record> AllSets(FILE* (*open)(int32_t*), int (*read)(FILE*, Record*, int32_t)) {
  int32_t count = 0;
  FILE* f = open(&count);
  std::vector<Record> out(f ? (size_t)count : 0);
  for (int32_t i = 0; i < (int32_t)out.size(); ++i) EXPECT_EQ(read(f, &out[(size_t)i], i), 1);
  if (f) fclose(f);
  return out;
}
std::vector<UserMinorPlanetRecord> AllMinorPlanets() { return AllSets(OpenUserMinorPlanets, ReadUserMinorPlanet); }
std::vector<UserCometRecord> AllComets() { return AllSets(OpenUserComets, ReadUserComet); }
void AddComets(std::vector<UserCometRecord> sets) {
  int32_t count = 0;
  FILE* f = OpenUserComets(&count);
  ASSERT_NE(f, nullptr);
  for (UserCometRecord& r : sets) ASSERT_EQ(StoreUserComet(f, &r, 0), kUserCometInserted);
  fclose(f);
}

// A fresh scratch file in the current folder, open for update.
FILE* Scratch() { return fopen("scratch.bin", "w+b"); }

UserStarRecord Star(const char* name, double ra, double dec, double mag) {
  UserStarRecord r;
  memset(&r, 0, sizeof r);
  PackUserStar(&r, name, ra, dec, mag);
  return r;
}

// Two databases: the one that exports (a) and the one that imports (b), each a folder with
// user/ in it; the current folder is switched between them.
class ObjectReferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a_.Mkdir("user");
    b_.Mkdir("user");
  }

  void AddStars(const std::vector<UserStarRecord>& stars) {
    int32_t count;
    FILE* f = OpenUserStars(&count);
    ASSERT_NE(f, nullptr);
    for (UserStarRecord s : stars) ASSERT_EQ(AppendUserStar(f, &s), 1);
    fclose(f);
  }
  // The bytes a reference's user records take, written in the current database.
  Bytes Written(int source, int32_t pid, int expect = 1) {
    FILE* f = Scratch();
    EXPECT_EQ(WriteUserObjectRecords(f, source, pid), expect);
    Bytes out((size_t)ftell(f));
    rewind(f);
    if (!out.empty()) {
      EXPECT_EQ(fread(out.data(), out.size(), 1, f), 1u);
    }
    fclose(f);
    return out;
  }
  // Reads (and imports) one block; *consumed gets the bytes read.
  int Read(const Bytes& block, int source, int32_t* pid, uint32_t* mask = nullptr, long* consumed = nullptr,
           int import = 1) {
    FILE* f = Scratch();
    if (!block.empty()) fwrite(block.data(), block.size(), 1, f);
    rewind(f);
    int result = ReadUserObjectRecords(f, source, pid, mask, 0, import);
    if (consumed) *consumed = ftell(f);
    fclose(f);
    return result;
  }

  kvtest::TempDir a_, b_;
};
}  // namespace

TEST_F(ObjectReferencesTest, CatalogueSourcesCarryNothing) {
  kvtest::ScopedCwd cwd(a_.path());
  for (int source : {kSourceGalaxy, kSourceStar, kSourceSkyPosition, kSourceEarthSatellite}) {
    EXPECT_TRUE(Written(source, 1234).empty()) << source;
    int32_t pid = 1234;
    long consumed = -1;
    EXPECT_EQ(Read(Bytes{1, 2, 3}, source, &pid, nullptr, &consumed), kUserRecordsRead);
    EXPECT_EQ(consumed, 0);
    EXPECT_EQ(pid, 1234);
  }
  EXPECT_EQ(WriteUserObjectRecords(nullptr, kSourceGalaxy, 1), 0);
  EXPECT_EQ(ReadUserObjectRecords(nullptr, kSourceGalaxy, nullptr, nullptr, 0, 1), kUserRecordsFailed);
}

TEST_F(ObjectReferencesTest, UserStarsMatchByNameOrArriveWithANewPid) {
  Bytes vega, nova;
  {
    kvtest::ScopedCwd cwd(a_.path());
    AddStars({Star("Nova Cygni", 5.4, 0.8, 6.5), Star("My Vega", 4.87, 0.677, 0.03)});
    vega = Written(kSourceUserStar, 2);
    nova = Written(kSourceUserStar, 1);
    ASSERT_EQ(vega.size(), 47u);
    Written(kSourceUserStar, 9, 0);  // not stored
  }
  kvtest::ScopedCwd cwd(b_.path());
  AddStars({Star("Other", 1, 0, 5), Star("More", 1, 0, 5), Star("My Vega", 4.8, 0.6, 1.0)});
  int32_t pid = 2;
  long consumed = 0;
  ASSERT_EQ(Read(vega, kSourceUserStar, &pid, nullptr, &consumed), kUserRecordsRead);
  EXPECT_EQ(consumed, 47);
  EXPECT_EQ(pid, 3);  // the local star of that name keeps its pid and its values
  char name[33];
  double ra, dec, mag;
  int32_t count;
  FILE* f = OpenUserStars(&count);
  ASSERT_EQ(GetUserStarByPid(f, 3, name, &ra, &dec, &mag), 1);
  EXPECT_NEAR(mag, 1.0, 1e-9);
  fclose(f);

  pid = 1;
  ASSERT_EQ(Read(nova, kSourceUserStar, &pid), kUserRecordsRead);
  EXPECT_EQ(pid, 4);
  f = OpenUserStars(&count);
  ASSERT_EQ(GetUserStarByPid(f, 4, name, &ra, &dec, &mag), 1);
  EXPECT_STREQ(name, "Nova Cygni");
  EXPECT_NEAR(mag, 6.5, 1e-9);
  // The name index sees the new star.
  UserStarRecord found;
  EXPECT_GT(FindUserStarByName(f, "nova", &found), 0);
  fclose(f);

  // Read without import: consumed, nothing stored, the pid left as it was.
  pid = 77;
  EXPECT_EQ(Read(nova, kSourceUserStar, &pid, nullptr, nullptr, 0), kUserRecordsRead);
  EXPECT_EQ(pid, 77);
  // A cut-off block is a failure, not a success that leaves the foreign pid.
  EXPECT_EQ(Read(Bytes(nova.begin(), nova.begin() + 20), kSourceUserStar, &pid), kUserRecordsFailed);
}

TEST_F(ObjectReferencesTest, UserDeepSkyCarriesItsClass) {
  Bytes block;
  {
    kvtest::ScopedCwd cwd(a_.path());
    int32_t count;
    FILE* f = OpenUserDeepSky(&count);
    UserDeepSkyRecord r;
    memset(&r, 0, sizeof r);
    PackUserDeepSky(&r, kSourceOpenCluster, "My Cluster", 1.0, 0.3, 7.2, 12, 10, 45);
    ASSERT_EQ(AppendUserDeepSky(f, &r), 1);
    fclose(f);
    block = Written(kSourceUserDeepSky, 1);
    ASSERT_EQ(block.size(), 54u);
  }
  kvtest::ScopedCwd cwd(b_.path());
  int32_t pid = 1;
  uint32_t mask = 0;
  ASSERT_EQ(Read(block, kSourceUserDeepSky, &pid, &mask), kUserRecordsRead);
  EXPECT_EQ(mask, (uint32_t)kTypeOpenCluster);
  int32_t count;
  FILE* f = OpenUserDeepSky(&count);
  UserDeepSkyValues v;
  ASSERT_EQ(GetUserDeepSkyByPid(f, pid, &v), 1);
  EXPECT_STREQ(v.name, "My Cluster");
  EXPECT_NEAR(v.majorAxis, 12, 1e-9);
  fclose(f);
}

TEST_F(ObjectReferencesTest, MinorPlanetSetsTravelTogetherAndGetALocalPid) {
  Bytes ida, eros, none;
  {
    kvtest::ScopedCwd cwd(a_.path());
    AddMinorPlanets({MinorPlanet("Other", 0, 0.1), MinorPlanet("Ida", 0, 0.2), MinorPlanet("Ida", 0, 0.1),
                     MinorPlanet("Ida", 0, 0.3), MinorPlanet("Eros", 433, 0.1)});
    ida = Written(kSourceUserMinorPlanet, MinorPlanetPid("Ida", 0));
    eros = Written(kSourceUserMinorPlanet, MinorPlanetPid("", 433));
    none = Written(kSourceUserMinorPlanet, 99);
  }
  ASSERT_EQ(ida.size(), 4u + 3 * 116);
  EXPECT_EQ(Bytes(ida.begin(), ida.begin() + 4), (Bytes{3, 0, 0, 0}));
  ASSERT_EQ(eros.size(), 4u + 116);
  EXPECT_EQ(none, Bytes(4, 0));  // no such object: no sets

  // Into an empty database: each object gets the next local pid, found again by name or number.
  kvtest::ScopedCwd cwd(b_.path());
  int32_t pid = 2;
  long consumed = 0;
  ASSERT_EQ(Read(ida, kSourceUserMinorPlanet, &pid, nullptr, &consumed), kUserRecordsRead);
  EXPECT_EQ(consumed, (long)ida.size());
  EXPECT_EQ(pid, 1);
  pid = 1;
  ASSERT_EQ(Read(eros, kSourceUserMinorPlanet, &pid), kUserRecordsRead);
  EXPECT_EQ(pid, 2);
  // The file's order: numbered first, then each object's sets latest epoch first.
  const struct {
    int32_t number, pid;
    double epoch;
  } want[] = {{433, 2, 0.1}, {0, 1, 0.3}, {0, 1, 0.2}, {0, 1, 0.1}};
  std::vector<UserMinorPlanetRecord> all = AllMinorPlanets();
  ASSERT_EQ(all.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(+all[i].number, want[i].number) << i;
    EXPECT_EQ(+all[i].pid, want[i].pid) << i;
    EXPECT_DOUBLE_EQ(+all[i].epoch, want[i].epoch) << i;
  }
  // The same object again: every set is there already, the local pid comes back.
  pid = 2;
  ASSERT_EQ(Read(ida, kSourceUserMinorPlanet, &pid), kUserRecordsRead);
  EXPECT_EQ(pid, 1);
  EXPECT_EQ(AllMinorPlanets().size(), 4u);
  // A block of no sets names no object.
  EXPECT_EQ(Read(none, kSourceUserMinorPlanet, &pid), kUserRecordsRefused);
  EXPECT_EQ(pid, 0);

  // Into a database that knows the object by one epoch: the other sets join it under its pid.
  kvtest::TempDir c;
  c.Mkdir("user");
  kvtest::ScopedCwd inC(c.path());
  AddMinorPlanets({MinorPlanet("Eros", 433, 0.2), MinorPlanet("Ida", 0, 0.2)});
  pid = 2;
  ASSERT_EQ(Read(ida, kSourceUserMinorPlanet, &pid), kUserRecordsRead);
  EXPECT_EQ(pid, MinorPlanetPid("Ida", 0));
  EXPECT_EQ(pid, 2);
  all = AllMinorPlanets();
  ASSERT_EQ(all.size(), 4u);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(+all[i].pid, 2) << i;
    EXPECT_DOUBLE_EQ(+all[i].epoch, 0.4 - 0.1 * (double)i) << i;
  }
}

TEST_F(ObjectReferencesTest, CometSetsRoundTrip) {
  Bytes periodic, other;
  {
    kvtest::ScopedCwd cwd(a_.path());
    // 2P with two apparitions (3.3 years apart) and a long-period comet.
    AddComets({Comet(0, "C/2020 F3", -0.1), Comet(2, "2P", 0.1), Comet(2, "2P", 0.1 - 3.3 * kYear)});
    std::vector<UserCometRecord> stored = AllComets();
    ASSERT_EQ(stored.size(), 3u);
    ASSERT_EQ(+stored[0].number, 2);
    periodic = Written(kSourceUserComet, stored[0].pid);
    other = Written(kSourceUserComet, stored[2].pid);
  }
  ASSERT_EQ(periodic.size(), 2u + 2 * 130);
  EXPECT_EQ(Bytes(periodic.begin(), periodic.begin() + 2), (Bytes{2, 0}));
  ASSERT_EQ(other.size(), 2u + 130);

  kvtest::ScopedCwd cwd(b_.path());
  int32_t pid = 1;
  ASSERT_EQ(Read(other, kSourceUserComet, &pid), kUserRecordsRead);
  EXPECT_EQ(pid, 1);
  pid = 2;
  long consumed = 0;
  ASSERT_EQ(Read(periodic, kSourceUserComet, &pid, nullptr, &consumed), kUserRecordsRead);
  EXPECT_EQ(consumed, (long)periodic.size());
  EXPECT_EQ(pid, 2);
  // Numbered comets first, each comet's apparitions latest first.
  std::vector<UserCometRecord> all = AllComets();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(+all[0].pid, 2);
  EXPECT_EQ(+all[1].pid, 2);
  EXPECT_DOUBLE_EQ(+all[0].perihelionTime, 0.1);
  EXPECT_DOUBLE_EQ(+all[1].perihelionTime, 0.1 - 3.3 * kYear);
  EXPECT_STREQ(all[2].designation, "C/2020 F3");
  EXPECT_EQ(+all[2].pid, 1);
  // Known now: nothing changes, the local pid comes back.
  pid = 7;
  ASSERT_EQ(Read(periodic, kSourceUserComet, &pid), kUserRecordsRead);
  EXPECT_EQ(pid, 2);
  EXPECT_EQ(AllComets().size(), 3u);
}

// A store that cannot be opened: the export leaves the count 0, the import stops.
TEST_F(ObjectReferencesTest, ElementStoreThatCannotBeOpened) {
  Bytes block;
  {
    kvtest::ScopedCwd cwd(a_.path());
    AddMinorPlanets({MinorPlanet("Ida", 0, 0.2)});
    block = Written(kSourceUserMinorPlanet, 1);
  }
  kvtest::ScopedCwd cwd(b_.path());
  b_.Mkdir("user/mp.bin");
  b_.Mkdir("user/comet.bin");
  EXPECT_EQ(Written(kSourceUserMinorPlanet, 1, 0), Bytes(4, 0));
  EXPECT_EQ(Written(kSourceUserComet, 1, 0), Bytes(2, 0));
  int32_t pid = 1;
  EXPECT_EQ(Read(block, kSourceUserMinorPlanet, &pid), kUserRecordsFailed);
}

// Damaged or hostile blocks: each is refused whole, and the reference after it in the same file
// still imports.
TEST_F(ObjectReferencesTest, InvalidRecordsAreRefusedAndTheImportGoesOn) {
  kvtest::ScopedCwd cwd(b_.path());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  UserStarRecord good = Star("Good Star", 1, 0.2, 5);
  auto starBytes = [](UserStarRecord r) { return Bytes((uint8_t*)&r, (uint8_t*)&r + sizeof r); };
  auto mp = [&](std::function<void(UserMinorPlanetRecord&)> damage) {
    UserMinorPlanetRecord set = MinorPlanet("Ida", 0, 0.1);
    damage(set);
    kvtest::RecordWriter w;
    w.I32(1).Raw(set);
    return w.bytes();
  };
  auto comet = [&](std::function<void(UserCometRecord&)> damage) {
    UserCometRecord set = Comet(0, "C/2020 F3", -0.1);
    damage(set);
    kvtest::RecordWriter w;
    w.U16(1).Raw(set);
    return w.bytes();
  };
  UserStarRecord unterminated = good, southOfPole = good, tooFaint = good;
  memset(unterminated.name, 'x', sizeof unterminated.name);
  southOfPole.dec = -600000000;
  tooFaint.magnitude = 20000;
  UserDeepSkyRecord ds;
  memset(&ds, 0, sizeof ds);
  PackUserDeepSky(&ds, kSourceGalaxy, "G", 1, 0, 10, 2, 1, 0);
  UserDeepSkyRecord badClass = ds, negativeAxis = ds;
  badClass.objectClass = kSourceStar;
  negativeAxis.majorAxis = -5;

  const struct {
    const char* what;
    int source;
    Bytes block;
  } cases[] = {
      {"star name fills its field", kSourceUserStar, starBytes(unterminated)},
      {"star declination past the pole", kSourceUserStar, starBytes(southOfPole)},
      {"star magnitude out of range", kSourceUserStar, starBytes(tooFaint)},
      {"deep-sky class not deep-sky", kSourceUserDeepSky, Bytes((uint8_t*)&badClass, (uint8_t*)&badClass + 54)},
      {"deep-sky negative axis", kSourceUserDeepSky, Bytes((uint8_t*)&negativeAxis, (uint8_t*)&negativeAxis + 54)},
      {"minor planet name unterminated", kSourceUserMinorPlanet,
       mp([](UserMinorPlanetRecord& s) { memset(s.name, 'a', sizeof s.name); })},
      {"minor planet reference unterminated", kSourceUserMinorPlanet,
       mp([](UserMinorPlanetRecord& s) { memset(s.reference, 'r', sizeof s.reference); })},
      {"minor planet NaN epoch", kSourceUserMinorPlanet, mp([&](UserMinorPlanetRecord& s) { s.epoch = nan; })},
      {"minor planet infinite node", kSourceUserMinorPlanet, mp([](UserMinorPlanetRecord& s) { s.node = INFINITY; })},
      {"minor planet negative number", kSourceUserMinorPlanet, mp([](UserMinorPlanetRecord& s) { s.number = -1; })},
      {"minor planet without number or name", kSourceUserMinorPlanet,
       mp([](UserMinorPlanetRecord& s) { s.name[0] = 0; })},
      {"minor planet number beyond the local index", kSourceUserMinorPlanet,
       mp([](UserMinorPlanetRecord& s) { s.number = kUserMinorPlanetNumberSlots + 1; })},
      {"minor planet zero perihelion distance", kSourceUserMinorPlanet, mp([](UserMinorPlanetRecord& s) { s.q = 0; })},
      {"minor planet count 0", kSourceUserMinorPlanet, Bytes{0, 0, 0, 0}},
      {"comet designation unterminated", kSourceUserComet,
       comet([](UserCometRecord& s) { memset(s.designation, 'd', sizeof s.designation); })},
      {"comet orbit letter", kSourceUserComet, comet([](UserCometRecord& s) { s.orbitLetter = 0; })},
      {"comet NaN perihelion time", kSourceUserComet, comet([&](UserCometRecord& s) { s.perihelionTime = nan; })},
      {"comet negative eccentricity", kSourceUserComet, comet([](UserCometRecord& s) { s.e = -0.5f; })},
      {"comet negative coma", kSourceUserComet, comet([](UserCometRecord& s) { s.coma = -1; })},
  };
  for (const auto& c : cases) {
    FILE* f = Scratch();
    fwrite(c.block.data(), c.block.size(), 1, f);
    fwrite(&good, sizeof good, 1, f);
    rewind(f);
    int32_t pid = 99;
    EXPECT_EQ(ReadUserObjectRecords(f, c.source, &pid, nullptr, 0, 1), kUserRecordsRefused) << c.what;
    EXPECT_EQ(pid, 0) << c.what;
    EXPECT_EQ(ftell(f), (long)c.block.size()) << c.what;
    pid = 99;
    EXPECT_EQ(ReadUserObjectRecords(f, kSourceUserStar, &pid, nullptr, 0, 1), kUserRecordsRead) << c.what;
    EXPECT_EQ(pid, 1) << c.what;
    fclose(f);
  }
  EXPECT_TRUE(AllMinorPlanets().empty());
  EXPECT_TRUE(AllComets().empty());
  int32_t count;
  FILE* f = OpenUserDeepSky(&count);
  EXPECT_EQ(count, 0);
  fclose(f);

  // A set the store refuses after another was stored: the block is refused all the same, and
  // the stored set still gets its pid.
  kvtest::RecordWriter mixed;
  mixed.I32(2).Raw(MinorPlanet("Ida", 0, 0.1)).Raw(MinorPlanet("Far", kUserMinorPlanetNumberSlots + 1, 0.1));
  int32_t mixedPid = 5;
  EXPECT_EQ(Read(mixed.bytes(), kSourceUserMinorPlanet, &mixedPid), kUserRecordsRefused);
  EXPECT_EQ(mixedPid, 0);
  std::vector<UserMinorPlanetRecord> stored = AllMinorPlanets();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(+stored[0].pid, 1);

  // Counts that the file cannot hold: nothing after them can be found again, so the file fails.
  int32_t pid = 1;
  kvtest::RecordWriter huge, negative, short16;
  huge.I32(1000000).Fill(116);
  negative.I32(-1).Fill(116);
  short16.U16(2).Bytes(comet([](UserCometRecord&) {}).data() + 2, 130);
  EXPECT_EQ(Read(huge.bytes(), kSourceUserMinorPlanet, &pid), kUserRecordsFailed);
  EXPECT_EQ(Read(negative.bytes(), kSourceUserMinorPlanet, &pid), kUserRecordsFailed);
  EXPECT_EQ(Read(short16.bytes(), kSourceUserComet, &pid), kUserRecordsFailed);
  EXPECT_EQ(Read(Bytes{1}, kSourceUserComet, &pid), kUserRecordsFailed);
}

namespace {
std::vector<std::string> g_attachmentCalls;
int Note(ObjectRecord* o, int check) {
  g_attachmentCalls.push_back("note " + std::to_string(o->source) + " " + std::to_string(o->id) + " " +
                              std::to_string(o->typeMask) + " " + std::to_string(check));
  return 1;
}
int Links(ObjectRecord* o, int check) {
  g_attachmentCalls.push_back("links " + std::to_string(o->id) + " " + std::to_string(check));
  return 1;
}
int Images(ObjectRecord* o, int check) {
  g_attachmentCalls.push_back("images " + std::to_string(o->id) + " " + std::to_string(check));
  return 0;
}
int RewriteNote(int source, uint32_t, int32_t pid) {
  g_attachmentCalls.push_back("rewrite note " + std::to_string(source) + " " + std::to_string(pid));
  return 0;
}
int RewriteLog(int source, uint32_t, int32_t pid) {
  g_attachmentCalls.push_back("rewrite log " + std::to_string(source) + " " + std::to_string(pid));
  return 1;
}
}  // namespace

TEST(ObjectAttachments, DeletionAndRefreshReachTheStores) {
  g_attachmentCalls.clear();
  EXPECT_EQ(DeleteAttachmentsOfObject(kSourceGalaxy, kTypeGalaxy, 5), 0);  // nothing installed
  EXPECT_EQ(RefreshUserObjectCopies(kSourceUserStar, kTypeSingleStar, 5), 0);
  const ObjectAttachmentStores stores{Note, Links, Images, RewriteNote, RewriteLog};
  SetObjectAttachmentStores(&stores);
  EXPECT_EQ(DeleteAttachmentsOfObject(kSourceGalaxy, kTypeGalaxy, 5), 0);  // the image list's result
  EXPECT_EQ(RefreshUserObjectCopies(kSourceGalaxy, kTypeGalaxy, 5), 0);    // not a user object: untouched
  EXPECT_EQ(RefreshUserObjectCopies(kSourceUserComet, kTypeComet, 8), 1);  // the log was rewritten
  SetObjectAttachmentStores(nullptr);
  const std::vector<std::string> want = {"note 6 5 256 1", "links 5 1", "images 5 1", "rewrite note 13 8",
                                         "rewrite log 13 8"};
  EXPECT_EQ(g_attachmentCalls, want);
}
