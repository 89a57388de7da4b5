// User minor planets: the storing rules (same set twice, a new epoch appended then ordered with
// its object, names differing in case), numbers beyond the number index, the indexes and the
// picking walks, pid assignment replacing the file whole, deletion, compaction and the scan's
// progress and abort. Positions against an independent computation: tests/tools/refdata.
#include "platform/platform.h"
#include "store/user_minor_planets.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
using storetest::DataFolder;

UserMinorPlanetRecord Set(int32_t number, const char* name, double epoch, double a = 2.77, double h = 3.3) {
  UserMinorPlanetRecord r;
  memset(&r, 0, sizeof r);
  EXPECT_EQ(
      PackUserMinorPlanet(&r, number, name, epoch - 0.01, epoch, 0, 0, a, 0, 0.08, 73.6, 80.3, 10.6, h, 0.12, "MPC"),
      1);
  return r;
}

struct Store {
  FILE* f = nullptr;
  int32_t count = 0;
  Store() { f = OpenUserMinorPlanets(&count); }
  ~Store() {
    if (f) fclose(f);
  }
  int Put(UserMinorPlanetRecord r) { return StoreUserMinorPlanet(f, &r, &count); }
  int32_t Assign() {
    int32_t highest = -1;
    EXPECT_EQ(AssignUserMinorPlanetPids(f, count, &highest), 1);
    return highest;
  }
  std::vector<UserMinorPlanetRecord> All() {
    std::vector<UserMinorPlanetRecord> out((size_t)count);
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(ReadUserMinorPlanet(f, &out[(size_t)i], i), 1);
    return out;
  }
};
}  // namespace

TEST(UserMinorPlanets, EmptyStoreIsCreatedAndFindsNothing) {
  DataFolder d;
  Store s;
  ASSERT_NE(s.f, nullptr);
  EXPECT_EQ(d.Read("user/mp.bin"), storetest::Bytes(8, 0));
  UserMinorPlanetRecord r;
  int32_t number = 1;
  EXPECT_EQ(FindUserMinorPlanetByNumber(s.f, 0, 1, 0, &r), 0);
  EXPECT_EQ(FindUserMinorPlanetByName(s.f, 0, "Ceres", 0, &r), 0);
  EXPECT_EQ(FindUserMinorPlanetPid(s.f, nullptr, &number, &r), 0);
  EXPECT_EQ(FindUserMinorPlanetRecord(s.f, nullptr, "Ceres", nullptr, 0, &r), -1);
  EXPECT_EQ(ReadUserMinorPlanetByPid(s.f, 1, &r, nullptr), 0);
  // The first unnumbered set goes into the empty store (an empty name index is no error).
  EXPECT_EQ(s.Put(Set(0, "1999 AB", 0.2)), kUserMinorPlanetAppended);
}

TEST(UserMinorPlanets, StoringRulesAndOrderAfterPids) {
  DataFolder d;
  Store s;
  EXPECT_EQ(s.Put(Set(4, "Vesta", 0.20)), kUserMinorPlanetAppended);
  EXPECT_EQ(s.Put(Set(1, "Ceres", 0.20)), kUserMinorPlanetAppended);
  EXPECT_EQ(s.Put(Set(0, "zeta", 0.20)), kUserMinorPlanetAppended);
  // The same set again, before and after the pids are given: found, nothing written.
  EXPECT_EQ(s.Put(Set(1, "Ceres", 0.20)), kUserMinorPlanetUnchanged);
  EXPECT_EQ(s.Put(Set(0, "ZETA", 0.20)), kUserMinorPlanetUnchanged);
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(s.Assign(), 3);
  storetest::Bytes before = d.Read("user/mp.bin");
  EXPECT_EQ(s.Put(Set(1, "Ceres", 0.20)), kUserMinorPlanetUnchanged);
  // An epoch a tenth of the sameness limit away is the same epoch.
  EXPECT_EQ(s.Put(Set(1, "Ceres", 0.20 + 3e-11)), kUserMinorPlanetUnchanged);
  EXPECT_EQ(d.Read("user/mp.bin"), before);

  // A new epoch of Ceres is appended with pid 0, then sits first among Ceres's sets.
  EXPECT_EQ(s.Put(Set(1, "Ceres", 0.25)), kUserMinorPlanetAppended);
  EXPECT_EQ(+s.All().back().pid, 0);
  EXPECT_EQ(s.Assign(), 3);
  std::vector<UserMinorPlanetRecord> all = s.All();
  ASSERT_EQ(all.size(), 4u);
  const int32_t ceres = all[0].pid;
  struct Want {
    int32_t number;
    double epoch;
  } want[] = {{1, 0.25}, {1, 0.20}, {4, 0.20}, {0, 0.20}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(+all[i].number, want[i].number) << i;
    EXPECT_EQ(+all[i].epoch, want[i].epoch) << i;
  }
  EXPECT_EQ(+all[1].pid, ceres);
  EXPECT_NE(+all[2].pid, ceres);

  // Changed elements at a stored epoch rewrite that set; the brightest magnitude follows q, H
  // and G whatever the caller's record carried.
  UserMinorPlanetRecord brighter = Set(1, "Ceres", 0.20, 2.77, 2.0);
  brighter.brightest = 99.0f;
  EXPECT_EQ(s.Put(brighter), kUserMinorPlanetRewritten);
  UserMinorPlanetRecord got;
  EXPECT_EQ(FindUserMinorPlanetByNumber(s.f, s.count, 1, 0.20, &got), 2);
  EXPECT_EQ(+got.h, 2.0f);
  EXPECT_EQ(+got.pid, ceres);
  EXPECT_FLOAT_EQ(+got.brightest, (float)UserMinorPlanetBrightest(got.q, 2.0, got.g));
  EXPECT_LT(+got.brightest, 5.0f);
}

