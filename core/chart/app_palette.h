// app_palette.h: the one program-wide logical palette of 256 colours, read from bin/kv.pal
// (relative to the program folder, the working folder of every program). Created at start-up,
// read by many windows, deleted at exit; without the file it is none and drawing uses the
// system palette.
#pragma once
#include <windows.h>

// The palette file: a RIFF palette whose 256 entries (red, green, blue, flags) start at byte 24.
constexpr const char* kAppPaletteFile = "bin/kv.pal";

// A new 256-entry palette from bin/kv.pal, or none for a missing or short file.
HPALETTE ReadAppPaletteFile();
// Reads the program palette, keeps it and returns it (none without the file).
HPALETTE CreateAppPalette();
// Selects the program palette into dc as a foreground palette and realises it; returns the
// previously selected palette (none, and no effect, without a program palette).
HPALETTE SelectAppPalette(HDC dc);
HPALETTE GetAppPalette();
void DeleteAppPalette();
