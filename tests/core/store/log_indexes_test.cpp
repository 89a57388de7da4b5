// Observing-log classes, index files, the night rule and the scans of the index folders.
#include "log_fixture.h"

#include <algorithm>

namespace {

using logtest::LogFolder;
using logtest::UserKey;

// Each mask maps to a log class from 0 to 12, or to -1 when it has none. Masks with several bits,
// such as 0xA0 and 0x110, land in class 4 along with the single bits 0x10, 0x20 and 0x80.
TEST(LogClasses, MasksFoldersAndCursor) {
  struct Case {
    uint32_t mask;
    int logClass;
  };
  const Case cases[] = {
      {0x1, 0},      {0x2, 1},      {0x4, 2},     {0x8, 3},     {0x10, 4},    {0x20, 4},  // a double star
      {0xA0, 4},     {0x80, 4},     {0x100, 5},   {0x10000, 6}, {0x200, 7},   {0x400, 8},
      {0x800, 9},    {0x20000, 10}, {0x1000, 11}, {0x2000, 12}, {0x8000, -1},  // sky position
      {0x40000, -1}, {0x4000, -1},  {0, -1},      {0x110, 4},                  // a star bit decides
  };
  for (const Case& c : cases) EXPECT_EQ(GetLogClassFromTypeMask(c.mask), c.logClass) << std::hex << c.mask;
  // Every class from 0 to kLogClassCount-1 must give back a mask that maps to the same class
  // again. Out-of-range classes, 13 and -1, give mask 0.
  for (int c = 0; c < kLogClassCount; ++c) EXPECT_EQ(GetLogClassFromTypeMask(GetTypeMaskFromLogClass(c)), c);
  EXPECT_EQ(GetTypeMaskFromLogClass(13), 0u);
  EXPECT_EQ(GetTypeMaskFromLogClass(-1), 0u);

  // The buffer is sized by kLogClassFolderNameSize. For class 13, one past the last class, the
  // call returns 0 and the name is not checked.
  char name[kLogClassFolderNameSize];
  ASSERT_EQ(GetLogClassFolderName(12, name), 1);
  EXPECT_STREQ(name, "globular clusters");
  EXPECT_EQ(GetLogClassFolderName(13, name), 0);
  // The cursor walks the thirteen names, answers 0 once, and starts again.
  int walked = 0;
  while (NextLogClassFolderName(name)) ++walked;
  // The walk counts kLogClassCount names before its first 0. The next call starts over at
  // "constellations", and the loop below drains the cursor so it is back at its start.
  EXPECT_EQ(walked, kLogClassCount);
  ASSERT_EQ(NextLogClassFolderName(name), 1);
  EXPECT_STREQ(name, "constellations");
  while (NextLogClassFolderName(name)) {}

  // A user key is the id with kLogUserKeyBit set, and SplitLogObjectKey strips that bit. It also
  // accepts a null flag pointer. Catalog sources keep the plain id and report isUser 0, while user
  // deep-sky objects get the bit as user stars do.
  EXPECT_EQ(SplitLogObjectKey(UserKey(77), nullptr), 77);
  int isUser = 0;
  EXPECT_EQ(SplitLogObjectKey(MakeLogObjectKey(kSourceStar, 77), &isUser), 77);
  EXPECT_EQ(isUser, 0);
  EXPECT_EQ(MakeLogObjectKey(kSourceUserDeepSky, 5), 5 | kLogUserKeyBit);
}

TEST(LogClasses, CreatesFoldersAndEmptyClassLists) {
  LogFolder data;
  EXPECT_EQ(LogClassFilesExist(3), 0);
  // EnsureLogClassFiles makes all thirteen class folders. Each class list starts as eight zero
  // bytes, and the six index folders are created alongside them.
  EXPECT_EQ(EnsureLogClassFiles(), 1);
  for (int c = 0; c < kLogClassCount; ++c) EXPECT_EQ(LogClassFilesExist(c), 1);
  EXPECT_EQ(data.Read("user/log/minor planets/pid.bin"), storetest::Bytes(8, 0));
  for (const char* folder : {"class", "night", "loc", "observer", "instrument", "cons"})
    EXPECT_TRUE(std::filesystem::is_directory(data.dir.File(std::string("user/log/") + folder))) << folder;
  char path[260];
  LogClassListPath(kTypeGalaxyGroup, path, sizeof path);
  EXPECT_STREQ(path, "user/log/galaxy groups/pid.bin");
  // A type with no log class gets an empty path instead of a folder.
  LogClassListPath(kTypeSkyPosition, path, sizeof path);
  EXPECT_STREQ(path, "");
}

TEST(LogIndex, RecordsStaySortedWithOneRecordPerObject) {
  LogFolder data;
  LogIndexFile index;
  ASSERT_EQ(OpenObserverIndex("Ann", &index), 1);
  EXPECT_EQ(index.count, 0);
  int32_t previous = 7;
  // previous comes back as the entry the key held before, or -1 when the key is new, so the 7
  // placed in it beforehand must be overwritten.
  ASSERT_EQ(PutLogIndexRecord(&index, 4, 1000, 3, &previous), 1);
  EXPECT_EQ(previous, -1);
  ASSERT_EQ(PutLogIndexRecord(&index, 4, UserKey(1000), 4, nullptr), 1);  // a user star of the same id
  ASSERT_EQ(PutLogIndexRecord(&index, 2, 50, 0, nullptr), 1);
  ASSERT_EQ(PutLogIndexRecord(&index, 4, 20, 1, nullptr), 1);
  // The same object again only names the new entry.
  ASSERT_EQ(PutLogIndexRecord(&index, 4, 1000, 9, &previous), 1);
  EXPECT_EQ(previous, 3);
  EXPECT_EQ(index.count, 4);

  int32_t count = 0;
  // Records are ordered by class, then by key. The class 2 key 50 comes first, then the class 4
  // keys 20, 1000 and the user key of 1000, so 1000 sits at position 2. count returns the number
  // of records. The same key under class 5 is not found, giving -1.
  EXPECT_EQ(FindLogIndexRecord(&index, 4, 1000, &count), 2);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(FindLogIndexRecord(&index, 4, UserKey(1000), nullptr), 3);
  EXPECT_EQ(FindLogIndexRecord(&index, 5, 1000, nullptr), -1);
  LogIndexRecord r;
  // A return of 1 marks a catalog key and 0 a position out of range.
  EXPECT_EQ(ReadLogIndexRecord(&index, 3, &r), 2);  // a user object; the key comes without bit 30
  EXPECT_EQ(r.key, 1000);
  EXPECT_EQ(ReadLogIndexRecord(&index, 2, &r), 1);
  EXPECT_EQ(r.entry, 9);
  EXPECT_EQ(ReadLogIndexRecord(&index, -1, &r), 0);
  CloseLogIndex(&index);

  // IndexRecords reads the count and raw records straight from the closed file, so this checks
  // what CloseLogIndex wrote rather than the open copy.
  const std::vector<LogIndexRecord> stored = logtest::IndexRecords(data.dir.File("user/log/observer/Ann.idx"));
  ASSERT_EQ(stored.size(), 4u);
  const int32_t keys[] = {50, 20, 1000, UserKey(1000)};
  for (size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i].key, keys[i]) << i;

