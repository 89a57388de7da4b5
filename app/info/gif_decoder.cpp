// gif_decoder.cpp: the first image of a GIF file through the program's own LZW decoder.
#include "info/image_decoders.h"

#include <cstdio>
#include <cstring>

namespace {

// The bytes of a GIF file, from memory or read from a file a piece at a time (a file's bytes are
// used once, in order: reading it whole into memory first cost more than decoding it).
class ByteSource {
 public:
  ByteSource(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}
  explicit ByteSource(FILE* file) : file_(file), buffer_(kBufferBytes) {}
  // The next byte, or -1 at the end.
  int Next() {
    if (at_ == end_ && !Refill()) return -1;
    return *at_++;
  }
  // The next n bytes where they lie, passed over, or null when fewer lie in memory.
  const uint8_t* Take(size_t n) {
    if ((size_t)(end_ - at_) < n) return nullptr;
    const uint8_t* here = at_;
    at_ += n;
    return here;
  }
  // Passes over up to n bytes; false when the end came first.
  bool Skip(size_t n) {
    while (n > (size_t)(end_ - at_)) {
      n -= (size_t)(end_ - at_);
      at_ = end_;
      if (!Refill()) return false;
    }
    at_ += n;
    return true;
  }

 private:
  static constexpr size_t kBufferBytes = 1 << 16;
  bool Refill() {
    if (!file_) return false;
    const size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    at_ = buffer_.data();
    end_ = at_ + got;
    return got > 0;
  }

