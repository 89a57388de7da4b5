// dib_files.cpp: .bmp files in and out, colour tables and the palettes made from them.
#include "chart/bitmaps.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "ui/global_lock.h"

// These layout checks matter because the Read calls below fill these structures straight from file
// bytes, and any padding would put every later field at the wrong offset.
static_assert(sizeof(BITMAPFILEHEADER) == 14, "the .bmp file header is 14 bytes");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the DIB header is 40 bytes");
static_assert(offsetof(BITMAPFILEHEADER, bfOffBits) == 10, "offset to the pixel rows");

namespace {

// 40 + 256 * 4 = 1,064 bytes holds the header plus the largest table an 8-bit image can have.
// LoadBmpFile grows the block only when a colours-used count goes above 256.
constexpr DWORD kHeaderBlockSize = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);  // 1,064
constexpr DWORD kMaskBytes = 3 * sizeof(DWORD);  // the three masks of a bit-field image

// Bytes of one pixel row padded to 4 bytes.
int64_t RowBytes(int64_t width, int64_t bitCount) { return ((bitCount * width + 31) / 32) * 4; }

// An open file closed on every path.
class ReadFileHandle {
 public:
  // The file is opened read-only for sequential reading. If opening fails, the handle holds
  // INVALID_HANDLE_VALUE, which ok() reports and the destructor skips.
  explicit ReadFileHandle(const char* path)
      : h_(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {}
  ~ReadFileHandle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  ReadFileHandle(const ReadFileHandle&) = delete;
  ReadFileHandle& operator=(const ReadFileHandle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  // This succeeds only when all n bytes arrive, so a short read at the end of the file counts as a
  // failure.
  bool Read(void* to, DWORD n) {
    DWORD got = 0;
    return ReadFile(h_, to, n, &got, nullptr) && got == n;
  }
  // The offset is absolute, measured from the start of the file.
  bool Seek(int64_t offset) {
    LARGE_INTEGER li;
    li.QuadPart = offset;
    return SetFilePointerEx(h_, li, nullptr, FILE_BEGIN) != 0;
  }
  // Returns -1 on failure. In LoadBmpFile a -1 makes fileSize - bfOffBits negative, so the
  // pixel-size check rejects the file.
  int64_t Size() const {
    LARGE_INTEGER li;
    return GetFileSizeEx(h_, &li) ? li.QuadPart : -1;
  }

 private:
  HANDLE h_;
};

// Each entry is stride bytes apart: 4 for RGBQUAD, 3 for RGBTRIPLE. rgbOrder says whether byte 0
// is red; both DIB table layouts store blue first, so the callers here pass false. The temporary
// LOGPALETTE is freed before returning, and the caller owns the HPALETTE. A count of zero or less
// gives nullptr.
HPALETTE PaletteFromEntries(const uint8_t* table, int32_t count, int32_t stride, bool rgbOrder) {
  if (count <= 0) return nullptr;
  const size_t size = sizeof(LOGPALETTE) + (size_t)count * sizeof(PALETTEENTRY);
  LOGPALETTE* lp = (LOGPALETTE*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
  if (!lp) return nullptr;
  lp->palVersion = 0x300;
  lp->palNumEntries = (WORD)count;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* e = table + (size_t)i * stride;
    lp->palPalEntry[i].peRed = rgbOrder ? e[0] : e[2];
    lp->palPalEntry[i].peGreen = e[1];
    lp->palPalEntry[i].peBlue = rgbOrder ? e[2] : e[0];
    lp->palPalEntry[i].peFlags = 0;
  }
  HPALETTE palette = CreatePalette(lp);
  HeapFree(GetProcessHeap(), 0, lp);
  return palette;
}

}  // namespace

// Rounds up to the next multiple of 4, for example 5 becomes 8 and 8 stays 8.
int32_t RoundUpToMultipleOf4(int32_t n) { return (n + 3) & ~3; }

BITMAPINFOHEADER MakeTopDownHeader32(int32_t width, int32_t height) {
  BITMAPINFOHEADER header;
  std::memset(&header, 0, sizeof header);
  header.biSize = sizeof header;
  header.biWidth = width;
  // A negative height marks the rows as top-down, so row 0 is the top of the image. BI_RGB with 32
  // bits means there is no colour table and no masks.
  header.biHeight = -height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  return header;
}

// The first DWORD of any DIB header is its own size. It is copied out with memcpy so the header
// need not be aligned. Only a 40-byte size is read as BITMAPINFOHEADER; every other size is read
// as BITMAPCOREHEADER.
int32_t CountDIBColors(const void* header) {
  if (!header) return 0;
  DWORD size;
  std::memcpy(&size, header, sizeof size);
  WORD bitCount;
  if (size == sizeof(BITMAPINFOHEADER)) {
    const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)header;
    // Only the low 16 bits of biClrUsed count. For example, 300 is returned as it is, while
    // 0x10000 has zero low bits and falls back to the bit count. Bit counts above 8 give no
    // entries.
    if (bi->biClrUsed & 0xFFFF) return (int32_t)(bi->biClrUsed & 0xFFFF);
    bitCount = bi->biBitCount;
  } else {
    bitCount = ((const BITMAPCOREHEADER*)header)->bcBitCount;
  }
  switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

int32_t GetColourTableSize(const void* header) {
  if (!header) return 0;
  DWORD size;
  std::memcpy(&size, header, sizeof size);
  // An info header stores 4-byte RGBQUAD entries and a core header 3-byte RGBTRIPLE entries. For
  // example, an 8-bit info header with biClrUsed 0 gives 256 * 4 = 1,024 bytes.
  return CountDIBColors(header) * (size == sizeof(BITMAPINFOHEADER) ? 4 : 3);
}

HPALETTE CreateDIBPalette(HGLOBAL header) {
  GlobalLockGuard lock(header);
  const uint8_t* p = (const uint8_t*)lock.get();
  if (!p) return nullptr;
  int32_t count = CountDIBColors(p);
  DWORD size;
  std::memcpy(&size, p, sizeof size);
  const bool info = size == sizeof(BITMAPINFOHEADER);
  const int32_t headerBytes = info ? sizeof(BITMAPINFOHEADER) : sizeof(BITMAPCOREHEADER);
  const int32_t stride = info ? 4 : 3;
  // Never read past the block, whatever the header claims.
  const SIZE_T blockSize = GlobalSize(header);
  // This is the number of whole entries that fit after the header. For example, a 1,064-byte block
  // with an info header gives (1,064 - 40) / 4 = 256, so a claimed count of 300 is cut to 256.
  const int64_t room = blockSize > (SIZE_T)headerBytes ? (int64_t)(blockSize - headerBytes) / stride : 0;
  if (count > room) count = (int32_t)room;
  return PaletteFromEntries(p + headerBytes, count, stride, false);
}

HPALETTE CreatePaletteFromRgbQuads(const RGBQUAD* table) {
  if (!table) return nullptr;
  // This always reads exactly 256 entries, so the table must hold that many.
  return PaletteFromEntries((const uint8_t*)table, 256, sizeof(RGBQUAD), false);
}

// The steps run in this order: file header, info header, validation, colour table or masks, DIB
// section, then a seek to bfOffBits and the pixel rows. On success, info->header is an unlocked
// global block holding the header and table, info->bits points into memory that belongs to the
// returned bitmap, and info->palette is built from the table.
HBITMAP LoadBmpFile(HDC dc, const char* path, DibInfo* info) {
  // ownsBits is cleared first, so FreeDIB does not GlobalFree the pixel memory, which belongs to
  // the HBITMAP.
  info->ownsBits = 0;
  ReadFileHandle file(path);
  if (!file.ok()) return nullptr;
  const int64_t fileSize = file.Size();
  BITMAPFILEHEADER fh;
  if (!file.Read(&fh, sizeof fh) || fh.bfType != 0x4D42) return nullptr;  // "BM"

  // GHND zeroes the block, so any table slot the file does not fill reads as zero.
  info->header = GlobalAlloc(GHND, kHeaderBlockSize);
  if (!info->header) return nullptr;
  BITMAPINFOHEADER* bi = (BITMAPINFOHEADER*)GlobalLock(info->header);
  if (!bi) return nullptr;
  // This unlocks the header but leaves it allocated in info->header, where FreeDIB can release it.
  auto fail = [&]() -> HBITMAP {
    GlobalUnlock(info->header);
    return nullptr;
  };
  // Only the 40-byte header is accepted here.
  if (!file.Read(bi, sizeof *bi) || bi->biSize != sizeof(BITMAPINFOHEADER)) return fail();
  const int64_t bitCount = bi->biBitCount;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return fail();
  // Only plain rows, or rows of 16- or 32-bit pixels described by three masks.
  const bool bitFields = bi->biCompression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32);
  if (bi->biCompression != BI_RGB && !bitFields) return fail();
  const int64_t width = bi->biWidth;
  const int64_t height = bi->biHeight < 0 ? -(int64_t)bi->biHeight : bi->biHeight;
  // The width is capped at 0x7FFFFFFF / 32 = 67,108,863 pixels.
  if (width <= 0 || height <= 0 || bi->biPlanes != 1 || width > 0x7FFFFFFF / 32) return fail();

