// variable_types.cpp: GCVS type texts and their explanations from varexpl.bin.
#include <algorithm>
#include <cstring>

#include "astro/resource_strings.h"
#include "catalog/byte_order.h"
#include "catalog/variable_stars.h"

namespace {

// Builds the printable type text of a variable from its type parts, and assembles type
// explanations from varexpl.bin. In that file each entry number has a 6-byte head holding a
// little-endian offset and length that point at its text. ExplainVariableType opens the file on
// each call and reads the class explanation. ExplainType then picks the type and subtype entries,
// using SubtypeEntry to map a subtype to its entry. Every piece of text goes through
// AppendVariableExplanation or AppendText, which both cut whatever does not fit the caller's size.
constexpr int32_t kVarexplCode = 56;

// Appends src to text within size bytes; the text stays terminated.
void AppendText(char* text, int32_t size, const char* src) {
  // A buffer with no terminator within size is left unchanged. Example: size 8, text "abcde" and
  // src "xyz" give n = min(3, 8 - 1 - 5) = 2, so the result is "abcdexy".
  size_t used = strnlen(text, (size_t)size);
  if (used >= (size_t)size) return;
  size_t n = std::min(std::strlen(src), (size_t)size - 1 - used);
  std::memcpy(text + used, src, n);
  text[used + n] = 0;
}

// The explanation entry of subtype s of a class and type, or -1 when it adds nothing.
int32_t SubtypeEntry(int32_t typeClass, int32_t type, int32_t s) {
  // Any class, type or subtype combination not listed gives -1. For example, class 1, type 3,
  // subtype 2 gives entry 62 + 2 = 64.
  switch (typeClass) {
    case 1:
      switch (type) {
        case 1:
        case 2: return s + 63;
        case 3: return s + 62;
        case 4: return s == 0 ? 67 : s == 1 ? 66 : -1;
        case 5: return 68;
        case 6: return s + 65;
        // Subtype 3 adds nothing here. Subtypes 0..2 map to entries 70..72, and every subtype
        // above 3 maps to 73.
        case 9: return s == 3 ? -1 : s < 3 ? s + 70 : 73;
        case 10: return s + 71;
        case 11: return s + 73;
        case 12: return 80;
        case 13: return s + 78;
      }
      return -1;
    case 2: return type == 0 ? 83 : -1;
    case 3: return (type == 0 || type == 2) ? s + 84 : type == 1 ? s + 83 : -1;
    case 4:
      if (type == 0) return s + 94;
      if (type == 5) return s + 95;
      if (type == 6) return s == 2 ? 102 : s == 5 ? 101 : -1;
      return -1;
    case 5: return type == 0 ? s + 103 : -1;
  }
  return -1;
}

int32_t ExplainType(FILE* f, int32_t typeClass, int32_t type, const int32_t* subtypes, int32_t count, char* text,
                    int32_t size) {
  if (typeClass == 0) {
    if (type == 2 && count > 0) {
      // Pulsating subtypes replace the type's own text.
      for (int32_t i = 0; i < count; ++i) {
        int32_t s = subtypes[i];
        // A lone subtype 2 or 3 uses entry 54 or 55. Otherwise subtype s uses s + 56, so subtype 1
        // gives 57.
        int32_t entry = (count == 1 && (s == 2 || s == 3)) ? s + 52 : s + 56;
        if (!AppendVariableExplanation(f, entry, text, size)) return 0;
        AppendText(text, size, " ");
      }
      return 1;
    }
    // The type's own text is entry 5 + type, so type 6 reads entry 11. Only type 6 goes on to
    // subtypes, and each must be 0 or 5 (entries 62 and 61). Any other subtype returns 0 with the
    // text so far kept.
    if (!AppendVariableExplanation(f, 5 + type, text, size)) return 0;
    if (type != 6) return 1;
    AppendText(text, size, " ");
    for (int32_t i = 0; i < count; ++i) {
      int32_t s = subtypes[i];
      if (s != 0 && s != 5) return 0;
      if (!AppendVariableExplanation(f, s == 0 ? 62 : 61, text, size)) return 0;
      AppendText(text, size, " ");
    }
    return 1;
  }
  // The table is indexed by class 1..6, and its slot 0 is never read here. For example, class 2,
  // type 3 reads entry 27 + 3 = 30. Classes outside 0..6 add nothing and still return 1.
  static const int32_t kTypeBase[7] = {5, 13, 27, 33, 37, 45, 46};
  if (typeClass < 1 || typeClass > 6) return 1;
  // Class 5 with subtypes skips its type entry, so its subtype texts stand alone. Class 6 never
  // adds subtype texts.
  if (!(typeClass == 5 && count > 0) && !AppendVariableExplanation(f, kTypeBase[typeClass] + type, text, size))
    return 0;
  if (typeClass == 6) return 1;
  for (int32_t i = 0; i < count; ++i) {
    int32_t entry = SubtypeEntry(typeClass, type, subtypes[i]);
    if (entry < 0) continue;
    // Each subtype text is preceded by a blank. A subtype with no entry adds neither the blank nor
    // text.
    AppendText(text, size, " ");
    if (!AppendVariableExplanation(f, entry, text, size)) return 0;
  }
  return 1;
}

}  // namespace

