// designation_parsers.cpp: reading typed catalogue designations into their numbers. Every
// parser works on the caller's text without writing to it and never reads past its end.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/constellations.h"
#include "catalog/object_designation.h"
#include "catalog/variable_stars.h"
#include "catalog/designation_text.h"

// Reads typed catalogue designations into their numeric parts, with a zero return meaning the text
// is no designation of that catalogue. SkipLeadingWord and SkipChars step over a catalogue word or
// prefix. SplitDesignationTokens cuts a bounded copy of the text into blank-separated tokens, and
// NumberedTokens finds the first numeric token among them for the two-number forms (DM, ESO). The
// remaining parsers scan with sscanf, whose %9 widths keep each integer read within nine digits.
// Outputs are often written before the final check, so a caller must go by the return value, not
// by the outputs.
const char* SkipLeadingWord(const char* text) {
  // Text that starts with a digit has no word in front. Otherwise the part after the first blank
  // is used, or the whole text when there is no blank.
  if (std::isdigit(static_cast<unsigned char>(text[0]))) return text;
  const char* blank = std::strchr(text, ' ');
  return blank ? blank + 1 : text;
}

const char* SkipChars(const char* text, size_t n) {
  const size_t length = std::strlen(text);
  // The pointer is capped at the terminator: n = 16 on a 5-character text gives its end.
  return text + (n < length ? n : length);
}

// Tokens point into buffer and live only as long as it does. Runs of blanks are skipped. Once
// maxTokens tokens are cut, the rest of the text is ignored. "BD +12 345" gives "BD", "+12" and
// "345".
int SplitDesignationTokens(const char* text, char* buffer, int size, char* tokens[], int maxTokens) {
  CopyStringBounded(buffer, text, size);
  int count = 0;
  char* p = buffer;
  while (*p && count < maxTokens) {
    while (*p == ' ') ++p;
    if (!*p) break;
    tokens[count++] = p;
    while (*p && *p != ' ') ++p;
    if (*p) *p++ = '\0';
  }
  return count;
}

namespace {

// Splits a designation of two numbers, with or without its catalogue word in front, into up to
// three tokens (buffer: kDesignationTextLimit bytes): the index of the first number's token,
// whose successor holds the second; -1 when the text has not both.
int NumberedTokens(const char* text, char* buffer, char* tokens[3], bool signedLead) {
  const int count = SplitDesignationTokens(text, buffer, kDesignationTextLimit, tokens, 3);
  if (count < 1) return -1;
  // With signedLead a leading sign is looked past, so "-12 345" starts at token 0 and "BD -12 345"
  // at token 1.
  const char* lead = signedLead && (tokens[0][0] == '+' || tokens[0][0] == '-') ? tokens[0] + 1 : tokens[0];
  const int first = std::isdigit(static_cast<unsigned char>(lead[0])) ? 0 : 1;
  // A first number without a token after it gives -1.
  return first + 1 < count ? first : -1;
}

}  // namespace

int ParseBayerDesignation(const char* text, int32_t* letter, int32_t* superscript, int32_t* constellation) {
  if (!text || !letter || !superscript || !constellation) return 0;
  char buffer[kDesignationTextLimit];
  char* tokens[3];
  const int count = SplitDesignationTokens(text, buffer, sizeof buffer, tokens, 3);
  *letter = *superscript = 0;
  *constellation = -1;
  // With fewer than two tokens the outputs stay at 0, 0 and -1.
  if (count < 2) return 0;
  *letter = GreekLetterIndex(tokens[0]);
  *constellation = FindConstellationByAbbreviation(tokens[1]);
  // When the second token is not a constellation, it is read as the superscript number and the
  // constellation is taken from the third: "alpha 2 Cen".
  if (*constellation < 0) {
    long value = 0;
    if (std::sscanf(tokens[1], "%9ld", &value) == 1) *superscript = static_cast<int32_t>(value);
    *constellation = count > 2 ? FindConstellationByAbbreviation(tokens[2]) : -1;
  }
  return *letter >= 0 && *constellation >= 0;
}