  const uint8_t* at_ = nullptr;
  const uint8_t* end_ = nullptr;
  FILE* file_ = nullptr;
  std::vector<uint8_t> buffer_;
};

// Every multi-byte GIF number is little-endian. Reads past the end give 0 and mark the reader
// overrun, so a damaged header can be refused after the fact.
class ByteReader {
 public:
  explicit ByteReader(ByteSource* source) : source_(source) {}
  uint8_t U8() {
    const int byte = source_->Next();
    if (byte >= 0) return (uint8_t)byte;
    overrun_ = true;
    return 0;
  }
  uint16_t U16() {
    const uint16_t lo = U8();
    return (uint16_t)(lo | U8() << 8);
  }
  void Skip(size_t n) {
    if (!source_->Skip(n)) overrun_ = true;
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

 private:
  ByteSource* source_;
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

// Writes decoded pixels in row order. Put(string, n) writes a string given last character first.
class RowSink {
 public:
  explicit RowSink(uint8_t* out) : out_(out) {}
  void Put(uint8_t index) { out_[written_++] = index; }
  void Put(const uint8_t* reversed, int n) {
    uint8_t* to = out_ + written_;
    for (int i = 0; i < n; ++i) to[i] = reversed[n - 1 - i];
    written_ += n;
  }
  int64_t written() const { return written_; }

 private:
  uint8_t* out_;
  int64_t written_ = 0;
};

// Writes decoded pixels in the four passes of an interlaced image (every 8th row from 0, every 8th
// from 4, every 4th from 2, every 2nd from 1). Pixels falling on rows at or beyond the height are
// dropped.
class InterlacedSink {
 public:
  InterlacedSink(uint8_t* out, int64_t width, int64_t height) : out_(out), width_(width), height_(height) {}
  void Put(uint8_t index) {
    if (pass_ < 4) {
      out_[row_ * width_ + column_] = index;
      if (++column_ == width_) {
        column_ = 0;
        row_ += kStep[pass_];
        while (row_ >= height_ && ++pass_ < 4) row_ = kStart[pass_];
      }
    }
    ++written_;
  }
  void Put(const uint8_t* reversed, int n) {
    while (n > 0) Put(reversed[--n]);
  }
  int64_t written() const { return written_; }

 private:
  static constexpr int64_t kStart[4] = {0, 4, 2, 1};
  static constexpr int64_t kStep[4] = {8, 8, 4, 2};
  uint8_t* out_;
  int64_t width_, height_;
  int64_t written_ = 0;
  int64_t row_ = 0, column_ = 0;
  int pass_ = 0;
};

// The image's code stream: the bytes of its data sub-blocks, up to the empty one or the end of the
// file (a sub-block cut short by the end of the file is kept). Codes are packed least significant
// bit first. A code cut by the end of the stream is padded with zero bits; -1 once the stream is
// used up.
class CodeReader {
 public:
  explicit CodeReader(ByteSource* source) : source_(source) {}
  bool empty() {
    Fill();
    return count_ == 0;
  }
  int Read(int width) {
    if (count_ < width) {
      Fill();
      if (count_ == 0) return -1;
    }
    const int code = (int)(bits_ & ((1u << width) - 1));
    bits_ >>= width;
    count_ = count_ > width ? count_ - width : 0;
    return code;
  }

 private:
  // Tops the bit buffer up to more than 56 bits, or to the end of the stream.
  void Fill() {
    // Whole bytes the buffer has room for, eight at a time when the sub-block and the source hold
    // them.
    const int room = (63 - count_) >> 3;
    if (room > 0 && blockLeft_ >= 8) {
      if (const uint8_t* bytes = source_->Take((size_t)room)) {
        uint64_t word = 0;
        for (int i = 0; i < room; ++i) word |= (uint64_t)bytes[i] << (8 * i);
        bits_ |= word << count_;
        count_ += 8 * room;
        blockLeft_ -= room;
        return;
      }
    }
    while (count_ <= 56 && !ended_) {
      if (blockLeft_ == 0) {
        const int length = source_->Next();
        if (length <= 0) {
          ended_ = true;
          return;
        }
        blockLeft_ = length;
      }
      const int byte = source_->Next();
      if (byte < 0) {
        ended_ = true;
        return;
      }
      bits_ |= (uint64_t)byte << count_;
      count_ += 8;
      --blockLeft_;
    }
  }

  ByteSource* source_;
  int blockLeft_ = 0;
  bool ended_ = false;
  uint64_t bits_ = 0;
  int count_ = 0;
};

constexpr int kTableSize = 4096;
constexpr int kMaxCodeWidth = 12;

// The working state of one decoding: no two decodings share it.
struct LzwDecoder {
  uint16_t prefix[kTableSize];
  uint8_t suffix[kTableSize];
  uint8_t stack[kTableSize + 1];

  // Decodes until the end code, the end of the stream, a full table or a full image. Codes below
  // the clear code are pixel values; a string table entry is walked down to one of them.
  // The reader and the sink are taken by value so that their state stays in registers: the pixel
  // stores could otherwise alias it.
  template <typename Sink>
  void Run(int minCodeSize, CodeReader in, Sink sink, int64_t total) {
    std::memset(prefix, 0, sizeof prefix);
    std::memset(suffix, 0, sizeof suffix);
    const int clear = 1 << minCodeSize, end = clear + 1, firstFree = clear + 2;
    int width = minCodeSize + 1, limit = 1 << width, nextFree = firstFree;
    int oldCode = 0;
    uint8_t firstChar = 0;
    bool started = false;  // a stream need not open with a clear code
    int code = in.Read(width);
    while (code >= 0 && code != end && sink.written() < total) {
      if (code == clear) {
        width = minCodeSize + 1;
        limit = 1 << width;
        nextFree = firstFree;
        code = in.Read(width);
        if (code < 0 || code == end) return;
        if (code == clear) continue;
        started = false;
      }
      if (!started) {
        // The first code of a string table stands for itself alone.
        oldCode = code;
        firstChar = (uint8_t)(code < clear ? code : 0);
        sink.Put(firstChar);
        started = true;
      } else {
        if (nextFree >= kTableSize) return;
        const int incoming = code;
        if (code < clear) {
          firstChar = (uint8_t)code;  // a pixel value: one pixel, no string to walk
          sink.Put(firstChar);
        } else {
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
          const int64_t remaining = total - sink.written();
          if (sp > remaining) sp = (int)remaining;  // the string's last characters are kept
          sink.Put(stack, sp);
        }
        prefix[nextFree] = (uint16_t)oldCode;
        suffix[nextFree] = firstChar;
        oldCode = incoming;
        if (++nextFree >= limit && width < kMaxCodeWidth) {
          ++width;
          limit <<= 1;
        }
      }
      code = in.Read(width);
    }
  }
};

// A code of at least one bit stands for at most a full stack of pixels: no image larger than this
// many pixels per byte of file can come from the file's code stream.
constexpr int64_t kMaxPixelsPerByte = 8 * (kTableSize + 1);

// The first image of the GIF file of `size` bytes that `source` reads.
bool Decode(ByteSource* source, int64_t size, DecodedImage* out, int64_t maxPixels) {
  *out = DecodedImage();
  if (size < 13) return false;
  ByteReader in(source);
  uint8_t signature[6];
  for (uint8_t& byte : signature) byte = in.U8();
  const bool is87a = std::memcmp(signature, "GIF87a", 6) == 0;
  if (!is87a && std::memcmp(signature, "GIF89a", 6) != 0) return false;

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
  if (total > maxPixels || total > size * kMaxPixelsPerByte) return false;

  out->pixels.assign((size_t)total, 0);  // pixels the stream never reaches stay index 0
  CodeReader codes(source);
  if (!codes.empty()) {
    std::vector<LzwDecoder> decoder(1);
    if (imagePacked & 0x40) {
      InterlacedSink sink(out->pixels.data(), width, height);
      decoder[0].Run(minCodeSize, codes, sink, total);
    } else {
      RowSink sink(out->pixels.data());
      decoder[0].Run(minCodeSize, codes, sink, total);
    }
  }
  out->width = (int32_t)width;
  out->height = (int32_t)height;
  out->colourCount = colourCount;
  return true;
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, DecodedImage* out, int64_t maxPixels) {
  ByteSource source(data, size);
  return Decode(&source, (int64_t)size, out, maxPixels);
}

bool DecodeGifFile(const char* path, DecodedImage* out) {
  *out = DecodedImage();
  int64_t length = 0;
  FILE* file = OpenImageFile(path, kMaxImageFileBytes, &length);
  if (!file) return false;
  ByteSource source(file);
  const bool ok = Decode(&source, length, out, kMaxImagePixels);
  std::fclose(file);
  return ok;
}