  // The colour table lies between the header and the pixel rows: a colours-used count is
  // believed only as far as that room goes.
  const int64_t tableStart = (int64_t)sizeof fh + sizeof *bi + (bitFields ? kMaskBytes : 0);
  // This is the room in 4-byte entries. For example, an 8-bit file with bfOffBits 1,078 gives
  // (1,078 - 54) / 4 = 256.
  const int64_t room = fh.bfOffBits > tableStart ? ((int64_t)fh.bfOffBits - tableStart) / 4 : 0;
  int64_t colours = 0;
  if (!bitFields) {
    colours = bi->biClrUsed;
    // A count of zero means a full table for 8 bits or fewer, so 8 bits gives 256. At 16, 24 or 32
    // bits a count of zero leaves no colours.
    if (colours == 0 && bitCount <= 8) colours = (int64_t)1 << bitCount;
    if (colours > room) colours = room;
    // The clamped count is written back, so CreateDIBSection and CreateDIBPalette see only the
    // entries that are actually read.
    if (bi->biClrUsed == 0 || bi->biClrUsed > (DWORD)colours) bi->biClrUsed = (DWORD)colours;
  } else {
    // Bit-field images get no palette. biClrUsed is set to zero so that CountDIBColors falls back
    // to the bit count, which gives zero entries at 16 or 32 bits.
    bi->biClrUsed = 0;
    // The three masks must fit before the pixel rows.
    if (fh.bfOffBits < tableStart) return fail();
  }
  // The pixel rows are read in the size their geometry gives, never more, and must be there.
  const int64_t imageSize = height * RowBytes(width, bitCount);
  // For example, a 100 x 50 image at 24 bits has RowBytes = ((2,400 + 31) / 32) * 4 = 300, so
  // 15,000 bytes must lie after bfOffBits. The upper cap keeps the size within the DWORD passed to
  // Read.
  if (imageSize > fileSize - (int64_t)fh.bfOffBits || imageSize > 0x7FFFFFFF) return fail();
  bi->biSizeImage = (DWORD)imageSize;

