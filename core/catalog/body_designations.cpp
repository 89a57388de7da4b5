// body_designations.cpp: the id of a typed designation of the sources loaded by one id:
// constellations, the Sun, Moon and planets, comets and minor planets of the reference
// catalogues and of the user's database, and the user's stars and deep-sky objects.
#include <cstdio>
#include <cstring>

#include "astro/series_files.h"
#include "astro/string_helpers.h"
#include "catalog/comets.h"
#include "catalog/constellations.h"
#include "catalog/designation_kinds.h"
#include "catalog/designation_text.h"
#include "catalog/minor_planets.h"
#include "catalog/object_designation.h"
#include "store/user_comets.h"
#include "store/user_deepsky.h"
#include "store/user_minor_planets.h"
#include "store/user_stars.h"

namespace {

// The last of the twelve body names the text begins ("Earth" is the Earth's shadow, "M" the Moon).
int32_t BodyByName(const char* text) {
  int32_t id = -1;
  for (int32_t body = 0; body < 12; ++body)
    if (MatchPrefixNoCase(text, GetBodyName(body))) id = body;
  return id;
}

// A name typed with its number, in the three forms "433 Eros", "(433) Eros" and "Eros (433)":
// the number and the name into name (kDesignationTextLimit bytes). Form 0..2; 0 when the form
// does not fit the text.
int NameWithNumber(const char* text, int form, int32_t* number, char* name) {
  name[0] = '\0';
  switch (form) {
    case 0: return std::sscanf(text, "%9d %255s", number, name) == 2;
    case 1: {
      if (std::sscanf(text, "(%9d)", number) != 1) return 0;
      const char* close = std::strchr(text, ')');
      if (!close) return 0;
      CopyStringBounded(name, SkipChars(close, 2), kDesignationTextLimit);  // past ')' and one blank
      return name[0] != '\0';
    }
    default: {
      const char* open = std::strchr(text, '(');
      if (!open || std::sscanf(open, "(%9d)", number) != 1) return 0;
      size_t length = static_cast<size_t>(open - text);
      while (length > 0 && text[length - 1] == ' ') --length;
      if (length == 0) return 0;
      if (length >= static_cast<size_t>(kDesignationTextLimit)) length = kDesignationTextLimit - 1;
      std::memcpy(name, text, length);
      name[length] = '\0';
      return 1;
    }
  }
}

int32_t MinorPlanetByName(const char* text) {
  const int32_t found = FindMinorPlanetByName(text);
  if (found > 0) return found;
  char name[kDesignationTextLimit];
  for (int form = 0; form < 3; ++form) {
    int32_t number = 0;
    if (NameWithNumber(text, form, &number, name) && number > 0 && FindMinorPlanetByName(name) == number) return number;
  }
  return 0;
}

int32_t UserMinorPlanetPid(int kind, const char* text) {
  int32_t count = 0;
  FILE* f = OpenUserMinorPlanets(&count);
  if (!f) return 0;
  UserMinorPlanetRecord record = {};
  int32_t pid = 0, number = 0;
  if (kind == kMinorPlanetKindNumber) {
    if (std::sscanf(text, "%9d", &number) == 1 || std::sscanf(text, "(%9d)", &number) == 1)
      pid = FindUserMinorPlanetPid(f, nullptr, &number, &record);
  } else {
    pid = FindUserMinorPlanetPid(f, text, &number, &record);
    char name[kDesignationTextLimit];
    for (int form = 0; pid <= 0 && form < 3; ++form) {
      if (!NameWithNumber(text, form, &number, name) || number <= 0) continue;
      const int32_t found = FindUserMinorPlanetPid(f, nullptr, &number, &record);
      record.name[sizeof record.name - 1] = '\0';
      if (found > 0 && MatchPrefixNoCase(name, record.name)) pid = found;
    }
  }
  std::fclose(f);
  return pid > 0 ? pid : 0;
}

int32_t UserCometPid(int kind, const char* text) {
  int32_t number = 0;
  if (kind == kCometKindPeriodic && std::sscanf(text, "%9d", &number) != 1) return 0;
  int32_t count = 0;
  FILE* f = OpenUserComets(&count);
  if (!f) return 0;
  int32_t pid = 0;
  if (kind == kCometKindName)
    pid = FindUserCometPid(f, text, nullptr, nullptr);
  else if (kind == kCometKindIAU)
    pid = FindUserCometPid(f, nullptr, text, nullptr);
  else if (kind == kCometKindPeriodic)
    pid = FindUserCometPid(f, nullptr, nullptr, &number);
  std::fclose(f);
  return pid > 0 ? pid : 0;
}

int32_t CometByDesignation(int kind, const char* text) {
  int32_t number = 0;
  switch (kind) {
    case kCometKindName: return FindCometByName(text);
    case kCometKindIAU: return FindCometByDesignation(text);
    case kCometKindPeriodic: return std::sscanf(text, "%9d", &number) == 1 ? FindCometByNumber(number) : -1;
    default: return -1;
  }
}

// The pid of the first user star or deep-sky object whose name the text begins.
template <class Record>
int32_t UserObjectPid(FILE* (*open)(int32_t*), int32_t (*find)(FILE*, const char*, Record*), const char* text) {
  int32_t count = 0;
  FILE* f = open(&count);
  if (!f) return 0;
  Record record = {};
  const int32_t found = find(f, text, &record);
  std::fclose(f);
  return found > 0 ? record.pid : 0;
}

}  // namespace

int FindObjectIdByDesignation(uint8_t source, uint8_t kind, int32_t number, const char* text, int32_t* id) {
  if (!id) return 0;
  if (!text) text = "";
  int32_t found = -1;
  switch (source) {
    case kSourceConstellation: found = number != 0 ? number - 1 : FindConstellationByName(text); break;
    case kSourceSolarSystem: found = number != 0 ? number - 1 : BodyByName(text); break;
    case kSourceComet: found = number != 0 ? number : CometByDesignation(kind, text); break;
    case kSourceMinorPlanet: {
      int32_t typed = 0;
      if (number != 0)
        found = number;
      else if (kind == kMinorPlanetKindName)
        found = MinorPlanetByName(text);
      else if (kind == kMinorPlanetKindNumber && std::sscanf(text, "%9d", &typed) == 1)
        found = typed;
      if (found <= 0) return 0;
      break;
    }
    case kSourceUserStar: found = number != 0 ? number : UserObjectPid(OpenUserStars, FindUserStarByName, text); break;
    case kSourceUserDeepSky:
      found = number != 0 ? number : UserObjectPid(OpenUserDeepSky, FindUserDeepSkyByName, text);
      break;
    case kSourceUserComet: found = number != 0 ? number : UserCometPid(kind, text); break;
    case kSourceUserMinorPlanet: found = number != 0 ? number : UserMinorPlanetPid(kind, text); break;
    default: return FindDeepSkyIdByDesignation(source, kind, number, text, id);
  }
  if (found < 0 || (IsUserSource(source) && found == 0)) return 0;
  *id = found;
  return 1;
}
