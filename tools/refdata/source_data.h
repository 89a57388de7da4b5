// source_data.h: reading the public sources that are not plain tables: rows of a JPL small-body
// JSON export, gzip files, zlib-compressed text embedded in a program file, and UTF-8 names
// brought to the programs' Windows-1252 text.
#pragma once
#include <string>
#include <vector>

// One row of a JSON export; a null value is an empty string.
using JsonRow = std::vector<std::string>;
struct JsonTable {
  std::vector<std::string> fields;
  std::vector<JsonRow> rows;
  // Index of a field name, -1 when absent.
  int Field(const std::string& name) const;
};
// The "fields" list and the "data" rows of an export shaped {"fields":[...],"data":[[...],...]}.
// Values are strings, numbers or null; nested objects are not expected. 0 on malformed text.
int ParseJsonTable(const std::string& text, JsonTable* out);

// The uncompressed content of a gzip file; empty when it cannot be read.
std::string ReadGzipFile(const std::string& path);
// The first zlib stream in the file whose inflated content starts with `prefix`; empty when
// none does. Programs keep their bundled text resources this way.
std::string FindEmbeddedText(const std::string& path, const std::string& prefix);

// Windows-1252 form of UTF-8 text. Letters outside the code page lose their accents where they
// have a plain Latin base letter; returns 0 (out holds what could be converted) when some
// character has no form there or the text is not valid UTF-8.
int Utf8ToCp1252(const std::string& utf8, std::string* out);

// The fields of one tab-separated line (an empty field for each pair of adjacent tabs).
std::vector<std::string> SplitTabs(const std::string& line);
