// Escaping user-chosen names into file names: the substitution table, reversibility, and
// names that Windows would not store as the file they name.
#include "astro/file_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "support/test_support.h"

namespace {
std::string Escaped(const char* name) {
  char buf[64];
  std::strcpy(buf, name);
  return EscapeFileName(buf);
}
std::string Unescaped(const char* name) {
  char buf[64];
  std::strcpy(buf, name);
  return UnescapeFileName(buf);
}
}  // namespace

TEST(FileNames, EscapeAndUnescape) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"M31: Andromeda", "M31@ Andromeda"},
      {"\"*;:,+?\\/|<>.", "~`!@#$%^&{}[]"},
      {"Home", "Home"},
      // Device names and trailing blanks, which Windows would not keep as named.
      {"CON", ";ON"},
      {"con", "+on"},
      {"Nul", ";ul"},
      {"COM1", ";OM1"},
      {"lpt9", "+pt9"},
      {"PRN", ";RN"},
      {"aux", "+ux"},
      {"CONIN+", ";ONIN$"},
      {"Vega ", "Vega,"},
      {"Vega  ", "Vega,,"},
      {"CON ", "CON,"},
      {" ", ","},
      {"Site.", "Site]"},
      {"COM10", "COM10"},
      {"CONSOLE", "CONSOLE"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Escaped(c.name), c.file) << '"' << c.name << '"';
    // Back from the file name, with an extension that stays as it is.
    EXPECT_EQ(Unescaped((std::string(c.file) + ".obs").c_str()), std::string(c.name) + ".obs") << '"' << c.file << '"';
  }
}

TEST(FileNames, UnescapeStopsAtTheExtension) {
  EXPECT_EQ(Unescaped("M31@ Andromeda.obs"), "M31: Andromeda.obs");
  EXPECT_EQ(Unescaped("a@b.c@d"), "a:b.c@d");
  // Marks only count where escaping puts them.
  EXPECT_EQ(Unescaped(";XY.obs"), ";XY.obs");
  EXPECT_EQ(Unescaped("a,b.obs"), "a,b.obs");
}

TEST(FileNames, EveryPrintableNameComesBackUnchanged) {
  // Names without substitutes (the dialogs refuse those) survive escaping, whatever else.
  const std::string substitutes = "~`!@#$%^&{}[]";
  std::string alphabet;
  for (int c = 32; c < 127; ++c) {
    if (substitutes.find((char)c) == std::string::npos) alphabet += (char)c;
  }
  for (size_t i = 0; i < alphabet.size(); ++i) {
    for (size_t j = 0; j < alphabet.size(); j += 3) {
      std::string name = std::string("CO") + alphabet[i] + alphabet[j];
      std::string file = Escaped(name.c_str());
      EXPECT_EQ(file.size(), name.size());
      EXPECT_EQ(Unescaped(file.c_str()), name);
      EXPECT_EQ(file.find_first_of("\"*:?\\/|<>."), std::string::npos) << file;
    }
  }
}

TEST(FileNames, IsValidFileName) {
  struct Case {
    const char* name;
    int32_t want;
  } cases[] = {
      {"Home", 1}, {"a.b", 0},  {"x~y", 1},   {"", 0},        {"a:b", 0},   {"a|b", 0},   {"CON", 0},    {"nul", 0},
      {"Com3", 0}, {"LPT1", 0}, {"COM10", 1}, {"CONSOLE", 1}, {"Vega ", 0}, {" Vega", 1}, {"conin$", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidFileName(c.name), c.want) << '"' << c.name << '"';
}

TEST(FileNames, FindEscapedFileChar) {
  char out[2] = {'x', 'x'};
  EXPECT_EQ(FindEscapedFileChar("Home]obs", out), 0);
  EXPECT_STREQ(out, "]");
  EXPECT_EQ(FindEscapedFileChar("a~b", out), 0);
  EXPECT_STREQ(out, "~");
  EXPECT_EQ(FindEscapedFileChar("Home.ob~", out), 1);  // the extension is not looked at
  EXPECT_EQ(FindEscapedFileChar("M31: Andromeda", out), 1);
}

TEST(FileNames, EscapedDeviceNameIsAnOrdinaryFileInItsFolder) {
  // Written through the file system: each escaped name lands as a file of its own in the
  // folder and reads back (on Windows "NUL.obs" itself would be the null device).
  kvtest::TempDir dir;
  const char* names[] = {"NUL", "con", "COM1", "Vega ", "Vega"};
  for (const char* name : names) {
    std::string path = dir.File(Escaped(name) + ".obs");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(name, f);
    std::fclose(f);
  }
  for (const char* name : names) {
    std::string path = dir.File(Escaped(name) + ".obs");
    EXPECT_EQ(PlatformFileSize(path.c_str()), (int64_t)std::strlen(name)) << path;
  }
}
