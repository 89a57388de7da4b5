// series_files.h: the solar-system series read once per run from the series folder (VSOP87
// planets, truncated ELP-2000/82 Moon, Pluto's periodic theory, the Uranian-satellite table)
// and their evaluators: heliocentric ecliptic L, B, R of the planets and Pluto, and the Sun
// from an Earth series. Also the fixed body-name table.
//
// Angles are radians, distances AU, T Julian centuries of TT from J2000.0.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- On-disk records (little-endian, byte-packed) --------------------------------------------
#pragma pack(push, 1)
// PLANETS.NDX: one 72-byte record per series 0..8. Block (c, k) is coordinate c (0 L, 1 B,
// 2 R) times tau^k; `first` counts 24-byte terms from the start of PLANETS.BIN. Only the first
// field of block (0, 0) is read: a series' terms lie contiguously as L0..L5, B0..B5, R0..R5.
struct SeriesIndexBlock {
  int16_t first;
  int16_t count;
};
struct SeriesIndexRecord {
  SeriesIndexBlock block[3][6];
};
// PLANETS.BIN: one term A cos(B + C tau), tau = T / 10 (Julian millennia).
struct SeriesTerm {
  double amplitude;  // rad for L and B, AU for R
  double phase;      // rad
  double frequency;  // rad per Julian millennium
};
// moontab.bin table 1: longitude and distance terms.
struct LunarLongitudeTerm {
  int32_t d, m, mPrime, f;  // multiples of D, M, M', F
  int32_t longitude;        // 0.000001 degree, on the sine
  int32_t distance;         // 0.001 km, on the cosine
};
// moontab.bin table 2: latitude terms.
struct LunarLatitudeTerm {
  int32_t d, m, mPrime, f;
  int32_t latitude;  // 0.000001 degree, on the sine
};
#pragma pack(pop)

static_assert(sizeof(SeriesIndexRecord) == 72, "PLANETS.NDX record");
static_assert(offsetof(SeriesIndexRecord, block[1][0]) == 24, "PLANETS.NDX record");
static_assert(offsetof(SeriesIndexRecord, block[2][5]) == 68, "PLANETS.NDX record");
static_assert(sizeof(SeriesTerm) == 24 && offsetof(SeriesTerm, frequency) == 16, "PLANETS.BIN term");
static_assert(sizeof(LunarLongitudeTerm) == 24 && offsetof(LunarLongitudeTerm, distance) == 20, "moontab.bin");
static_assert(sizeof(LunarLatitudeTerm) == 20 && offsetof(LunarLatitudeTerm, latitude) == 16, "moontab.bin");

constexpr int kSeriesCount = 9;                     // series 0 (Earth, J2000) and 1..8 (of date)
constexpr int kSeriesMaxTerms = 32767;              // the index holds i16 term numbers
constexpr int kLunarRows = 60;                      // rows in each lunar table
constexpr int kLunarFileBytes = 2640;               // 60 x 24 + 60 x 20
constexpr int kPlutoRows = 43;                      // rows of J, S, P multiples and six coefficients
constexpr int kPlutoMultiples = 3 * kPlutoRows;     // 129 i16
constexpr int kPlutoCoefficients = 6 * kPlutoRows;  // 258 f64
constexpr int kPlutoFileBytes = 2 * kPlutoMultiples + 8 * kPlutoCoefficients;  // 2322
constexpr int kUranianTableValues = 253;
constexpr int kUranianTableBytes = 8 * kUranianTableValues;  // 2024
constexpr int kEphemerisFolderMax = 259;                     // longest folder text kept (plus a separator)

// A heliocentric (or, where stated, geocentric) ecliptic position.
struct EclipticPosition {
  double L;  // longitude, rad
  double B;  // latitude, rad
  double R;  // radius vector (or distance), AU
};

