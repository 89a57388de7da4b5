// Damaged user files: a count, pid or length read from a file never sizes a large block of
// memory or a large file; the file is refused (or the damaged part ignored) and nothing aborts.
#include "platform/platform.h"
#include "store/exchange_header.h"
#include "store/image_plates.h"
#include "store/observers_store.h"
#include "store/sites_store.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_stars.h"
#include "support/allocation_watch.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {
// Far below what any damaged field of these fixtures would ask for, far above what the stores
// need for them.
constexpr size_t kLargeBlock = 1 << 20;
// Large enough that no index could be sized by it, yet pid + 1 still fits in an int32, so the "new
// user star" case below is refused by the store and not by a wrapped-around sum.
constexpr int32_t kHugePid = 0x1FFFFFFE;

// Builds, without writing it, a one-star file: a 16-bit count of 1, a 32-bit value equal to pid,
// then the record, whose own pid field is set to the same pid. Each case then writes it under the
// path it needs.
kvtest::RecordWriter StarFile(int32_t pid) {
  UserStarRecord star;
  memset(&star, 0, sizeof star);
  PackUserStar(&star, "Damaged", 1.0, 0.5, 9.0);
  star.pid = pid;
  kvtest::RecordWriter w;
  w.U16(1).I32(pid).Raw(star);
  return w;
}

// Same shape as StarFile, except that the count ahead of the pid is 32 bits here, not 16.
kvtest::RecordWriter DeepSkyFile(int32_t pid) {
  UserDeepSkyRecord object;
  memset(&object, 0, sizeof object);
  PackUserDeepSky(&object, 7, "Damaged", 1.0, 0.5, 9.0, 2.0, 1.0, 10.0);
  object.pid = pid;
  kvtest::RecordWriter w;
  w.I32(1).I32(pid).Raw(object);
  return w;
}

// Each case runs in its own empty folder. The result of operation is compared with expected, and
// smallFile, when set, is checked for size only after the operation has run.
struct Case {
  const char* name;
  std::function<void()> write;     // the damaged files, in a fresh data folder
  std::function<int()> operation;  // what a user would do next
  int expected;
  const char* smallFile;  // a file the operation must not grow large (may be null)
};

// Returns -1 when the store does not open, so a refused file reads differently from a lookup that
// finds nothing (0).
int StarLookUp(int32_t pid) {
  FILE* f = OpenUserStars(nullptr);
  if (!f) return -1;
  UserStarRecord r;
  int found = ReadUserStarByPid(f, pid, &r, nullptr);
  fclose(f);
  return found;
}

// Takes ownership of f and closes it. A null f gives -1, which is also the result the 9-byte plate
// case expects from AddImagePlate itself.
int AddPlate(FILE* f) {
  if (!f) return -1;
  ImagePlate plate;
  memset(&plate, 0, sizeof plate);
  BuildImagePlate(&plate, "m31", kPlateJpeg, 0.7, 41.0, 3.0, 640, 480, 0.0, 1, "");
  int result = AddImagePlate(f, &plate);
  fclose(f);
  return result;
}

