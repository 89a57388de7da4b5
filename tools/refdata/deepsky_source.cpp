// deepsky_source.cpp: reading the public deep-sky catalogue and its names list.
#include "deepsky_source.h"

#include <cstring>

#include "source_data.h"

namespace {

// Reads big-endian values from a byte string. Once a read runs past the end, ok() stays false and
// every later read returns 0 or an empty text, so a whole record can be read and checked once.
class BigEndianStream {
 public:
  // Only a reference is kept, so the string must outlive the stream.
  explicit BigEndianStream(const std::string& bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ >= bytes_.size(); }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    // Each byte is shifted in from the low end, so the bytes 00 00 01 02 give 258.
    for (int i = 0; i < 4; ++i) v = (v << 8) | (uint8_t)bytes_[pos_++];
    return v;
  }
  double F64() {
    if (!Need(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | (uint8_t)bytes_[pos_++];
    double d;
    // The 64 bits are copied into the double unchanged, which treats the stream as holding IEEE
    // 754 doubles.
    std::memcpy(&d, &v, sizeof d);
    return d;
  }
  // A UTF-16 text with its byte length first (0xFFFFFFFF: none); kept as plain ASCII, any
  // other character becoming '?'.
  std::string Text() {
    uint32_t n = U32();
    if (n == 0xFFFFFFFFu || !ok_) return std::string();
    // An odd byte count cannot hold whole two-byte units, so it marks the stream bad.
    if ((n & 1) || !Need(n)) {
      ok_ = false;
      return std::string();
    }
    std::string s;
    for (uint32_t i = 0; i < n; i += 2) {
      // Each unit is high byte first; each half of a surrogate pair becomes its own '?'.
      unsigned c = ((uint8_t)bytes_[pos_ + i] << 8) | (uint8_t)bytes_[pos_ + i + 1];
      s += c < 128 ? (char)c : '?';
    }
    pos_ += n;
    return s;
  }

 private:
  bool Need(size_t n) {
    // pos_ only advances after this check passes, so size() - pos_ cannot wrap, and a huge corrupt
    // length fails instead of overflowing pos_ + n.
    if (!ok_ || bytes_.size() - pos_ < n) ok_ = false;
    return ok_;
  }
  const std::string& bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

}  // namespace

bool ParseDsoCatalog(const std::string& bytes, std::vector<DsoSource>* out, std::string* error) {
  BigEndianStream in(bytes);
  std::string version = in.Text();
  std::string edition = in.Text();
  // A missing or empty version text means the bytes are not a catalogue.
  if (!in.ok() || version.empty()) {
    *error = "catalogue header missing";
    return false;
  }
  out->clear();
  // Records follow each other with no count, so parsing stops only at the exact end; a last record
  // that ends early fails the ok() check below.
  while (!in.atEnd()) {
    DsoSource r;
    r.id = in.U32();
    r.ra = in.F64();
    r.dec = in.F64();
    r.bMag = in.F64();
    r.vMag = in.F64();
    r.type = in.U32();
    r.morphology = in.Text();
    r.majorAxis = in.F64();
    r.minorAxis = in.F64();
    r.positionAngle = in.U32();
    r.redshift = in.F64();
    // Fields the record does not keep are still read, to stay aligned with the fixed record
    // layout.
    in.F64();  // redshift error
    in.F64();  // parallax
    in.F64();  // parallax error
    r.distance = in.F64();
    in.F64();  // distance error
    for (uint32_t* n : {&r.ngc, &r.ic, &r.messier, &r.caldwell, &r.barnard, &r.sharpless, &r.vdb, &r.rcw, &r.ldn,
                        &r.lbn, &r.collinder, &r.melotte, &r.pgc, &r.ugc})
      *n = in.U32();
    r.ced = in.Text();
    r.arp = in.U32();
    r.vv = in.U32();
    for (std::string* s : {&r.pk, &r.png, &r.snrg, &r.aco, &r.hcg, &r.eso, &r.vdbh}) *s = in.Text();
    for (uint32_t* n : {&r.dwb, &r.trumpler, &r.stock, &r.ruprecht, &r.vdbHagen}) *n = in.U32();
    // On this failure out keeps every record parsed before the short one.
    if (!in.ok()) {
      *error = "catalogue cut short after " + std::to_string(out->size()) + " records";
      return false;
    }
    out->push_back(std::move(r));
  }
  return true;
}

bool ReadDsoCatalog(const std::string& path, std::vector<DsoSource>* out, std::string* error) {
  std::string bytes = ReadGzipFile(path);
  // An empty result covers both an unreadable file and an empty one.
  if (bytes.empty()) {
    *error = "cannot read " + path;
    return false;
  }
  return ParseDsoCatalog(bytes, out, error);
}

std::vector<DsoProperName> ParseDsoNames(const std::string& text) {
  std::vector<DsoProperName> names;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // The name is searched from column 21 onward, so shorter lines cannot hold one; lines starting
    // with '#' are comments.
    if (line.size() < 21 || line[0] == '#') continue;
    size_t open = line.find("_(\"", 20);
    size_t close = open == std::string::npos ? open : line.find("\")", open + 3);
    if (close == std::string::npos) continue;
    DsoProperName p;
    p.catalogue = Trim(line.substr(0, 5));
    p.designation = Trim(line.substr(5, 15));
    p.name = line.substr(open + 3, close - open - 3);
    // The keys follow the first '#' after the name and are comma separated: " WK, X" gives two
    // keys and sets wellKnown.
    size_t hash = line.find('#', close);
    if (hash != std::string::npos) {
      std::string keys = line.substr(hash + 1);
      for (size_t k = 0; k < keys.size();) {
        size_t comma = keys.find(',', k);
        if (comma == std::string::npos) comma = keys.size();
        std::string key = Trim(keys.substr(k, comma - k));
        if (key == "WK") p.wellKnown = true;
        // Empty pieces, such as those between two adjacent commas, are not counted.
        if (!key.empty()) ++p.sourceKeys;
        k = comma + 1;
      }
    }
    // A line with a blank catalogue, designation or name is dropped.
    if (!p.catalogue.empty() && !p.designation.empty() && !p.name.empty()) names.push_back(std::move(p));
  }
  return names;
}