  // The block must be unlocked before GlobalReAlloc can move it, and is locked again afterwards.
  // For example, 300 colours need 40 + 1,200 = 1,240 bytes.
  if (colours > 256) {
    GlobalUnlock(info->header);
    HGLOBAL bigger = GlobalReAlloc(info->header, sizeof *bi + 4 * (SIZE_T)colours, GMEM_MOVEABLE | GMEM_ZEROINIT);
    // If this fails, the original block is still in info->header and already unlocked, so fail()
    // is not called.
    if (!bigger) return nullptr;
    info->header = bigger;
    bi = (BITMAPINFOHEADER*)GlobalLock(info->header);
    if (!bi) return nullptr;
  }
  const DWORD tableBytes = bitFields ? kMaskBytes : (DWORD)(4 * colours);
  // The file position is still right after the header, at tableStart, so the table or masks are
  // read from where room was measured.
  if (tableBytes && !file.Read(bi + 1, tableBytes)) return fail();

  void* bits = nullptr;
  // bits receives the section's own pixel memory, which the row read below fills.
  HBITMAP bitmap = CreateDIBSection(dc, (BITMAPINFO*)bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return fail();
  }
  // The code seeks to bfOffBits because the rows need not follow the table directly. Exactly
  // imageSize bytes are read.
  if (!file.Seek(fh.bfOffBits) || !file.Read(bits, (DWORD)imageSize)) {
    DeleteObject(bitmap);
    return fail();
  }
  info->bits = bits;
  // The header is unlocked first because CreateDIBPalette takes its own lock and sizes its read
  // from GlobalSize.
  GlobalUnlock(info->header);
  info->palette = CreateDIBPalette(info->header);
  return bitmap;
}