TEST(UserMinorPlanets, NamesDifferingInCaseBecomeTwoObjects) {
  DataFolder d;
  Store s;
  // Interleaved epochs of two spellings: each spelling's sets end up together under one pid.
  EXPECT_EQ(s.Put(Set(0, "Ixion", 0.30)), 1);
  EXPECT_EQ(s.Put(Set(0, "IXION", 0.20)), 1);
  EXPECT_EQ(s.Put(Set(0, "Ixion", 0.10)), 1);
  EXPECT_EQ(s.Put(Set(0, "IXION", 0.40)), 1);
  EXPECT_EQ(s.count, 4);
  EXPECT_EQ(s.Assign(), 2);
  std::vector<UserMinorPlanetRecord> all = s.All();
  EXPECT_STREQ(all[0].name, all[1].name);
  EXPECT_STREQ(all[2].name, all[3].name);
  EXPECT_EQ(+all[0].pid, +all[1].pid);
  EXPECT_EQ(+all[2].pid, +all[3].pid);
  EXPECT_NE(+all[0].pid, +all[2].pid);
  EXPECT_GT(+all[0].epoch, +all[1].epoch);
  EXPECT_GT(+all[2].epoch, +all[3].epoch);
}

TEST(UserMinorPlanets, NumbersBeyondTheIndexAreRefused) {
  DataFolder d;
  Store s;
  EXPECT_EQ(s.Put(Set(500000, "Last", 0.2)), kUserMinorPlanetAppended);
  storetest::Bytes before = d.Read("user/mp.bin");
  EXPECT_EQ(s.Put(Set(500001, "Beyond", 0.2)), kUserMinorPlanetNumberOutOfRange);
  EXPECT_EQ(s.Put(Set(-3, "Negative", 0.2)), kUserMinorPlanetNumberOutOfRange);
  UserMinorPlanetRecord beyond = Set(500001, "Beyond", 0.2);
  EXPECT_EQ(AppendUserMinorPlanet(s.f, &beyond, &s.count), 0);
  EXPECT_EQ(d.Read("user/mp.bin"), before);
  s.Assign();
  UserMinorPlanetRecord got;
  EXPECT_EQ(FindUserMinorPlanetByNumber(s.f, s.count, 500000, 0, &got), 1);

  // A number an older file already holds gets no slot; every other number is still found.
  UserMinorPlanetRecord stray = Set(7, "Stray", 0.2);
  stray.number = 600000;
  fseek(s.f, 8 + 116, SEEK_SET);
  fwrite(&stray, sizeof stray, 1, s.f);
  int32_t header[2] = {2, 1};
  fseek(s.f, 0, SEEK_SET);
  fwrite(header, sizeof header, 1, s.f);
  fflush(s.f);
  DeleteUserMinorPlanetIndexes();
  EXPECT_EQ(FindUserMinorPlanetByNumber(s.f, 2, 500000, 0, &got), 1);
  EXPECT_EQ(FindUserMinorPlanetByNumber(s.f, 2, 600000, 0, &got), 0);
}

