// pictures_step.cpp: the builder's picture step: the chart's planet textures bin/mars.bmp,
// bin/jup512a.bmp and bin/moon512.bmp with their "d" variants on the program palette, and the
// eleven small body pictures bin/p00s.bmp .. bin/p10s.bmp (body numbers 0 Sun .. 10 Moon) whose
// pure green is transparent, with the credits their sources ask for.
#include <chrono>
#include <cstdio>

#include "astro/body_types.h"
#include "js_tables.h"
#include "picture_files.h"
#include "refdata.h"
#include "series_output.h"

namespace {

const char* kStellariumTextures = "/stellarium-data/usr/share/stellarium/textures/";
const char* kKStarsTextures = "/kstars-data/usr/share/kstars/textures/";
const char* kStellariumCopyright = "/stellarium-data/usr/share/doc/stellarium-data/copyright";
const char* kKStarsCopyright = "/kstars-data/usr/share/doc/kstars-data/copyright";

// The longitude offsets the chart adds to a body's central meridian before it maps the picture.
constexpr double kMarsLongitudeOffset = 3.141592653589793;
constexpr double kJupiterLongitudeOffset = 2.8204520712228365;
constexpr double kMoonLongitudeOffset = -0.33161255787892263;
constexpr int kMapWidth = 512, kMapHeight = 256, kMoonWidth = 512;
constexpr int kBodyPictureSize = 16;
constexpr int kBodyRenderSize = 64;  // rendered larger, then reduced for smooth edges

const char* kCredits =
    "Pictures of this folder and their sources:\n"
    "- mars.bmp, marsd.bmp: Stellarium's Mars map (textures/mars.png of the Debian package\n"
    "  stellarium-data), from David Seal's site maps.jpl.nasa.gov. Courtesy NASA/JPL-Caltech.\n"
    "- jup512a.bmp, jup512d.bmp: Stellarium's Jupiter map (textures/jupiter.png), created by James\n"
    "  Hastings-Trew from Cassini data (free to use as source material).\n"
    "- moon512.bmp, moon512d.bmp and p10s.bmp: rendered from Stellarium's Moon map (textures/moon.png),\n"
    "  combined from maps by the USGS Astrogeology Research Program and Clementine-based textures\n"
    "  of Celestia (public domain).\n"
    "- p03s.bmp: rendered from Stellarium's Earth map (textures/earthmap.png), NASA Earth\n"
    "  Observatory (Reto Stockli), MODIS data (public domain).\n"
    "- p07s.bmp: rendered from Stellarium's Uranus map (textures/uranus.png), from David Seal's\n"
    "  site maps.jpl.nasa.gov. Courtesy NASA/JPL-Caltech.\n"
    "- p00s.bmp .. p09s.bmp but p03s.bmp and p07s.bmp: reduced from KStars' planet pictures\n"
    "  (textures/*.png of the Debian package kstars-data, GNU General Public License, version 2\n"
    "  or later).\n"
    "Changes: the maps were re-centred (the chart's longitude 0 in the centre column), reduced\n"
    "to 256 colours (the \"d\" files: to the program palette); the Moon was rendered as the near\n"
    "side's disc; the small pictures were reduced to 16 x 16 pixels with pure green for\n"
    "transparency. The packages' copyright notices follow.\n";

bool LoadPng(const std::string& path, RgbaImage* image) {
  std::string error;
  if (DecodePng(ReadTextFile(path), image, &error)) return true;
  std::fprintf(stderr, "pictures: %s: %s\n", path.c_str(), error.c_str());
  return false;
}

int WriteBmp(const std::string& path, const std::vector<uint8_t>& bytes) {
  return !bytes.empty() && WriteBinaryFile(path, bytes.data(), bytes.size());
}

// A texture in its own 256 colours and, as the "d" file, on the program palette.
int WriteTexture(const std::string& dir, const char* name, const char* paletteName, const RgbaImage& picture) {
  return WriteBmp(dir + name, BmpFileImage(QuantizePicture(picture))) &&
         WriteBmp(dir + paletteName, BmpFileImage(MapToColourTable(picture, ProgramPaletteColours())));
}

}  // namespace

KV_REFDATA_STEP(pictures, "bin/: mars, jup512a, moon512 pictures with their \"d\" variants, p00s..p10s") {
  auto started = std::chrono::steady_clock::now();
  const std::string maps = ctx.cacheDir + kStellariumTextures, icons = ctx.cacheDir + kKStarsTextures;
  RgbaImage mars, jupiter, moon, earth, uranus;
  if (!LoadPng(maps + "mars.png", &mars) || !LoadPng(maps + "jupiter.png", &jupiter) ||
      !LoadPng(maps + "moon.png", &moon) || !LoadPng(maps + "earthmap.png", &earth) ||
      !LoadPng(maps + "uranus.png", &uranus))
    return 0;
  std::string dir = OutputFolder(ctx, "bin/");
  if (dir.empty()) return 0;
  int ok =
      WriteTexture(dir, "mars.bmp", "marsd.bmp", RenderPlanetMap(mars, kMarsLongitudeOffset, kMapWidth, kMapHeight));
  ok &= WriteTexture(dir, "jup512a.bmp", "jup512d.bmp",
                     RenderPlanetMap(jupiter, kJupiterLongitudeOffset, kMapWidth, kMapHeight));
  ok &= WriteTexture(dir, "moon512.bmp", "moon512d.bmp", RenderMoonDisc(moon, kMoonWidth, kMoonLongitudeOffset));

  // KStars' pictures where they show the body alone; rendered from the maps otherwise (its Uranus
  // is a dark frame round the planet and its rings, and it has no Earth or full Moon).
  static const char* kIcons[kBodyMoon + 1] = {"sun",    "mercury", "venus",   nullptr, "mars", "jupiter",
                                              "saturn", nullptr,   "neptune", "pluto", nullptr};
  const RgbaImage* rendered[kBodyMoon + 1] = {};
  rendered[kBodyEarth] = &earth, rendered[kBodyUranus] = &uranus, rendered[kBodyMoon] = &moon;
  for (int body = kBodySun; body <= kBodyMoon; ++body) {
    RgbaImage source;
    if (rendered[body])
      source = RenderBodyDisc(*rendered[body], kBodyRenderSize);
    else if (!LoadPng(icons + kIcons[body] + ".png", &source))
      return 0;
    char name[16];
    std::snprintf(name, sizeof name, "p%02ds.bmp", body);
    ok &= WriteBmp(dir + name, BmpFileImage(KeyedIcon(source, kBodyPictureSize)));
  }
  std::string stellarium = ReadTextFile(ctx.cacheDir + kStellariumCopyright);
  std::string kstars = ReadTextFile(ctx.cacheDir + kKStarsCopyright);
  if (stellarium.empty() || kstars.empty()) {
    std::fprintf(stderr, "pictures: copyright notices missing under %s\n", ctx.cacheDir.c_str());
    return 0;
  }
  std::string credits = std::string(kCredits) + "\n== stellarium-data\n" + stellarium + "\n== kstars-data\n" + kstars;
  ok &= WriteBinaryFile(dir + "PICTURES-CREDITS.txt", credits.data(), credits.size());
  std::printf("pictures: %.2f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  return ok;
}
