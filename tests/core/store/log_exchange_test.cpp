// Exchange files of the observing log (entries, comments, notes), the registry of files
// exchanged, and the log's backup and restore with its result codes.
#include "store/log_exchange.h"
#include "platform/file_helpers.h"
#include "log_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {
using logtest::LogFolder;

// Two entries of star A and one of star B, a night comment and a note.
void FillLog(LogFolder& d) {
  LogEntry a1 = d.Entry(d.starA, d.home, LogFolder::LocalJd(d.home, 2026, 3, 4, 22.0), "Ann", "Dob 8");
  LogEntry a2 = d.Entry(d.starA, d.away, LogFolder::LocalJd(d.away, 2026, 4, 1, 23.0), "Ben", "Refractor");
  LogEntry b1 = d.Entry(d.starB, d.home, LogFolder::LocalJd(d.home, 2026, 3, 4, 23.5), "Ann", "Dob 8");
  ASSERT_GE(AddLogEntry(&a1, "Yellow"), 0);
  ASSERT_GE(AddLogEntry(&a2, nullptr), 0);
  ASSERT_GE(AddLogEntry(&b1, "Close pair"), 0);
  FILE* night = OpenNightComments(2026, 3, 4);
  ASSERT_NE(night, nullptr);
  const char text[] = "Transparent after midnight";
  ASSERT_EQ(WriteLogComment(night, text, sizeof text), 1);
  fclose(night);
  ASSERT_EQ(AddLogNote("Messier marathon", "Start at dusk"), 1);
}

int32_t EntriesOf(int32_t pid) {
  LogSummaryRecord* s = nullptr;
  int32_t n = -1;
  if (!ReadLogSummaries(kUserStarTypeMask, pid, 1, &s, &n)) return -1;
  std::free(s);
  return n;
}

// Entries of a user star whose summary knows the star's constellation (255 when its load failed).
int32_t PlacedEntriesOf(int32_t pid) {
  LogSummaryRecord* s = nullptr;
  int32_t n = 0, placed = 0;
  if (!ReadLogSummaries(kUserStarTypeMask, pid, 1, &s, &n)) return -1;
  for (int32_t i = 0; i < n; ++i) placed += s[i].constellation < 89;
  std::free(s);
  return placed;
}

std::string NightComment() {
  FILE* f = OpenNightComments(2026, 3, 4);
  char* text = nullptr;
  std::string out = f && ReadLogComment(f, &text) ? text : "<unreadable>";
  std::free(text);
  if (f) fclose(f);
  return out;
}

