// gif_decoder.cpp: the first image of a GIF file through the program's own LZW decoder.
#include "info/image_decoders.h"

#include <cstring>

namespace {

// Every multi-byte GIF number is little-endian. Reads past the end give 0 and mark the reader
// overrun, so a damaged header can be refused after the fact.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t U8() {
    if (pos_ < size_) return data_[pos_++];
    overrun_ = true;
    return 0;
  }
  uint16_t U16() {
    const uint16_t lo = U8();
    return (uint16_t)(lo | U8() << 8);
  }
  void Skip(size_t n) {
    if (n > size_ - pos_) {
      pos_ = size_;
      overrun_ = true;
    } else {
      pos_ += n;
    }
  }
  // Data sub-blocks (a length byte and that many bytes) up to and including the empty one.
  void SkipSubBlocks() {
    while (!overrun_) {
      const uint8_t length = U8();
      if (length == 0) return;
      Skip(length);
    }
  }
  bool overrun() const { return overrun_; }
  bool AtEnd() const { return pos_ >= size_; }
  size_t pos() const { return pos_; }
  const uint8_t* here() const { return data_ + pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool overrun_ = false;
};

// Reads a colour table of `count` red, green, blue triples into blue, green, red, 0 entries.
void ReadColourTable(ByteReader* in, int32_t count, uint8_t table[256][4]) {
  for (int32_t i = 0; i < count; ++i) {
    table[i][2] = in->U8();
    table[i][1] = in->U8();
    table[i][0] = in->U8();
    table[i][3] = 0;
  }
}

// Writes decoded pixels in row order, or in the four passes of an interlaced image (every 8th
// row from 0, every 8th from 4, every 4th from 2, every 2nd from 1). Pixels falling on rows at or
// beyond the height are dropped.
class PixelSink {
 public:
  PixelSink(uint8_t* out, int64_t width, int64_t height, bool interlaced)
      : out_(out), width_(width), height_(height), interlaced_(interlaced) {}
  void Put(uint8_t index) {
    if (!interlaced_) {
      out_[written_] = index;
    } else if (pass_ < 4) {
      out_[row_ * width_ + column_] = index;
      if (++column_ == width_) {
        column_ = 0;
        row_ += kStep[pass_];
        while (row_ >= height_ && ++pass_ < 4) row_ = kStart[pass_];
      }
    }
    ++written_;
  }
  int64_t written() const { return written_; }

 private:
  static constexpr int64_t kStart[4] = {0, 4, 2, 1};
  static constexpr int64_t kStep[4] = {8, 8, 4, 2};
  uint8_t* out_;
  int64_t width_, height_;
  bool interlaced_;
  int64_t written_ = 0;
  int64_t row_ = 0, column_ = 0;
  int pass_ = 0;
};

constexpr int kTableSize = 4096;
constexpr int kMaxCodeWidth = 12;

// The working state of one decoding: no two decodings share it.
struct LzwDecoder {
  uint16_t prefix[kTableSize];
  uint8_t suffix[kTableSize];
  uint8_t stack[kTableSize + 1];
  const uint8_t* stream;
  int64_t streamBits;
  int64_t bitPos = 0;

  // Codes are packed least significant bit first. A code cut by the end of the stream is padded
  // with zero bits; -1 once the stream is used up.
  int ReadCode(int width) {
    if (bitPos >= streamBits) return -1;
    const int64_t at = bitPos >> 3;
    const int64_t bytes = streamBits >> 3;
    uint32_t value = stream[at];
    if (at + 1 < bytes) value |= (uint32_t)stream[at + 1] << 8;
    if (at + 2 < bytes) value |= (uint32_t)stream[at + 2] << 16;
    value >>= bitPos & 7;
    bitPos += width;
    return (int)(value & ((1u << width) - 1));
  }

