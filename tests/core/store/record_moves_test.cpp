// Deletions and insertions that move records: a failure at any write leaves the store's file
// byte for byte as it was (no twin left), and the finished operation leaves the stream usable on
// the new file.
#include "platform/platform.h"
#include "store/image_plates.h"
#include "store/observers_store.h"
#include "store/sites_store.h"
#include "store/user_comets.h"
#include "store/user_stars.h"
#include "store_fixture.h"

#include <cstring>
#include <functional>
#include <initializer_list>

namespace {
using storetest::DataFolder;

// Zeroes the plate before BuildImagePlate fills it with fixed values, so the plates made here
// differ only by the name passed in.
ImagePlate Plate(const char* name) {
  ImagePlate plate;
  memset(&plate, 0, sizeof plate);
  BuildImagePlate(&plate, name, kPlateJpeg, 1, 2, 3, 64, 48, 0, 1, "");
  return plate;
}

// Zeroes the record, then packs it with fixed values, so comets differ only by designation, the
// field the insertion case reads back.
UserCometRecord Comet(const char* designation) {
  UserCometRecord comet;
  memset(&comet, 0, sizeof comet);
  PackUserComet(&comet, 0, 'C', "", designation, 0.2, 0.2, 0, 0, 0, 0.9, 0.8, 10, 20, 30, 9, 4, 0.002, "");
  return comet;
}

// Opens a store with `open`, runs `change` on the stream, checks that a record still reads through
// it, and closes it. The change's result.
int OnStream(FILE* (*open)(int32_t*), const std::function<int(FILE*)>& change,
             const std::function<int(FILE*)>& readBack) {
  // Returns -1 when the store will not open, which no operation result here uses; any other result
  // is the change's own, and the stream is closed in every case.
  int32_t count = 0;
  FILE* f = open(&count);
  if (!f) return -1;
  int result = change(f);
  // The read-back runs only after a change reported 1, so a failed change is never followed by a
  // read through its stream.
  if (result == 1) {
    EXPECT_EQ(readBack(f), 1);
  }
  fclose(f);
  return result;
}

// Opens a store with `open` and adds the three named records with `add`.
void Fill(FILE* (*open)(int32_t*), const std::function<void(FILE*, const char*)>& add,
          std::initializer_list<const char*> names) {
  int32_t count = 0;
  FILE* f = open(&count);
  // A failed open ends only this helper; the case then goes on with whatever store is on disk.
  ASSERT_NE(f, nullptr);
  for (const char* name : names) add(f, name);
  fclose(f);
}

// A null `fill` adds nothing: the case then works on the store the case before it in kCases left,
// so the order of the cases matters.
struct Case {
  const char* name;
  const char* path;
  std::function<void()> fill;  // three records
  std::function<int()> operation;
};

const Case kCases[] = {
    {"site deleted", kLocationStorePath,
     [] {
       // Each site gets the same place and extras of zeros; only the name tells them apart for the
       // read-back.
       Fill(OpenLocationStore,
            [](FILE* f, const char* name) {
              ObserverSite site;
              memset(&site, 0, sizeof site);
              InitObserverSite(&site, 0.1, 0.5, 0, 6, 0, name);
              SiteExtras extras = {0, 0, 0};
              AppendLocation(f, &site, &extras);
            },
            {"A", "B", "C"});
     },
     [] {
       // Deleting site 0 of A, B, C moves C down from index 2 to index 1, where the read-back
       // looks for it.
       return OnStream(
           OpenLocationStore, [](FILE* f) { return DeleteLocation(f, 0); },
           [](FILE* f) {
             ObserverSite site;
             return ReadLocation(f, 1, &site, nullptr) && strcmp(site.name, "C") == 0 ? 1 : 0;
           });
     }},
    {"observer deleted", kObserverStorePath,
     [] {
       Fill(OpenObserverStore,
            [](FILE* f, const char* name) {
              ObserverProfile profile;
              memset(&profile, 0, sizeof profile);
              strcpy(profile.name, name);
              AppendObserver(f, &profile);
            },
            {"A", "B", "C"});
     },
     [] {
       // Deleting observer 1, which is B, brings C down to index 1.
       return OnStream(
           OpenObserverStore, [](FILE* f) { return DeleteObserver(f, 1); },
           [](FILE* f) {
             ObserverProfile profile;
             return ReadObserver(f, 1, &profile) && strcmp(profile.name, "C") == 0 ? 1 : 0;
           });
     }},
    {"user star deleted", kUserStarPath,
     [] {
       Fill(OpenUserStars,
            [](FILE* f, const char* name) {
              UserStarRecord star;
              PackUserStar(&star, name, 1, 0.5, 9);
              StoreUserStar(f, &star, 1);
            },
            {"A", "B", "C"});
     },
     [] {
       // Deleting star 0 of A, B, C leaves C at index 1.
       return OnStream(
           OpenUserStars, [](FILE* f) { return DeleteUserStarAt(f, 0); },
           [](FILE* f) {
             UserStarRecord star;
             return ReadUserStar(f, &star, 1) && strcmp(star.name, "C") == 0 ? 1 : 0;
           });
     }},
    {"comet inserted in the middle", kUserCometPath,
     [] {
       Fill(OpenUserComets,
            [](FILE* f, const char* designation) {
              UserCometRecord comet = Comet(designation);
              StoreUserComet(f, &comet, 1);
            },
            {"C/2001 A1", "C/2003 A1", "C/2005 A1"});
     },
     [] {
       // C/2002 A1 goes between C/2001 A1 and C/2003 A1, so the read-back expects it at index 1
       // and the last two records moved up one.
       return OnStream(
           OpenUserComets,
           [](FILE* f) {
             UserCometRecord comet = Comet("C/2002 A1");
             return StoreUserComet(f, &comet, 1);
           },
           [](FILE* f) {
             UserCometRecord comet;
             return ReadUserComet(f, &comet, 1) && strcmp(comet.designation, "C/2002 A1") == 0 ? 1 : 0;
           });
     }},
    {"comet deleted", kUserCometPath, nullptr,
     [] {
       // This case has no fill and starts from the four comets the insertion left; deleting index
       // 0 leaves C/2002 A1 first.
       return OnStream(
           OpenUserComets, [](FILE* f) { return DeleteUserCometAt(f, 0); },
           [](FILE* f) {
             UserCometRecord comet;
             return ReadUserComet(f, &comet, 0) && strcmp(comet.designation, "C/2002 A1") == 0 ? 1 : 0;
           });
     }},
    {"plate inserted in the middle", kImagePlatePath,
     [] {
       Fill(OpenImagePlates,
            [](FILE* f, const char* name) {
              ImagePlate plate = Plate(name);
              AddImagePlate(f, &plate);
            },
            {"a", "c", "e"});
     },
     [] {
       // Adding b to a, c, e shifts c to a later place; the read-back checks that FindImagePlate
       // reports 3 for it.
       return OnStream(
           OpenImagePlates,
           [](FILE* f) {
             ImagePlate plate = Plate("b");
             return AddImagePlate(f, &plate);
           },
           [](FILE* f) { return FindImagePlate(f, "c.jpg", nullptr) == 3 ? 1 : 0; });
     }},
    {"plate deleted", kImagePlatePath, nullptr,
     [] {
       // Works on the four plates the insertion left; deleting index 1 must leave e where
       // FindImagePlate reports 3.
       return OnStream(
           OpenImagePlates, [](FILE* f) { return DeleteImagePlate(f, 1); },
           [](FILE* f) { return FindImagePlate(f, "e.jpg", nullptr) == 3 ? 1 : 0; });
     }},
};

TEST(RecordMoves, FailedWritesLeaveTheStoreWhole) {
  DataFolder data;
  // The plate store's folder is made here, before any case runs.
  data.dir.Mkdir("user/images");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.fill) c.fill();
    // The snapshot is taken after filling, so it is the image each failed write must leave
    // unchanged.
    const storetest::Bytes before = data.Read(c.path);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(storetest::ExpectWriteFailuresKeepFile(c.operation, data.dir.File(c.path)), 1);
    // The file keeps at least its length: moved records leave their stale copy behind.
    EXPECT_GE(data.Read(c.path).size(), before.size());
  }
}
}  // namespace
