// site_fields.cpp: what the two site dialogs share: the default site, showing and reading a
// site's fields, the commands on those fields, the site made from a chosen place, and their help.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/resource_strings.h"
#include "shell/app_state.h"
#include "shell/shell_seams.h"
#include "shell/site_dialogs.h"

namespace {

// Fields show and take degrees while ObserverSite holds radians, and every conversion goes through
// this factor.
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr int kZoneNameFirst = 8752;  // "GMT+", "EST" .. "PST"
// Entry 0 of the zone list is the typed offset; entries 1 to 4 force the offsets below, so
// ZonePresetOffset(2) gives -6.0.
constexpr int kZonePresetCount = 5;
constexpr double kZonePresetOffsets[kZonePresetCount] = {0.0, -5.0, -6.0, -7.0, -8.0};
// This button takes the same path as the by-rule radio button in HandleSharedSiteCommand.
constexpr int kConfigureRuleButton = 2529;

// Control id and pop-up topic pairs of the site dialogs, ending with a 0 pair.
const DWORD kSiteHelpIds[] = {2511,  10130, 2503,  10140, 2501,  10150, 2502,  10155, 2508,  10180, 2507,  10190, 2506,
                              10190, 2512,  10200, 2513,  10210, 2514,  10220, 2509,  10230, 2532,  10250, 2534,  10260,
                              2531,  10270, 2530,  10280, 2543,  10280, 2544,  10280, 2545,  10280, 2546,  10280, 2547,
                              10280, 2548,  10280, 2549,  10280, 2550,  10280, 2535,  10290, 2536,  10290, 2537,  10290,
                              2538,  10290, 2539,  10290, 2540,  10290, 2541,  10290, 2542,  10290, 0,     0};

// Returns whatever ParseSexagesimal makes of the text; callers compare the result with
// kNoAngleValue to spot unreadable input. Text past 79 characters is cut off.
double ReadNumber(HWND dialog, int id) {
  char text[80];
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return ParseSexagesimal(text);
}

// The format must consume exactly one double.
void SetText(HWND dialog, int id, const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  SetDlgItemTextA(dialog, id, text);
}

// Re-derives the site's parallax and horizon terms after its fields changed, keeping its rule.
void Rederive(ObserverSite* site) {
  // InitObserverSite rebuilds the whole site, so the rule is copied aside and put back afterwards.
  // The name goes through a terminated local copy because the stored one may fill its buffer
  // without a terminator, and it is passed into the same record it comes from.
  const DstRule rule = site->dst;
  char name[sizeof site->name];
  std::memcpy(name, site->name, sizeof name);
  name[sizeof name - 1] = '\0';
  InitObserverSite(site, site->longitude, site->latitude, site->elevation, site->limitingMagnitude, site->zoneOffset,
                   name);
  site->dst = rule;
}

// A readable elevation in the shown unit, in metres.
double ElevationInMetres(const SiteDialogState* s, double shown) {
  // Example: 5000 shown with feet selected gives 5000 * kMetresPerFoot metres; otherwise the
  // number is already in metres.
  return s->extras.elevationFeet ? shown * kMetresPerFoot : shown;
}

}  // namespace

// The first entry is the name field's id. It is 0 for "LocDlg", so there the shared routines
// neither show the name nor read the name, longitude or latitude.
const SiteFieldIds kLocDlgFields = {0, 2515, 2516, 2509, 2510, 2508, 2512, 2513, 2514, 2506, 2507};
const SiteFieldIds kLocEditDlgFields = {2565, 2576, 2575, 2567, 2573, 2574, 2568, 2569, 2570, 2572, 2571};

void MakeBuiltInSite(ObserverSite* out) {
  InitObserverSite(out, 104.0 * kRadiansPerDegree, 30.6 * kRadiansPerDegree, 1523.9256324291373, 7.1, -7.0,
                   "Texas Star Party");
}

// Uses the first record of the location store. When the store cannot be opened, is empty or the
// read fails, the built-in site is used instead; an opened store is always closed.
void GetDefaultSite(ObserverSite* out) {
  int32_t count = 0;
  FILE* store = OpenLocationStore(&count);
  const int read = store && count > 0 && ReadLocation(store, 0, out, nullptr);
  if (store) std::fclose(store);
  if (!read) MakeBuiltInSite(out);
}

// Preset 0 and any index outside 1..4 give 0.0.
double ZonePresetOffset(int preset) {
  return preset > 0 && preset < kZonePresetCount ? kZonePresetOffsets[preset] : 0.0;
}

int ShowKelvaronMessage(HWND owner, const char* text, UINT icon) {
  return shellSeams.messageBox(owner, text, "Kelvaron Message", icon);
}

void ShowHelpTopic(HWND owner, ULONG_PTR topic) { shellSeams.winHelp(owner, helpFilePath, HELP_CONTEXT, topic); }

