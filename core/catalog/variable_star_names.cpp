// variable_star_names.cpp: variable-star names to codes and back.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/string_helpers.h"
#include "catalog/constellations.h"
#include "catalog/designations.h"
#include "catalog/variable_stars.h"

namespace {

// Names that two variables of one constellation share: the second star's code follows the
// first's. The whole upper-cased star part must equal the name; a prefix is not enough
// ("Z Car" is Z Carinae, not ZZ Carinae).
struct SharedName {
  const char* name;
  int32_t constellation;
  int32_t count;
  int32_t codes[3];
};
constexpr SharedName kSharedNames[] = {
    {"I", 9, 1, {9109}},        {"RHO", 61, 1, {9017}},    {"ZZ", 17, 2, {54, 9112}},  {"ZZ", 40, 3, {54, 9107, 9121}},
    {"ZZ", 63, 2, {54, 9102}},  {"ZZ", 76, 2, {54, 9104}}, {"CE", 18, 2, {106, 9106}}, {"EQ", 62, 2, {160, 9160}},
    {"KU", 79, 2, {254, 9101}},
};

// Offset from the second letter's character code to the code of a two-letter name, by first
// letter; 0 marks J, which no name uses. Letters A..I lose one more for a second letter past
// I, since J is skipped there too.
constexpr int32_t kPairBaseAtoQ[17] = {-10, 14, 37, 59, 80, 100, 119, 137, 154, 0, 169, 184, 198, 211, 223, 234, 244};
constexpr int32_t kPairBaseRtoZ[9] = {-72, -64, -57, -51, -46, -42, -39, -37, -36};
constexpr int32_t kFirstVNumber = 335;
constexpr int32_t kLastVNumber = 8999;

// Code of a one- or two-letter name or V number (upper-cased), 0 for a name that does not exist.
int32_t CodeOfLetters(const char* star) {
  size_t length = std::strlen(star);
  int f = (unsigned char)star[0];
  if (f == 'V' && length >= 2 && std::isdigit((unsigned char)star[1])) {
    if (length > 5) return 0;
    for (size_t i = 1; i < length; ++i)
      if (!std::isdigit((unsigned char)star[i])) return 0;
    int32_t number = std::atoi(star + 1);
    // V1..V334 and V9001 on would land on letter and Greek codes of other stars.
    return number >= kFirstVNumber && number <= kLastVNumber ? number : 0;
  }
  if (f < 'A' || f > 'Z') return 0;
  if (length == 1) return f >= 'R' ? f - 81 : f + 9136;
  int s = (unsigned char)star[1];
  // GCVS pairs never put the second letter before the first, and never use J.
  if (length != 2 || s < f || s > 'Z' || f == 'J' || s == 'J') return 0;
  if (f >= 'R') return s + kPairBaseRtoZ[f - 'R'];
  return s + kPairBaseAtoQ[f - 'A'] - (f < 'J' && s > 'I' ? 1 : 0);
}

// The two letters of code 10..334.
void LettersOfPair(int32_t code, char* first, char* second) {
  static const struct {
    int32_t last;
    char letter;
    int32_t offset;
  } kRanges[] = {{18, 'R', 72},    {26, 'S', 64},    {33, 'T', 57},    {39, 'U', 51},    {44, 'V', 46},
                 {48, 'W', 42},    {51, 'X', 39},    {53, 'Y', 37},    {54, 'Z', 36},    {79, 'A', 10},
                 {103, 'B', -14},  {126, 'C', -37},  {148, 'D', -59},  {169, 'E', -80},  {189, 'F', -100},
                 {208, 'G', -119}, {226, 'H', -137}, {243, 'I', -154}, {259, 'K', -169}, {274, 'L', -184},
                 {288, 'M', -198}, {301, 'N', -211}, {313, 'O', -223}, {324, 'P', -234}, {334, 'Q', -244}};
  for (const auto& r : kRanges) {
    if (code <= r.last) {
      *first = r.letter;
      *second = (char)(code + r.offset);
      return;
    }
  }
}

}  // namespace

int32_t GreekLetterIndex(const char* text) {
  size_t length = std::strlen(text);
  if (length < 2) return -1;
  for (int32_t i = 0; i < kGreekLetterCount; ++i) {
    const char* name = GreekLetterNames[i];
    if (length <= std::strlen(name) && std::toupper((unsigned char)text[0]) == name[0] &&
        std::strncmp(text + 1, name + 1, length - 1) == 0)
      return i;
  }
  return -1;
}

int32_t ParseVariableStarName(int32_t* constellation, int32_t codes[3], const char* text) {
  if (!text) return 0;
  size_t length = strnlen(text, kVariableNameTextLimit);
  if (length >= (size_t)kVariableNameTextLimit) return 0;
  char star[kVariableNameTextLimit];
  std::memcpy(star, text, length);
  star[length] = 0;
  TrimTrailingBlanks(star);
  char* blank = std::strchr(star, ' ');
  if (!blank) return 0;
  *blank = 0;
  if (!star[0]) return 0;
  char part[kVariableNameTextLimit];
  RemoveBlanks(blank + 1, part);
  int32_t index = FindConstellationByAbbreviation(part);
  *constellation = index < 0 ? kUnknownVariableConstellation : index + 1;

  int32_t greek = GreekLetterIndex(star);
  if (greek >= 0) {
    codes[0] = 9001 + greek;
    return 1;
  }
  for (char* p = star; *p; ++p) *p = (char)std::toupper((unsigned char)*p);
  for (const SharedName& shared : kSharedNames) {
    if (shared.constellation == *constellation && std::strcmp(star, shared.name) == 0) {
      for (int32_t i = 0; i < shared.count; ++i) codes[i] = shared.codes[i];
      return shared.count;
    }
  }
  codes[0] = CodeOfLetters(star);
  return codes[0] != 0 ? 1 : 0;
}

void FormatVariableStarName(int32_t constellation, int32_t code, int32_t superscript, char* out) {
  char abbreviation[4];
  ConstellationAbbreviationOfIndex(constellation - 1, abbreviation);
  char first = 0, second = 0;
  out[0] = 0;
  if (code >= 1 && code <= 9) {
    first = (char)('Q' + code);
    second = ' ';
  } else if (code >= 10 && code <= 334) {
    LettersOfPair(code, &first, &second);
  } else if (code >= kFirstVNumber && code <= kLastVNumber) {
    std::snprintf(out, kVariableNameSize, "V%d %s", (int)code, abbreviation);
    return;
  } else if (code >= 9001 && code <= 9000 + kGreekLetterCount) {
    // 9000 and 9025..9099 would index outside the 24 letters: they name nothing.
    const char* letter = GreekLetterNames[code - 9001];
    if (superscript != 0)
      std::snprintf(out, kVariableNameSize, "%s%d %s", letter, (int)superscript, abbreviation);
    else
      std::snprintf(out, kVariableNameSize, "%s %s", letter, abbreviation);
    return;
  } else if (code >= 9100 && code <= 9199) {
    const char* pair = code == 9109 ? "I " : code == 9106 ? "CE" : code == 9160 ? "EP" : code == 9101 ? "KU" : "ZZ";
    first = pair[0];
    second = pair[1];
  } else if (code >= 9200 && code <= 9299) {
    std::snprintf(out, kVariableNameSize, "%c %s", (char)((code + 80) % 256), abbreviation);
    return;
  } else {
    return;
  }
  if (first < 'K' && second > 'I') ++second;  // the second letter skips J
  std::snprintf(out, kVariableNameSize, "%c%c %s", first, second, abbreviation);
}
