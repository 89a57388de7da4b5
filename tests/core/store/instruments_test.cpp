// The instrument store user/instr.bin: ids never reused, the layout after appends and deletes,
// moves within a kind, the look-ups, the undo copy, and the stored form of the optics.
#include "store/instruments.h"

#include "platform/platform.h"
#include "store_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using storetest::Bytes;

namespace {
InstrumentRecord Instrument(const char* name, uint8_t kind) {
  InstrumentRecord r;
  memset(&r, 0, sizeof r);
  snprintf(r.name, sizeof r.name, "%s", name);
  r.kind = kind;
  r.mount = 1;
  return r;
}

Bytes Image(uint16_t lastId, uint16_t count, const std::vector<InstrumentRecord>& records) {
  kvtest::RecordWriter w;
  w.U16(lastId).U16(count);
  for (const InstrumentRecord& r : records) w.Raw(r);
  return w.bytes();
}

struct Store {
  FILE* f = nullptr;
  int32_t count = -1;
  Store() {
    if (!PlatformFileExists(kInstrumentStorePath)) {
      EXPECT_EQ(CreateInstrumentStore(), 1);
    }
    f = OpenInstrumentStore(&count);
    EXPECT_NE(f, nullptr);
  }
  ~Store() {
    if (f) PlatformFileClose(f);
  }
  // Appends and returns the record as stored (with its id).
  InstrumentRecord Add(InstrumentRecord r) {
    EXPECT_EQ(AppendInstrument(f, &r), 1);
    return r;
  }
  std::vector<std::string> Names(int32_t n) {
    std::vector<std::string> names;
    InstrumentRecord r;
    for (int32_t i = 0; i < n && ReadInstrument(f, &r, i); ++i) names.push_back(r.name);
    return names;
  }
};

double DoubleAt(const void* record, size_t offset) {
  double v;
  memcpy(&v, (const uint8_t*)record + offset, sizeof v);
  return v;
}
}  // namespace

TEST(Instruments, IdsAndLayout) {
  storetest::DataFolder data;
  int32_t count;
  EXPECT_EQ(OpenInstrumentStore(&count), nullptr);  // no store: the dialogs create one
  Store s;
  EXPECT_EQ(data.Read("user/instr.bin"), Image(0, 0, {}));
  InstrumentRecord first = s.Add(Instrument("Dob", kInstrumentTelescope));
  EXPECT_EQ(first.id, 1);
  ASSERT_EQ(DeleteInstrument(s.f, 0), 1);
  InstrumentRecord second = s.Add(Instrument("Refractor", kInstrumentTelescope));
  InstrumentRecord third = s.Add(Instrument("10x50", kInstrumentBinoculars));
  EXPECT_EQ(second.id, 2);  // the deleted id is not given again
  EXPECT_EQ(third.id, 3);
  fflush(s.f);
  EXPECT_EQ(data.Read("user/instr.bin"), Image(3, 2, {second, third}));

  // Rewriting at the count fails and writes nothing; deleting the first moves the second down.
  InstrumentRecord changed = second;
  changed.mount = 0;
  EXPECT_EQ(WriteInstrument(s.f, &changed, 2), 0);
  EXPECT_EQ(WriteInstrument(s.f, &changed, 0), 1);
  EXPECT_EQ(DeleteInstrument(s.f, 2), 0);
  EXPECT_EQ(DeleteInstrument(s.f, 0), 1);
  fflush(s.f);
  EXPECT_EQ(data.Read("user/instr.bin"), Image(3, 1, {third, third}));

  // A failed append leaves the header as it was: the record is written before it is counted.
  Bytes before = data.Read("user/instr.bin");
  for (int n = 1; n <= 2; ++n) {
    InstrumentRecord r = Instrument("x", kInstrumentTelescope);
    PlatformFailWritesFrom(n);
    EXPECT_EQ(AppendInstrument(s.f, &r), 0);
    PlatformFailWritesFrom(0);
    fflush(s.f);
    Bytes now = data.Read("user/instr.bin");
    EXPECT_EQ(Bytes(now.begin(), now.begin() + 4), Bytes(before.begin(), before.begin() + 4)) << n;
  }
}