  // Removing every record leaves a count of 0, and the empty index goes.
  ASSERT_EQ(OpenObserverIndex("Ann", &index), 1);
  // Key 50 was filed under class 2 and the rest under class 4, so each drop must name the class it
  // was put with.
  for (int32_t key : keys) EXPECT_EQ(DropLogIndexRecord(&index, key == 50 ? 2 : 4, key), 1);
  EXPECT_EQ(DropLogIndexRecord(&index, 4, 20), 0);  // no longer there
  EXPECT_EQ(index.count, 0);
  CloseLogIndex(&index);
  RemoveObserverIndexIfEmpty("Ann");
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("user/log/observer/Ann.idx")));
  // Class index files stay when empty.
  ASSERT_EQ(OpenLogClassIndex(4, &index), 1);
  CloseLogIndex(&index);
  RemoveLogIndexIfEmpty(kLogIndexClass, 4, nullptr, 0);
  // A class index file is named by its class as two digits: 04.idx for class 4.
  EXPECT_TRUE(kvtest::FileExists(data.dir.File("user/log/class/04.idx")));
  // Keys without an index: an empty name, a negative constellation.
  EXPECT_EQ(OpenObserverIndex("", &index), 0);
  EXPECT_EQ(OpenConstellationIndex(-1, &index), 0);
}