TEST(UserMinorPlanets, AssigningPidsReplacesTheFileWhole) {
  DataFolder d;
  Store s;
  for (int n : {9, 3, 5}) s.Put(Set(n, ("P" + std::to_string(n)).c_str(), 0.2));
  s.Put(Set(3, "P3", 0.3));
  int32_t highest = 0;
  int result = storetest::ExpectWriteFailuresKeepFile(
      [&] {
        int ok = AssignUserMinorPlanetPids(s.f, s.count, &highest);
        // Whatever happened, the caller's stream still reads the store.
        UserMinorPlanetRecord r;
        EXPECT_EQ(ReadUserMinorPlanet(s.f, &r, 0), 1);
        return ok;
      },
      d.dir.File("user/mp.bin"));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(highest, 3);
  // The caller's stream reads and writes the new file.
  UserMinorPlanetRecord r;
  ASSERT_EQ(ReadUserMinorPlanet(s.f, &r, 0), 1);
  EXPECT_EQ(+r.number, 3);
  EXPECT_EQ(+r.epoch, 0.3);
  EXPECT_EQ(WriteUserMinorPlanet(s.f, &r, 0), 1);
  int32_t index = 0;
  EXPECT_EQ(ReadUserMinorPlanetByPid(s.f, r.pid, &r, &index), 1);
  EXPECT_EQ(index, 1);
}

TEST(UserMinorPlanets, LookupsAndPickingWalks) {
  DataFolder d;
  Store s;
  s.Put(Set(2, "Pallas", 0.2));
  s.Put(Set(2, "Pallas", 0.3));
  s.Put(Set(0, "Quaoar", 0.2));
  s.Put(Set(0, "Albion", 0.2));
  s.Assign();
  UserMinorPlanetRecord r;
  int32_t two = 2;
  EXPECT_EQ(FindUserMinorPlanetByName(s.f, s.count, "quaoar", 0, &r), 4);
  EXPECT_EQ(FindUserMinorPlanetByName(s.f, s.count, "quao", 0, &r), 0);  // exact names only
  EXPECT_EQ(FindUserMinorPlanetByName(s.f, s.count, "", 0, &r), -1);
  const int32_t pallas = FindUserMinorPlanetPid(s.f, nullptr, &two, &r);
  EXPECT_GT(pallas, 0);
  EXPECT_EQ(FindUserMinorPlanetRecord(s.f, nullptr, nullptr, &two, 0.2, &r), 0);  // the first set of the object
  EXPECT_EQ(FindUserMinorPlanetByNumber(s.f, s.count, 2, 0.2, &r), 2);

  // The picking list by number walks the slots up to the highest number.
  int32_t distinct = 0, highestNumber = 0, number = 0;
  char name[33];
  FILE* numbers = OpenUserMinorPlanetNumberIndex(s.f, &distinct, &highestNumber);
  ASSERT_NE(numbers, nullptr);
  EXPECT_EQ(distinct, 1);
  EXPECT_EQ(highestNumber, 2);
  EXPECT_EQ(ReadUserMinorPlanetByNumberSlot(s.f, numbers, 0, highestNumber, &number, name), -1);
  EXPECT_EQ(ReadUserMinorPlanetByNumberSlot(s.f, numbers, -1, highestNumber, &number, name), 1);
  EXPECT_STREQ(name, "Pallas");
  EXPECT_EQ(ReadUserMinorPlanetByNumberSlot(s.f, numbers, -1, highestNumber, &number, name), 0);
  fclose(numbers);
  // ... and by name the entries in alphabetical order, one per object.
  int32_t entries = 0;
  FILE* names = OpenUserMinorPlanetNameIndex(s.f, &entries);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(entries, 3);
  std::vector<std::string> seen;
  for (int32_t e = 0; e < entries; ++e) {
    ASSERT_EQ(ReadUserMinorPlanetByNameEntry(s.f, names, e == 0 ? 0 : -1, entries, nullptr, name), 1);
    seen.push_back(name);
  }
  fclose(names);
  EXPECT_EQ(seen, (std::vector<std::string>{"Albion", "Pallas", "Quaoar"}));

  // Object by object from the stream, and every set of one object.
  std::vector<std::string> objects;
  fseek(s.f, 8, SEEK_SET);
  int32_t pid = 0;
  while (NextUserMinorPlanetName(s.f, -1, name, &number, s.count, &pid)) objects.push_back(name);
  EXPECT_EQ(objects, (std::vector<std::string>{"Pallas", "Albion", "Quaoar"}));
  int32_t index = -1, sets = 0;
  ASSERT_EQ(BeginUserMinorPlanetScan(s.f, &r), 1);
  while (NextUserMinorPlanetRecord(s.f, &r, &index, pallas, s.count)) ++sets;
  EXPECT_EQ(sets, 2);
  ASSERT_EQ(BeginUserMinorPlanetScan(s.f, &r), 1);
  for (sets = 0; NextUserMinorPlanetRecord(s.f, &r, &index, 0, s.count);) ++sets;
  EXPECT_EQ(sets, 3);
}