int ParseFlamsteedDesignation(const char* text, int32_t* number, int32_t* constellation) {
  if (!text || !number || !constellation) return 0;
  char buffer[kDesignationTextLimit];
  char* tokens[2];
  const int count = SplitDesignationTokens(text, buffer, sizeof buffer, tokens, 2);
  long value = -1;
  *number = *constellation = -1;
  // The first token must be a number: "61 Cyg" gives 61.
  if (count < 2 || std::sscanf(tokens[0], "%9ld", &value) != 1) return 0;
  *number = static_cast<int32_t>(value);
  *constellation = FindConstellationByAbbreviation(tokens[1]);
  return *number >= 0 && *constellation >= 0;
}

int ParseCCDMDesignation(const char* text, CcdmDesignation* out) {
  if (!text || !out) return 0;
  const char* p = text;
  // The scan starts after the first blank that is followed by a non-letter. Without one, it starts
  // at the text's beginning.
  for (const char* blank = std::strchr(text, ' '); blank; blank = std::strchr(blank + 1, ' ')) {
    if (!std::isalpha(static_cast<unsigned char>(blank[1]))) {
      p = blank + 1;
      break;
    }
  }
  int ra = 0, dec = 1;
  // With only one number read, dec keeps its preset 1, giving '+' and 1.
  const int read = std::sscanf(p, "%9d%9d", &ra, &dec);
  if (read < 1) return 0;
  out->raPart = ra;
  out->sign = dec < 0 ? '-' : '+';
  out->decPart = dec < 0 ? -dec : dec;
  // On success, read (1 or 2) is returned. Out of range gives 0, with out already written.
  if (ra < 0 || ra > 23598 || out->decPart < 1 || out->decPart > 8915) return 0;
  return read;
}

int ParseDMDesignation(const char* text, DMDesignation* out) {
  if (!text || !out) return 0;
  char buffer[kDesignationTextLimit];
  char* tokens[3];
  // A signed zone ("-12") leads as well as an unsigned one.
  const int zoneToken = NumberedTokens(text, buffer, tokens, true);
  if (zoneToken < 0) return 0;
  int zone = 0;
  if (std::sscanf(tokens[zoneToken], "%9d", &zone) != 1) return 0;
  int32_t number = 0, suffix = 0;
  if (!ParseNumberAndSuffix(tokens[zoneToken + 1], &number, &suffix)) return 0;
  // The sign is taken from the token, not the value, so a zone "-0" keeps its minus sign.
  out->sign = std::strchr(tokens[zoneToken], '-') ? '-' : '+';
  out->zone = static_cast<uint32_t>(zone < 0 ? -zone : zone);
  out->number = number;
  // Suffix 1 becomes 'A' (1 + 64), and no suffix becomes a blank.
  out->suffix = suffix > 0 ? static_cast<char>(suffix + 64) : ' ';
  return 1;
}

int ParseMCGDesignation(const char* text, int16_t out[4]) {
  if (!text || !out) return 0;
  const char* p = text;
  if (!std::isdigit(static_cast<unsigned char>(p[0])) && p[0] != '-') p = SkipLeadingWord(text);
  int v[3] = {0, 0, 0};
  char c = 0;
  // Dashes are tried first ("-02-33-015"). When fewer than three numbers are read that way, blanks
  // are tried.
  int read = std::sscanf(p, "%9d-%9d-%9d%c", &v[0], &v[1], &v[2], &c);
  if (read < 3) read = std::sscanf(p, "%9d %9d %9d%c", &v[0], &v[1], &v[2], &c);
  if (read < 1) return 0;
  for (int i = 0; i < 3; ++i) out[i] = static_cast<int16_t>(v[i]);
  // Only a letter is a suffix: a blank or other character after the numbers is none.
  const int upper = std::toupper(static_cast<unsigned char>(c));
  // For "...015b", c is 'b' and the suffix becomes 2. Any non-letter gives 0.
  out[3] = static_cast<int16_t>(read == 4 && upper >= 'A' && upper <= 'Z' ? upper - 64 : 0);
  // The return is the number of fields read (1 to 4). Parts not read keep earlier values.
  return read;
}

