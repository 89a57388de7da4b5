// Observing-log entries: the duplicate rule, numbering, deleting, updating with index moves,
// the logged table, the search, and what a failed add leaves behind.
#include "log_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "catalog/comets.h"
#include "platform/file_helpers.h"
#include "store/user_comets.h"

namespace {

using logtest::LogFolder;
using logtest::UserKey;
namespace fs = std::filesystem;

// One second expressed in days, because julianDay counts days: 30 * kSecond is 30/86400, about
// 0.000347 of a day.
constexpr double kSecond = 1.0 / 86400.0;

// Returns the comment of entry `number` in the class chosen by `mask`, freeing the buffer that
// ReadLogEntry hands over. A failed read yields a marker text, so a comparison fails visibly
// instead of the call crashing.
std::string ReadComment(uint32_t mask, int32_t number) {
  LogEntry e;
  char* text = nullptr;
  if (!ReadLogEntry(mask, number, &e, &text)) return "<unreadable>";
  std::string s = text;
  std::free(text);
  return s;
}

// Every summary, index record and pid.bin key names something that exists: summaries and index
// records an entry file of their class, pid.bin keys an object with a non-empty list.
void ExpectNothingDangles(const std::string& root, const std::string& context) {
  const fs::path log = fs::path(root) / "user/log";
  // A data folder with no log has nothing that could dangle, so it passes.
  if (!fs::exists(log)) return;
  char folder[kLogClassFolderNameSize];
  for (int c = 0; c < kLogClassCount; ++c) {
    GetLogClassFolderName(c, folder);
    const fs::path classFolder = log / folder;
    if (!fs::exists(classFolder)) continue;
    // Entry files are named by their number zero-padded to eight digits, so entry 12 is
    // "00000012.bin".
    auto entryExists = [&](int32_t n) {
      char name[16];
      std::snprintf(name, sizeof name, "%08d.bin", n);
      return fs::exists(classFolder / name);
    };
    for (const auto& f : fs::directory_iterator(classFolder)) {
      // A .pix summary list starts with a 4-byte record count; the first 4 bytes of each
      // LogSummaryRecord are its entry number. Bytes past the counted records are not read.
      if (f.path().extension() != ".pix") continue;
      storetest::Bytes b = kvtest::ReadBytes(f.path().string());
      int32_t n = 0;
      std::memcpy(&n, b.data(), 4);
      for (int32_t i = 0; i < n; ++i) {
        int32_t entry;
        std::memcpy(&entry, b.data() + 4 + i * sizeof(LogSummaryRecord), 4);
        EXPECT_TRUE(entryExists(entry)) << context << ": " << f.path() << " names entry " << entry;
      }
    }
    int32_t next = 0, count = 0, *keys = nullptr;
    // Each key in the class list must lead to at least one summary. A key left behind after its
    // object's last entry went counts as dangling.
    if (ReadLogClassList(c, &next, &keys, &count)) {
      for (int32_t k = 0; k < count; ++k) {
        int isUser = 0;
        // Splitting the key keeps the user flag, so a user object and a catalogue object of the
        // same id are looked up separately.
        const int32_t id = SplitLogObjectKey(keys[k], &isUser);
        LogSummaryRecord* s = nullptr;
        int32_t n = 0;
        EXPECT_TRUE(ReadLogSummaries(GetTypeMaskFromLogClass(c), id, isUser, &s, &n) && n > 0)
            << context << ": pid.bin of class " << c << " lists " << keys[k];
        std::free(s);
      }
      std::free(keys);
    }
    // Every index folder is scanned once per class, and only records of class c are checked
    // against this class's entry files.
    for (int kind = 0; kind < kLogIndexKinds; ++kind) {
      const fs::path indexFolder = log / LogIndexFolderName(kind);
      if (!fs::exists(indexFolder)) continue;
      for (const auto& f : fs::directory_iterator(indexFolder)) {
        if (f.path().extension() != ".idx") continue;
        for (const LogIndexRecord& r : logtest::IndexRecords(f.path().string())) {
          if (r.logClass == c) {
            EXPECT_TRUE(entryExists(r.entry)) << context << ": " << f.path() << " names entry " << r.entry;
          }
        }
      }
    }
  }
}

// The files of a snapshot cut to their counted records: index files and lists keep their length
// when records go, and what lies past the count is stale.
std::map<std::string, storetest::Bytes> Counted(std::map<std::string, storetest::Bytes> files) {
  for (auto& [name, bytes] : files) {
    const bool index = name.size() > 4 && name.compare(name.size() - 4, 4, ".idx") == 0;
    const bool list = name.size() > 4 && name.compare(name.size() - 4, 4, ".pix") == 0;
    // Only .idx and .pix files have a leading count; other files, and any too short to hold a
    // count, are compared whole.
    if ((!index && !list) || bytes.size() < 4) continue;
    int32_t n;
    std::memcpy(&n, bytes.data(), 4);
    // An .idx file counting 1 record but still holding 3 is cut to 4 + sizeof(LogIndexRecord)
    // bytes. Records left past the count after a removal then make no difference between
    // snapshots.
    bytes.resize(4 + n * (index ? sizeof(LogIndexRecord) : sizeof(LogSummaryRecord)));
  }
  return files;
}

// The index files present in one index folder.
std::set<std::string> IndexFiles(const LogFolder& data, const char* folder) {
  std::set<std::string> names;
  const fs::path path = data.dir.File(std::string("user/log/") + folder);
  // A missing folder gives the same empty set as an empty one.
  if (fs::exists(path))
    for (const auto& f : fs::directory_iterator(path)) names.insert(f.path().filename().string());
  return names;
}

// An add counts as a duplicate of a stored entry when object, observer and comment match, ignoring
// case, and the times lie within a minute. A duplicate returns the stored entry's number.
TEST(LogEntries, DuplicateRuleAndNumbering) {
  LogFolder data;
  const double jd = LogFolder::LocalJd(data.home, 2026, 3, 4, 22.0);
  LogEntry e = data.Entry(data.starA, data.home, jd, "Ann", "Dob 10");
  EXPECT_EQ(AddLogEntry(&e, "Faint halo"), 0);  // the first entry of a class is number 0
  // Every case below runs in its own folder, so this snapshot must still match at the end.
  const auto stored = data.Snapshot();

  struct Case {
    double seconds;
    const char* observer;
    const char* comment;
    bool same;
  };
  const Case cases[] = {
      {30, "Ann", "Faint halo", true},   // within one minute
      {-59, "ANN", "FAINT HALO", true},  // case is no difference, in names or comment
      {61, "Ann", "Faint halo", false},  // 61 seconds apart
      {0, "Ann", "Bright core", false},  // another comment
      {0, "Ann", nullptr, false},        // no comment
      {0, "Bob", "Faint halo", false},   // another observer
  };
  for (const Case& c : cases) {
    // A fresh folder per case keeps one case's added entry from becoming the match for the next.
    // Every non-duplicate therefore gets number 1.
    LogFolder fresh;
    LogEntry first = fresh.Entry(fresh.starA, fresh.home, jd, "Ann", "Dob 10");
    ASSERT_EQ(AddLogEntry(&first, "Faint halo"), 0);
    const auto before = fresh.Snapshot();
    // For example, -59 seconds stays inside the window, showing it reaches before as well as
    // after; 61 seconds falls outside it.
    LogEntry again = fresh.Entry(fresh.starA, fresh.home, jd + c.seconds * kSecond, c.observer, "Dob 10");
    const int32_t n = AddLogEntry(&again, c.comment);
    if (c.same) {
      EXPECT_EQ(n, 0) << c.seconds << " " << c.observer;
      EXPECT_EQ(fresh.Snapshot(), before) << "a duplicate writes nothing";
    } else {
      EXPECT_EQ(n, 1) << c.seconds << " " << c.observer << " " << (c.comment ? c.comment : "-");
    }
  }
  EXPECT_EQ(data.Snapshot(), stored);

  // An entry without a comment stores length 1 and reads back as the empty text.
  LogEntry plain = data.Entry(data.starB, data.home, jd, "Ann", "Dob 10");
  // Entry numbers run per class, not per object, so the other star's first entry is number 1.
  ASSERT_EQ(AddLogEntry(&plain, nullptr), 1);
  EXPECT_EQ(ReadComment(kTypeSingleStar, 1), "");
  EXPECT_EQ(ReadComment(kTypeSingleStar, 0), "Faint halo");
  LogEntry read;
  ASSERT_EQ(ReadLogEntry(kTypeSingleStar, 1, &read, nullptr), 1);
  // The unary plus promotes the field to int, so gtest prints any mismatch as a number. A length
  // of 1 holds nothing but the terminator.
  EXPECT_EQ(+read.commentLength, 1);
  EXPECT_EQ(+read.id, data.starB);
  EXPECT_STREQ(read.conditions, "Seeing 3/5");

  // An object without a log class is refused before anything is written.
  const auto all = data.Snapshot();
  // Only the source and type change, so the refusal can come only from the missing log class.
  LogEntry sky = plain;
  sky.source = kSourceSkyPosition;
  sky.typeMask = kTypeSkyPosition;
  EXPECT_EQ(AddLogEntry(&sky, nullptr), -1);
  EXPECT_EQ(data.Snapshot(), all);
}

TEST(LogEntries, AddIndexesTheObjectUnderEveryKey) {
  LogFolder data;
  const double jd = LogFolder::LocalJd(data.home, 2026, 3, 5, 2.5);
  LogEntry e = data.Entry(data.starB, data.home, jd, "J. Smith", "Dob 10");
  ASSERT_EQ(AddLogEntry(&e, "ok"), 0);
  // Key with the user bit, log class 4, entry 0. Each index file's single record must match it
  // byte for byte.
  const LogIndexRecord expected = {UserKey(data.starB), 4, 0};
  // The time is 02:30 local on 5 March, yet the night file is 20260304: an observation after
  // midnight is filed under the previous evening. The period in the observer's name appears as ']'
  // in the file name.
  for (const char* file : {"class/04.idx", "night/20260304.idx", "observer/J] Smith.idx", "instrument/Dob 10.idx",
                           "loc/Home.idx", "cons/07.idx"}) {
    const auto records = logtest::IndexRecords(data.dir.File(std::string("user/log/") + file));
    ASSERT_EQ(records.size(), 1u) << file;
    EXPECT_EQ(std::memcmp(&records[0], &expected, sizeof expected), 0) << file;
  }
  // Names that fill their fields (as an imported entry may carry them) end within them.
  LogEntry full = data.Entry(data.starA, data.home, jd, "", "Dob 10");
  // Both names fill their fields with no terminator. The add still stops each one inside its
  // field, giving file names of 63 'O's and 32 'S's.
  std::memset(full.observer.name, 'O', sizeof full.observer.name);
  std::memset(full.site.name, 'S', sizeof full.site.name);
  ASSERT_EQ(AddLogEntry(&full, nullptr), 1);
  EXPECT_EQ(logtest::IndexRecords(data.dir.File("user/log/observer/" + std::string(63, 'O') + ".idx")).size(), 1u);
  EXPECT_EQ(logtest::IndexRecords(data.dir.File("user/log/loc/" + std::string(32, 'S') + ".idx")).size(), 1u);

  int32_t next = 0, count = 0, *keys = nullptr;
  ASSERT_EQ(ReadLogClassList(4, &next, &keys, &count), 1);
  // The next entry number comes after the two entries added so far.
  EXPECT_EQ(next, 2);
  ASSERT_EQ(count, 2);
  // Star A is listed first although star B was logged first, so the list is not kept in order of
  // adding.
  EXPECT_EQ(keys[0], UserKey(data.starA));
  EXPECT_EQ(keys[1], UserKey(data.starB));
  std::free(keys);

  LoggedObjectLists lists;
  ASSERT_EQ(LoadLoggedObjectLists(&lists), 1);
  ObjectRecord object;
  InitObjectRecord(&object);
  object.source = kSourceUserStar;
  object.typeMask = kTypeSingleStar;
  object.id = data.starB;
  EXPECT_EQ(IsObjectLogged(&lists, nullptr, nullptr, &object), 1);
  object.id = data.starB + 10;
  EXPECT_EQ(IsObjectLogged(&lists, nullptr, nullptr, &object), 0);
  object.source = kSourceStar;  // the catalogue star of the same id is another object
  object.id = data.starB;
  // With the same id but the catalogue source, the object is not the logged user star.
  EXPECT_EQ(IsObjectLogged(&lists, nullptr, nullptr, &object), 0);
  FreeLoggedObjectLists(&lists);

  // The flags are indexed by pid, so both stars' pids must lie below 4. Only user stars with log
  // entries are marked.
  uint8_t flags[4] = {};
  EXPECT_EQ(MarkLoggedUserObjects(kSourceUserStar, flags, 4), 1);
  EXPECT_EQ(flags[data.starB], 1);
  EXPECT_EQ(flags[data.starA], 1);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(MarkLoggedUserObjects(kSourceStar, flags, 4), 0);
}

TEST(LogEntries, DeletingTheOnlyEntryRemovesEverythingThatPointedToIt) {
  LogFolder data;
  // The class files are created before the baseline snapshot. The files that a delete keeps then
  // appear on both sides of the comparison.
  EnsureLogClassFiles();
  const auto empty = data.Snapshot();
  const double jd = LogFolder::LocalJd(data.home, 2026, 3, 4, 22.0);
  LogEntry e = data.Entry(data.starA, data.home, jd, "Ann", "Dob 10");
  ASSERT_EQ(AddLogEntry(&e, "x"), 0);
  EXPECT_EQ(DeleteLogEntry(&e, 0), 1);

  // Only the class index (kept, empty) and the raised entry number remain.
  auto after = data.Snapshot();
  EXPECT_EQ(logtest::IndexRecords(data.dir.File("user/log/class/04.idx")).size(), 0u);
  // The class index stays as a file with no counted records, so it is checked by count and left
  // out of the comparison.
  after.erase("class/04.idx");
  int32_t next = 0, count = 0, *keys = nullptr;
  ASSERT_EQ(ReadLogClassList(4, &next, &keys, &count), 1);
  EXPECT_EQ(next, 1);
  EXPECT_EQ(count, 0);
  // pid.bin now holds the raised next number (1), so the baseline copy replaces it. All other
  // files must then equal the empty state.
  after["stars/pid.bin"] = empty.at("stars/pid.bin");
  EXPECT_EQ(after, empty);
  EXPECT_EQ(DeleteLogEntry(&e, 0), 0);  // no longer logged

  // Numbers are not reused.
  EXPECT_EQ(AddLogEntry(&e, "x"), 1);
}

TEST(LogEntries, DeletingOneOfSeveralEntriesKeepsTheOthersIndexed) {
  LogFolder data;
  const double night1 = LogFolder::LocalJd(data.home, 2026, 3, 4, 22.0);
  const double night2 = LogFolder::LocalJd(data.away, 2026, 4, 10, 23.0);
  LogEntry first = data.Entry(data.starA, data.home, night1, "Ann", "Dob 10");
  LogEntry second = data.Entry(data.starA, data.away, night2, "Bob", "Binoculars");
  // 0.01 day is 864 seconds later, so this is a separate entry on the same night with the same
  // keys as entry 0.
  LogEntry third = data.Entry(data.starA, data.home, night1 + 0.01, "Ann", "Dob 10");
  ASSERT_EQ(AddLogEntry(&first, "a"), 0);
  ASSERT_EQ(AddLogEntry(&second, "b"), 1);
  ASSERT_EQ(AddLogEntry(&third, "c"), 2);

  // Entry 2 was the last to put the object under the class, the night, Ann, Dob 10 and Home.
  ASSERT_EQ(DeleteLogEntry(&third, 2), 1);
  // Each index record now points to a surviving entry that still files the object there. For the
  // class that is entry 1; for the night and the observer only entry 0 remains.
  EXPECT_EQ(logtest::IndexRecords(data.dir.File("user/log/class/04.idx"))[0].entry, 1);
  EXPECT_EQ(logtest::IndexRecords(data.dir.File("user/log/night/20260304.idx"))[0].entry, 0);
  EXPECT_EQ(logtest::IndexRecords(data.dir.File("user/log/observer/Ann.idx"))[0].entry, 0);
  ExpectNothingDangles(data.dir.path(), "after deleting entry 2");

  const auto before = data.Snapshot();
  // A failed delete returns -1 and writes nothing.
  EXPECT_EQ(DeleteLogEntry(&first, 7), -1);  // the object's list holds no entry 7
  EXPECT_EQ(data.Snapshot(), before);
  ASSERT_EQ(DeleteLogEntry(&first, 0), 1);
  // Name indexes emptied by the delete are removed as files, unlike the class index. Only entry
  // 1's night, observer, instrument and site remain.
  EXPECT_EQ(IndexFiles(data, "night"), std::set<std::string>{"20260410.idx"});
  EXPECT_EQ(IndexFiles(data, "observer"), std::set<std::string>{"Bob.idx"});
  EXPECT_EQ(IndexFiles(data, "instrument"), std::set<std::string>{"Binoculars.idx"});
  EXPECT_EQ(IndexFiles(data, "loc"), std::set<std::string>{"Dark Site.idx"});
  EXPECT_EQ(logtest::IndexRecords(data.dir.File("user/log/cons/03.idx"))[0].entry, 1);
  ExpectNothingDangles(data.dir.path(), "after deleting entry 0");

  ObjectRecord object;
  InitObjectRecord(&object);
  object.source = kSourceUserStar;
  object.id = data.starA;
  object.typeMask = kTypeSingleStar;
  // Removing the object's remaining entries empties every name folder. The class index file is
  // kept with no records.
  EXPECT_EQ(DeleteObjectLogEntries(&object), 1);
  EXPECT_TRUE(IndexFiles(data, "night").empty());
  EXPECT_TRUE(IndexFiles(data, "cons").empty());
  EXPECT_TRUE(logtest::IndexRecords(data.dir.File("user/log/class/04.idx")).empty());
}

TEST(LogEntries, UpdateMovesIndexRecords) {
  LogFolder data;
  const double jd = LogFolder::LocalJd(data.home, 2026, 3, 4, 22.0);
  LogEntry first = data.Entry(data.starA, data.home, jd, "Ann", "Dob 10");
  LogEntry second = data.Entry(data.starA, data.home, jd + 0.05, "Ann", "Dob 10");
  ASSERT_EQ(AddLogEntry(&first, "a"), 0);
  ASSERT_EQ(AddLogEntry(&second, "b"), 1);

  // Entry 0 moves to another night and observer; entry 1 keeps the object under the old ones.
  LogEntry moved = first;
  moved.julianDay = jd + 3;
  std::snprintf(moved.observer.name, sizeof moved.observer.name, "Bob");
  // The second argument is the entry's position in the object's list, the third its number. This
  // call returns -1 when the change of night and observer moves index records.
  EXPECT_EQ(UpdateLogEntry(kTypeSingleStar, 0, 0, &moved, "a, later"), -1);
  // Both nights stay, because entry 1 still files the object under the old night and observer.
  EXPECT_EQ(IndexFiles(data, "night"), (std::set<std::string>{"20260304.idx", "20260307.idx"}));
  EXPECT_EQ(IndexFiles(data, "observer"), (std::set<std::string>{"Ann.idx", "Bob.idx"}));
  EXPECT_EQ(logtest::IndexRecords(data.dir.File("user/log/night/20260307.idx"))[0].entry, 0);
  EXPECT_EQ(logtest::IndexRecords(data.dir.File("user/log/night/20260304.idx"))[0].entry, 1);
  EXPECT_EQ(ReadComment(kTypeSingleStar, 0), "a, later");

  // A changed comment alone moves nothing; a wrong list position changes nothing.
  EXPECT_EQ(UpdateLogEntry(kTypeSingleStar, 0, 0, &moved, "a, again"), 1);
  const auto before = data.Snapshot();
  // Position 1 holds entry 1, not entry 0, so the update returns 0 and changes nothing.
  EXPECT_EQ(UpdateLogEntry(kTypeSingleStar, 1, 0, &moved, "wrong"), 0);
  EXPECT_EQ(data.Snapshot(), before);

  // Moving entry 1 too empties the old night and observer.
  LogEntry secondMoved = second;
  // Three days plus 0.01 lands on the same new night as entry 0.
  secondMoved.julianDay = jd + 3.01;
  secondMoved.observer = moved.observer;
  EXPECT_EQ(UpdateLogEntry(kTypeSingleStar, 1, 1, &secondMoved, "b"), -1);
  EXPECT_EQ(IndexFiles(data, "night"), std::set<std::string>{"20260307.idx"});
  EXPECT_EQ(IndexFiles(data, "observer"), std::set<std::string>{"Bob.idx"});
  ExpectNothingDangles(data.dir.path(), "after the updates");
}

// Selects the scan positions of an index folder whose names are in `wanted`.
LogSelection SelectNames(int kind, const std::set<std::string>& wanted) {
  // Flags follow the order in which NextNamedIndex yields names: 1 for a wanted name, 0xFF for any
  // other. The selected count is the number of 1s.
  std::vector<uint8_t> flags;
  LogIndexScan scan;
  BeginLogIndexScan(kind, &scan);
  char name[kLogFilterNameSize];
  while (NextNamedIndex(&scan, name, sizeof name) == 1) flags.push_back(wanted.count(name) ? 1 : 0xFF);
  EndLogIndexScan(&scan);
  LogSelection s;
  const int32_t selected = (int32_t)std::count(flags.begin(), flags.end(), 1);
  InitLogSelection(&s, (int32_t)flags.size(), selected);
  // With no names there is nothing to copy into the selection.
  if (!flags.empty()) std::memcpy(s.flags, flags.data(), flags.size());
  return s;
}

// In this form the first `selected` flag bytes list the chosen values themselves, such as class 4
// or constellation numbers. They are not per-position markers.
LogSelection SelectBytes(int32_t total, const std::vector<uint8_t>& bytes) {
  LogSelection s;
  InitLogSelection(&s, total, (int32_t)bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) s.flags[i] = bytes[i];
  return s;
}

TEST(LogSearch, ByDateRangeAndObserver) {
  LogFolder data;
  struct Logged {
    int32_t pid;
    int month, day;
    const char* observer;
  };
  const Logged logged[] = {
      {data.starA, 3, 4, "Ann"},
      {data.starB, 3, 20, "Bob"},
      {data.starB, 5, 1, "Ann"},
      {data.starA, 6, 1, "Bob"},
  };
  for (const Logged& l : logged) {
    LogEntry e =
        data.Entry(l.pid, data.home, LogFolder::LocalJd(data.home, 2026, l.month, l.day, 23.0), l.observer, "Dob 10");
    ASSERT_GE(AddLogEntry(&e, nullptr), 0);
  }
  LogSelection classes = SelectBytes(kLogClassCount, {4});
  // 89 is the constellation count used as the selection's total.
  LogSelection cons = SelectBytes(89, {logtest::kEastConstellation, logtest::kWestConstellation});
  LogSelection sites = SelectNames(kLogIndexLocation, {"Home"});
  LogSelection instruments = SelectNames(kLogIndexInstrument, {"Dob 10"});

  struct Case {
    std::set<std::string> observers;
    int fromMonth, fromDay, toMonth, toDay;
    std::vector<int32_t> pids;  // in hit order
  };
  // Ann's entries fall on 3/4 and 5/1. A range of 3/5 to 4/30 therefore finds nothing, while 3/5
  // to 12/31 finds only 5/1's star B.
  const Case cases[] = {
      {{"Ann"}, 3, 1, 3, 31, {data.starA}},
      {{"Ann", "Bob"}, 3, 1, 3, 31, {data.starA, data.starB}},
      {{"Bob"}, 3, 20, 3, 20, {data.starB}},  // both ends inclusive
      {{"Ann"}, 3, 5, 4, 30, {}},
      {{"Ann"}, 3, 5, 12, 31, {data.starB}},
      {{}, 1, 1, 12, 31, {}},  // no observer selected finds nothing
  };
  for (const Case& c : cases) {
    LogSelection observers = SelectNames(kLogIndexObserver, c.observers);
    LogSearchFilter filter;
    ASSERT_EQ(BuildLogSearchFilter(&filter, 2026, c.fromMonth, c.fromDay, 2026, c.toMonth, c.toDay, &classes,
                                   &observers, &sites, &instruments, &cons),
              1);
    LogSearchHit* hits = nullptr;
    int32_t count = 0;
    const int found = SearchLogEntries(&filter, &hits, &count);
    std::vector<int32_t> pids;
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(+hits[i].source, +kSourceUserStar);
      // Hits carry the user key bit in their id, so it is masked off to get the pid.
      pids.push_back(+hits[i].id & ~kLogUserKeyBit);
      EXPECT_NE(+hits[i].id & kLogUserKeyBit, 0);
    }
    // The search reports 1 exactly when it returned at least one hit.
    EXPECT_EQ(found, !c.pids.empty());
    EXPECT_EQ(pids, c.pids) << c.fromMonth << "/" << c.fromDay << " - " << c.toMonth << "/" << c.toDay;
    std::free(hits);
    FreeLogSearchFilter(&filter);
    FreeLogSelection(&observers);
  }