TEST(Instruments, MovesStayWithinAKind) {
  storetest::DataFolder data;
  Store s;
  for (auto [name, kind] : {std::pair{"T1", kInstrumentTelescope},
                            {"B1", kInstrumentBinoculars},
                            {"B2", kInstrumentBinoculars},
                            {"T2", kInstrumentTelescope}}) {
    s.Add(Instrument(name, kind));
  }
  struct Case {
    int32_t i, direction;
    int result;
    std::vector<std::string> after;
  } cases[] = {
      {0, -1, 0, {"T1", "B1", "B2", "T2"}},  // the first telescope cannot go up
      {0, +1, 1, {"T2", "B1", "B2", "T1"}},  // down past two binoculars to the next telescope
      {2, -1, 1, {"T2", "B2", "B1", "T1"}}, {3, +1, 0, {"T2", "B2", "B1", "T1"}}, {1, +2, 0, {"T2", "B2", "B1", "T1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveInstrument(s.f, c.i, 4, c.direction), c.result) << c.i << " " << c.direction;
    EXPECT_EQ(s.Names(4), c.after) << c.i << " " << c.direction;
  }
  EXPECT_EQ(MoveInstrument(s.f, 0, 1, +1), 0);

  InstrumentRecord found;
  ASSERT_EQ(FindInstrumentById(s.f, &found, 4), 1);
  EXPECT_STREQ(found.name, "T2");
  EXPECT_EQ(FindInstrumentById(s.f, &found, 5), 0);
  InstrumentRecord wanted = Instrument("b1", kInstrumentBinoculars);
  int32_t index = -1;
  EXPECT_EQ(FindInstrumentByName(s.f, &wanted, 4, &index), 0);  // letter case counts
  snprintf(wanted.name, sizeof wanted.name, "B1");
  EXPECT_EQ(FindInstrumentByName(s.f, &wanted, 2, &index), 0);  // only the first n are looked at
  ASSERT_EQ(FindInstrumentByName(s.f, &wanted, 4, &index), 1);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(wanted.id, 2);
}

TEST(Instruments, UndoCopyRestoresWholeOrNothing) {
  storetest::DataFolder data;
  {
    Store s;
    s.Add(Instrument("Dob", kInstrumentTelescope));
  }
  ASSERT_EQ(BackupInstrumentStore(), 1);
  Bytes saved = data.Read("user/instr.bin");
  EXPECT_EQ(data.Read("user/instr.bak"), saved);
  {
    Store s;
    s.Add(Instrument("10x50", kInstrumentBinoculars));
    ASSERT_EQ(DeleteInstrument(s.f, 0), 1);
  }
  EXPECT_EQ(storetest::ExpectWriteFailuresKeepFile(RestoreInstrumentStore, data.dir.File("user/instr.bin")), 1);
  EXPECT_EQ(data.Read("user/instr.bin"), saved);
  // A short undo copy is refused and the store stays.
  Bytes cut(saved.begin(), saved.end() - 1);
  ASSERT_TRUE(kvtest::RecordWriter().Bytes(cut.data(), cut.size()).WriteFile(data.dir.File("user/instr.bak")));
  {
    Store s;
    s.Add(Instrument("x", kInstrumentTelescope));
  }
  Bytes now = data.Read("user/instr.bin");
  EXPECT_EQ(RestoreInstrumentStore(), 0);
  EXPECT_EQ(data.Read("user/instr.bin"), now);
}

TEST(Instruments, NakedEyeAndStoredOptics) {
  InstrumentRecord r;
  memset(&r, 0x5A, sizeof r);
  InitNakedEyeInstrument(&r);
  const uint8_t* b = (const uint8_t*)&r;
  EXPECT_STREQ((const char*)b + 8718, "Naked Eye");
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(b[4], 2);
  EXPECT_STREQ((const char*)b + 31 + 35, "Naked Eye");
  EXPECT_EQ(b[31], 0);                          // optics type: naked eye
  EXPECT_DOUBLE_EQ(DoubleAt(b, 31 + 1), 6.35);  // 0.25 inch
  EXPECT_DOUBLE_EQ(DoubleAt(b, 31 + 9), 25.4);  // 1 inch
  EXPECT_DOUBLE_EQ(DoubleAt(b, 31 + 17), 4.0);  // the ratio from the two
  EXPECT_EQ(b[31 + 25], 1);
  EXPECT_EQ(b[31 + 26], 1);
  EXPECT_DOUBLE_EQ(DoubleAt(b, 31 + 4326), 1.0);
  EXPECT_DOUBLE_EQ(DoubleAt(b, 31 + 4334), 3.14159265358979323846);
  EXPECT_EQ(b[31 + 35 + 65], 0);
  // What the naked eye does not set stays as the caller had it.
  EXPECT_EQ(b[5], 0x5A);
  EXPECT_EQ(b[4373], 0x5A);
  EXPECT_EQ(b[8717], 0x5A);
  EXPECT_EQ(b[31 + 101 + 60 * 3 + 25], 0x5A);                               // an eyepiece slot's unused byte
  EXPECT_DOUBLE_EQ(DoubleAt(b, 31 + 101 + 60 * 3), DoubleAt(b, 31 + 101));  // the slots themselves

  // An eyepiece set on the working optics lands in its 60-byte stored slot and comes back.
  TelescopeOptics optics;
  memset(&optics, 0, sizeof optics);
  ASSERT_EQ(InitTelescope(&optics, "Dob", kReflector, 8, 48, 0, 0, 0, 1), 1);
  ASSERT_EQ(SetEyepiece(&optics, 1, 2, "Plossl 25", 25, 52, 0, 9), 1);
  ASSERT_EQ(SelectEyepiece(&optics, 2), 1);
  StoredTelescopeOptics stored;
  PackTelescopeOptics(&optics, &stored);
  const uint8_t* slot = (const uint8_t*)&stored + 101 + 2 * 60;
  EXPECT_DOUBLE_EQ(DoubleAt(slot, 0), 25.0);
  EXPECT_EQ(slot[24], 9);
  EXPECT_EQ(slot[26], 1);
  EXPECT_STREQ((const char*)slot + 28, "Plossl 25");
  EXPECT_DOUBLE_EQ(DoubleAt(&stored, 4326), 1219.2 / 25.0);
  TelescopeOptics back;
  UnpackTelescopeOptics(&stored, &back);
  EXPECT_EQ(back.currentEyepiece, 2);
  EXPECT_DOUBLE_EQ(back.trueField, optics.trueField);
  EXPECT_DOUBLE_EQ(back.eyepieces[2].apparentField, optics.eyepieces[2].apparentField);
  EXPECT_STREQ(back.eyepieces[2].name, "Plossl 25");
}
