// The user records that follow a reference to a user object: what each source writes, reading
// and importing them into another database, the checks on imported records, and the
// attachments of an object.
#include "catalog/object_record.h"
#include "catalog/object_references.h"
#include "store/user_deepsky.h"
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

// In-memory element-set stores behind a file of bare sets, with the matching the real stores
// do: minor planets by number, else name; comets by designation. Enough to follow the pid rules
// the references rely on.
struct FakeSets {
  const char* path;
  int32_t size;
  int pidOffset, pidBytes;
  std::vector<Bytes> sets;
  int32_t highest = 0;

  int32_t Pid(const Bytes& s) const {
    int32_t v = 0;
    memcpy(&v, s.data() + pidOffset, (size_t)pidBytes);
    return v;
  }
  void SetPid(Bytes& s, int32_t pid) const { memcpy(s.data() + pidOffset, &pid, (size_t)pidBytes); }
};
FakeSets g_mp{"user/fake_mp.bin", kUserMinorPlanetSetSize, 97, 4, {}};
FakeSets g_comet{"user/fake_comet.bin", kUserCometSetSize, 49, 2, {}};

template <FakeSets* S>
FILE* FakeOpen(int32_t* count) {
  *count = (int32_t)S->sets.size();
  return fopen(S->path, "a+b");
}
template <FakeSets* S>
int FakeNext(FILE*, int32_t pid, int32_t count, int32_t* cursor, void* set) {
  for (; *cursor < count && *cursor < (int32_t)S->sets.size(); ++*cursor) {
    if (S->Pid(S->sets[*cursor]) == pid) {
      memcpy(set, S->sets[(*cursor)++].data(), (size_t)S->size);
      return 1;
    }
  }
  return 0;
}
bool SameMinorPlanet(const Bytes& a, const Bytes& b) {
  int32_t na, nb;
  memcpy(&na, a.data() + 33, 4);
  memcpy(&nb, b.data() + 33, 4);
  return na > 0 ? na == nb : strcmp((const char*)a.data(), (const char*)b.data()) == 0;
}
int FakeStoreMinorPlanet(FILE*, void* set, int, int32_t* count) {
  Bytes s((uint8_t*)set, (uint8_t*)set + kUserMinorPlanetSetSize);
  for (Bytes& stored : g_mp.sets) {
    if (!SameMinorPlanet(stored, s)) continue;
    if (memcmp(stored.data() + 45, s.data() + 45, 8) != 0) continue;  // another epoch
    g_mp.SetPid(s, g_mp.Pid(stored));
    memcpy(set, s.data(), s.size());
    if (stored == s) return 3;
    stored = s;
    return 2;
  }
  g_mp.SetPid(s, 0);
  memcpy(set, s.data(), s.size());
  g_mp.sets.push_back(s);
  *count = (int32_t)g_mp.sets.size();
  return 1;
}
int FakeAssign(FILE*, int32_t) {
  for (Bytes& s : g_mp.sets) {
    if (g_mp.Pid(s) != 0) continue;
    int32_t pid = 0;
    for (const Bytes& o : g_mp.sets)
      if (g_mp.Pid(o) != 0 && SameMinorPlanet(o, s)) pid = g_mp.Pid(o);
    g_mp.SetPid(s, pid ? pid : ++g_mp.highest);
  }
  return 1;
}
int32_t FakeFind(FILE*, const char* name, int32_t number) {
  for (const Bytes& s : g_mp.sets) {
    int32_t n;
    memcpy(&n, s.data() + 33, 4);
    if (number > 0 ? n == number : strcmp((const char*)s.data(), name) == 0) return g_mp.Pid(s);
  }
  return 0;
}
int FakeStoreComet(FILE*, void* set, int, int32_t* count) {
  Bytes s((uint8_t*)set, (uint8_t*)set + kUserCometSetSize);
  for (Bytes& stored : g_comet.sets) {
    if (strcmp((const char*)stored.data() + 32, (const char*)s.data() + 32) != 0) continue;
    g_comet.SetPid(s, g_comet.Pid(stored));
    memcpy(set, s.data(), s.size());
    if (stored == s) return -1;
    stored = s;
    return 2;
  }
  g_comet.SetPid(s, ++g_comet.highest);
  memcpy(set, s.data(), s.size());
  g_comet.sets.push_back(s);
  *count = (int32_t)g_comet.sets.size();
  return 1;
}
const UserElementSetStore kFakeMinorPlanets{FakeOpen<&g_mp>, FakeNext<&g_mp>, FakeStoreMinorPlanet, FakeAssign,
                                            FakeFind};