TEST(LogIndex, AReadErrorIsNeverAMatch) {
  LogFolder data;
  LogIndexFile index;
  ASSERT_EQ(OpenNightIndex(2026, 3, 4, &index), 1);
  ASSERT_EQ(PutLogIndexRecord(&index, 4, 10, 0, nullptr), 1);
  CloseLogIndex(&index);
  // The count claims three records but the file holds one: the search reads past the end.
  const std::string path = data.dir.File("user/log/night/20260304.idx");
  storetest::Bytes b = kvtest::ReadBytes(path);
  // Setting the first byte raises the stored count from 1 to 3 while the record bytes stay as they
  // were.
  b[0] = 3;
  kvtest::RecordWriter w;
  w.Bytes(b.data(), b.size());
  ASSERT_TRUE(w.WriteFile(path));
  ASSERT_EQ(OpenNightIndex(2026, 3, 4, &index), 1);
  // Find, put and drop must all fail here: -2 for the find, 0 for put and drop. A null index also
  // gives -2.
  EXPECT_EQ(FindLogIndexRecord(&index, 4, 99, nullptr), -2);
  EXPECT_EQ(PutLogIndexRecord(&index, 4, 99, 1, nullptr), 0);
  EXPECT_EQ(DropLogIndexRecord(&index, 4, 99), 0);
  CloseLogIndex(&index);
  // Neither the failed put nor the failed drop may have rewritten the file.
  EXPECT_EQ(kvtest::ReadBytes(path), b);
  EXPECT_EQ(FindLogIndexRecord(nullptr, 4, 10, nullptr), -2);
}

TEST(LogNight, BeginsAtLocalNoon) {
  LogFolder data;
  ObserverSite summer = data.home;
  SetDstRule(&summer, 0, 0, 1, 0.0, 3, 0, 12, 23.0, 1.0, kDstAlways);  // clocks one hour ahead all year
  struct Case {
    const ObserverSite* site;
    int year, month, day;
    double hours;  // local clock
    int nightYear, nightMonth, nightDay;
  };
  // A night is named by the local date on which it began at noon. 02:30 on March 5 belongs to the
  // night of March 4, and 12:00 exactly opens March 5's night. The away site crosses into a new
  // year, and the daylight-time site checks the noon edge on its shifted clock.
  const Case cases[] = {
      {&data.home, 2004, 3, 5, 2.5, 2004, 3, 4},
      {&data.home, 2004, 3, 4, 21.0, 2004, 3, 4},
      {&data.home, 2004, 3, 5, 11.0 + 59.0 / 60, 2004, 3, 4},
      {&data.home, 2004, 3, 5, 12.0, 2004, 3, 5},
      {&data.away, 2027, 1, 1, 0.5, 2026, 12, 31},
      {&summer, 2004, 3, 5, 11.9, 2004, 3, 4},
      {&summer, 2004, 3, 5, 12.05, 2004, 3, 5},
  };
  for (const Case& c : cases) {
    int32_t y = 0, m = 0, d = 0;
    LogNightOfInstant(c.site, LogFolder::LocalJd(*c.site, c.year, c.month, c.day, c.hours), &y, &m, &d);
    // Dates are packed as y*10000+m*100+d, so one comparison checks all three parts. For example,
    // 2004-03-04 becomes 20040304.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.nightYear * 10000 + c.nightMonth * 100 + c.nightDay)
        << c.site->name << " " << c.month << "/" << c.day << " " << c.hours;
  }
}

