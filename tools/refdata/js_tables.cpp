// js_tables.cpp: numeric rows out of JavaScript array literals (see js_tables.h).
#include "js_tables.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<JsRow> ParseJsRows(const std::string& text, size_t from, size_t* end) {
  std::vector<JsRow> rows;
  size_t i = text.find('[', from);
  if (i == std::string::npos) {
    if (end) *end = text.size();
    return rows;
  }
  // One open row per bracket level; a group's numbers become a row when it closes.
  std::vector<JsRow> open;
  const size_t n = text.size();
  for (; i < n; ++i) {
    char c = text[i];
    if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      size_t close = text.find("*/", i + 2);
      i = close == std::string::npos ? n : close + 1;
    } else if (c == '[' || c == '(') {
      open.emplace_back();
    } else if (c == ']' || c == ')') {
      if (open.empty()) break;
      if (!open.back().empty()) rows.push_back(open.back());
      open.pop_back();
      if (open.empty()) {
        ++i;
        break;
      }
    } else if (std::isalpha((unsigned char)c) || c == '_' || c == '$') {
      while (i + 1 < n && (std::isalnum((unsigned char)text[i + 1]) || text[i + 1] == '_' || text[i + 1] == '$')) ++i;
    } else if (std::isdigit((unsigned char)c) || c == '.' ||
               ((c == '-' || c == '+') && i + 1 < n &&
                (std::isdigit((unsigned char)text[i + 1]) || text[i + 1] == '.'))) {
      char* stop = nullptr;
      double v = std::strtod(text.c_str() + i, &stop);
      if (!open.empty()) open.back().push_back(v);
      i = (size_t)(stop - text.c_str()) - 1;
    }
  }
  if (end) *end = i;
  return rows;
}

std::vector<JsRow> ParseJsTable(const std::string& text, const std::string& marker) {
  size_t at = text.find(marker);
  if (at == std::string::npos) return {};
  return ParseJsRows(text, at + marker.size());
}