  // A selection whose count disagrees with its bytes is refused.
  LogSelection wrong = SelectBytes(kLogClassCount, {4});
  // One listed value with a count of 2 does not agree, so the filter is refused with 0.
  wrong.selected = 2;
  LogSearchFilter filter;
  EXPECT_EQ(BuildLogSearchFilter(&filter, 2026, 1, 1, 2026, 12, 31, &wrong, &sites, &sites, &instruments, &cons), 0);
  FreeLogSelection(&wrong);
  FreeLogSelection(&classes);
  FreeLogSelection(&cons);
  FreeLogSelection(&sites);
  FreeLogSelection(&instruments);
}

// A data folder with one entry of star A logged, so that an add meets both new and listed keys.
struct CrashScene {
  LogFolder data;
  double jd;
  // Star A already has entry 0. An add for star A therefore meets keys already listed, and an add
  // for star B meets new ones.
  CrashScene() {
    jd = LogFolder::LocalJd(data.home, 2026, 3, 4, 22.0);
    LogEntry first = data.Entry(data.starA, data.home, jd, "Ann", "Dob 10");
    EXPECT_EQ(AddLogEntry(&first, "first"), 0);
  }
};

TEST(LogEntries, AFailedAddNeverLeavesARecordOfAMissingEntry) {
  CrashScene scene;
  // Pass 0 adds to the logged star A; pass 1 adds to star B, which has no entries yet.
  for (int newObject = 0; newObject < 2; ++newObject) {
    int n = 1;
    // Each run lets writes 1 to n-1 succeed and fails every write from n on. n grows until the add
    // finishes before reaching write n.
    for (;; ++n) {
      // Each run starts from a copy of the scene's data folder.
      kvtest::TempDir temp;
      const std::string copy = temp.File("data");
      // Copying the scene gives every run the same starting files.
      fs::copy(scene.data.dir.path(), copy, fs::copy_options::recursive);
      kvtest::ScopedCwd cwd(copy);
      LogEntry e = scene.data.Entry(newObject ? scene.data.starB : scene.data.starA, scene.data.away, scene.jd + 1.0,
                                    "Bob", "Refractor");
      PlatformFailWritesFrom(n);
      const int32_t result = AddLogEntry(&e, "second");
      const bool fired = PlatformWritesCounted() >= n;
      // Failing is switched off before the checks, so the checks themselves can read and write.
      PlatformFailWritesFrom(0);
      const std::string context = (newObject ? "new object, write " : "logged object, write ") + std::to_string(n);
      ExpectNothingDangles(copy, context);
      // The add got through all its writes: it returns number 1 and indexes the new observer once.
      if (!fired) {
        EXPECT_EQ(result, 1) << context;
        EXPECT_EQ(logtest::IndexRecords(copy + "/user/log/observer/Bob.idx").size(), 1u);
        break;
      }
      EXPECT_EQ(result, -1) << context;
    }
    // More than eight failing runs means the failure points reached past the entry and list writes
    // into the indexes.
    EXPECT_GT(n, 8) << "the add reached its index writes";
  }
}

