// quasar_designations.cpp: the discoverer designations of qso_des.bin and the ordering they
// are sorted by, which reads the numbers inside a designation as numbers so that
// "PKS 0123-456" sorts before "PKS 0123+456".
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "astro/string_helpers.h"
#include "catalog/catalog_files.h"
#include "catalog/quasars.h"
#include "platform/binary_search.h"

namespace {

constexpr int kQuasarDesignationCode = 75;
constexpr size_t kMaxDesignationText = 63;  // longer texts are no designation of the index

// Replaces `marker` (wherever it stands) by `replacement`, keeping the text after it.
void ReplaceMarker(std::string* s, const char* marker, const char* replacement) {
  size_t at = s->find(marker);
  if (at != std::string::npos) s->replace(at, std::strlen(marker), replacement);
}

// The spelling variants of one catalogue collapse to one form: IRAS L/F, 1WGA J and MC n.
std::string NormalizeDesignation(const char* text) {
  std::string s(text);
  if (s.find("IRAS L") != std::string::npos)
    ReplaceMarker(&s, "IRAS L", "IRAS ");
  else
    ReplaceMarker(&s, "IRAS F", "IRAS ");
  ReplaceMarker(&s, "1WGA J", "1WGA ");
  static const char* const kMcMarkers[] = {"MC 1 ", "MC 2 ", "MC 3 ", "MC 4 ", "MC 5 "};
  for (const char* marker : kMcMarkers) {
    size_t at = s.find(marker);
    if (at != std::string::npos) {
      s.erase(at + 2, 1);  // "MC 1 x" -> "MC1 x"
      break;
    }
  }
  return s;
}

// Up to three parts split at blanks and '+', a '-' staying with the number it begins.
struct Parts {
  std::string token[3];
  int count = 0;
};

Parts SplitDesignation(const std::string& s) {
  Parts parts;
  std::string current;
  auto flush = [&] {
    if (!current.empty() && parts.count < 3) parts.token[parts.count++] = current;
    current.clear();
  };
  for (char c : s) {
    if (c == ' ' || c == '+') {
      flush();
    } else if (c == '-') {
      flush();
      current = "-";
    } else {
      current += c;
    }
  }
  flush();
  return parts;
}

bool ParseNumber(const std::string& token, double* value) {
  return std::sscanf(token.c_str(), "%lf", value) == 1 && std::isfinite(*value);
}

int Order(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A trailing letter: the last character when it is not a digit, else none (0).
int TrailingLetter(const std::string& token) {
  unsigned char last = token.empty() ? 0 : (unsigned char)token.back();
  return last >= '0' && last <= '9' ? 0 : last;
}

int CompareThirdParts(const std::string& a, const std::string& b) {
  double va, vb;
  if (!ParseNumber(a, &va) || !ParseNumber(b, &vb)) return std::strcmp(a.c_str(), b.c_str());
  if (int order = Order(va, vb)) return order;
  // "no letter" is 0 and so sorts before every letter
  return Order(TrailingLetter(a), TrailingLetter(b));
}

int CompareRecordDesignation(const void* record, const void* key) {
  const QuasarDesignationRecord* r = static_cast<const QuasarDesignationRecord*>(record);
  char designation[kQuasarDesignationSize + 1];
  CopyFixedField(designation, r->designation, kQuasarDesignationSize);
  return CompareQuasarDesignations(designation, static_cast<const char*>(key));
}

}  // namespace

int CompareQuasarDesignations(const char* a, const char* b) {
  Parts pa = SplitDesignation(NormalizeDesignation(a));
  Parts pb = SplitDesignation(NormalizeDesignation(b));
  if (pa.count >= 1 && pb.count >= 1) {
    if (int c = std::strcmp(pa.token[0].c_str(), pb.token[0].c_str())) return c;
  }
  if (pa.count >= 2 && pb.count >= 2) {
    bool bothThird = pa.count >= 3 && pb.count >= 3;
    double va, vb;
    if (ParseNumber(pa.token[1], &va) && ParseNumber(pb.token[1], &vb)) {
      if (int order = Order(va, vb)) return order;
      if (bothThird) return CompareThirdParts(pa.token[2], pb.token[2]);
      if (int c = std::strcmp(pa.token[1].c_str(), pb.token[1].c_str())) return c;
    } else {
      if (int c = std::strcmp(pa.token[1].c_str(), pb.token[1].c_str())) return c;
      if (bothThird) return CompareThirdParts(pa.token[2], pb.token[2]);
    }
  }
  return std::strcmp(a, b);
}

FILE* OpenQuasarDesignations() { return OpenCatalogFile(kQuasarDesignationCode); }

int ReadQuasarDesignation(FILE* f, int i, char* out) {
  QuasarDesignationRecord r;
  if (!out || i < 0 || !ReadCatalogRecordAtIndex(f, i, &r, sizeof r)) return 0;
  CopyFixedField(out, r.designation, kQuasarDesignationSize - 1);
  return r.quasar + 1;
}

int FindQuasarByDesignation(const char* text) {
  if (!text || !*text || std::strlen(text) > kMaxDesignationText) return -1;
  char key[kMaxDesignationText + 1];
  CopyStringBounded(key, text, sizeof key);
  // 3C numbers are typed with a decimal that the index does not carry.
  if (std::strncmp(key, "3C ", 3) == 0) {
    if (char* decimal = std::strstr(key, ".0")) *decimal = 0;
  }
  FILE* f = OpenQuasarDesignations();
  if (!f) return -1;
  QuasarDesignationRecord r;
  int32_t at = HalfStepSearchFile(f, kQuasarDesignationRecords, sizeof r, key, CompareRecordDesignation, &r, nullptr);
  std::fclose(f);
  return at < 0 ? -1 : r.quasar;
}