// Only a window whose control id appears in kSiteHelpIds gets a pop-up, and the whole table is
// passed so the help engine maps the id to its topic. Menus and unlisted controls open the help
// finder instead.
void ShowSiteContextHelp(HWND dialog, const HELPINFO* info) {
  if (info->iContextType == HELPINFO_WINDOW) {
    for (int i = 0; kSiteHelpIds[i]; i += 2) {
      if (kSiteHelpIds[i] != (DWORD)info->iCtrlId) continue;
      shellSeams.winHelp((HWND)info->hItemHandle, helpFilePath, HELP_WM_HELP, (ULONG_PTR)kSiteHelpIds);
      return;
    }
  }
  shellSeams.winHelp(dialog, helpFilePath, HELP_FINDER, 0);
}

// WM_CTLCOLORSTATIC returns the dialog's face brush so statics are painted with it, and WM_DESTROY
// deletes that brush once and clears it. Everything returns FALSE except the colour message, so
// the dialog's normal handling goes on.
INT_PTR HandleSiteFaceBrush(SiteDialogState* s, UINT message, WPARAM wParam) {
  if (message == WM_CTLCOLORSTATIC) {
    SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<INT_PTR>(s->faceBrush);
  }
  if (message == WM_DESTROY && s->faceBrush) {
    DeleteObject(s->faceBrush);
    s->faceBrush = nullptr;
  }
  return FALSE;
}

// The strings come from consecutive resource ids, so list position i is preset i, matching
// kZonePresetOffsets.
void FillZoneList(HWND dialog, const SiteFieldIds& ids) {
  HWND list = GetDlgItem(dialog, ids.zoneList);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < kZonePresetCount; ++i)
    SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)GetResString(kZoneNameFirst + i));
}

void ShowSiteFields(HWND dialog, SiteDialogState* s, const SiteFieldIds& ids) {
  // While refreshing is set, HandleSharedSiteCommand ignores the EN_CHANGE that the field writes
  // below send, so showing a value never reads it back.
  s->refreshing = 1;
  ObserverSite& site = s->site;
  char text[kAngleTextSize];
  if (ids.name) {
    char name[sizeof site.name];
    std::memcpy(name, site.name, sizeof name);
    name[sizeof name - 1] = '\0';
    SetDlgItemTextA(dialog, ids.name, name);
  }
  SetText(dialog, ids.magnitude, "%4.1lf", site.limitingMagnitude);
  SetDlgItemTextA(dialog, ids.longitude, FormatDegMinSec(text, site.longitude / kRadiansPerDegree));
  SetDlgItemTextA(dialog, ids.latitude, FormatDegMinSec(text, site.latitude / kRadiansPerDegree));
  SetDlgItemTextA(dialog, ids.unit, s->extras.elevationFeet ? "feet" : "meters");
  SetText(dialog, ids.elevation, "%.0lf", s->extras.elevationFeet ? site.elevation * kFeetPerMetre : site.elevation);
  // A mode above kDstByRule is shown as none. The radio ids must be consecutive in mode order,
  // because the button is found as ruleNone plus the mode.
  const int mode = site.dst.mode <= kDstByRule ? site.dst.mode : kDstNone;
  CheckRadioButton(dialog, ids.ruleNone, ids.ruleByRule, ids.ruleNone + mode);
  // A chosen preset overwrites the site's offset, and the offset field is editable only for the
  // typed entry 0.
  const int preset = s->extras.zoneIndex < kZonePresetCount ? s->extras.zoneIndex : 0;
  if (preset) site.zoneOffset = ZonePresetOffset(preset);
  SendDlgItemMessageA(dialog, ids.zoneList, CB_SETCURSEL, preset, 0);
  SetText(dialog, ids.zoneOffset, "%+lg", site.zoneOffset);
  EnableWindow(GetDlgItem(dialog, ids.zoneOffset), preset == 0);
  s->refreshing = 0;
}

// Returns 0 when the name is empty, an angle or the elevation is unreadable, or the typed zone
// offset is unreadable. Name, longitude and latitude are stored together only when all three
// parse. An unreadable elevation returns before anything else changes, while an unreadable offset
// still lets the elevation and the rederive go through.
int ReadSiteFields(HWND dialog, SiteDialogState* s, const SiteFieldIds& ids) {
  ObserverSite& site = s->site;
  if (ids.name) {
    char name[sizeof site.name];
    if (GetDlgItemTextA(dialog, ids.name, name, sizeof name) == 0) return 0;
    const double longitude = ReadNumber(dialog, ids.longitude);
    const double latitude = ReadNumber(dialog, ids.latitude);
    if (longitude == kNoAngleValue || latitude == kNoAngleValue) return 0;
    std::memcpy(site.name, name, sizeof name);
    site.longitude = longitude * kRadiansPerDegree;
    site.latitude = latitude * kRadiansPerDegree;
  }
  double elevation = ReadNumber(dialog, ids.elevation);
  if (elevation == kNoAngleValue) return 0;
  // Negative elevations are clamped to 0 with a warning rather than refused, so the read still
  // succeeds.
  if (elevation < 0.0) {
    elevation = 0.0;
    ShowKelvaronMessage(dialog, "Warning: elevations below sea level are not allowed.\r\nElevation changed to 0.",
                        MB_ICONWARNING);
  }
  site.elevation = ElevationInMetres(s, elevation);
  int ok = 1;
  // CB_GETCURSEL gives -1 when nothing is selected, which lands in the typed-offset branch just
  // like entry 0.
  const int preset = (int)SendDlgItemMessageA(dialog, ids.zoneList, CB_GETCURSEL, 0, 0);
  if (preset > 0 && preset < kZonePresetCount) {
    s->extras.zoneIndex = (uint8_t)preset;
    site.zoneOffset = ZonePresetOffset(preset);
  } else {
    s->extras.zoneIndex = 0;
    const double offset = ReadNumber(dialog, ids.zoneOffset);
    if (offset == kNoAngleValue)
      ok = 0;
    else
      site.zoneOffset = offset;
  }
  Rederive(&site);
  return ok;
}

