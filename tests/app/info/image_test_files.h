// image_test_files.h: reading the committed image files and their reference decodes.
#pragma once
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace imagetest {

inline std::string ImagePath(const std::string& name) { return "data/images/" + name; }

inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return bytes;
}

// A binary PGM (P5) or PPM (P6) with a maxval of 255: the samples, one or three per pixel.
struct Pnm {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> samples;
};

inline Pnm ReadPnm(const std::string& path) {
  Pnm pnm;
  const std::vector<uint8_t> bytes = FileBytes(path);
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return pnm;
  size_t at = 2;
  int fields[3] = {};
  for (int& field : fields) {
    // Whitespace and comments (ImageMagick writes a GIF's comment block as one).
    while (at < bytes.size() && (std::isspace(bytes[at]) || bytes[at] == '#'))
      if (bytes[at++] == '#')
        while (at < bytes.size() && bytes[at] != '\n') ++at;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') field = field * 10 + (bytes[at++] - '0');
  }
  ++at;  // the one whitespace byte before the samples
  pnm.channels = bytes[1] == '5' ? 1 : 3;
  const size_t count = (size_t)fields[0] * fields[1] * pnm.channels;
  if (fields[2] != 255 || at + count > bytes.size()) return pnm;
  pnm.width = fields[0];
  pnm.height = fields[1];
  pnm.samples.assign(bytes.begin() + at, bytes.begin() + at + count);
  return pnm;
}

}  // namespace imagetest
