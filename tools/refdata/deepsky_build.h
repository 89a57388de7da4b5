// deepsky_build.h: the pieces of the deep-sky step of the reference-data builder, open to its
// tests: sorting the source objects into the system's deep-sky classes, numbering each class's
// records, choosing the common names, and writing the catalogue and index files.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalog/galaxies.h"
#include "catalog/galaxy_groups.h"
#include "deepsky_source.h"
#include "refdata.h"

// Galaxy records up to this number are reserved for the galaxy of that PGC number: the readers
// carry fixed record numbers (LMC 17223, SMC 3085, the fixed MCG/ESO/UGC/IC answers) that are
// PGC numbers. The other galaxies fill the gaps left in that range, so the file has no holes.
constexpr uint32_t kGalaxyPGCPlacesUpTo = 83836;
// Fixed sizes of index files whose readers use these limits.
constexpr int kLDNCount = 1802;
constexpr int kBarnardCount = 369;
constexpr int kNGCCount = 7840;
constexpr int kICCount = 5386;
constexpr int kMessierCount = 110;

// A Hickson compact group reduced from its member galaxies.
struct HicksonGroup {
  int number = 0;
  double ra = 0, dec = 0;          // mean of the members' positions, radians
  std::vector<double> magnitudes;  // the members' magnitudes, brightest first
  int members = 0;
  double redshift = 99;   // mean of the members' redshifts
  double sizeArcmin = 0;  // twice the largest distance of a member from the centre
};

// One common name and the object it belongs to.
struct DeepSkyCommonName {
  std::string name;
  const DsoSource* object = nullptr;
};

// Every class's records in file order. Galaxies, globular clusters and galaxy groups are
// 1-based in their files (index 0 of the vector is record 1); the others 0-based.
struct DeepSkyBuild {
  std::vector<const DsoSource*> galaxies;
  std::vector<const DsoSource*> openClusters;
  std::vector<const DsoSource*> globulars;
  std::vector<const DsoSource*> planetaries;
  std::vector<const DsoSource*> brightNebulae;
  std::vector<const DsoSource*> darkNebulae;
  std::vector<const DsoSource*> abellClusters;           // AGC n at index n - 1; null when absent
  std::vector<HicksonGroup> hicksonGroups;               // HCG n at index n - 1; number 0 when absent
  std::vector<DeepSkyCommonName> commonNames;            // at most 127
  std::map<const DsoSource*, int> commonNameOf;          // index into commonNames
  std::map<const DsoSource*, std::string> properNameOf;  // first listed name of an object
  std::map<const DsoSource*, int> classOf;               // deep-sky class of every placed object
  std::map<const DsoSource*, int32_t> recordOf;          // its record number as the readers address it
  std::deque<DsoSource> nebulaParts;                     // the nebula records of clusters with nebulosity
  std::set<const DsoSource*> secondary;                  // the less-named half of each such pair
  // The order in which objects sharing a designation answer for it: source order, the named
  // half of a cluster-and-nebula pair first.
  bool Before(const DsoSource* x, const DsoSource* y) const;
};

// Deep-sky class of a source type, -1 for objects the deep-sky files do not hold.
int DeepSkyClassOfType(uint32_t type);
// Sorts, numbers and names everything; the result points into `sources`.
void BuildDeepSky(const std::vector<DsoSource>& sources, const std::vector<DsoProperName>& names, DeepSkyBuild* build);
// The galaxy order: galaxy p of PGC p <= kGalaxyPGCPlacesUpTo at record p, as far as the other
// galaxies (by PGC, then those without) fill the remaining places; the rest follow by PGC.
std::vector<const DsoSource*> OrderGalaxies(std::vector<const DsoSource*> galaxies);

// Morphology code (1..15, 0 none) and sub-class code (0..7) of a morphological type text such
// as "SAB(rs)bc" or "dE2".
void GalaxyMorphology(const std::string& type, int* code, int* subClass);
// Parses "063+13.1" (PK) into longitude degrees and signed latitude tenths.
bool ParsePKDesignation(const std::string& text, int* longitude, int* latitudeTenths);
// Parses "063.1+13.9" (PN G) into longitude and signed latitude, both in tenths of a degree.
bool ParsePNGDesignation(const std::string& text, int* longitudeTenths, int* latitudeTenths);
// Parses an ESO designation "473-10A" into field, number and suffix (0 none, 'A' = 1).
bool ParseESODesignation(const std::string& text, int* field, int* number, int* suffix);

// Reads the source catalogue and its names from the cache and builds everything into `build`,
// which points into `objects`; 1, or 0 with a message on stderr.
int LoadDeepSky(const RefdataContext& ctx, std::vector<DsoSource>* objects, DeepSkyBuild* build);
// The gal.bin record of a galaxy.
GalaxyFileRecord GalaxyRecordOf(const DeepSkyBuild& b, const DsoSource& s);

// Writers; each writes its files into `dir` (ending in '/') and returns 1, or 0 with a
// message on stderr. `log` receives one line per file with its record count.
int WriteGalaxyFiles(const DeepSkyBuild& b, const std::string& dir, std::string* log);
int WriteClusterFiles(const DeepSkyBuild& b, const std::string& dir, std::string* log);
int WriteNebulaFiles(const DeepSkyBuild& b, const std::string& dir, std::string* log);
int WritePlanetaryNebulaFiles(const DeepSkyBuild& b, const std::string& dir, std::string* log);
int WriteGalaxyGroupFiles(const DeepSkyBuild& b, const std::string& dir, std::string* log);
int WriteDeepSkyIndexFiles(const DeepSkyBuild& b, const std::string& dir, std::string* log);

// Shared by the writers: position in the files' 2147483647-per-turn units; a magnitude byte
// (x 10, 255 none) from a V and B magnitude; the common-name byte (255 none).
int32_t PackTurnUnits(double radians);
uint8_t MagnitudeByte(const DsoSource& s);
double BestMagnitude(const DsoSource& s);  // 99 none
uint8_t CommonNameByte(const DeepSkyBuild& b, const DsoSource* s);
// Copies the object's first proper name (or `fallback` when it has none) into a fixed text field,
// cut to fit with its terminator.
void CopyNameField(const DeepSkyBuild& b, const DsoSource* s, const std::string& fallback, char* field, size_t size);
double RadialVelocity(const DsoSource& s);  // km/s from the redshift; 0 when it has none
// Writes `intro` followed by the package's copyright notice at `copyrightPath`; 1, or 0 when
// the notice cannot be read or the file written.
int WriteCreditsFile(const std::string& path, const std::string& intro, const std::string& copyrightPath);
// Appends "file: N records\n" to log and writes the bytes; 1 or 0.
int WriteCountedFile(const std::string& dir, const char* file, const std::vector<uint8_t>& bytes, size_t records,
                     std::string* log);

// Little-endian store of the low `bytes` bytes of v at `offset` of a file image.
inline void StoreLe(std::vector<uint8_t>& image, size_t offset, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) image[offset + i] = (uint8_t)(v >> (8 * i));
}
// Appends the bytes of a packed record.
template <typename Record>
void AppendRecord(std::vector<uint8_t>& image, const Record& r) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
  image.insert(image.end(), p, p + sizeof r);
}