void FormatVariableTypeText(const VariableTypePart* parts, int32_t count, char* out, int32_t size) {
  if (size <= 0) return;
  out[0] = 0;
  // Part and subtype counts are capped at 4, the sizes of the arrays. The code texts come from the
  // string tables, with nothing between a type and its subtypes.
  if (count > 4) count = 4;
  for (int32_t i = 0; i < count; ++i) {
    const VariableTypePart& part = parts[i];
    if (i > 0) AppendText(out, size, "+");
    AppendText(out, size, GetVariableTypeCode(part.typeClass, part.type));
    for (int32_t j = 0; j < part.subtypeCount && j < 4; ++j)
      AppendText(out, size, GetVariableSubtypeCode(part.typeClass, part.subtypes[j]));
    if (part.uncertain) AppendText(out, size, ":");
  }
}

int32_t AppendVariableExplanation(FILE* file, int32_t entry, char* text, int32_t size) {
  if (!file || !text || size <= 0 || entry < 0) return 0;
  uint8_t head[kVariableExplanationHeadSize];
  // Heads lie at entry * 6 from the start of the file, so entry 3 reads bytes 18..23.
  if (std::fseek(file, (long)entry * kVariableExplanationHeadSize, SEEK_SET) != 0 ||
      std::fread(head, sizeof head, 1, file) != 1)
    return 0;
  int32_t offset = LeI32(head);
  int32_t length = LeI16(head + 4);
  if (offset < 0 || length < 0 || std::fseek(file, offset, SEEK_SET) != 0) return 0;
  size_t used = strnlen(text, (size_t)size);
  // A buffer with no terminator within size is first cut to size - 1 characters, so the append
  // still has a terminated start.
  if (used >= (size_t)size) {
    used = (size_t)size - 1;
    text[used] = 0;
  }
  // An explanation longer than the room left is cut; the caller's buffer bounds the copy.
  size_t n = std::min((size_t)length, (size_t)size - 1 - used);
  // On a short read the partial copy is cut off at the old end, so the text stays as it was before
  // the call.
  if (std::fread(text + used, 1, n, file) != n) {
    text[used] = 0;
    return 0;
  }
  text[used + n] = 0;
  return 1;
}

int32_t ReadVariableClassExplanation(FILE* file, int32_t typeClass, char* text, int32_t size) {
  if (size <= 0) return 0;
  // The buffer is emptied first, so the class explanation replaces any earlier text. Its entry
  // number is the class itself.
  text[0] = 0;
  return AppendVariableExplanation(file, typeClass, text, size);
}

int32_t ExplainVariableType(int32_t typeClass, int32_t type, int32_t uncertain, const int32_t subtypes[4],
                            int32_t subtypeCount, char* classText, int32_t classSize, char* typeText,
                            int32_t typeSize) {
  (void)uncertain;  // the explanation reads the same whether the type is certain or not
  // Each call starts with both buffers empty, even when the file cannot be opened.
  if (classSize > 0) classText[0] = 0;
  if (typeSize > 0) typeText[0] = 0;
  FILE* f = OpenCatalogFile(kVarexplCode);
  if (!f) return 0;
  // The subtype count is clamped to 0..4 before subtypes is indexed.
  if (subtypeCount < 0) subtypeCount = 0;
  if (subtypeCount > 4) subtypeCount = 4;
  int32_t ok = 1;
  // Only classes 0..4 get a class text. The type text is read only after the class text succeeded.
  if (typeClass >= 0 && typeClass <= 4) ok = ReadVariableClassExplanation(f, typeClass, classText, classSize);
  if (ok) ok = ExplainType(f, typeClass, type, subtypes, subtypeCount, typeText, typeSize);
  // The file is opened and closed again on every call.
  std::fclose(f);
  return ok;
}
