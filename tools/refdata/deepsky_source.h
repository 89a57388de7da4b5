// deepsky_source.h: the public deep-sky catalogue the deep-sky step is built from (Stellarium's
// DSO catalogue, a gzip-compressed big-endian record stream, and its list of proper names),
// read into plain records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The object kinds of the source catalogue that the builder tells apart.
enum DsoSourceType : uint32_t {
  kDsoGalaxy = 0,
  kDsoActiveGalaxy = 1,
  kDsoRadioGalaxy = 2,
  kDsoInteractingGalaxy = 3,
  kDsoStarCluster = 5,
  kDsoOpenCluster = 6,
  kDsoGlobularCluster = 7,
  kDsoStellarAssociation = 8,
  kDsoStarCloud = 9,
  kDsoNebula = 10,
  kDsoPlanetaryNebula = 11,
  kDsoDarkNebula = 12,
  kDsoReflectionNebula = 13,
  kDsoBipolarNebula = 14,
  kDsoEmissionNebula = 15,
  kDsoClusterWithNebulosity = 16,
  kDsoHIIRegion = 17,
  kDsoSupernovaRemnant = 18,
  kDsoPossiblePlanetaryNebula = 26,
  kDsoGalaxyCluster = 33,
};

// One source object. Angles in radians (J2000), axes in degrees; magnitudes 99 when absent,
// redshift 99 when absent; distance in kiloparsecs (0 none). Numbers are 0 and texts empty
// when the object has no designation in that catalogue.
struct DsoSource {
  uint32_t id = 0;
  double ra = 0, dec = 0;
  double bMag = 99, vMag = 99;
  uint32_t type = 0;
  std::string morphology;
  double majorAxis = 0, minorAxis = 0;
  uint32_t positionAngle = 0;
  double redshift = 99, distance = 0;
  uint32_t ngc = 0, ic = 0, messier = 0, caldwell = 0, barnard = 0, sharpless = 0, vdb = 0, rcw = 0, ldn = 0, lbn = 0,
           collinder = 0, melotte = 0, pgc = 0, ugc = 0;
  std::string ced;
  uint32_t arp = 0, vv = 0;
  std::string pk, png, snrg, aco, hcg, eso, vdbh;
  uint32_t dwb = 0, trumpler = 0, stock = 0, ruprecht = 0, vdbHagen = 0;
};

// One proper name: the designation it is keyed by ("NGC", "224"), the name, and whether the
// source calls it well known.
struct DsoProperName {
  std::string catalogue;
  std::string designation;
  std::string name;
  bool wellKnown = false;
  int sourceKeys = 0;  // how many sources the comment cites for the name
};

// Decodes the uncompressed catalogue stream (version and edition texts, then the records);
// false with a reason when it is cut short or malformed.
bool ParseDsoCatalog(const std::string& bytes, std::vector<DsoSource>* out, std::string* error);
// Reads the gzip-compressed catalogue file and parses it.
bool ReadDsoCatalog(const std::string& path, std::vector<DsoSource>* out, std::string* error);
// Parses the names list: columns 1-5 catalogue, 6-20 designation, then _("name") and an
// optional '#' comment whose source keys mark well-known names with "WK".
std::vector<DsoProperName> ParseDsoNames(const std::string& text);
