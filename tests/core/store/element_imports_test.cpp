// Text-file imports into the user stores: the fixed columns of each line format, what is
// skipped or passed over, the progress steps, and that a second import adds nothing.
#include "store/element_imports.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_minor_planets.h"
#include "store/user_stars.h"
#include "store_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
using storetest::DataFolder;
constexpr double kPi = 3.14159265358979323846;

// A blank line with texts put at their columns (counted from 0).
struct Line {
  std::string text = std::string(200, ' ');
  Line& At(size_t column, const std::string& field) {
    text.replace(column, field.size(), field);
    return *this;
  }
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

struct Counts {
  int32_t added = 0, replaced = 0, skipped = 0;
  int last = 0;
  int calls = 0;
};

template <class Lines>
Counts RunLines(ElementImport* import, Lines lines) {
  Counts c;
  do {
    c.last = lines(import, &c.added, &c.replaced, &c.skipped);
    ++c.calls;
  } while (c.last == 1);
  return c;
}

// Writes the text file and runs one whole import of it with one step.
template <class Begin, class LinesFn, class End>
Counts ImportFile(const DataFolder& d, const std::string& text, Begin begin, LinesFn lines, End end) {
  EXPECT_TRUE(kvtest::WriteText(d.dir.File("import.txt"), text));
  ElementImport import;
  if (begin(&import, "import.txt", 1) != 1) return Counts{0, 0, 0, -9, 0};
  Counts c = RunLines(&import, lines);
  end(&import);
  return c;
}

Counts ImportMinorPlanets(const DataFolder& d, const std::string& text, bool astorb, int numberedOnly) {
  EXPECT_TRUE(kvtest::WriteText(d.dir.File("mp.txt"), text));
  ElementImport import;
  EXPECT_EQ(BeginMinorPlanetImport(&import, "mp.txt", numberedOnly, 1), 1);
  Counts c = RunLines(&import, astorb ? ImportAstorbLines : ImportMinorPlanetLines);
  EndMinorPlanetImport(&import);
  return c;
}

// 0 h UT of a date in centuries of TT from J2000.0 (the Julian day from the calendar).
double Centuries(double julianDay) { return (julianDay + 0.0001 / 86400 - 2451545.0) / 36525.0; }

// An ASTORB line of 433 Eros, every field at its column of the published layout.
std::string AstorbEros(const char* number = "   433") {
  return Line()
      .At(0, number)
      .At(7, "Eros")
      .At(42, "10.31")
      .At(49, "0.46")
      .At(106, "2026")
      .At(110, "11")
      .At(112, "21")
      .At(115, "110.779913")
      .At(126, "178.927680")
      .At(137, "304.299304")
      .At(148, " 10.828480")
      .At(158, "0.22283820")
      .At(169, "  1.45805770")
      .text;
}

TEST(ElementImports, AstorbLineIsReadAtItsColumnsAndASecondImportAddsNothing) {
  DataFolder d;
  std::string file = Lines({AstorbEros(), AstorbEros("      ")});
  Counts first = ImportMinorPlanets(d, file, true, 1);  // numbered only: the second is passed over
  EXPECT_EQ(first.last, 0);
  EXPECT_EQ(first.added, 1);
  EXPECT_EQ(first.skipped, 0);

  int32_t count = 0;
  FILE* f = OpenUserMinorPlanets(&count);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(count, 1);
  UserMinorPlanetRecord r{};
  ASSERT_EQ(ReadUserMinorPlanet(f, &r, 0), 1);
  fclose(f);
  int32_t number = 0;
  char name[33], reference[11];
  double tp, epoch, a, q, e, w, node, i, h, g;
  UnpackUserMinorPlanet(&r, &number, name, &tp, &epoch, &a, &q, &e, &w, &node, &i, &h, &g, reference);
  EXPECT_EQ(number, 433);
  EXPECT_STREQ(name, "Eros");
  EXPECT_STREQ(reference, "Vezava");
  EXPECT_NEAR(epoch, Centuries(2461365.5), 1e-9);  // 2026-11-21 0 h
  EXPECT_NEAR(a, 1.4580577, 1e-6);
  EXPECT_NEAR(e, 0.2228382, 1e-6);
  EXPECT_NEAR(i, 10.82848, 1e-4);
  EXPECT_NEAR(node, 304.299304, 1e-4);
  EXPECT_NEAR(w, 178.92768, 1e-4);
  EXPECT_NEAR(h, 10.31, 1e-3);
  EXPECT_NEAR(g, 0.46, 1e-3);

  Counts again = ImportMinorPlanets(d, file, true, 1);
  EXPECT_EQ(again.last, 0);
  EXPECT_EQ(again.added, 0);
  EXPECT_EQ(again.skipped, 1);  // found unchanged
}

// A line of the program's own minor-planet format (p = the text after "MP ").
std::string OwnMinorPlanet(const std::string& identity, const std::string& day) {
  Line l;
  l.At(0, "MP ").At(3, identity);
  const size_t p = 3;
  l.At(p + 41, "2026").At(p + 46, " 3").At(p + 49, day);
  l.At(p + 54, "110.780").At(p + 62, "1.45805770").At(p + 73, "0.222838");
  l.At(p + 82, "178.928").At(p + 90, "304.299").At(p + 98, " 10.828");
  l.At(p + 106, "10.31").At(p + 112, "  0.46").At(p + 119, "MPC 1234");
  return l.text;
}

TEST(ElementImports, OwnMinorPlanetFormat) {
  DataFolder d;
  std::string file = Lines({OwnMinorPlanet("(433) Eros", "15.5"), OwnMinorPlanet("2026 AB", "15.5"),
                            "a line that is not a minor planet", OwnMinorPlanet("(1) Ceres", "  xx")});
  Counts numbered = ImportMinorPlanets(d, file, false, 1);
  EXPECT_EQ(numbered.added, 1);    // Eros; the unnumbered line is passed over
  EXPECT_EQ(numbered.skipped, 1);  // Ceres: an epoch day that does not read

  int32_t count = 0;
  FILE* f = OpenUserMinorPlanets(&count);
  ASSERT_NE(f, nullptr);
  UserMinorPlanetRecord r{};
  ASSERT_EQ(ReadUserMinorPlanet(f, &r, 0), 1);
  fclose(f);
  int32_t number = 0;
  char name[33], reference[11];
  double tp, epoch, a, q, e, w, node, i, h, g;
  UnpackUserMinorPlanet(&r, &number, name, &tp, &epoch, &a, &q, &e, &w, &node, &i, &h, &g, reference);
  EXPECT_EQ(number, 433);
  EXPECT_STREQ(name, "Eros");
  EXPECT_STREQ(reference, "MPC 1234");
  EXPECT_NEAR(epoch, Centuries(2461114.5), 1e-9);  // day 15.5 imports as 2026-03-15 0 h

  Counts all = ImportMinorPlanets(d, file, false, 0);
  EXPECT_EQ(all.added, 1);    // the unnumbered object
  EXPECT_EQ(all.skipped, 2);  // Eros unchanged, Ceres unreadable
}

TEST(ElementImports, StarAndDeepSkyLines) {
  DataFolder d;
  std::string stars = Lines({Line().At(0, "S Vega").At(35, "18:36:56.3 38:47:01 2000 0.03").text,
                             Line().At(0, "S Old Place").At(35, "18:35:14.7 38:44:10 B1950 0.03").text,
                             Line().At(0, "S ").At(35, "1 2 2000 3").text,             // no name
                             Line().At(0, "S No Magnitude").At(35, "1 2 J2000").text,  // ends early
                             "# a comment line"});
  Counts c = ImportFile(d, stars, BeginUserStarImport, ImportUserStarLines, EndUserStarImport);
  EXPECT_EQ(c.added, 2);
  EXPECT_EQ(c.skipped, 2);

  int32_t count = 0;
  FILE* f = OpenUserStars(&count);
  ASSERT_NE(f, nullptr);
  UserStarRecord vega{}, old{};
  ASSERT_EQ(ReadUserStar(f, &vega, 0), 1);
  ASSERT_EQ(ReadUserStar(f, &old, 1), 1);
  fclose(f);
  char name[33];
  double ra, dec, mag, raOld, decOld;
  UnpackUserStar(&vega, name, &ra, &dec, &mag);
  EXPECT_NEAR(ra, (18 + 36 / 60.0 + 56.3 / 3600) * kPi / 12, 1e-7);
  EXPECT_NEAR(dec, (38 + 47 / 60.0 + 1 / 3600.0) * kPi / 180, 1e-7);
  // The B1950 place of Vega comes out at its J2000 place within 20 arc seconds (its own
  // motion over the fifty years, which a place without proper motion cannot carry, is 14").
  UnpackUserStar(&old, name, &raOld, &decOld, &mag);
  EXPECT_NEAR(raOld, ra, 20.0 / 206265 / std::cos(dec));
  EXPECT_NEAR(decOld, dec, 20.0 / 206265);

  std::string deepSky = Lines({Line().At(0, "gc M 13").At(35, "16:41:41 36:27:36 2000 5.8 20").text,
                               Line().At(0, "G  M 31").At(35, "0:42:44 41:16:09 2000").text,  // no magnitude
                               Line().At(0, "XX Other").text});
  c = ImportFile(d, deepSky, BeginUserDeepSkyImport, ImportUserDeepSkyLines, EndUserDeepSkyImport);
  EXPECT_EQ(c.added, 1);
  EXPECT_EQ(c.skipped, 1);
  f = OpenUserDeepSky(&count);
  ASSERT_NE(f, nullptr);
  UserDeepSkyRecord m13{};
  ASSERT_EQ(ReadUserDeepSky(f, &m13, 0), 1);
  fclose(f);
  UserDeepSkyValues v{};
  UnpackUserDeepSky(&m13, &v);
  EXPECT_EQ(v.objectClass, 11);  // "gc " is a globular cluster
  EXPECT_STREQ(v.name, "M 13");
  EXPECT_NEAR(v.majorAxis, 20, 0.1);
}

// A comet line in the program's format (p = the text after "C ").
std::string CometLine(const std::string& identity, const std::string& coma) {
  Line l;
  l.At(0, "C ").At(2, identity);
  const size_t p = 2;
  l.At(p + 41, "2026").At(p + 46, "11").At(p + 49, "21");
  l.At(p + 52, "2026").At(p + 57, "12").At(p + 60, "3.25");
  l.At(p + 67, "0.9123").At(p + 78, "0.98").At(p + 89, "12.5").At(p + 97, "100.25").At(p + 105, "44.0");
  l.At(p + 113, "8.0").At(p + 119, "4.0").At(p + 125, coma).At(p + 134, "MPEC 2026-A1");
  return l.text;
}

TEST(ElementImports, CometLinesComaAndIdentity) {
  DataFolder d;
  std::string file = Lines({CometLine("C/2026 A1 Tester", ""), CometLine("29P Schwassmann", "0.05")});
  Counts c = ImportFile(d, file, BeginCometImport, ImportCometLines, EndCometImport);
  EXPECT_EQ(c.last, 0);
  EXPECT_EQ(c.added, 2);

  int32_t count = 0;
  FILE* f = OpenUserComets(&count);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(count, 2);
  bool sawLong = false, sawPeriodic = false;
  for (int32_t k = 0; k < count; ++k) {
    UserCometRecord r{};
    ASSERT_EQ(ReadUserComet(f, &r, k), 1);
    if (r.orbitLetter == 'C') {
      sawLong = true;
      EXPECT_STREQ(r.designation, "2026 A1");
      EXPECT_STREQ(r.name, "Tester");
      EXPECT_EQ(int(r.coma), 2000);  // blank coma field
    } else {
      sawPeriodic = true;
      EXPECT_EQ(int(r.number), 29);
      EXPECT_STREQ(r.name, "Schwassmann");
      EXPECT_EQ(int(r.coma), 32767);  // 0.05 AU, at most 32767
    }
    EXPECT_STREQ(r.reference, "MPEC 2026-A1");
    // Perihelion 2026-12-03.25: 6 h UT of that day.
    EXPECT_NEAR(r.perihelionTime, Centuries(2461377.5 + 0.25), 1e-9);
  }
  fclose(f);
  EXPECT_TRUE(sawLong && sawPeriodic);
}

TEST(ElementImports, FewerLinesThanStepsReturnsAfterEveryCountedLine) {
  DataFolder d;
  std::string file = Lines({AstorbEros(), AstorbEros("   434"), AstorbEros("   435")});
  Counts c = [&] {
    EXPECT_TRUE(kvtest::WriteText(d.dir.File("mp.txt"), file));
    ElementImport import;
    EXPECT_EQ(BeginMinorPlanetImport(&import, "mp.txt", 0, 10), 1);
    Counts r = RunLines(&import, ImportAstorbLines);
    EndMinorPlanetImport(&import);
    return r;
  }();
  EXPECT_EQ(c.calls, 4);  // three steps of one line, then the end
  EXPECT_EQ(c.added, 3);
}
}  // namespace
