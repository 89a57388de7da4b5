// User comets: storing by apparition and epoch, the order by number with unnumbered comets
// after, "nothing to change" apart from a failed write, sorting that replaces the file whole,
// lookups, deletion and the scan's progress and abort. Positions: tests/tools/refdata.
#include "platform/platform.h"
#include "store/user_comets.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using storetest::DataFolder;
constexpr double kDay = 1.0 / 36525;

UserCometRecord Comet(int number, const char* designation, double tp, double epoch, double coma = 0.002) {
  UserCometRecord r;
  memset(&r, 0, sizeof r);
  EXPECT_EQ(PackUserComet(&r, number, number ? 'P' : 'C', "", designation, tp, epoch, 0, 0, 0, 0.9, 0.8, 10, 20, 30,
                          9.0, 4.0, coma, "MPC"),
            1);
  return r;
}

struct Store {
  FILE* f = nullptr;
  int32_t count = 0;
  Store() { f = OpenUserComets(&count); }
  ~Store() {
    if (f) fclose(f);
  }
  int Put(UserCometRecord r, int replace = 0) { return StoreUserComet(f, &r, replace); }
  std::vector<UserCometRecord> All() {
    int32_t n = 0;
    uint16_t header[2];
    fseek(f, 0, SEEK_SET);
    EXPECT_EQ(fread(header, 4, 1, f), 1u);
    n = header[0];
    std::vector<UserCometRecord> out((size_t)n);
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(ReadUserComet(f, &out[(size_t)i], i), 1);
    return out;
  }
};
}  // namespace

TEST(UserComets, OrderByNumberThenDesignation) {
  DataFolder d;
  Store s;
  ASSERT_NE(s.f, nullptr);
  EXPECT_EQ(d.Read("user/comet.bin"), storetest::Bytes(4, 0));
  EXPECT_EQ(s.Put(Comet(5, "5P", 0.1, 0.1)), kUserCometInserted);
  EXPECT_EQ(s.Put(Comet(0, "2020 F3", 0.2, 0.2)), kUserCometInserted);
  EXPECT_EQ(s.Put(Comet(3, "3D", 0.1, 0.1)), kUserCometInserted);
  EXPECT_EQ(s.Put(Comet(0, "2019 Y4", 0.2, 0.2)), kUserCometInserted);
  std::vector<UserCometRecord> all = s.All();
  ASSERT_EQ(all.size(), 4u);
  const char* order[] = {"3D", "5P", "2019 Y4", "2020 F3"};
  for (size_t i = 0; i < 4; ++i) EXPECT_STREQ(all[i].designation, order[i]) << i;
  EXPECT_EQ(+all[0].pid, 3);  // pids in the order the comets came
  EXPECT_EQ(FindUserCometRecord(s.f, nullptr, nullptr, "2020", nullptr, nullptr), 3);
  EXPECT_EQ(FindUserCometPid(s.f, nullptr, "2019", nullptr), 4);
  int32_t five = 5;
  EXPECT_EQ(FindUserCometPid(s.f, nullptr, nullptr, &five), 1);
}

TEST(UserComets, ApparitionsAndEpochs) {
  DataFolder d;
  Store s;
  const double tp = 0.10;
  EXPECT_EQ(s.Put(Comet(2, "2P", tp, tp)), kUserCometInserted);
  // 200 days after the latest perihelion: a new apparition, first among the comet's sets.
  EXPECT_EQ(s.Put(Comet(2, "2P", tp + 200 * kDay, tp + 200 * kDay)), kUserCometInserted);
  std::vector<UserCometRecord> all = s.All();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(+all[0].perihelionTime, tp + 200 * kDay);
  EXPECT_EQ(+all[0].pid, +all[1].pid);
  // 100 days after it, with a later epoch: the same apparition, whose set is rewritten.
  EXPECT_EQ(s.Put(Comet(2, "2P", tp + 300 * kDay, tp + 310 * kDay)), kUserCometRewritten);
  all = s.All();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(+all[0].perihelionTime, tp + 300 * kDay);
  // An older epoch, or the same epoch without replace, changes nothing; with replace it writes.
  EXPECT_EQ(s.Put(Comet(2, "2P", tp + 301 * kDay, tp + 305 * kDay)), kUserCometUnchanged);
  EXPECT_EQ(s.Put(Comet(2, "2P", tp + 301 * kDay, tp + 310 * kDay)), kUserCometUnchanged);
  EXPECT_EQ(s.Put(Comet(2, "2P", tp + 301 * kDay, tp + 310 * kDay, 0.004), 1), kUserCometRewritten);
  // Differing only in a coma given as the default: unchanged, the stored coma kept.
  UserCometRecord same = s.All()[0];
  same.coma = kUserCometDefaultComa;
  same.epoch += 1 * kDay;
  EXPECT_EQ(s.Put(same), kUserCometUnchanged);
  EXPECT_EQ(+s.All()[0].coma, 4000);
}