const UserElementSetStore kFakeComets{FakeOpen<&g_comet>, FakeNext<&g_comet>, FakeStoreComet, nullptr, nullptr};

Bytes MinorPlanetSet(const char* name, int32_t number, double epoch, int32_t pid) {
  kvtest::RecordWriter w;
  w.Text(name, 33).I32(number).F64(0.1).F64(epoch).F64(2.1).F64(2.7).F64(0.22);
  w.F32(0.1f).F32(1.0f).F32(2.0f).F32(11.5f).F32(0.15f).I32(pid).F32(13.0f).Text("MPC", 11);
  return w.bytes();
}
Bytes CometSet(const char* designation, int32_t pid, double perihelion) {
  kvtest::RecordWriter w;
  w.U16(0).U8('C').Text("Test Comet", 29).Text(designation, 17).U16((uint16_t)pid).F64(perihelion).F64(0.2);
  w.F32(1.1f).F32(0.99f).F32(1.0f).F32(2.0f).F32(0.5f).F32(6.0f).F32(4.0f).I16(2000).Text("ref", 33);
  return w.bytes();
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
    g_mp.sets.clear();
    g_mp.highest = 0;
    g_comet.sets.clear();
    g_comet.highest = 0;
    SetUserElementSetStores(&kFakeMinorPlanets, &kFakeComets);
  }
  void TearDown() override { SetUserElementSetStores(nullptr, nullptr); }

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
  Bytes block;
  {
    kvtest::ScopedCwd cwd(a_.path());
    g_mp.sets = {MinorPlanetSet("Other", 0, 0.1, 4), MinorPlanetSet("Ida", 0, 0.3, 7),
                 MinorPlanetSet("Ida", 0, 0.2, 7), MinorPlanetSet("Ida", 0, 0.1, 7)};
    block = Written(kSourceUserMinorPlanet, 7);
  }
  ASSERT_EQ(block.size(), 4u + 3 * 116);
  EXPECT_EQ(block[0], 3);
  EXPECT_EQ(block[1] | block[2] | block[3], 0);

  kvtest::ScopedCwd cwd(b_.path());
  g_mp.sets = {MinorPlanetSet("Eros", 433, 0.1, 1)};
  g_mp.highest = 1;
  int32_t pid = 7;
  long consumed = 0;
  ASSERT_EQ(Read(block, kSourceUserMinorPlanet, &pid, nullptr, &consumed), kUserRecordsRead);
  EXPECT_EQ(consumed, (long)block.size());
  EXPECT_EQ(pid, 2);  // fresh after the pid assignment
  ASSERT_EQ(g_mp.sets.size(), 4u);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(g_mp.Pid(g_mp.sets[i]), 2);

  // The same object again: every set is there already, the local pid comes back.
  pid = 7;
  ASSERT_EQ(Read(block, kSourceUserMinorPlanet, &pid), kUserRecordsRead);
  EXPECT_EQ(pid, 2);
  EXPECT_EQ(g_mp.sets.size(), 4u);
}

TEST_F(ObjectReferencesTest, CometSetsRoundTrip) {
  Bytes block;
  {
    kvtest::ScopedCwd cwd(a_.path());
    g_comet.sets = {CometSet("C/2020 F3", 3, -0.1), CometSet("C/1995 O1", 5, -0.05)};
    block = Written(kSourceUserComet, 5);
  }
  ASSERT_EQ(block.size(), 2u + 130);
  EXPECT_EQ(block[0], 1);
  EXPECT_EQ(block[1], 0);
  kvtest::ScopedCwd cwd(b_.path());
  g_comet.sets.clear();
  g_comet.highest = 11;
  int32_t pid = 5;
  ASSERT_EQ(Read(block, kSourceUserComet, &pid), kUserRecordsRead);
  EXPECT_EQ(pid, 12);
  ASSERT_EQ(Read(block, kSourceUserComet, &pid), kUserRecordsRead);  // known now
  EXPECT_EQ(pid, 12);
  EXPECT_EQ(g_comet.sets.size(), 1u);
}

