// designations.cpp: catalogue designations in their fixed text form.
#include "catalog/designations.h"

#include <cstdio>
#include <cstring>

#include "catalog/constellations.h"

// Letter number g names entry g - 1; eight bytes per name leave room for the longest seven-letter
// names ("Omicron", "Upsilon") and their terminator.
const char GreekLetterNames[kGreekLetterCount][8] = {
    "Alpha", "Beta", "Gamma",   "Delta", "Epsilon", "Zeta",  "Eta", "Theta",   "Iota", "Kappa", "Lambda", "Mu",
    "Nu",    "Xi",   "Omicron", "Pi",    "Rho",     "Sigma", "Tau", "Upsilon", "Phi",  "Chi",   "Psi",    "Omega"};

namespace {

// The suffix letter as a text: "" for none, so the designation ends after its number.
void SuffixText(int32_t suffix, char text[2]) {
  // Suffix 1 gives 'A' (1 + 64 = 65) and 2 gives 'B'; only the low 8 bits count, so 257 also gives
  // 'A'. Zero or a negative suffix leaves an empty text, and the "%s" that follows the number then
  // adds nothing.
  text[0] = suffix > 0 ? (char)((suffix + 64) & 0xFF) : 0;
  text[1] = 0;
}

// Length of what a bounded print left in out ("" when printing failed).
int Finish(char* out, int printed) {
  // A negative result from snprintf leaves the buffer's content unknown, so it is emptied. The
  // length returned is the stored text's, so output cut at kDesignationTextSize reports 31, not
  // the length snprintf would have needed.
  if (printed < 0) out[0] = 0;
  return (int)std::strlen(out);
}

// Builds prefix, blank, number and suffix letter; for example ("NGC", 224, 1) writes "NGC 224A"
// and returns 8.
int NumberAndSuffix(char* out, const char* prefix, int32_t number, int32_t suffix) {
  char letter[2];
  SuffixText(suffix, letter);
  return Finish(out, std::snprintf(out, kDesignationTextSize, "%s %d%s", prefix, (int)number, letter));
}

}  // namespace

// out is emptied first so a refused index leaves "". For example, index 75 reads id 75, while
// index 80 reads id 81.
int ConstellationAbbreviationOfIndex(int32_t index, char* out) {
  out[0] = 0;
  if (index < 0 || index >= kConstellationAbbreviations) return 0;
  // Constellation ids count Serpens twice, so indexes past Serpens sit one id further on.
  return GetConstellationAbbreviation(index <= 75 ? index : index + 1, out);
}

int FormatMessierDesignation(char* out, int32_t number) {
  return Finish(out, std::snprintf(out, kDesignationTextSize, "M %d", (int)number));
}

int FormatNGCDesignation(char* out, int32_t number, int32_t suffix) {
  return NumberAndSuffix(out, "NGC", number, suffix);
}

int FormatICDesignation(char* out, int32_t number, int32_t suffix) {
  return NumberAndSuffix(out, "IC", number, suffix);
}

// For example, longitude 5, sign '-' and latitude 23 tenths give "PK 005-02.3".
int FormatPKDesignation(char* out, const PkDesignation* pk, char sign) {
  return Finish(
      out, std::snprintf(out, kDesignationTextSize, "PK %03d%c%04.1f", (int)pk->longitude, sign, pk->latitude * 0.1));
}

// Longitude 12.34 and latitude -5.67 give "PN G012.3-5.7"; the sign counts toward the latitude's
// width of 4, so no zero is added.
int FormatPNGDesignation(char* out, double longitude, double latitude) {
  return Finish(out, std::snprintf(out, kDesignationTextSize, "PN G%05.1f%+04.1f", longitude, latitude));
}

int FormatMarkarianDesignation(char* out, int32_t number, int32_t suffix) {
  return NumberAndSuffix(out, "Markarian", number, suffix);
}

int FormatArpDesignation(char* out, int32_t number) {
  return Finish(out, std::snprintf(out, kDesignationTextSize, "Arp %d", (int)number));
}