// Returns 1 on success and 0 otherwise. It writes the file header, then the info header with its
// table and any masks, then imageSize bytes from info->bits. The header block must hold a 40-byte
// header.
int32_t WriteBmpFile(const char* path, const DibInfo* info) {
  if (!info || !info->header || !info->bits) return 0;
  GlobalLockGuard lock(info->header);
  const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)lock.get();
  if (!bi || bi->biSize != sizeof(BITMAPINFOHEADER)) return 0;
  DWORD tableBytes = (DWORD)GetColourTableSize(bi);
  // For example, an 8-bit image with biClrUsed 0 writes 1,024 table bytes, and BI_BITFIELDS adds
  // 12 more.
  if (bi->biCompression == BI_BITFIELDS) tableBytes += kMaskBytes;
  // Returns 0 if the block is too small to hold what would be written.
  if (sizeof *bi + tableBytes > GlobalSize(info->header)) return 0;
  const int64_t height = bi->biHeight < 0 ? -(int64_t)bi->biHeight : bi->biHeight;
  const bool runLength = bi->biCompression == BI_RLE8 || bi->biCompression == BI_RLE4;
  // Run-length images have no fixed row size, so the stored biSizeImage is used. A negative width
  // gives a negative size, which the next check refuses.
  const int64_t imageSize = runLength ? bi->biSizeImage : height * RowBytes(bi->biWidth, bi->biBitCount);
  if (imageSize < 0 || imageSize > 0x7FFFFFFF) return 0;

  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  // For example, an 8-bit image with a full table gives 14 + 40 + 1,024 = 1,078.
  fh.bfOffBits = (DWORD)(sizeof fh + sizeof *bi + tableBytes);
  fh.bfSize = fh.bfOffBits + (DWORD)imageSize;
  FILE* f = std::fopen(path, "wb");
  if (!f) return 0;
  bool ok = std::fwrite(&fh, sizeof fh, 1, f) == 1 && std::fwrite(bi, sizeof *bi + tableBytes, 1, f) == 1 &&
            (imageSize == 0 || std::fwrite(info->bits, (size_t)imageSize, 1, f) == 1);
  // The file is closed even after a failed write, and a failure at close also counts.
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}

// Each released handle is set to null, so a second call does nothing. bits is freed only when
// ownsBits is set; otherwise the pointer belongs to the bitmap's section and is just cleared.
void FreeDIB(HBITMAP* bitmap, DibInfo* info) {
  if (info && info->header) {
    GlobalFree(info->header);
    info->header = nullptr;
  }
  if (bitmap && *bitmap) {
    DeleteObject(*bitmap);
    *bitmap = nullptr;
  }
  if (!info) return;
  if (info->ownsBits && info->bits) GlobalFree((HGLOBAL)info->bits);
  info->bits = nullptr;
  if (info->palette) {
    DeleteObject(info->palette);
    info->palette = nullptr;
  }
}

int32_t GetBitmapWidth(HBITMAP bitmap) {
  BITMAP bm;
  // Returns 0 for a null bitmap or when GetObjectA fails.
  return bitmap && GetObjectA(bitmap, sizeof bm, &bm) ? bm.bmWidth : 0;
}

int32_t GetBitmapHeight(HBITMAP bitmap) {
  BITMAP bm;
  return bitmap && GetObjectA(bitmap, sizeof bm, &bm) ? bm.bmHeight : 0;
}
