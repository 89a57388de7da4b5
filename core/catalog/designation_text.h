// designation_text.h: what the designation parsers, the loaders' designation modes and the
// free-text identification share: small text steps (none writes to the caller's text or reads
// past its end) and the look-ups several sources use.
#pragma once
#include <cstddef>
#include <cstdint>

// Typed designations are read from a copy of at most this many bytes with its terminator.
constexpr int kDesignationTextLimit = 256;

// The text after its first blank when it does not begin with a digit (all of it when it has
// no blank); the text itself when it begins with a digit.
const char* SkipLeadingWord(const char* text);
// text + n, or its end when it is shorter.
const char* SkipChars(const char* text, size_t n);
// Copies text into buffer (size bytes) and splits the copy at blanks into at most maxTokens
// tokens; the number of tokens.
int SplitDesignationTokens(const char* text, char* buffer, int size, char* tokens[], int maxTokens);

// The record of a deep-sky common name of class `wantedClass`: with a number, entry number - 1
// of the common-name cross index, else the first name the text prefixes. 1 with *record, 0 when
// none or the name belongs to another class.
int FindCommonNameRecord(int32_t number, const char* text, int wantedClass, int32_t* record);
// The number of a number kind: the caller's when not 0 (suffix 0), else the typed text's.
int DesignationNumber(int32_t number, const char* text, int32_t* n, int32_t* suffix);
// FindObjectIdByDesignation for the deep-sky sources loaded by one id (7-11, 16, 17).
int FindDeepSkyIdByDesignation(uint8_t source, uint8_t kind, int32_t number, const char* text, int32_t* id);