int FormatUGCDesignation(char* out, int32_t number, int32_t suffix) {
  return NumberAndSuffix(out, "UGC", number, suffix);
}

// Field 350, number 40 and suffix 0 give "ESO 350 40".
int FormatESODesignation(char* out, const EsoDesignation* eso) {
  char letter[2];
  SuffixText(eso->suffix, letter);
  return Finish(out,
                std::snprintf(out, kDesignationTextSize, "ESO %d %d%s", (int)eso->field, (int)eso->number, letter));
}

// Negative parts print their own minus sign: zone -2, second 3, third 10 and suffix 2 give "MCG
// -2-3-10B".
int FormatMCGDesignation(char* out, const McgDesignation* mcg) {
  char letter[2];
  SuffixText(mcg->suffix, letter);
  return Finish(out, std::snprintf(out, kDesignationTextSize, "MCG %d-%d-%d%s", (int)mcg->zone, (int)mcg->second,
                                   (int)mcg->third, letter));
}

int FormatPGCDesignation(char* out, int32_t number) {
  return Finish(out, std::snprintf(out, kDesignationTextSize, "PGC %d", (int)number));
}

// Low 8 bits hold the number and bits 8-14 the constellation index; code 0x0A05 gives number 5 and
// index 10, written as "5" followed by that index's abbreviation.
int FormatFlamsteedDesignation(char* out, uint32_t code) {
  out[0] = 0;
  int number = (int)(code & 0xFF);
  char abbreviation[4];
  if (number == 0 || !ConstellationAbbreviationOfIndex((int32_t)((code >> 8) & 127), abbreviation)) return 0;
  std::snprintf(out, kDesignationTextSize, "%d %s", number, abbreviation);
  return 1;
}

// b holds code bits 8-23, so its bits 0-6 are the constellation index (shared with Flamsteed),
// bits 7-11 the letter and bits 12-15 the superscript. For example, b = 1 << 7 | 2 << 12 = 8320
// gives "Alpha 2" followed by the abbreviation of index 0.
int FormatBayerDesignation(char* out, uint32_t code) {
  out[0] = 0;
  uint32_t b = (code >> 8) & 0xFFFF;
  int letter = (int)((b >> 7) & 31);
  int superscript = (int)(b >> 12);
  char abbreviation[4];
  // Letters 25..31 fit the field but name nothing: refused rather than read past the table.
  if (letter == 0 || letter > kGreekLetterCount || !ConstellationAbbreviationOfIndex((int32_t)(b & 127), abbreviation))
    return 0;
  if (superscript != 0)
    std::snprintf(out, kDesignationTextSize, "%s %d %s", GreekLetterNames[letter - 1], superscript, abbreviation);
  else
    std::snprintf(out, kDesignationTextSize, "%s %s", GreekLetterNames[letter - 1], abbreviation);
  return 1;
}

// raPart 12, sign '+' and decPart 345 give "CCDM 0012+0345"; the length Finish computes is
// discarded.
int FormatCCDMDesignation(char* out, const CcdmDesignation* ccdm) {
  Finish(out, std::snprintf(out, kDesignationTextSize, "CCDM %04d%c%04d", (int)ccdm->raPart, ccdm->sign,
                            (int)ccdm->decPart));
  return 1;
}

// Region 12, number 34 and component 1 give "TYC 00012-0034 1".
int FormatTychoDesignation(char* out, int32_t region, int32_t number, int32_t component) {
  Finish(out, std::snprintf(out, kDesignationTextSize, "TYC %05d-%04d %1d", (int)region, (int)number, (int)component));
  return 1;
}

// Region 12 and number 34 give "GSC 00012-0034".
int FormatGSCDesignation(char* out, int32_t region, int32_t number) {
  Finish(out, std::snprintf(out, kDesignationTextSize, "GSC %05d-%04d", (int)region, (int)number));
  return 1;
}