TEST(LogExchange, EntryFileImportedTwiceAddsNothingAndIsRegistered) {
  LogFolder d;
  FillLog(d);
  ASSERT_EQ(ExportAllLogEntries("all.kvx", "Spring 2026", "Two stars"), 3);
  uint64_t stamp = 0;
  EXPECT_EQ(FindLogExchangeTitle("SPRING 2026", &stamp), 0);  // case ignored

  ASSERT_EQ(RemoveFolderTree("user/log"), 1);
  ExchangeHeader header;
  char* description = nullptr;
  EXPECT_EQ(ImportLogEntryFile("all.kvx", &header, &description, nullptr, nullptr), 3);
  EXPECT_STREQ(description, "Two stars");
  EXPECT_EQ(uint32_t(header.logEntries), 3u);
  std::free(description);
  EXPECT_EQ(EntriesOf(d.starA), 2);
  EXPECT_EQ(EntriesOf(d.starB), 1);
  EXPECT_EQ(FindLogExchangeTitle("Spring 2026", &stamp), 0);
  EXPECT_EQ(stamp, ExchangeStamp(&header));

  auto before = d.Snapshot();
  EXPECT_EQ(ImportLogEntryFile("all.kvx", nullptr, nullptr, nullptr, nullptr), 3);
  EXPECT_EQ(d.Snapshot(), before);

  // Files of another kind, and files that are not there.
  FILE* notes = BeginLogNoteExport("notes.kvx", "n", "");
  ASSERT_EQ(FinishLogNoteExport(notes, 0), 1);
  EXPECT_EQ(ImportLogEntryFile("notes.kvx", nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(ImportLogEntryFile("missing.kvx", nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(LogExchange, MatchingExportWritesOnlyEntriesPassingEveryFilter) {
  LogFolder d;
  FillLog(d);
  const int32_t key = MakeLogObjectKey(kSourceUserStar, d.starA);
  const int any = -10000, none = -1;
  struct Case {
    int32_t year, month, day;
    const char *observer, *instrument, *site;
    int32_t constellation, written;
  } cases[] = {
      {any, 0, 0, nullptr, nullptr, nullptr, none, 2},
      {any, 0, 0, "", "", "", none, 2},
      {any, 0, 0, "ann", nullptr, nullptr, none, 1},
      {any, 0, 0, nullptr, "REFRACTOR", nullptr, none, 1},
      {any, 0, 0, nullptr, nullptr, "dark site", none, 1},
      {any, 0, 0, nullptr, nullptr, "Dark", none, 0},
      {2026, 3, 4, nullptr, nullptr, nullptr, none, 1},
      {2026, 3, 5, nullptr, nullptr, nullptr, none, 0},
      {2026, 4, 1, "Ann", nullptr, nullptr, none, 0},
      {any, 0, 0, nullptr, nullptr, nullptr, logtest::kEastConstellation, 2},
      {any, 0, 0, nullptr, nullptr, nullptr, logtest::kWestConstellation, 0},
  };
  for (const Case& c : cases) {
    FILE* f = PlatformFileOpen("match.bin", "w+b");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ExportMatchingLogEntries(f, kUserStarTypeMask, key, c.year, c.month, c.day, c.observer, c.instrument,
                                       c.site, c.constellation),
              c.written)
        << c.year << "-" << c.month << "-" << c.day << " " << (c.observer ? c.observer : "") << "/"
        << (c.instrument ? c.instrument : "") << "/" << (c.site ? c.site : "") << " " << c.constellation;
    const long size = ftell(f);
    fclose(f);
    EXPECT_EQ(size > 0, c.written > 0);
  }
}

TEST(LogExchange, CommentsAndNotesTravelAndMergeOnce) {
  LogFolder d;
  FillLog(d);
  EXPECT_EQ(ExportLogComments(kLogCommentNight | kLogCommentObserver, "c.kvx", "Comments", ""), 1);
  FILE* notes = BeginLogNoteExport("n.kvx", "Notes", "");
  ASSERT_EQ(ExportLogNote(notes, "messier MARATHON"), 1);
  ASSERT_EQ(FinishLogNoteExport(notes, 1), 1);

  // Contained already: nothing merged, nothing changed.
  EXPECT_EQ(ImportLogComments("c.kvx", nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(NightComment(), "Transparent after midnight");
  EXPECT_EQ(ImportLogNotes("n.kvx", nullptr, nullptr, nullptr, nullptr), 0);

  ASSERT_EQ(RemoveFolderTree("user/log"), 1);
  EXPECT_EQ(ImportLogComments("c.kvx", nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(NightComment(), "Transparent after midnight");
  EXPECT_EQ(ImportLogNotes("n.kvx", nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_GE(FindLogNote("Messier marathon"), 0);
}

TEST(LogExchange, ImportedNamesStayInsideTheirIndexFolder) {
  LogFolder d;
  for (const char* name : {"../../../escaped", "..", "C:\\Windows\\x", "a/b"}) {
    LogCommentRecord record{};
    record.folderBit = kLogCommentObserver;
    snprintf(record.key, sizeof record.key, "%s", name);
    EXPECT_EQ(ImportLogComment(&record, "seen"), 1) << name;
  }
  LogCommentRecord bad{};
  bad.folderBit = 64;
  EXPECT_EQ(ImportLogComment(&bad, "x"), 0);
  // Every file that appeared is a comment file directly in user/log/observer.
  for (const auto& e : std::filesystem::recursive_directory_iterator(d.dir.path())) {
    if (!e.is_regular_file()) continue;
    std::string rel = std::filesystem::relative(e.path(), d.dir.path()).generic_string();
    if (rel.rfind("user/log/observer/", 0) == 0)
      EXPECT_EQ(rel.find('/', 18), std::string::npos) << rel;
    else
      EXPECT_TRUE(rel.rfind("user/log/", 0) == 0 || rel == "conrect.bin" || rel.rfind("user/", 0) == 0) << rel;
  }
  EXPECT_FALSE(std::filesystem::exists(d.dir.File("escaped.bin")));
}

TEST(LogBackup, RestoreCodesAndRoundTrip) {
  LogFolder d;
  EXPECT_EQ(RestoreObservingLog("bk", "d1"), kLogRestoreNoBackup);
  FillLog(d);
  ASSERT_EQ(ExportAllLogEntries("all.kvx", "Spring", ""), 3);  // registers a title
  ASSERT_EQ(BackupObservingLog("bk", "d1"), 1);
  EXPECT_EQ(BackupObservingLog("bk", "d1"), 2);
  EXPECT_FALSE(kvtest::FileExists(d.dir.File("bk/kelvaron backup d1/logs/misc/index.bin")));
  EXPECT_TRUE(kvtest::FileExists(d.dir.File("bk/kelvaron backup d1/logs/registry.bin")));

  // Lose most of the log, then bring it back.
  ASSERT_EQ(RemoveFolderTree("user/log"), 1);
  LogEntry extra = d.Entry(d.starB, d.home, LogFolder::LocalJd(d.home, 2026, 5, 1, 22.0), "Cy", "Binocular");
  ASSERT_GE(AddLogEntry(&extra, nullptr), 0);
  EXPECT_EQ(RestoreObservingLog("bk", "d1"), kLogRestored);
  EXPECT_EQ(EntriesOf(d.starA), 2);
  EXPECT_EQ(EntriesOf(d.starB), 1);  // the entry made after the backup is gone
  EXPECT_EQ(NightComment(), "Transparent after midnight");
  EXPECT_GE(FindLogNote("Messier marathon"), 0);
  EXPECT_EQ(FindLogExchangeTitle("Spring", nullptr), 0);
}

TEST(LogBackup, FailedRestoreReportsItsPhaseAndPutsTheLogBack) {
  LogFolder d;
  FillLog(d);
  ASSERT_EQ(BackupObservingLog("bk", "d1"), 1);
  LogEntry extra = d.Entry(d.starB, d.home, LogFolder::LocalJd(d.home, 2026, 5, 1, 22.0), "Cy", "Binocular");
  ASSERT_GE(AddLogEntry(&extra, nullptr), 0);
  const auto before = d.Snapshot();
  std::set<int> codes;
  // Every third write, to keep the run short; the note and comment phases take only a few.
  for (int n = 1;; n += 3) {
    PlatformFailOneWrite(n);
    int result = RestoreObservingLog("bk", "d1");
    bool fired = PlatformWritesCounted() >= n;
    PlatformFailWritesFrom(0);
    if (!fired) {
      EXPECT_EQ(result, kLogRestored);
      break;
    }
    codes.insert(result);
    // A restore that says it succeeded brought back every entry whole, under its constellation.
    if (result == kLogRestored) {
      EXPECT_EQ(PlacedEntriesOf(d.starA), 2) << "after write " << n;
      EXPECT_EQ(PlacedEntriesOf(d.starB), 1) << "after write " << n;
    }
    // A failing write that the restore can do without (the registry's copy, a name index
    // that the next lookup makes again) leaves it restored.
    if (result != kLogRestored) {
      // Every file the log held before is back as it was (what the restore added may stay).
      auto after = d.Snapshot();
      for (const auto& [name, bytes] : before) {
        if (bytes.empty()) continue;  // empty files are not copied
        EXPECT_EQ(after[name], bytes) << name << " after write " << n;
      }
    }
    RemoveFolderTree("user/log");
    ASSERT_EQ(std::filesystem::create_directories(d.dir.File("user/log")), true);
    for (const auto& [name, bytes] : before) {
      std::filesystem::create_directories(std::filesystem::path(d.dir.File("user/log/" + name)).parent_path());
      ASSERT_TRUE(kvtest::WriteText(d.dir.File("user/log/" + name), std::string(bytes.begin(), bytes.end())));
    }
  }
  EXPECT_TRUE(codes.count(kLogRestoreSaveClasses));
  EXPECT_TRUE(codes.count(kLogRestoreAddEntry));
  EXPECT_TRUE(codes.count(kLogRestoreAddNote) || codes.count(kLogRestoreCopyComments));
}
}  // namespace