TEST(UserMinorPlanets, DeletionAndCompaction) {
  DataFolder d;
  Store s;
  s.Put(Set(1, "Ceres", 0.2));
  s.Put(Set(3, "Juno", 0.2));
  s.Put(Set(8, "Flora", 0.2));
  s.Put(Set(8, "Flora", 0.3));
  EXPECT_EQ(s.Assign(), 3);
  UserMinorPlanetRecord r;
  int32_t eight = 8;
  const int32_t flora = FindUserMinorPlanetPid(s.f, nullptr, &eight, &r);
  // Deleting a set moves the later ones down: lookups follow them to their new places.
  EXPECT_EQ(DeleteUserMinorPlanetAt(s.f, 0), 1);
  EXPECT_EQ(FindUserMinorPlanetByNumber(s.f, 3, 8, 0, &r), 2);
  // The object whose sets end the file goes whole; the header keeps its highest pid.
  EXPECT_EQ(DeleteUserMinorPlanetObject(s.f, flora), 1);
  EXPECT_EQ(DeleteUserMinorPlanetObject(s.f, flora), 0);
  EXPECT_EQ(FindUserMinorPlanetByNumber(s.f, 1, 8, 0, &r), 0);
  int32_t header[2];
  storetest::Bytes bytes = d.Read("user/mp.bin");
  memcpy(header, bytes.data(), 8);
  EXPECT_EQ(header[0], 1);
  EXPECT_EQ(header[1], 3);
  fclose(s.f);
  s.f = nullptr;
  // Compaction lowers the highest pid to the highest kept one (Juno's).
  const uint8_t flags[] = {0};
  EXPECT_EQ(RemoveFlaggedUserMinorPlanets(flags, 1), 1);
  bytes = d.Read("user/mp.bin");
  memcpy(header, bytes.data(), 8);
  EXPECT_EQ(header[0], 1);
  EXPECT_EQ(header[1], 2);
}

TEST(UserMinorPlanets, ScanReportsProgressAndStopsOnAbort) {
  DataFolder d;
  {
    Store s;
    for (int n = 1; n <= 40; ++n) s.Put(Set(n, ("P" + std::to_string(n)).c_str(), 0.2, 2.0 + n * 0.01));
    s.Assign();
  }
  AstroTime t = {};
  t.centuriesTT = t.centuriesUT = 0.2;
  int32_t abort = 0;
  // The q filter passes nothing (no position is computed): only progress ticks come back.
  UserMinorPlanetScan* scan =
      CreateMinorPlanetScan(nullptr, &t, kUserMinorPlanetPath, 0, 0, 0, 0, 0, 0, 0, 100, 101, 0, 0, 0, 0x0100, &abort);
  ASSERT_NE(scan, nullptr);
  int ticks = 0, result;
  while ((result = NextUserMinorPlanetMatch(scan, nullptr, nullptr, nullptr, nullptr, nullptr)) == kScanProgress) {
    ++ticks;
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ticks, 19);  // a mark every 2 of 40 sets, passed before the 3rd, 5th, ... 39th
  FreeMinorPlanetScan(scan);
  scan =
      CreateMinorPlanetScan(nullptr, &t, kUserMinorPlanetPath, 0, 0, 0, 0, 0, 0, 0, 100, 101, 0, 0, 0, 0x0100, &abort);
  ASSERT_NE(scan, nullptr);
  EXPECT_EQ(NextUserMinorPlanetMatch(scan, nullptr, nullptr, nullptr, nullptr, nullptr), kScanProgress);
  abort = 1;
  EXPECT_EQ(NextUserMinorPlanetMatch(scan, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  FreeMinorPlanetScan(scan);
}
