// app_palette.cpp: the program palette, written only at start-up and exit.
#include "chart/app_palette.h"

#include <cstdio>
#include <cstdlib>

namespace {
HPALETTE g_appPalette = nullptr;
constexpr long kEntriesOffset = 24;  // RIFF header, data chunk header, version and count
}  // namespace

HPALETTE ReadAppPaletteFile() {
  const size_t size = sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY);
  LOGPALETTE* lp = (LOGPALETTE*)std::calloc(1, size);
  if (!lp) return nullptr;
  lp->palVersion = 0x300;
  lp->palNumEntries = 256;
  HPALETTE palette = nullptr;
  if (FILE* f = std::fopen(kAppPaletteFile, "rb")) {
    // The flags bytes are used as stored.
    if (std::fseek(f, kEntriesOffset, SEEK_SET) == 0 && std::fread(lp->palPalEntry, 1024, 1, f) == 1)
      palette = CreatePalette(lp);
    std::fclose(f);
  }
  std::free(lp);
  return palette;
}

HPALETTE CreateAppPalette() {
  DeleteAppPalette();
  g_appPalette = ReadAppPaletteFile();
  return g_appPalette;
}

HPALETTE SelectAppPalette(HDC dc) {
  if (!g_appPalette) return nullptr;
  HPALETTE previous = SelectPalette(dc, g_appPalette, FALSE);
  RealizePalette(dc);
  return previous;
}

HPALETTE GetAppPalette() { return g_appPalette; }

void DeleteAppPalette() {
  if (g_appPalette) DeleteObject(g_appPalette);
  g_appPalette = nullptr;
}