TEST(LogIndexScan, NamesComeBackFromTheirFiles) {
  LogFolder data;
  EnsureLogClassFiles();
  LogIndexFile index;
  // A name with a full stop, one that would climb out of the folder, and one filling its field.
  std::string full(kObserverNameSize, 'W');
  for (const char* name : {"J. Smith", "../up", full.c_str()}) {
    // A name of kObserverNameSize characters comes out one character shorter in its file name.
    ASSERT_EQ(OpenLogIndex(kLogIndexObserver, 0, name, kObserverNameSize, &index), 1) << name;
    CloseLogIndex(&index);
  }
  // In file names a full stop becomes ']' and a slash '&', so "../up" stays inside the observer
  // folder. The scan below maps them back to the stored names.
  EXPECT_TRUE(kvtest::FileExists(data.dir.File("user/log/observer/J] Smith.idx")));
  EXPECT_TRUE(kvtest::FileExists(data.dir.File("user/log/observer/]]&up.idx")));
  EXPECT_TRUE(kvtest::FileExists(data.dir.File("user/log/observer/" + full.substr(1) + ".idx")));

  std::vector<std::string> names;
  LogIndexScan scan;
  ASSERT_EQ(BeginLogIndexScan(kLogIndexObserver, &scan), 1);
  char name[kLogFilterNameSize];
  while (NextNamedIndex(&scan, name, sizeof name) == 1) names.push_back(name);
  EndLogIndexScan(&scan);
  // The scan gives names in directory order, so they are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"../up", "J. Smith", full.substr(1)}));

  // Nights, with their labels; a file that names no night ends that call with -1.
  ASSERT_EQ(OpenNightIndex(2004, 3, 5, &index), 1);
  CloseLogIndex(&index);
  ASSERT_TRUE(kvtest::WriteText(data.dir.File("user/log/night/notes.idx"), ""));
  ASSERT_EQ(BeginLogIndexScan(kLogIndexNight, &scan), 1);
  std::vector<std::string> labels;
  int bad = 0, result;
  char label[32];
  while ((result = NextNightIndexLabel(&scan, label, sizeof label)) != 0) {
    if (result == 1) labels.push_back(label);
    bad += result == -1;
  }
  EndLogIndexScan(&scan);
  EXPECT_EQ(labels, std::vector<std::string>{"2004 Mar  5"});
  EXPECT_EQ(bad, 1);

  // Class files without records are passed over.
  ASSERT_EQ(OpenLogClassIndex(2, &index), 1);
  CloseLogIndex(&index);
  ASSERT_EQ(OpenLogClassIndex(11, &index), 1);
  ASSERT_EQ(PutLogIndexRecord(&index, 11, 5, 0, nullptr), 1);
  CloseLogIndex(&index);
  ASSERT_EQ(BeginLogIndexScan(kLogIndexClass, &scan), 1);
  int32_t logClass = -1;
  char folder[kLogClassFolderNameSize];
  EXPECT_EQ(NextClassIndex(&scan, &logClass, folder), 1);
  EXPECT_EQ(logClass, 11);
  EXPECT_STREQ(folder, "open clusters");
  EXPECT_EQ(NextClassIndex(&scan, &logClass, folder), 0);
  EndLogIndexScan(&scan);

  ASSERT_EQ(OpenConstellationIndex(logtest::kWestConstellation, &index), 1);
  CloseLogIndex(&index);
  ASSERT_EQ(BeginLogIndexScan(kLogIndexConstellation, &scan), 1);
  int32_t constellation = -1;
  // With 1 as the second argument, constellation 7 from the file name comes back together with the
  // name "Aur".
  EXPECT_EQ(NextConstellationIndex(&scan, 1, &constellation, name, sizeof name), 1);
  EXPECT_EQ(constellation, logtest::kWestConstellation);
  EXPECT_STREQ(name, "Aur");
  EndLogIndexScan(&scan);
}

}  // namespace