// ---- Loading ---------------------------------------------------------------------------------
// Loads PLANETS.NDX/BIN, nutcon.bin, moontab.bin, plutotab.bin and usats.bin from `folder`, in
// that order. 1 when every table is loaded (at once, or already by an earlier call); 0 when
// any file is missing or short. Tables that did load stay loaded, and a later call reads only
// the ones still missing.
int LoadEphemerisData(const char* folder);
// Frees every table and clears the loaded state; LoadEphemerisData then reads all again.
void FreeEphemerisData();
// A number that changes whenever the tables above are loaded, freed or pointed at another
// folder: results remembered under one number hold only while it stays.
int EphemerisDataGeneration();
// Keeps a private copy of the folder (with a trailing separator; empty for null) and drops the
// term blocks. 0 when the folder is longer than kEphemerisFolderMax characters.
int SetEphemerisFolder(const char* folder);
// Reads PLANETS.NDX and PLANETS.BIN from the stored folder into the nine term blocks; 1 or 0.
int LoadPlanetSeries();
// Reads moontab.bin; 1 only when all 660 values were read.
int LoadLunarTable(const char* folder);
// Reads plutotab.bin; 1 only when all 387 values were read.
int LoadPlutoTable(const char* folder);
// Reads the 2024-byte usats.bin; 1 only when the whole block was read.
int LoadUranianSatelliteTable(const char* folder);
void FreeUranianSatelliteTable();
// Frees the term block of series 0..8; other indexes are ignored.
void FreeSeries(int32_t index);

// Read-only views of the loaded tables for the evaluators. The series views give the index
// record (all counts zero while not loaded) and the term block (null while not loaded); the
// others are null while their file is not loaded.
const SeriesIndexRecord* GetSeriesIndex(int32_t index);
const SeriesTerm* GetSeriesTerms(int32_t index);
// The same for the leading terms of each block (those of largest size 1e-6 and above), which
// estimate a place well enough to time its light.
const SeriesIndexRecord* GetLeadingSeriesIndex(int32_t index);
const SeriesTerm* GetLeadingSeriesTerms(int32_t index);
const LunarLongitudeTerm* GetLunarLongitudeTable();
const LunarLatitudeTerm* GetLunarLatitudeTable();
const int16_t* GetPlutoMultiples();
const double* GetPlutoCoefficients();
const double* GetUranianSatelliteTable();

// ---- Body names ------------------------------------------------------------------------------
// "Sun", "Mercury", ... "Pluto", "Moon", "Earth Shadow" for body types 0..11; null otherwise.
const char* GetBodyName(int32_t type);

// ---- Periodic terms --------------------------------------------------------------------------
// Sine and cosine of the argument sum m_i x_i (i < count) from tables of multiple angles
// (sines[i][|m|] = sin(|m| x_i), as ComputeMultipleAngles fills them), by the angle-addition
// formulas only. A zero row gives the argument 0.
void CombineMultipleAngles(int32_t count, const int32_t* multiples, const double* const* sines,
                           const double* const* cosines, double* sine, double* cosine);

// ---- Evaluation ------------------------------------------------------------------------------
// L (reduced into [0, 2 pi]), B, R of series index 0..8 at T, with the FK5 correction. A series
// that is not loaded has zero terms. Returns out.
EclipticPosition* EvaluatePlanetSeries(int32_t index, double t, EclipticPosition* out);
// EvaluatePlanetSeries on the leading terms alone (Pluto: its whole theory): a place to
// within about 1e-5 AU, for the light time. Returns out.
EclipticPosition* EstimatePlanetPosition(int32_t index, double t, EclipticPosition* out);
// Index 9: Pluto (J2000); 0..8: EvaluatePlanetSeries. Returns out.
EclipticPosition* ComputeHeliocentric(int32_t index, double t, EclipticPosition* out);
// Pluto's heliocentric L, B, R referred to J2000; writes nothing while its table is missing.
EclipticPosition* ComputePlutoHeliocentric(double t, EclipticPosition* out);
// Geocentric ecliptic longitude (in [0, 2 pi]), latitude and distance of the Sun from Earth
// series `index` (0 J2000, 3 of date).
EclipticPosition* ComputeSunEcliptic(double t, int32_t index, EclipticPosition* out);
// Geocentric rectangular equatorial X, Y, Z of the Sun (AU). Index 0: the J2000 series turned
// to the FK5 equator of J2000 (obliquity unused); other indexes: turned by `obliquity`.
void ComputeSunRectangular(double t, int32_t index, double obliquity, double out[3]);