// Every path is relative, and the test changes into a fresh temporary folder before each case, so
// the files land there.
const Case kCases[] = {
    {"user star with a pid far beyond any index", [] { StarFile(kHugePid).WriteFile("user/stellar.bin"); },
     [] { return StarLookUp(kHugePid); }, 0, "user/us_pid.bin"},
    {"new user star after one with a huge pid", [] { StarFile(kHugePid).WriteFile("user/stellar.bin"); },
     [] {
       FILE* f = OpenUserStars(nullptr);
       UserStarRecord star;
       memset(&star, 0, sizeof star);
       PackUserStar(&star, "Next", 2.0, 0.1, 7.0);
       // The -1 when the open fails keeps an unopened store apart from the refusal (0) that this
       // case expects.
       int stored = f ? StoreUserStar(f, &star, 1) : -1;
       if (f) fclose(f);
       return stored;
     },
     0, "user/us_pid.bin"},  // the pid after the damaged one would be beyond any index: refused
    {"user deep-sky object with a pid far beyond any index", [] { DeepSkyFile(kHugePid).WriteFile("user/uds.bin"); },
     [] {
       FILE* f = OpenUserDeepSky(nullptr);
       UserDeepSkyRecord r;
       int found = f ? ReadUserDeepSkyByPid(f, kHugePid, &r, nullptr) : -1;
       if (f) fclose(f);
       return found;
     },
     0, "user/uds_pid.bin"},
    {"pid index whose head holds a negative highest pid",
     [] {
       StarFile(1).WriteFile("user/stellar.bin");
       kvtest::RecordWriter index;
       // The first field is large and negative. The operation is still expected to succeed (1),
       // and the index file must stay small afterwards.
       index.I32(-0x7FFFFFF0).I32(0).I32(0).U16(0);  // 14 bytes
       index.WriteFile("user/us_pid.bin");
     },
     [] {
       FILE* f = OpenUserStars(nullptr);
       int set = f ? SetUserStarPidIndexEntry(f, 5, 0) : -1;
       if (f) fclose(f);
       return set;
     },
     1, "user/us_pid.bin"},
    {"pid index claiming more slots than it holds",
     [] {
       StarFile(1).WriteFile("user/stellar.bin");
       kvtest::RecordWriter index;
       // Only 8 bytes in all: the head claims a huge slot count but holds no slots. The lookup of
       // pid 1 must still find the star.
       index.I32(0x7FFFFFF0).I32(0);
       index.WriteFile("user/us_pid.bin");
     },
     [] { return StarLookUp(1); }, 1, "user/us_pid.bin"},
    {"plate store of 9 bytes counting 16 million plates",
     [] {
       kvtest::RecordWriter w;
       // 2 + 1 + 1 + 1 + 4 = 9 bytes in all, with the 32-bit count last.
       w.U16(55555).U8(2).U8(2).U8('h').I32(16777215);
       w.WriteFile("user/images/implot.bin");
     },
     [] { return AddPlate(PlatformFileOpen(kImagePlatePath, "r+b")); }, -1, kImagePlatePath},  // the search fails
    {"plate store that does not open with a damaged count",
     [] {
       kvtest::RecordWriter w;
       // The same 9-byte header with a count of only 3 but no plates after it; the store must not
       // open (0).
       w.U16(55555).U8(2).U8(2).U8('h').I32(3);
       w.WriteFile("user/images/implot.bin");
     },
     [] { return OpenImagePlates(nullptr) != nullptr ? 1 : 0; }, 0, nullptr},
    {"sites store counting 65535 sites in 2 bytes", [] { kvtest::RecordWriter().U16(65535).WriteFile("user/loc.bin"); },
     [] { return OpenLocationStore(nullptr) != nullptr ? 1 : 0; }, 0, "user/loc.bin"},
    {"observers store counting 40000 observers in 86 bytes",
     [] { kvtest::RecordWriter().U16(40000).Fill(84).WriteFile("user/observer.bin"); },
     [] { return OpenObserverStore(nullptr) != nullptr ? 1 : 0; }, 0, "user/observer.bin"},
    {"comet store counting 65535 sets in 4 bytes",
     [] { kvtest::RecordWriter().U16(65535).U16(1).WriteFile("user/comet.bin"); }, [] { return SortUserComets(); }, 0,
     "user/comet.bin"},
    {"exchange file whose description claims 2 GB",
     [] {
       ExchangeHeader header;
       InitExchangeHeader(&header, kExchangeNotes, "Damaged", "");
       // Only one byte follows the header, so a read sized by this length could never be met by
       // the file.
       header.descriptionLength = 0x7FFFFFF0;
       kvtest::RecordWriter().Raw(header).U8(0).WriteFile("user/damaged.kvx");
     },
     [] {
       FILE* f = PlatformFileOpen("user/damaged.kvx", "rb");
       ExchangeHeader header;
       char* description = nullptr;
       int read = f ? ReadExchangeHeader(f, &header, &description) : -1;
       if (f) fclose(f);
       // The description is freed whatever the result; it starts as nullptr, so free is harmless
       // when nothing was allocated.
       free(description);
       return read;
     },
     0, nullptr},
};

TEST(DamagedUserFiles, AreRefusedWithoutLargeAllocations) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    kvtest::TempDir dir;
    kvtest::ScopedCwd cwd(dir.path());
    dir.Mkdir("user/images");
    c.write();
    // Started after c.write(), so only the allocations made by the operation are measured.
    kvtest::AllocationWatch watch;
    EXPECT_EQ(c.operation(), c.expected);
    EXPECT_LT(watch.Largest(), kLargeBlock);
    if (c.smallFile) {
      // PlatformFileSize resolves the relative path in the case's temporary folder, which is still
      // the working directory here.
      EXPECT_LT(PlatformFileSize(c.smallFile), (int64_t)kLargeBlock);
    }
  }
}

}  // namespace
