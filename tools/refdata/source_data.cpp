// source_data.cpp: JSON rows, gzip and embedded zlib text, UTF-8 to Windows-1252.
#include "source_data.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "js_tables.h"

// Linear scan that returns the first matching index, so a name listed twice resolves to its first
// column.
int JsonTable::Field(const std::string& name) const {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i] == name) return (int)i;
  return -1;
}

namespace {

// A read position over a string it borrows by reference, so the text must outlive the cursor. The
// methods only move forward, and a failed call can still leave the position past skipped blanks.
class JsonCursor {
 public:
  explicit JsonCursor(const std::string& text) : s_(text) {}
  void SkipBlanks() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == '\t')) ++p_;
  }
  bool Take(char c) {
    SkipBlanks();
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  // A plain text search from the current position with no JSON awareness: it matches the first
  // occurrence of the key text wherever it sits, then stops just after it.
  bool Find(const std::string& key) {
    size_t at = s_.find(key, p_);
    if (at == std::string::npos) return false;
    p_ = at + key.size();
    return true;
  }
  // A string, number, true/false or null as text (null as "").
  bool Value(std::string* out) {
    SkipBlanks();
    out->clear();
    if (p_ >= s_.size()) return false;
    if (s_[p_] == '"') {
      for (++p_; p_ < s_.size() && s_[p_] != '"'; ++p_) {
        char c = s_[p_];
        if (c == '\\' && p_ + 1 < s_.size()) {
          c = s_[++p_];
          if (c == 'u' && p_ + 4 < s_.size()) {
            unsigned cp = (unsigned)std::strtoul(s_.substr(p_ + 1, 4).c_str(), nullptr, 16);
            p_ += 4;
            AppendUtf8(cp, out);
            continue;
          }
          if (c == 'n')
            c = '\n';
          else if (c == 't')
            c = '\t';
        }
        *out += c;
      }
      // True only when the closing quote was reached; the post-increment steps past it.
      return p_++ < s_.size();
    }
    // An unquoted token runs to the next comma, bracket, brace, space or newline. Because "null"
    // becomes empty, a null and an empty string read the same.
    size_t start = p_;
    while (p_ < s_.size() && s_[p_] != ',' && s_[p_] != ']' && s_[p_] != '}' && s_[p_] != ' ' && s_[p_] != '\n') ++p_;
    *out = s_.substr(start, p_ - start);
    if (*out == "null") out->clear();
    // An empty token, such as a value missing before a comma, fails the row.
    return p_ > start;
  }
  bool List(std::vector<std::string>* out) {
    out->clear();
    if (!Take('[')) return false;
    if (Take(']')) return true;
    do {
      std::string v;
      if (!Value(&v)) return false;
      out->push_back(v);
    } while (Take(','));
    return Take(']');
  }

 private:
  // Writes one to three bytes and covers only code points below 0x10000. For example, 0x20AC
  // becomes E2 82 AC.
  static void AppendUtf8(unsigned cp, std::string* out) {
    if (cp < 0x80) {
      *out += (char)cp;
    } else if (cp < 0x800) {
      *out += (char)(0xC0 | (cp >> 6));
      *out += (char)(0x80 | (cp & 0x3F));
    } else {
      *out += (char)(0xE0 | (cp >> 12));
      *out += (char)(0x80 | ((cp >> 6) & 0x3F));
      *out += (char)(0x80 | (cp & 0x3F));
    }
  }
  const std::string& s_;
  size_t p_ = 0;
};