TEST_F(ObjectReferencesTest, WithoutTheElementStoresNothingMoves) {
  SetUserElementSetStores(nullptr, nullptr);
  kvtest::ScopedCwd cwd(a_.path());
  EXPECT_TRUE(Written(kSourceUserComet, 1, 0).empty());
  EXPECT_TRUE(Written(kSourceUserMinorPlanet, 1, 0).empty());
  int32_t pid = 1;
  EXPECT_EQ(Read(Bytes{0, 0, 0, 0}, kSourceUserMinorPlanet, &pid), kUserRecordsFailed);
}

// Damaged or hostile blocks: each is refused whole, and the reference after it in the same file
// still imports.
TEST_F(ObjectReferencesTest, InvalidRecordsAreRefusedAndTheImportGoesOn) {
  kvtest::ScopedCwd cwd(b_.path());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  UserStarRecord good = Star("Good Star", 1, 0.2, 5);
  auto starBytes = [](UserStarRecord r) { return Bytes((uint8_t*)&r, (uint8_t*)&r + sizeof r); };
  auto mp = [&](std::function<void(Bytes&)> damage) {
    Bytes set = MinorPlanetSet("Ida", 0, 0.1, 3);
    damage(set);
    kvtest::RecordWriter w;
    w.I32(1).Bytes(set.data(), set.size());
    return w.bytes();
  };
  auto comet = [&](std::function<void(Bytes&)> damage) {
    Bytes set = CometSet("C/2020 F3", 3, -0.1);
    damage(set);
    kvtest::RecordWriter w;
    w.U16(1).Bytes(set.data(), set.size());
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
      {"minor planet name unterminated", kSourceUserMinorPlanet, mp([](Bytes& s) { memset(s.data(), 'a', 33); })},
      {"minor planet reference unterminated", kSourceUserMinorPlanet,
       mp([](Bytes& s) { memset(s.data() + 105, 'r', 11); })},
      {"minor planet NaN epoch", kSourceUserMinorPlanet, mp([&](Bytes& s) { memcpy(s.data() + 45, &nan, 8); })},
      {"minor planet infinite node", kSourceUserMinorPlanet, mp([](Bytes& s) {
         float inf = INFINITY;
         memcpy(s.data() + 85, &inf, 4);
       })},
      {"minor planet negative number", kSourceUserMinorPlanet, mp([](Bytes& s) { memset(s.data() + 33, 0xff, 4); })},
      {"minor planet zero perihelion distance", kSourceUserMinorPlanet, mp([](Bytes& s) { memset(s.data() + 53, 0, 8); })},
      {"minor planet count 0", kSourceUserMinorPlanet, Bytes{0, 0, 0, 0}},
      {"comet designation unterminated", kSourceUserComet, comet([](Bytes& s) { memset(s.data() + 32, 'd', 17); })},
      {"comet orbit letter", kSourceUserComet, comet([](Bytes& s) { s[2] = 0; })},
      {"comet NaN perihelion time", kSourceUserComet, comet([&](Bytes& s) { memcpy(s.data() + 51, &nan, 8); })},
      {"comet negative eccentricity", kSourceUserComet, comet([](Bytes& s) {
         float e = -0.5f;
         memcpy(s.data() + 71, &e, 4);
       })},
      {"comet negative coma", kSourceUserComet, comet([](Bytes& s) { s[96] = 0x80; })},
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
  EXPECT_TRUE(g_mp.sets.empty());
  EXPECT_TRUE(g_comet.sets.empty());
  int32_t count;
  FILE* f = OpenUserDeepSky(&count);
  EXPECT_EQ(count, 0);
  fclose(f);

  // Counts that the file cannot hold: nothing after them can be found again, so the file fails.
  int32_t pid = 1;
  kvtest::RecordWriter huge, negative, short16;
  huge.I32(1000000).Fill(116);
  negative.I32(-1).Fill(116);
  short16.U16(2).Bytes(comet([](Bytes&) {}).data() + 2, 130);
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
