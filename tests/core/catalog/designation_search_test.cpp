// The designation search protocol (reset, one entry per call, files closed by the last call),
// the dispatch of (source, kind) pairs that list nothing, and the shared text readers.
#include "catalog/designation_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalog/catalog_files.h"
#include "designation_search_fixture.h"
#include "support/test_support.h"

TEST(DesignationSearch, ProtocolResetIterateAndCloseAtTheEnd) {
  kvtest::TempDir dir;
  const std::string chart = dir.Mkdir("chart");
  ASSERT_EQ(SetReferenceFolders(chart.c_str(), dir.Mkdir("cat").c_str(), dir.path().c_str()), 1);
  kvtest::RecordWriter names;
  for (const char* n : {"Andromeda", "Antlia", "Apus"}) names.Text(n, 20).I32(0).I32(0);
  ASSERT_TRUE(names.WriteFile(chart + "/connames.bin"));

  DesignationSearch s;
  std::memset(&s, 0x5A, sizeof s);  // whatever the caller's local held
  ResetDesignationSearch(&s);
  EXPECT_TRUE(kvtest::SearchIsClosed(s));
  int32_t page = 0, total = 0, select = 9, id = 0;
  char text[kDesignationListTextSize];
  ASSERT_EQ(FindNextByDesignation(&s, 1, 1, 0, "an", &page, &total, &select, &id, text), 1);
  EXPECT_STREQ(text, "Andromeda");
  EXPECT_EQ(id, 1);
  EXPECT_EQ(total, 89);
  EXPECT_EQ(select, 0);
  EXPECT_NE(s.primary, nullptr);  // kept open between calls
  EXPECT_EQ(s.started, 1);
  ASSERT_EQ(FindNextByDesignation(&s, 1, 1, 0, "an", &page, &total, &select, &id, text), 1);
  EXPECT_STREQ(text, "Antlia");
  EXPECT_EQ(s.listed, 2);
  EXPECT_EQ(FindNextByDesignation(&s, 1, 1, 0, "an", &page, &total, &select, &id, text), 0);
  EXPECT_TRUE(kvtest::SearchIsClosed(s));
  EXPECT_EQ(s.listed, 2);  // what the caller shows: "%d total, listing %d"
  EXPECT_EQ(s.limit, 89);

  // A new search after a reset starts again; stopping early and closing releases the file.
  ResetDesignationSearch(&s);
  ASSERT_EQ(FindNextByDesignation(&s, 1, 1, 0, nullptr, &page, &total, &select, &id, text), 1);  // null is "*"
  EXPECT_STREQ(text, "Andromeda");
  CloseDesignationSearch(&s);
  EXPECT_TRUE(kvtest::SearchIsClosed(s));

  // The search keeps its own copy of the typed text: the caller's buffer is never written.
  kvtest::ScopedCwd cwd(dir.path());
  dir.Mkdir("user");
  char typed[1] = {0};
  ResetDesignationSearch(&s);
  while (FindNextByDesignation(&s, 14, 1, 0, typed, &page, &total, &select, &id, text) == 1) {}
  EXPECT_EQ(typed[0], 0);
}

TEST(DesignationSearch, PairsOutsideTheDispatchListNothing) {
  // No files are set up: a pair that reached a matcher would fail with -1.
  ASSERT_EQ(SetReferenceFolders("", "", ""), 1);
  struct Pair {
    uint8_t source, kind;
  } pairs[] = {{0, 1}, {15, 1}, {19, 1}, {20, 1}, {200, 1}, {3, 4}, {4, 3}, {5, 0}, {5, 20}, {13, 4}, {14, 3}};
  for (const Pair& p : pairs) {
    DesignationSearch s;
    ResetDesignationSearch(&s);
    int32_t page = 3, total = -7, select = -7, id = -7;
    char text[kDesignationListTextSize] = "x";
    EXPECT_EQ(FindNextByDesignation(&s, p.source, p.kind, 0, "*", &page, &total, &select, &id, text), 0)
        << (int)p.source << "/" << (int)p.kind;
    EXPECT_EQ(page * 1000 + total + select + id, 3000 - 21) << "nothing set";
    EXPECT_STREQ(text, "x");
    EXPECT_TRUE(kvtest::SearchIsClosed(s));
  }
}

TEST(DesignationSearch, NumberAndSuffixAndCatalogTriples) {
  struct Case {
    const char* text;
    int32_t result, number, suffix;
  } cases[] = {
      {"NGC 2237A", 1, 2237, 1},
      {"7000", 1, 7000, 0},
      {"NGC 7000", 1, 7000, 0},
      {"NGC7000", 0, 0, 0},  // no blank: no number
      {"van den Bergh-Hagen 99", 1, 99, 0},
      {"van den Bergh 12", 1, 12, 0},
      {"*", 0, 0, 0},
      {"", 0, 0, 0},
      {"IC 12345678901234", 1, 123456789, 0},  // nine digits at most
  };
  for (const Case& c : cases) {
    int32_t number = 0, suffix = 0;
    EXPECT_EQ(ParseNumberAndSuffix(c.text, &number, &suffix), c.result) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
    EXPECT_EQ(suffix, c.suffix) << c.text;
  }
  EXPECT_EQ(ParseNumberAndSuffix(nullptr, nullptr, nullptr), 0);

  struct Triple {
    const char* text;
    int32_t result, region, number, component;
  } triples[] = {
      {"GSC 1234-567", 1, 1234, 567, 1},
      {"TYC 12-5 2", 1, 12, 5, 2},
      {"1234-567", 1, 1234, 567, 1},
      {"77", 1, 77, 1, 1},
      {"GSC", 0, 0, 0, 0},
      {"TYC x", 0, 0, 0, 0},
  };
  for (const Triple& t : triples) {
    CatalogTriple out = {9, 9, 9};
    EXPECT_EQ(ParseCatalogTriple(t.text, &out), t.result) << t.text;
    EXPECT_EQ(out.region, t.region) << t.text;
    EXPECT_EQ(out.number, t.number) << t.text;
    EXPECT_EQ(out.component, t.component) << t.text;
  }
}
