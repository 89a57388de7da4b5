// constellation_data.h: the pieces of the constellation step of the reference-data builder,
// open to the builder's tests: parsing the public sources and writing conrect.bin,
// connames.bin, conbound.bin and conlines.bin.
#pragma once
#include <string>
#include <vector>

// One row of the B1875 boundary table (Roman 1987): the constellation of a position is that of
// the first row, in table order, with decLow <= dec and ra1 <= ra < ra2.
struct ConstellationSpan {
  double ra1Hours, ra2Hours, decLowDegrees;
  std::string abbreviation;  // as the table spells it, e.g. "UMI", "SER"
};

// A rectangle in degrees: right ascension ra1..ra2 (ra1 < ra2, less than 180 apart), dec1..dec2.
struct SkyRectDegrees {
  double ra1, ra2, dec1, dec2;
};

// A sky point of a boundary, figure or label, J2000 degrees.
struct SkyPointDegrees {
  double ra, dec;
  bool penUp;  // boundaries: start a new line here
};

// Parses rows "hh:mm:ss hh:mm:ss [-]dd:mm ABR" (lines starting with '#' and blank lines are skipped).
bool ParseConstellationSpans(const std::string& text, std::vector<ConstellationSpan>* rows, std::string* error);

// Constellation id 0..88 of an abbreviation of any case ("SCp"/"SCd" are the parts of
// Serpens); Serpens itself ("Ser") is split by right ascension: before 16h45m the first part.
// -1 when unknown.
int ConstellationIdOfAbbreviation(const std::string& abbreviation, double raHours);

// Cuts the sky along every right ascension and declination of the table, names each cell by the
// table, and merges the cells of each constellation into rectangles (rows of cells first, then
// equal rows upwards). Rectangles never overlap and are narrower than 12h, so the readers'
// rectangle test, which takes a wider pair as one that spans 0h, reads them as written. Fails
// when a constellation needs more than 25 rectangles (the readers' limit) or a cell is left
// without a constellation.
bool BuildConstellationRects(const std::vector<ConstellationSpan>& rows, std::vector<std::vector<SkyRectDegrees>>* byId,
                             std::string* error);

// conrect.bin: index of 90 entries {i32 offset, u8 count}, then the rectangles (B1875).
bool WriteConstellationRectsFile(const std::string& path, const std::vector<std::vector<SkyRectDegrees>>& byId);

// Per id 0..88: a name (at most 19 characters) and a label point, J2000.
struct ConstellationLabel {
  std::string name;
  double raDegrees = 0, decDegrees = 0;
  bool present = false;
};
bool WriteConstellationNamesFile(const std::string& path, const std::vector<ConstellationLabel>& labels);

// conbound.bin: 89 index records {u32 offset, i32 dec min, dec max, ra min, ra max, i16 count},
// then per id its vertex list of 9-byte records {i32 ra, i32 dec, u8 pen}. The box is that of the
// vertices; a list that winds round a pole reaches that pole and spans every right ascension;
// a box across 0h has ra max below ra min.
bool WriteConstellationBoundsFile(const std::string& path, const std::vector<std::vector<SkyPointDegrees>>& byId);

// conlines.bin: the same index (its count is the number of segments), then 16-byte segments
// {i32 ra1, dec1, ra2, dec2}; the points come in pairs.
bool WriteConstellationLinesFile(const std::string& path, const std::vector<std::vector<SkyPointDegrees>>& byId);

// Turns a "Name" or "NAME" of the sources into the id through the label names (spaces and case
// ignored); -1 when none matches.
int ConstellationIdOfName(const std::vector<ConstellationLabel>& labels, const std::string& name);

// Packs degrees into the files' angle unit (2147483647 per turn).
int PackDegrees(double degrees);