int ParseESODesignation(const char* text, EsoDesignation* out) {
  if (!text || !out) return 0;
  char buffer[kDesignationTextLimit];
  char* tokens[3];
  const int fieldToken = NumberedTokens(text, buffer, tokens, false);
  long field = 0;
  int32_t number = 0, suffix = 0;
  // "ESO 123 45A" gives field 123, number 45 and suffix 1.
  if (fieldToken < 0 || std::sscanf(tokens[fieldToken], "%9ld", &field) != 1 ||
      !ParseNumberAndSuffix(tokens[fieldToken + 1], &number, &suffix))
    return 0;
  out->field = static_cast<uint16_t>(field);
  out->number = static_cast<uint16_t>(number);
  out->suffix = static_cast<uint16_t>(suffix);
  return 1;
}

int ParsePKDesignation(const char* text, int32_t out[2]) {
  if (!text || !out) return 0;
  // Text not starting with a digit has its first three characters skipped. Blanks are then
  // removed, so "PK 164 +31.1" scans as "164+31.1".
  const char* p = std::isdigit(static_cast<unsigned char>(text[0])) ? text : SkipChars(text, 3);
  char compact[kDesignationTextLimit];
  char bounded[kDesignationTextLimit];
  CopyStringBounded(bounded, p, sizeof bounded);
  RemoveBlanks(bounded, compact);
  long longitude = 0;
  char sign = 0;
  double latitude = 0.0;
  const int read = std::sscanf(compact, "%9ld%c%lf", &longitude, &sign, &latitude);
  if (read < 1) return 0;
  out[0] = static_cast<int32_t>(longitude);
  // Without a latitude, only the longitude counts, and read (1 or 2) is returned.
  if (read < 3) {
    out[1] = -761;
  } else {
    // Typed text: a latitude beyond the pole (1e300, inf, nan) is no designation.
    if (!(std::fabs(latitude) <= 90.0)) return 0;
    // Latitude becomes rounded tenths with the sign character applied: "164-31.1" gives longitude
    // 164 and latitude -311.
    const int32_t tenths = static_cast<int32_t>(std::floor(std::fabs(latitude) * 10.0 + 0.5));
    const int32_t signedTenths = latitude < 0 ? -tenths : tenths;
    out[1] = sign == '-' ? -signedTenths : signedTenths;
  }
  return read;
}

int ParseNumberAfterBlank(const char* text, int32_t* value) {
  if (!text || !value) return 0;
  return std::sscanf(SkipLeadingWord(text), "%9d", value) == 1;
}

int ParseNumberPairAfterBlank(const char* text, int32_t* first, int32_t* second) {
  if (!text || !first || !second) return 0;
  // Two numbers joined by a dash after the leading word, as in "X 12-34", give 12 and 34.
  return std::sscanf(SkipLeadingWord(text), "%9d-%9d", first, second) == 2;
}

int ParsePNGDesignation(const char* text, double* longitude, double* latitude) {
  if (!text || !longitude || !latitude) return 0;
  const char* p = text;
  if (!std::isdigit(static_cast<unsigned char>(p[0]))) {
    const char* g = std::strchr(text, 'G');
    // Parsing starts after the first 'G', so "PN G012.3-04.5" reads 12.3 and -4.5.
    if (g) p = g + 1;
  }
  // Typed text: only a place on the sky is a designation (1e300 or nan is not).
  return std::sscanf(p, "%lf%lf", longitude, latitude) == 2 && *longitude >= 0.0 && *longitude <= 360.0 &&
         std::fabs(*latitude) <= 90.0;
}

char ComponentLetterOfText(const char* text) {
  if (!text || !text[0]) return '\0';
  const char* x = std::strchr(text, 'x');
  // The character after the first 'x' ("AxB" gives 'B'), which is the terminator when x ends the
  // text. Without an x, it is the last character.
  return x ? x[1] : text[std::strlen(text) - 1];
}
