// The observers store user/observer.bin: layout after delete, the name and eye matching of the
// look-up, and the undo copy surviving a failed restore.
#include "store/observers_store.h"

#include "platform/platform.h"
#include "store_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using storetest::Bytes;

namespace {
struct DataFolder : storetest::DataFolder {
  Bytes Store() const { return Read("user/observer.bin"); }
};

ObserverProfile Observer(const char* name, double pupil, double experience, int32_t age = 40) {
  ObserverProfile p;
  memset(&p, 0, sizeof p);
  snprintf(p.name, sizeof p.name, "%s", name);
  p.age = age;
  p.pupilDiameter = pupil;
  p.experience = experience;
  return p;
}

Bytes Image(const std::vector<ObserverProfile>& observers) {
  kvtest::RecordWriter w;
  w.U16((uint16_t)observers.size());
  for (const ObserverProfile& p : observers) w.Text(p.name, 64).I32(p.age).F64(p.pupilDiameter).F64(p.experience);
  return w.bytes();
}

void AppendAll(const std::vector<ObserverProfile>& observers) {
  int32_t count;
  FILE* f = OpenObserverStore(&count);
  ASSERT_NE(f, nullptr);
  for (const ObserverProfile& p : observers) ASSERT_EQ(AppendObserver(f, &p), 1);
  PlatformFileClose(f);
}
}  // namespace

TEST(ObserversStore, LayoutAfterAppendReplaceAndDelete) {
  DataFolder data;
  ObserverProfile ann = Observer("Ann", 7, 0.5), bob = Observer("Bob", 6, 0.25), cy = Observer("Cy", 0, 1);
  AppendAll({ann, bob, cy});
  EXPECT_EQ(data.Store(), Image({ann, bob, cy}));

  int32_t count;
  FILE* f = OpenObserverStore(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count, 3);
  ObserverProfile bob2 = Observer("Bob", 5.5, 0.75, 61);
  EXPECT_EQ(ReplaceObserver(f, 1, &bob2), 1);
  EXPECT_EQ(ReplaceObserver(f, 3, &bob2), 0);
  // Deleting observer 0 of 3 moves the others down: count 2, the file still 254 bytes.
  EXPECT_EQ(DeleteObserver(f, 0), 1);
  EXPECT_EQ(DeleteObserver(f, 2), 0);
  PlatformFileClose(f);
  Bytes expected = Image({bob2, cy, cy});
  expected[0] = 2;
  EXPECT_EQ(data.Store(), expected);
  EXPECT_EQ(data.Store().size(), 254u);

  // Reading: the counted observers only; a name cut to the caller's buffer.
  f = OpenObserverStore(&count);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count, 2);
  char name[3];
  EXPECT_EQ(ReadNextObserverName(f, name, sizeof name), 1);
  EXPECT_STREQ(name, "Bo");
  ObserverProfile got;
  EXPECT_EQ(ReadObserver(f, 1, &got), 1);
  EXPECT_EQ(0, memcmp(&got, &cy, sizeof got));
  EXPECT_EQ(ReadObserver(f, 2, &got), 0);
  PlatformFileClose(f);

  // A file whose count cannot be read is not replaced.
  ASSERT_TRUE(kvtest::WriteText(data.dir.File("user/observer.bin"), "x"));
  EXPECT_EQ(OpenObserverStore(&count), nullptr);
  EXPECT_EQ(data.Store(), Bytes{'x'});
}

TEST(ObserversStore, FindByNamePrefixAndEye) {
  DataFolder data;
  ObserverProfile jo = Observer("Jo", 7.0, 0.495, 33);
  AppendAll({Observer("Mary", 6, 0.5), jo});
  struct Case {
    const char* stored;  // nullptr: the store above
    const char* name;
    double pupil, experience;
    int result, index;
  } cases[] = {
      {nullptr, "john", 7.0, 0.495, 1, 1},  // stored name a prefix, any case
      {nullptr, "JO", 7.0, 0.5, 1, 1},      // experience within 0.01
      {nullptr, "Jo", 7.0, 0.48, 2, 1},     // experience off by 0.015
      {nullptr, "Jo", 7.02, 0.495, 2, 1},   // pupil off by 0.02
      {nullptr, "J", 7.0, 0.495, 0, 2},     // the given name shorter than the stored one
      {nullptr, "Bob", 7.0, 0.495, 0, 2},   {nullptr, "", 7.0, 0.495, 0, 0},
      {"*anyone", "Zed", 7.0, 0.495, 1, 0},  // a stored name beginning with '*' matches all
  };
  for (const Case& c : cases) {
    if (c.stored) {
      std::remove(data.dir.File("user/observer.bin").c_str());
      ObserverProfile star = jo;
      snprintf(star.name, sizeof star.name, "%s", c.stored);
      AppendAll({star});
    }
    ObserverProfile wanted = Observer(c.name, c.pupil, c.experience), asked = wanted;
    int32_t count, index = -5;
    FILE* f = OpenObserverStore(&count);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FindObserverByName(f, &wanted, &index), c.result) << c.name << " " << c.experience;
    EXPECT_EQ(index, c.index) << c.name;
    PlatformFileClose(f);
    if (c.result == 1) {
      EXPECT_EQ(wanted.age, 33) << c.name;  // the stored profile comes back
    } else {
      EXPECT_EQ(0, memcmp(&wanted, &asked, sizeof wanted)) << c.name;
    }
  }
}

TEST(ObserversStore, UndoCopyAndFailedRestore) {
  DataFolder data;
  ObserverProfile ann = Observer("Ann", 7, 0.5), bob = Observer("Bob", 6, 0.25);
  AppendAll({ann});
  ASSERT_EQ(BackupObservers(), 1);
  EXPECT_EQ(kvtest::ReadBytes(data.dir.File("user/observer.bak")), Image({ann}));
  AppendAll({bob});
  EXPECT_EQ(storetest::ExpectWriteFailuresKeepFile(RestoreObservers, data.dir.File("user/observer.bin")), 1);
  EXPECT_EQ(data.Store(), Image({ann}));
}
