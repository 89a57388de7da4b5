// Observing-log comments per index key and the named log notes.
#include "log_fixture.h"

#include <cstdlib>

namespace {

using logtest::LogFolder;

std::string ReadComment(FILE* f) {
  char* text = nullptr;
  if (!ReadLogComment(f, &text)) return "<unreadable>";
  std::string s = text;
  std::free(text);
  return s;
}

TEST(LogComments, MergeOfImportedComments) {
  struct Case {
    const char* stored;  // null: a new, empty comment file
    const char* imported;
    int result;
    const char* after;
  };
  const Case cases[] = {
      {nullptr, "Transparent", 1, "Transparent"},
      {"Clear night, dew later", "dew later", 2, "Clear night, dew later"},  // already contained
      {"Clear night", "  night", 2, "Clear night"},                          // leading blanks ignored
      {"Clear night", "NIGHT", 1, "Clear night NIGHT"},                      // the test is case-sensitive
      {"Clear night", "   ", 1, "Clear night    "},                          // blanks only: one more blank
      {"Clear night", "Windy", 1, "Clear night Windy"},
  };
  for (const Case& c : cases) {
    LogFolder data;
    FILE* f = OpenNightComments(2026, 3, 4);
    ASSERT_NE(f, nullptr);
    if (c.stored) {
      ASSERT_EQ(WriteLogComment(f, c.stored, (int32_t)std::strlen(c.stored) + 1), 1);
    }
    const storetest::Bytes before = data.Read("user/log/night/20260304.bin");
    EXPECT_EQ(MergeLogComment(f, c.imported, (int32_t)std::strlen(c.imported) + 1), c.result) << c.imported;
    EXPECT_EQ(ReadComment(f), c.after) << c.imported;
    std::fclose(f);
    if (c.result == 2) {
      EXPECT_EQ(data.Read("user/log/night/20260304.bin"), before);
    }
  }
}

TEST(LogComments, FilesSitBesideTheIndexes) {
  LogFolder data;
  FILE* f = OpenObserverComments("J. Smith");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadComment(f), "");  // a new file holds length 0
  ASSERT_EQ(WriteLogComment(f, "Keen eye", 9), 1);
  std::fclose(f);
  EXPECT_TRUE(kvtest::FileExists(data.dir.File("user/log/observer/J] Smith.bin")));
  f = OpenClassComments(4);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(kvtest::FileExists(data.dir.File("user/log/class/04.bin")));
  EXPECT_EQ(OpenLocationComments(""), nullptr);
  EXPECT_EQ(OpenConstellationComments(89), nullptr);

  // A stored length beyond the file is a failed read with no text.
  data.dir.Mkdir("user/log/cons");
  ASSERT_TRUE(kvtest::RecordWriter().I32(50).Text("short", 6).WriteFile(data.dir.File("user/log/cons/03.bin")));
  f = OpenConstellationComments(3);
  ASSERT_NE(f, nullptr);
  char* text = reinterpret_cast<char*>(1);
  EXPECT_EQ(ReadLogComment(f, &text), 0);
  EXPECT_EQ(text, nullptr);
  std::fclose(f);
}

std::vector<std::string> NoteNames() {
  LogNoteIndexEntry* entries = nullptr;
  int32_t count = 0;
  EXPECT_EQ(LoadLogNoteIndex(&entries, &count), 1);
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i)
    names.push_back(entries[i].name + std::string("#") + std::to_string(+entries[i].number));
  std::free(entries);
  return names;
}

std::string NoteText(int32_t number) {
  FILE* f = OpenLogNote(number);
  LogNoteHeader header;
  char* text = nullptr;
  std::string s = f && ReadLogNote(f, &header, &text) ? std::string(header.name) + ": " + text : "<unreadable>";
  std::free(text);
  if (f) std::fclose(f);
  return s;
}

TEST(LogNotes, SortedByNameIgnoringCaseAndNeverLostByARename) {
  LogFolder data;
  EXPECT_EQ(AddLogNote("Beta", "b text"), 1);
  EXPECT_EQ(AddLogNote("alpha", "a text"), 1);
  EXPECT_EQ(AddLogNote("Gamma", ""), 1);
  EXPECT_EQ(AddLogNote("ALPHA", "again"), 2);
  EXPECT_EQ(AddLogNote("", "nameless"), 0);
  EXPECT_EQ(NoteNames(), (std::vector<std::string>{"alpha#1", "Beta#0", "Gamma#2"}));
  EXPECT_EQ(FindLogNote("bEtA"), 0);
  EXPECT_EQ(FindLogNote("Delta"), -1);
  EXPECT_EQ(NoteText(2), "Gamma: ");

  // A rename takes a new number at the end of the numbering.
  LogNoteHeader header{};
  std::snprintf(header.name, sizeof header.name, "Delta");
  EXPECT_EQ(UpdateLogNote(0, &header, "b text, edited"), 1);
  EXPECT_EQ(NoteNames(), (std::vector<std::string>{"alpha#1", "Delta#3", "Gamma#2"}));
  EXPECT_EQ(NoteText(3), "Delta: b text, edited");
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("user/log/misc/00000000.bin")));

  // Renaming onto another note's name is refused; both keep their text.
  std::snprintf(header.name, sizeof header.name, "GAMMA");
  EXPECT_EQ(UpdateLogNote(1, &header, "a text, edited"), 2);
  EXPECT_EQ(NoteText(1), "alpha: a text");
  EXPECT_EQ(NoteText(2), "Gamma: ");

  // The same name in another case keeps the number and takes the new spelling.
  std::snprintf(header.name, sizeof header.name, "Alpha");
  EXPECT_EQ(UpdateLogNote(1, &header, "a text, edited"), 1);
  EXPECT_EQ(NoteText(1), "Alpha: a text, edited");

  EXPECT_EQ(DeleteLogNote(3), 1);
  EXPECT_EQ(DeleteLogNote(3), 0);
  EXPECT_EQ(NoteNames(), (std::vector<std::string>{"Alpha#1", "Gamma#2"}));
  EXPECT_EQ(AddLogNote("Epsilon", "e"), 1);
  EXPECT_EQ(FindLogNote("epsilon"), 4);  // numbers are not reused

  // A name longer than its field is cut to 48 characters.
  const std::string longName(60, 'x');
  EXPECT_EQ(AddLogNote(longName.c_str(), "long"), 1);
  EXPECT_EQ(FindLogNote(longName.substr(0, 48).c_str()), 5);
}

TEST(LogNotes, AFailedAddLeavesTheIndexWhole) {
  LogFolder data;
  ASSERT_EQ(AddLogNote("Beta", "b"), 1);
  const int result = storetest::ExpectWriteFailuresKeepFile([] { return AddLogNote("Alpha", "a"); },
                                                            data.dir.File("user/log/misc/index.bin"));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(NoteNames(), (std::vector<std::string>{"Alpha#1", "Beta#0"}));
}

}  // namespace