  // Decodes until the end code, the end of the stream, a full table or a full image. Codes below
  // the clear code are pixel values; a string table entry is walked down to one of them.
  void Run(int minCodeSize, PixelSink* sink, int64_t total) {
    std::memset(prefix, 0, sizeof prefix);
    std::memset(suffix, 0, sizeof suffix);
    const int clear = 1 << minCodeSize, end = clear + 1, firstFree = clear + 2;
    int width = minCodeSize + 1, limit = 1 << width, nextFree = firstFree;
    int oldCode = 0;
    uint8_t firstChar = 0;
    bool started = false;  // a stream need not open with a clear code
    int code = ReadCode(width);
    while (code >= 0 && code != end && sink->written() < total) {
      if (code == clear) {
        width = minCodeSize + 1;
        limit = 1 << width;
        nextFree = firstFree;
        code = ReadCode(width);
        if (code < 0 || code == end) return;
        if (code == clear) continue;
        started = false;
      }
      if (!started) {
        // The first code of a string table stands for itself alone.
        oldCode = code;
        firstChar = (uint8_t)(code < clear ? code : 0);
        sink->Put(firstChar);
        started = true;
      } else {
        if (nextFree >= kTableSize) return;
        const int incoming = code;
        int sp = 0;
        if (code >= nextFree) {
          stack[sp++] = firstChar;
          code = oldCode;
        }
        while (code >= clear) {
          if (sp >= kTableSize) return;  // a looped table in a damaged file
          stack[sp++] = suffix[code];
          code = prefix[code];
        }
        firstChar = (uint8_t)code;
        stack[sp++] = firstChar;
        const int64_t remaining = total - sink->written();
        if (sp > remaining) sp = (int)remaining;  // the string's last characters are kept
        while (sp > 0) sink->Put(stack[--sp]);
        prefix[nextFree] = (uint16_t)oldCode;
        suffix[nextFree] = firstChar;
        oldCode = incoming;
        if (++nextFree >= limit && width < kMaxCodeWidth) {
          ++width;
          limit <<= 1;
        }
      }
      code = ReadCode(width);
    }
  }
};

// A code of at least one bit stands for at most a full stack of pixels: no image larger than this
// many pixels per byte of file can come from the file's code stream.
constexpr int64_t kMaxPixelsPerByte = 8 * (kTableSize + 1);

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, DecodedImage* out, int64_t maxPixels) {
  *out = DecodedImage();
  ByteReader in(data, size);
  if (size < 13) return false;
  const bool is87a = std::memcmp(data, "GIF87a", 6) == 0;
  if (!is87a && std::memcmp(data, "GIF89a", 6) != 0) return false;
  in.Skip(6);

  // Logical screen: its size and background are not used; the colour count comes from the packed
  // byte whether or not a global table follows.
  in.U16();
  in.U16();
  const uint8_t packed = in.U8();
  in.U8();
  if (in.U8() != 0 && is87a) return false;  // GIF87a has no pixel aspect
  const int32_t colourCount = 2 << (packed & 7);
  if (packed & 0x80) {
    ReadColourTable(&in, colourCount, out->colourTable);
  } else {
    for (int i = 0; i < 256; ++i) out->colourTable[i][0] = out->colourTable[i][1] = out->colourTable[i][2] = (uint8_t)i;
  }
  if (in.overrun()) return false;

  // Blocks up to the first image descriptor.
  for (;;) {
    const uint8_t introducer = in.U8();
    if (in.overrun()) return false;
    if (introducer == 0x2C) break;
    if (introducer != 0x21) return false;  // the trailer, or anything else, before any image
    const uint8_t label = in.U8();
    if (label == 0x52) {
      in.Skip(in.U8());  // a pixel-aspect block: a counted run, no terminator
    } else if (label == 0x01) {
      const uint8_t blockSize = in.U8();
      in.Skip(12);  // the text grid
      if (blockSize > 12) in.Skip(blockSize - 12);
      in.SkipSubBlocks();
    } else {
      in.SkipSubBlocks();  // comments, graphic control (transparency, delays) and the rest
    }
    if (in.overrun()) return false;
  }

  in.U16();
  in.U16();
  const int64_t width = in.U16();
  const int64_t height = in.U16();
  const uint8_t imagePacked = in.U8();
  if (imagePacked & 0x80) ReadColourTable(&in, 2 << (imagePacked & 7), out->colourTable);
  const int minCodeSize = in.U8();
  if (in.overrun() || width == 0 || height == 0 || minCodeSize > 8) return false;  // pixel values are bytes
  const int64_t total = width * height;
  if (total > maxPixels || total > (int64_t)size * kMaxPixelsPerByte) return false;

  // The image's data sub-blocks, joined; a stream cut short by the end of the file is kept.
  std::vector<uint8_t> stream;
  stream.reserve(size - in.pos());
  while (!in.AtEnd()) {
    const size_t length = in.U8();
    if (length == 0) break;
    const size_t take = length < size - in.pos() ? length : size - in.pos();
    stream.insert(stream.end(), in.here(), in.here() + take);
    in.Skip(take);
  }

  out->pixels.assign((size_t)total, 0);  // pixels the stream never reaches stay index 0
  PixelSink sink(out->pixels.data(), width, height, (imagePacked & 0x40) != 0);
  if (!stream.empty()) {
    std::vector<LzwDecoder> decoder(1);
    decoder[0].stream = stream.data();
    decoder[0].streamBits = (int64_t)stream.size() * 8;
    decoder[0].Run(minCodeSize, &sink, total);
  }
  out->width = (int32_t)width;
  out->height = (int32_t)height;
  out->colourCount = colourCount;
  return true;
}

bool DecodeGifFile(const char* path, DecodedImage* out) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeImageFile(path, kMaxImageFileBytes, &bytes)) return false;
  return DecodeGif(bytes.data(), bytes.size(), out);
}
