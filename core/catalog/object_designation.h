// object_designation.h: loading an object from a typed designation of a chosen source and
// kind, identifying an object from free text, and the parsers of the designation texts.
//
// The candidates are an array of kMaxLoadCandidates records: the star and galaxy loaders can
// find several objects under one designation (an HD number with two stars, a UGC number with
// several galaxies); lookups that yield more keep the first three.
#pragma once
#include <cstdint>

#include "astro/observer_site.h"
#include "astro/time_scales.h"
#include "catalog/designation_search.h"
#include "catalog/designations.h"
#include "catalog/dm_designation.h"
#include "catalog/object_record.h"

// Loads the object of a designation: `number` is used when not 0 (for the Bayer, Flamsteed and
// variable-star kinds of stars it carries the constellation instead), else `text` is read as
// `kind` expects. componentLetter 'A'..'z' picks a double-star component of a star ('A' the
// whole system, 'B' the first secondary). Fills up to three records, with the place and
// events when site and time are both given. The number of candidates, 0 when nothing matched.
int LoadObjectByDesignation(uint8_t source, uint8_t kind, char componentLetter, int32_t number, const char* text,
                            double h0, const ObserverSite* site, const AstroTime* time, ObjectRecord records[3]);

// Decides source and kind from the text (its prefix, else the catalogues in a fixed order) and
// loads it as LoadObjectByDesignation does. -1 when an NGC or IC number is typed and its cross
// index cannot be opened.
int IdentifyObjectByText(const char* text, double h0, const ObserverSite* site, const AstroTime* time,
                         ObjectRecord records[3]);

// The record of the object of deep-sky class `deepSkyClass` under Messier (kind 2), NGC (3) or
// IC (4) number and suffix; 0 when there is none of that class.
int32_t LookupMessierNgcIc(int kind, int32_t number, int32_t suffix, int deepSkyClass);

// Finds the id of a single-object designation of the sources loaded by one id (everything but
// stars and galaxies): 1 with *id, 0 when nothing matches. Minor planets and user objects give
// the number or pid their loaders take.
int FindObjectIdByDesignation(uint8_t source, uint8_t kind, int32_t number, const char* text, int32_t* id);
// The candidates of a star designation: master-catalogue records, or for a star only in the
// Guide Star Catalog its region, number << 14 and bit 31. The Bayer, Flamsteed and variable
// kinds store the constellation (index + 1) they found in *designationConstellation. How many
// went into ids, 0 when none.
int FindStarsByDesignation(int kind, int32_t number, const char* text, int32_t* designationConstellation,
                           int32_t ids[3]);
// The galaxy records of a galaxy designation; how many went into ids, 0 when none.
int FindGalaxiesByDesignation(int kind, int32_t number, const char* text, int32_t ids[3]);

// ---- Text parsers: 1 (or the count of values read) on success, 0 when the text cannot be read
// A text that does not begin with a digit has its leading word (the catalogue prefix) skipped.
// ParseNumberAndSuffix and ParseCatalogTriple are the designation search's (designation_search.h).

// "alpha Cen", "pi 2 Ori": Greek letter index 0..23, superscript (0 none), constellation
// abbreviation index 0..87.
int ParseBayerDesignation(const char* text, int32_t* letter, int32_t* superscript, int32_t* constellation);
// "61 Cyg": number and constellation abbreviation index.
int ParseFlamsteedDesignation(const char* text, int32_t* number, int32_t* constellation);
// "CCDM 12345+6789": the number of values read when valid (right-ascension part 0..23598,
// declination part 1..8915), else 0.
int ParseCCDMDesignation(const char* text, CcdmDesignation* out);
// "BD +38 3238a": zone (unsigned) with its sign, number, suffix letter or ' '.
int ParseDMDesignation(const char* text, DMDesignation* out);
// "MCG +07-01-015A" or "7 1 15": {zone, second, third, suffix}; the number of values read.
int ParseMCGDesignation(const char* text, int16_t out[4]);
// "ESO 123 45A": field, number, suffix.
int ParseESODesignation(const char* text, EsoDesignation* out);
// "PK 123-04.1": out[0] the longitude, out[1] the signed latitude in tenths (-761 when only the
// longitude is given); the number of values read, 0 for a latitude beyond +-90 (or not a number).
int ParsePKDesignation(const char* text, int32_t out[2]);
// "AGC 1656": the number after the first blank.
int ParseNumberAfterBlank(const char* text, int32_t* value);
// "M 1-92": the two numbers of a group-numbered designation; both needed.
int ParseNumberPairAfterBlank(const char* text, int32_t* first, int32_t* second);
// "PN G010.1+00.7": galactic longitude and latitude in degrees; both needed, longitude 0..360
// and latitude within +-90 (else 0).
int ParsePNGDesignation(const char* text, double* longitude, double* latitude);
// The character after the first 'x' of the text, else its last character ('\0' for "").
char ComponentLetterOfText(const char* text);