TEST(UserComets, FailedRewriteIsNotNothingToChange) {
  DataFolder d;
  Store s;
  EXPECT_EQ(s.Put(Comet(0, "2021 A1", 0.2, 0.2)), kUserCometInserted);
  storetest::Bytes before = d.Read("user/comet.bin");
  PlatformFailWritesFrom(1);
  EXPECT_EQ(s.Put(Comet(0, "2021 A1", 0.2, 0.21, 0.004)), 0);
  PlatformFailWritesFrom(0);
  EXPECT_EQ(d.Read("user/comet.bin"), before);
  EXPECT_EQ(s.Put(Comet(0, "2021 A1", 0.2, 0.21, 0.004)), kUserCometRewritten);
}

TEST(UserComets, SortReplacesTheFileWhole) {
  DataFolder d;
  // Sets written in any order, as an import leaves them.
  kvtest::RecordWriter w;
  w.U16(4).U16(4);
  UserCometRecord sets[] = {Comet(0, "2020 b1", 0.2, 0.2), Comet(7, "7P", 0.1, 0.1), Comet(0, "2020 A1", 0.2, 0.2),
                            Comet(7, "7P", 0.3, 0.3)};
  uint16_t pids[] = {1, 2, 3, 2};
  for (int i = 0; i < 4; ++i) {
    sets[i].pid = pids[i];
    w.Raw(sets[i]);
  }
  w.WriteFile(d.dir.File("user/comet.bin"));
  EXPECT_EQ(storetest::ExpectWriteFailuresKeepFile([] { return SortUserComets(); }, d.dir.File("user/comet.bin")), 1);
  Store s;
  std::vector<UserCometRecord> all = s.All();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(+all[0].perihelionTime, 0.3);
  EXPECT_EQ(+all[1].perihelionTime, 0.1);
  EXPECT_STREQ(all[2].designation, "2020 A1");
  EXPECT_STREQ(all[3].designation, "2020 b1");  // folded: B after A
}

TEST(UserComets, DeletingTheOnlyCometLeavesNone) {
  DataFolder d;
  Store s;
  s.Put(Comet(0, "2022 E3", 0.2, 0.2));
  EXPECT_EQ(DeleteUserCometObject(s.f, 1), 1);
  EXPECT_TRUE(s.All().empty());
  EXPECT_EQ(DeleteUserCometObject(s.f, 1), 0);
}

TEST(UserComets, ScanReportsProgressAndStopsOnAbort) {
  DataFolder d;
  {
    Store s;
    for (int n = 1; n <= 40; ++n) s.Put(Comet(n, (std::to_string(n) + "P").c_str(), 0.2, 0.2));
  }
  AstroTime t = {};
  t.centuriesTT = t.centuriesUT = 0.2;
  int32_t abort = 0;
  // q between 5 and 6 AU passes nothing before any position is computed.
  auto create = [&] {
    return CreateCometScan(nullptr, &t, kUserCometPath, 0, 0, 0, 5, 6, 0, 0, 0, 0, 0, 0, 0x0100, &abort);
  };
  UserCometScan* scan = create();
  ASSERT_NE(scan, nullptr);
  int ticks = 0, result;
  while ((result = NextUserCometMatch(scan, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) == kScanProgress)
    ++ticks;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ticks, 19);
  FreeCometScan(scan);
  scan = create();
  ASSERT_NE(scan, nullptr);
  EXPECT_EQ(NextUserCometMatch(scan, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), kScanProgress);
  abort = 1;
  EXPECT_EQ(NextUserCometMatch(scan, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  FreeCometScan(scan);
}