TEST(LogEntries, AFailedAddTakesBackWhatItWrote) {
  CrashScene scene;
  // The observer's index cannot be opened: a folder stands where its file would be.
  fs::create_directories(scene.data.dir.File("user/log/observer/Bob.idx"));
  const auto before = Counted(scene.data.Snapshot());
  for (int32_t pid : {scene.data.starA, scene.data.starB}) {
    LogEntry e = scene.data.Entry(pid, scene.data.away, scene.jd + 1.0, "Bob", "Refractor");
    EXPECT_EQ(AddLogEntry(&e, "second"), -1);
    auto after = Counted(scene.data.Snapshot());
    // The entry number taken by the failed add is not given back, so pid.bin differs and is set
    // aside.
    after["stars/pid.bin"] = before.at("stars/pid.bin");  // the entry number stays taken
    EXPECT_EQ(after, before) << pid;
  }
  // The class index's record named entry 0 before, and does again.
  EXPECT_EQ(logtest::IndexRecords(scene.data.dir.File("user/log/class/04.idx"))[0].entry, 0);
}

}  // namespace

namespace {

TEST(LogEntries, ACatalogueCometGoesUnderTheLoggedUserCometOfItsNumber) {
  LogFolder data;
  const std::string folder = data.dir.path() + "/";
  // Both solar-system folders point at the temporary data folder, so comets.bin below is read from
  // there.
  SetSolarSystemFolders(folder.c_str(), folder.c_str());
  // The reference comet file: record 1 is periodic comet 7.
  CometRecord catalogue[2];
  std::memset(catalogue, 0, sizeof catalogue);
  // Record 0 is left zeroed; record 1 carries number 7 and orbit letter 'P'.
  catalogue[1].number = 7;
  catalogue[1].orbitLetter = 'P';
  std::snprintf(catalogue[1].name, sizeof catalogue[1].name, "Pons-Winnecke");
  ASSERT_TRUE(kvtest::RecordWriter().Raw(catalogue).WriteFile(data.dir.File("comets.bin")));
  int32_t count = 0;
  FILE* f = OpenUserComets(&count);
  ASSERT_NE(f, nullptr);
  UserCometRecord mine;
  std::memset(&mine, 0, sizeof mine);
  ASSERT_EQ(PackUserComet(&mine, 7, 'P', "Pons-Winnecke", "", 0.26, 0.26, 0, 0, 0, 0.9, 0.8, 10, 20, 30, 9.0, 4.0,
                          0.002, "MPC"),
            1);
  // Storing the user comet gives it a pid above 0, which is used as the logged object's id.
  ASSERT_NE(StoreUserComet(f, &mine, 0), 0);
  std::fclose(f);
  ASSERT_GT(+mine.pid, 0);

  LogEntry user = data.Entry(mine.pid, data.home, LogFolder::LocalJd(data.home, 2026, 3, 4, 22.0), "Ann", "Dob");
  user.source = kSourceUserComet;
  user.typeMask = kTypeComet;
  ASSERT_EQ(AddLogEntry(&user, nullptr), 0);
  LogEntry catalogued = user;
  catalogued.source = kSourceComet;
  catalogued.id = 1;
  catalogued.julianDay += 1.0;
  // The catalogue entry is rewritten to the user comet's source and pid, so both entries are filed
  // under one object.
  EXPECT_EQ(AddLogEntry(&catalogued, nullptr), 1);
  EXPECT_EQ(+catalogued.source, +kSourceUserComet);
  EXPECT_EQ(+catalogued.id, +mine.pid);
  LogSummaryRecord* summaries = nullptr;
  int32_t n = 0;
  ASSERT_EQ(ReadLogSummaries(kTypeComet, mine.pid, 1, &summaries, &n), 1);
  EXPECT_EQ(n, 2);
  std::free(summaries);
  int32_t next = 0, *keys = nullptr;
  // Class 2 lists a single key, the user comet's, showing that no second object was added.
  ASSERT_EQ(ReadLogClassList(2, &next, &keys, &count), 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(keys[0], logtest::UserKey(mine.pid));
  std::free(keys);
  // The folders set above are cleared, so later code does not read from this temporary folder.
  SetSolarSystemFolders("", "");
}

}  // namespace
