// star_sources.h: the public star catalogues the star steps read, decoded into one list: the
// geodesic-zone star files of stellarium-data (positions, V, B-V, parallax, spectra, HIP
// numbers), its HIP cross-identifications (SAO, HD, HR), proper motions, parallax errors,
// Bayer and Flamsteed names, proper names, GCVS and WDS parts, and the Yale Bright Star
// Catalogue of xplanet for HR numbers the cross-identifications lack.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr double kNoSourceValue = 99.9;

struct SourceStar {
  double ra = 0, dec = 0;             // J2000 degrees
  double pmRa = 0, pmDec = 0;         // arcsec per year; pmRa along the great circle (mu alpha*)
  double magnitude = kNoSourceValue;  // V
  double colourBV = kNoSourceValue;
  double parallax = 0;       // mas, 0 none
  double parallaxError = 0;  // mas
  int32_t hip = 0, hd = 0, sao = 0, hr = 0;
  std::string spectral;
  std::string component;  // HIP component letter(s), "" none
  int32_t flamsteed = 0;  // number
  int32_t greek = 0;      // 1 alpha .. 24 omega
  int32_t superscript = 0;
  int32_t constellation = -1;      // abbreviation index 0..87 of the Bayer or Flamsteed name
  std::vector<std::string> names;  // proper names, the usual one first
  int32_t sourceFile = 0;          // 0..3: which star file (detail for the tiers' counts)
};

// One star of the GCVS part (variables that are HIP stars).
struct SourceVariable {
  int32_t hip = 0;
  std::string name;  // "R And", "alpha Ori" spelled with the Greek letter's name
  std::string type;  // GCVS type text, e.g. "EA/RS"
  double magnitudeMax = kNoSourceValue;
  double magnitudeMin = kNoSourceValue;
  bool minIsAmplitude = false;
  char band = ' ';
  double epoch = -1;  // Julian day, -1 none
  double period = 0;  // days, 0 none
  int32_t risePercent = -1;
};

// One WDS pair measured on a HIP star.
struct SourceDouble {
  int32_t hip = 0;
  int32_t raPart = 0, decPart = 0;  // "hhmmm+ddmm": raPart hhmmm, decPart ddmm
  char sign = '+';
  int32_t year = 0;
  double positionAngle = 361.0;  // degrees, 361 none
  double separation = 0;         // arcsec
  std::string discoverer;        // from extra_name.fab ("STF 123"), "" none
};

struct StarSources {
  std::vector<SourceStar> stars;  // in source order
  std::vector<SourceVariable> variables;
  std::vector<SourceDouble> doubles;
  int32_t perFile[4] = {0, 0, 0, 0};  // stars read from each star file
};

// Reads every source below `cacheDir` (the fetch cache). 1, or 0 with *error set when a star
// file is missing or malformed; a missing text table only leaves its fields empty.
int LoadStarSources(const std::string& cacheDir, StarSources* out, std::string* error);

// Decodes a Stellarium geodesic-zone star file held in `bytes`, appending its stars (position,
// proper motion, V, B-V, parallax, HIP, spectral and component text) to out; `spectra` and
// `components` are the lines of its HIP spectral and component files. 1, or 0 with *error set.
int DecodeZoneStarFile(const std::string& bytes, const std::vector<std::string>& spectra,
                       const std::vector<std::string>& components, int32_t sourceFile, std::vector<SourceStar>* out,
                       std::string* error);

// The zone centre (unit vector) and the two unit axes of geodesic zone `index` at `level`.
void GeodesicZoneFrame(int level, int index, double center[3], double axis0[3], double axis1[3]);

// Greek letter number 1..24 of a letter written in Greek (UTF-8) or by its name ("alf",
// "Alpha"), 0 when none.
int32_t GreekLetterOfText(const std::string& text);