// Base letters of U+0100..U+017F (Latin Extended-A) without their marks.
const char kLatinExtendedABase[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUu"
    "Uu"
    "WwYyYZzZzZzs";
// 128 letters for U+0100..U+017F plus the terminating NUL.
static_assert(sizeof kLatinExtendedABase == 129, "one letter per code point");
// Code points that Windows-1252 keeps in 0x80..0x9F.
const struct {
  uint16_t codePoint;
  uint8_t byte;
} kCp1252High[] = {{0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
                   {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
                   {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
                   {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
                   {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};

}  // namespace

// Two cursors each start from the top of the text, so "fields" and "data" may come in either
// order. Any row whose length differs from the field count fails the parse, and out keeps the rows
// read before it.
int ParseJsonTable(const std::string& text, JsonTable* out) {
  *out = JsonTable();
  JsonCursor fields(text);
  if (!fields.Find("\"fields\"") || !fields.Take(':') || !fields.List(&out->fields)) return 0;
  JsonCursor data(text);
  if (!data.Find("\"data\"") || !data.Take(':') || !data.Take('[')) return 0;
  if (data.Take(']')) return 1;
  do {
    JsonRow row;
    if (!data.List(&row) || row.size() != out->fields.size()) return 0;
    out->rows.push_back(std::move(row));
  } while (data.Take(','));
  return data.Take(']') ? 1 : 0;
}

// gzread returns 0 at the end of the data and a negative value on error, so only a clean end
// yields the text.
std::string ReadGzipFile(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return std::string();
  std::string out;
  char buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
  bool ok = n == 0;
  gzclose(f);
  return ok ? out : std::string();
}

// Tries every byte offset as a zlib header. CMF 0x78 is deflate with a 32K window, and the 16-bit
// header must be a multiple of 31; for example, 78 9C is 30876, which is 31 x 996. False hits fail
// to inflate and the scan moves on.
std::string FindEmbeddedText(const std::string& path, const std::string& prefix) {
  const std::string bin = ReadTextFile(path);
  for (size_t i = 0; i + 2 < bin.size(); ++i) {
    const unsigned char cmf = (unsigned char)bin[i], flg = (unsigned char)bin[i + 1];
    if (cmf != 0x78 || ((cmf << 8) | flg) % 31 != 0) continue;
    z_stream z = {};
    if (inflateInit(&z) != Z_OK) continue;
    std::string out;
    char buf[65536];
    z.next_in = (Bytef*)(bin.data() + i);
    // Everything to the end of the file is offered; inflate stops at the stream's end, and bytes
    // after it are ignored.
    z.avail_in = (uInt)(bin.size() - i);
    int rc = Z_OK;
    // The loop ends on Z_STREAM_END, on any error, or when the input runs out (Z_BUF_ERROR).
    while (rc == Z_OK) {
      z.next_out = (Bytef*)buf;
      z.avail_out = sizeof buf;
      rc = inflate(&z, Z_NO_FLUSH);
      out.append(buf, sizeof buf - z.avail_out);
      // Give up on a stream as soon as its start shows it is another resource.
      if (out.size() >= prefix.size() && out.compare(0, prefix.size(), prefix) != 0) rc = Z_DATA_ERROR;
    }
    inflateEnd(&z);
    // Only a complete stream counts, and the first one that starts with the prefix wins. A stream
    // shorter than the prefix never matches.
    if (rc == Z_STREAM_END && out.size() >= prefix.size() && out.compare(0, prefix.size(), prefix) == 0) return out;
  }
  return std::string();
}

// Malformed UTF-8 returns 0 at once. A character with no Windows-1252 form is skipped and
// conversion continues, with the result still set to 0.
int Utf8ToCp1252(const std::string& utf8, std::string* out) {
  out->clear();
  int ok = 1;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = (unsigned char)utf8[i];
    unsigned cp;
    int len;
    if (c < 0x80)
      cp = c, len = 1;
    else if ((c & 0xE0) == 0xC0)
      cp = c & 0x1F, len = 2;
    else if ((c & 0xF0) == 0xE0)
      cp = c & 0x0F, len = 3;
    else if ((c & 0xF8) == 0xF0)
      cp = c & 0x07, len = 4;
    else
      return 0;
    if (i + len > utf8.size()) return 0;
    for (int k = 1; k < len; ++k) {
      const unsigned char t = (unsigned char)utf8[i + k];
      if ((t & 0xC0) != 0x80) return 0;
      cp = (cp << 6) | (t & 0x3F);
    }
    i += len;
    int byte = -1;
    // U+00A0..U+00FF match Latin-1 byte for byte. U+0080..U+009F fall through, because no table
    // entry lists them.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) byte = (int)cp;
    // Checked before the base-letter fallback, so letters such as U+0160 keep their accented
    // Windows-1252 byte (0x8A) instead of becoming 'S'.
    for (const auto& h : kCp1252High)
      if (h.codePoint == cp) byte = h.byte;
    // For example, U+0107 is at index 7, which gives 'c'.
    if (byte < 0 && cp >= 0x100 && cp < 0x180) byte = (unsigned char)kLatinExtendedABase[cp - 0x100];
    if (byte < 0 && cp == 0x2BB) byte = '\'';  // modifier letter turned comma (Hawaiian names)
    if (byte < 0) {
      ok = 0;
      continue;
    }
    *out += (char)byte;
  }
  return ok;
}

// Always returns at least one field. An empty line gives one empty field, a trailing tab gives an
// empty last field, and "a\t\tb" gives "a", "", "b".
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}
