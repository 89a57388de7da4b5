// quasar_source.cpp: finding and reading the public quasar list.
#include "quasar_source.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

class JsonReader {
 public:
  explicit JsonReader(const std::string& text, size_t at = 0) : t_(text), p_(at) {}
  void Blanks() {
    while (p_ < t_.size() && std::isspace((unsigned char)t_[p_])) ++p_;
  }
  bool Take(char c) {
    Blanks();
    if (p_ < t_.size() && t_[p_] == c) return ++p_, true;
    return false;
  }
  bool Peek(char c) {
    Blanks();
    return p_ < t_.size() && t_[p_] == c;
  }
  bool String(std::string* s) {
    if (!Take('"')) return false;
    s->clear();
    while (p_ < t_.size() && t_[p_] != '"') {
      if (t_[p_] == '\\' && p_ + 1 < t_.size()) ++p_;
      *s += t_[p_++];
    }
    return p_ < t_.size() && t_[p_++] == '"';
  }
  bool Number(double* v) {
    Blanks();
    char* end = nullptr;
    *v = std::strtod(t_.c_str() + p_, &end);
    if (end == t_.c_str() + p_) return false;
    p_ = (size_t)(end - t_.c_str());
    return true;
  }

 private:
  const std::string& t_;
  size_t p_;
};

}  // namespace

bool ParseQuasarList(const std::string& json, std::vector<QuasarSource>* out, std::string* error) {
  size_t at = json.find("\"quasars\"");
  if (at == std::string::npos) {
    *error = "no quasars object";
    return false;
  }
  JsonReader in(json, at + 9);
  if (!in.Take(':') || !in.Take('{')) {
    *error = "quasars object malformed";
    return false;
  }
  out->clear();
  while (!in.Take('}')) {
    QuasarSource q;
    std::string raText, decText;
    if (!in.String(&q.name) || !in.Take(':') || !in.Take('{')) {
      *error = "entry " + std::to_string(out->size()) + " malformed";
      return false;
    }
    while (!in.Take('}')) {
      std::string key, text;
      double value = 99;
      if (!in.String(&key) || !in.Take(':') || (in.Peek('"') ? !in.String(&text) : !in.Number(&value))) {
        *error = "field of " + q.name + " malformed";
        return false;
      }
      if (key == "RA")
        raText = text;
      else if (key == "DE")
        decText = text;
      else if (key == "z")
        q.redshift = value;
      else if (key == "Vmag")
        q.vMag = value;
      else if (key == "bV")
        q.colourBV = value;
      else if (key == "f20" || key == "f6")
        q.radio = true;
      in.Take(',');
    }
    if (!ParseQuasarAngle(raText, true, &q.ra) || !ParseQuasarAngle(decText, false, &q.dec)) {
      *error = "position of " + q.name + " malformed";
      return false;
    }
    out->push_back(std::move(q));
    in.Take(',');
  }
  return true;
}

bool ParseQuasarAngle(const std::string& text, bool hours, double* radians) {
  int a = 0, b = 0;
  double c = 0;
  char sign = '+';
  const char* s = text.c_str();
  if (*s == '+' || *s == '-') sign = *s++;
  const char* format = hours ? "%dh%dm%lfs" : "%dd%dm%lfs";
  if (std::sscanf(s, format, &a, &b, &c) != 3 || a < 0 || b < 0 || b > 59 || c < 0 || c >= 60) return false;
  double units = a + b / 60.0 + c / 3600.0;
  if (hours ? units >= 24 : units > 90) return false;
  *radians = (sign == '-' ? -1 : 1) * units * (hours ? 15 : 1) * kPi / 180;
  return true;
}

bool ParseHBDesignation(const std::string& name, int* first, int* second, char* letter) {
  if (name.size() < 8 || name.compare(0, 2, "Q ") != 0) return false;
  size_t p = 2;
  for (int i = 0; i < 4; ++i)
    if (!std::isdigit((unsigned char)name[p + i])) return false;
  char sign = name[p + 4];
  if (sign != '+' && sign != '-') return false;
  size_t q = p + 5, digits = 0;
  while (q + digits < name.size() && std::isdigit((unsigned char)name[q + digits])) ++digits;
  if (digits == 0 || digits > 4) return false;
  std::string rest = name.substr(q + digits);
  if (rest.size() > 1 || (rest.size() == 1 && !std::isupper((unsigned char)rest[0]))) return false;
  int f = std::atoi(name.substr(p, 4).c_str());
  if (f % 100 > 59) return false;
  *first = f;
  *second = (sign == '-' ? -1 : 1) * std::atoi(name.substr(q, digits).c_str());
  *letter = rest.empty() ? ' ' : rest[0];
  return true;
}

std::string NormalizeQuasarDesignation(const std::string& name) {
  std::string s = name;
  if (s.size() > 2 && s.compare(0, 2, "3C") == 0 && std::isdigit((unsigned char)s[2])) s.insert(2, " ");
  if (s.size() > 5 && s.compare(0, 3, "3C ") == 0 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}