// Returns 1 for every id it owns, even when the notification is ignored, and 0 for ids it does not
// know so that the caller can handle them.
int HandleSharedSiteCommand(HWND dialog, SiteDialogState* s, const SiteFieldIds& ids, int id, int code) {
  if (id == ids.magnitude) {
    if (RunMagnitudeDialog(dialog, s)) ShowSiteFields(dialog, s, ids);
  } else if (id == ids.unit) {
    s->extras.elevationFeet = !s->extras.elevationFeet;
    ShowSiteFields(dialog, s, ids);
  } else if (id == ids.elevation) {
    // Elevation edits are taken live, except the EN_CHANGE caused by ShowSiteFields itself.
    if (code != EN_CHANGE || s->refreshing) return 1;
    const double shown = ReadNumber(dialog, ids.elevation);
    if (shown != kNoAngleValue) s->site.elevation = ElevationInMetres(s, shown);
  } else if (id == ids.ruleNone || id == ids.ruleAlways) {
    s->site.dst.mode = id == ids.ruleNone ? kDstNone : kDstAlways;
  } else if (id == ids.ruleByRule || id == kConfigureRuleButton) {
    // Typed values are stored first, so the rule dialog and the redisplay after it see them rather
    // than the old ones.
    ReadSiteFields(dialog, s, ids);
    if (RunDstRuleDialog(dialog, s)) s->site.dst.mode = kDstByRule;
    // Also after Cancel: the radio buttons go back to the mode the site has.
    ShowSiteFields(dialog, s, ids);
  } else if (id == ids.zoneList) {
    if (code != CBN_SELCHANGE) return 1;
    const int preset = (int)SendDlgItemMessageA(dialog, ids.zoneList, CB_GETCURSEL, 0, 0);
    if (preset > 0 && preset < kZonePresetCount) {
      s->extras.zoneIndex = (uint8_t)preset;
      s->site.zoneOffset = ZonePresetOffset(preset);
      // The field shows the preset offset and is locked; choosing entry 0 unlocks it and takes the
      // number already typed there.
      SetText(dialog, ids.zoneOffset, "%lg", s->site.zoneOffset);
      EnableWindow(GetDlgItem(dialog, ids.zoneOffset), FALSE);
    } else {
      s->extras.zoneIndex = 0;
      const double offset = ReadNumber(dialog, ids.zoneOffset);
      if (offset != kNoAngleValue) s->site.zoneOffset = offset;
      EnableWindow(GetDlgItem(dialog, ids.zoneOffset), TRUE);
    }
  } else {
    return 0;
  }
  return 1;
}

// Builds a fresh site from the decoded place with elevation 0 and limiting magnitude 6.5. Manual
// coordinates replace the decoded ones once and the flag is then cleared. The extras are rebuilt
// with the zone code first and the other members zeroed.
void SetSiteFromPlace(SiteDialogState* s) {
  double longitude = 0, latitude = 0, zone = 0;
  int32_t zoneCode = 0;
  char name[kPlaceDisplayNameSize];
  DecodePlace(&s->place, s->groupName, &longitude, &latitude, &zoneCode, &zone, name, sizeof name);
  if (s->manualEntry) {
    longitude = s->manualLongitude;
    latitude = s->manualLatitude;
    s->manualEntry = 0;
  }
  // The gazetteer holds codes 0..4; any other code stands for the place's own offset.
  if (zoneCode < 0 || zoneCode >= kZonePresetCount) zoneCode = 0;
  s->extras = {(uint8_t)zoneCode, 0, 0};
  // Example: code 3 gives -7.0 whatever the place holds, while code 7 becomes 0 and the decoded
  // offset is kept.
  if (zoneCode) zone = ZonePresetOffset(zoneCode);
  InitObserverSite(&s->site, longitude * kRadiansPerDegree, latitude * kRadiansPerDegree, 0.0, 6.5, zone, name);
}
