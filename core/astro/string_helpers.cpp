// string_helpers.cpp: case-insensitive comparisons, trimming, bounded copies and path names.
#include "astro/string_helpers.h"

#include <cctype>
#include <cstring>

namespace {
inline int Upper(char c) { return std::toupper((unsigned char)c); }
inline int Lower(char c) { return std::tolower((unsigned char)c); }
}  // namespace

int32_t MatchPrefixNoCase(const char* pattern, const char* text) {
  if (pattern[0] == '*') return 1;
  // Walking both strings at once also covers "text shorter than pattern": the text's
  // terminator meets a pattern character and the comparison fails.
  for (size_t i = 0; pattern[i] != '\0'; ++i) {
    if (text[i] == '\0' || Upper(pattern[i]) != Upper(text[i])) return 0;
  }
  return 1;
}

int32_t CompareNoCase(const char* a, const char* b) {
  // Byte by byte on the lower-cased values, as strcmp would on lower-cased copies.
  for (size_t i = 0;; ++i) {
    int ca = Lower(a[i]), cb = Lower(b[i]);
    if (ca != cb || ca == 0) return (unsigned char)ca - (unsigned char)cb;
  }
}

int32_t CompareUpperCase(const char* a, const char* b) {
  for (size_t i = 0;; ++i) {
    int ca = (unsigned char)Upper(a[i]), cb = (unsigned char)Upper(b[i]);
    if (ca != cb || ca == 0) return ca - cb;
  }
}

void FoldUpperCase(char* s) {
  for (; *s; ++s) *s = (char)Upper(*s);
}

int32_t ContainsNoCase(const char* text, const char* pattern) {
  // Compares in place instead of through lower-cased work copies, so no length limit applies.
  for (const char* start = text;; ++start) {
    size_t i = 0;
    // The text's terminator never equals a pattern character, so the walk stops there.
    while (pattern[i] != '\0' && Lower(start[i]) == Lower(pattern[i])) ++i;
    if (pattern[i] == '\0') return 1;
    if (*start == '\0') return 0;
  }
}

char* FindStringEnd(char* s) { return s + std::strlen(s); }

int32_t TrimTrailingBlanks(char* s) {
  int32_t last = (int32_t)std::strlen(s) - 1;
  while (last >= 0 && s[last] == ' ') s[last--] = '\0';
  return last;
}

void TrimLeadingBlanks(char* s) {
  size_t skip = std::strspn(s, " ");
  if (skip > 0) std::memmove(s, s + skip, std::strlen(s + skip) + 1);
}

int32_t RemoveBlanks(const char* src, char* dst) {
  size_t n = 0;
  for (; src[n] != '\0'; ++n) {
    if (src[n] != ' ') *dst++ = src[n];
  }
  *dst = '\0';
  return (int32_t)n;
}

char* CopyFixedField(char* dst, const char* src, int32_t n) {
  if (n < 0) n = 0;
  std::memcpy(dst, src, (size_t)n);
  dst[n] = '\0';
  return dst;
}

char* CopyStringBounded(char* dst, const char* src, int32_t size) {
  if (size <= 0) return dst;
  int32_t i = 0;
  for (; i < size - 1 && src[i] != '\0'; ++i) dst[i] = src[i];
  dst[i] = '\0';
  return dst;
}

char* FileNameOfPath(char* path, char* out) {
  char* name = path;
  for (char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  std::strcpy(out, name);
  return name;
}
