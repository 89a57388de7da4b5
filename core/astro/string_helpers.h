// string_helpers.h: case-insensitive comparisons, blank trimming, bounded copies, the last
// component of a path, and numbers read out of fixed-width fields of catalogue lines.
// Single-byte characters throughout; case folding is the C library's toupper/tolower.
#pragma once
#include <cstdint>

// "No value" of the fixed-width number readers.
constexpr int32_t kNoIntValue = 2147483647;
constexpr double kNoRealValue = 2147483647.0;

// ---- Comparison and search -------------------------------------------------------------------

// 1 when text begins with pattern, ignoring case; 0 otherwise.
// Notes: 1. A pattern that begins with '*' matches every text, and so does an empty pattern.
//        2. A text shorter than the pattern never matches.
int32_t MatchPrefixNoCase(const char* pattern, const char* text);

// strcmp of the lower-cased strings: negative, 0 or positive.
int32_t CompareNoCase(const char* a, const char* b);

// Unsigned byte comparison of the strings folded to upper case: negative, 0 or positive. The
// order of the sorted user files; it differs from CompareNoCase for the characters that lie
// between 'Z' and 'a'.
int32_t CompareUpperCase(const char* a, const char* b);

// Folds s to upper case in place.
void FoldUpperCase(char* s);

// Non-zero when pattern occurs in text ignoring case, 0 otherwise (an empty pattern occurs
// everywhere). Texts of any length: nothing is copied.
int32_t ContainsNoCase(const char* text, const char* pattern);

// Pointer to the terminating zero of s.
char* FindStringEnd(char* s);

// ---- Trimming and copying --------------------------------------------------------------------

// Removes trailing blanks (' ' only, not tabs) in place. Returns the index of the last kept
// character, -1 when nothing is left.
int32_t TrimTrailingBlanks(char* s);

// Removes leading blanks in place.
void TrimLeadingBlanks(char* s);

// Copies src to dst without any blank, terminator included; dst must hold strlen(src) + 1
// bytes. Returns strlen(src).
int32_t RemoveBlanks(const char* src, char* dst);

// Copies exactly n bytes of a fixed-width field (zero bytes inside it included) and puts a
// terminator at dst[n]: dst holds n + 1 bytes. A negative n copies nothing. Returns dst.
char* CopyFixedField(char* dst, const char* src, int32_t n);

// Copies at most size - 1 characters of src, stopping at its end, and always terminates
// (size 1 gives ""; size 0 or less writes nothing). Returns dst.
char* CopyStringBounded(char* dst, const char* src, int32_t size);

// Copies the part of path after its last '\\' or '/' (all of it when there is none) into out,
// which must hold that part and its terminator. Returns a pointer to that part inside path.
char* FileNameOfPath(char* path, char* out);

// ---- Fixed-width numbers ---------------------------------------------------------------------

// Integer of a fixed-width field: of the first `width` characters (fewer when a terminator
// comes first) only the digits and '-' are kept (blanks, points and '+' are dropped), and the
// kept text is read as a decimal number.
// Returns the number, or kNoIntValue when nothing was kept, the kept text does not begin with
// a number, or the number does not fit 32 bits.
// Notes: 1. "12.7" reads 127 and " 1 2" reads 12: the point and the blanks are dropped.
//        2. Any width is safe; the reading stops at a terminator inside the field.
int32_t ParseFixedInt(const char* field, int32_t width);

// Real number of a fixed-width field: the blanks among the first `width` characters (fewer
// when a terminator comes first) are dropped and the rest is read in decimal notation with an
// optional exponent ("1.5e3"); reading stops at the first character that cannot continue it.
// Returns the number, or kNoRealValue when nothing was kept, the text does not begin with a
// number, the number is written with more than 79 characters, or it is not finite.
// Notes: 1. No hexadecimal, "inf" or "nan" forms: catalogue fields never hold them.
double ParseFixedReal(const char* field, int32_t width);
