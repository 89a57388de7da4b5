// site_dialogs.h: the dialogs through which the user chooses and edits observing sites: the
// favourites ("Observing Sites", PickSite), one site that need not be a favourite ("Edit
// Observing Site", EditSite), and their sub-dialogs: the gazetteer ("Add Location"), a place
// typed by hand ("Define New Location" / "Edit Location"), the limiting magnitude and the
// daylight-saving rule. All are modal and share one SiteDialogState while they run.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "astro/observer_site.h"
#include "catalog/places.h"
#include "store/sites_store.h"

// A favourite renamed while "Observing Sites" is open, so that Cancel can give its horizon and
// event files their old name back.
struct SiteRename {
  ObserverSite before;
  ObserverSite after;
};

struct SiteDialogState {
  HINSTANCE instance;
  ObserverSite site;  // the working copy
  SiteExtras extras;  // zone preset, elevation unit
  int16_t favouriteIndex;
  int32_t skipTreeSelection;  // the place finder ignores the tree's first selection
  int32_t refreshing;         // 1 while the dialog writes its own fields
  int32_t startDigits[4];     // rule start: tens and units of hours, tens and units of minutes
  int32_t endDigits[4];
  PlaceFiles* places;  // open while the place finder runs
  int32_t placeRow;
  int32_t groupFirst;
  char groupName[36];
  int32_t backupMade;
  int32_t manualEntry;
  double manualLongitude, manualLatitude;  // degrees, longitude positive west
  PlaceRecord place;
  HBRUSH faceBrush;
  // Sites deleted in "Observing Sites" whose event sets go only when the dialog ends with OK.
  std::vector<ObserverSite> pendingEventDeletions;
  std::vector<SiteRename> renames;
};

// Elevations typed in feet are stored as feet x this (feet / 3.281).
constexpr double kMetresPerFoot = 0.30478512648582747874;

// The built-in site: "Texas Star Party", 104.0 W, 30.6 N, 5000 ft, limiting magnitude 7.1, zone
// -7 h, no daylight saving.
void MakeBuiltInSite(ObserverSite* out);
// Site 0 of user/loc.bin, or the built-in site when there is none.
void GetDefaultSite(ObserverSite* out);
// "Observing Sites" on a copy of *site; on OK the favourite shown (as saved) is copied back.
// 1 OK, 0 Cancel or no memory.
int PickSite(HWND owner, HINSTANCE instance, ObserverSite* site);
// "Edit Observing Site" on copies of *site and *extras, copied back on a non-zero result; 2
// ("Add to Favorites") then opens PickSite on the site. Returns 1, 2 or 0.
int EditSite(HWND owner, HINSTANCE instance, ObserverSite* site, SiteExtras* extras);

// ---- Shared by the site dialogs --------------------------------------------------------------
// The controls that show a site's fields in one dialog (0: the dialog has none).
struct SiteFieldIds {
  int name, longitude, latitude, magnitude, unit, elevation;
  int ruleNone, ruleAlways, ruleByRule;
  int zoneList, zoneOffset;
};
extern const SiteFieldIds kLocDlgFields;
extern const SiteFieldIds kLocEditDlgFields;

// Zone presets 1..4 (EST .. PST): their offsets in hours; 0 for "GMT+" and codes outside.
double ZonePresetOffset(int preset);
void FillZoneList(HWND dialog, const SiteFieldIds& ids);
void ShowSiteFields(HWND dialog, SiteDialogState* s, const SiteFieldIds& ids);
// Elevation and zone (and, with a name control, the name and coordinates first). 1 when every
// field read; on 0 the fields read before the failing one are kept.
int ReadSiteFields(HWND dialog, SiteDialogState* s, const SiteFieldIds& ids);
// The commands both site dialogs share (magnitude, unit, rule mode, zone, elevation, rule
// dialog). 1 when `id` was one of them.
int HandleSharedSiteCommand(HWND dialog, SiteDialogState* s, const SiteFieldIds& ids, int id, int code);
// The working site from the place chosen in the place finder: decoded (or typed) coordinates,
// the place's zone, elevation 0, limiting magnitude 6.5, no daylight saving.
void SetSiteFromPlace(SiteDialogState* s);
// The face brush of the two site dialogs: the background of their static texts, deleted with
// the dialog. The dialog procedure's answer to any other message (FALSE).
INT_PTR HandleSiteFaceBrush(SiteDialogState* s, UINT message, WPARAM wParam);
// F1 on a control of the site dialogs: its pop-up topic, else the help contents.
void ShowSiteContextHelp(HWND dialog, const HELPINFO* info);
// Opens the help file at a topic.
void ShowHelpTopic(HWND owner, ULONG_PTR topic);
// A "Kelvaron Message" box.
int ShowKelvaronMessage(HWND owner, const char* text, UINT icon);

// Sub-dialogs (result 1 OK, 0 Cancel).
int RunPlacesDialog(HWND owner, SiteDialogState* s);
// editMode 0: "Define New Location" into s->place; 1: "Edit Location" of s->site.
int RunManualLocationDialog(HWND owner, SiteDialogState* s, int editMode);
int RunMagnitudeDialog(HWND owner, SiteDialogState* s);
int RunDstRuleDialog(HWND owner, SiteDialogState* s);

// The rule dialog's digits: hours split into tens and units of hours and of minutes, and the
// step of one digit by +1 / -1 with its wrap. Exposed for the dialog's tests.
void SplitRuleHours(double hours, int32_t digits[4]);
double JoinRuleDigits(const int32_t digits[4]);
void StepRuleDigit(int32_t digits[4], int which, int delta);
// The "EU" preset for a site: last Sunday of March to last Sunday of October, shift 1 h, changing
// at 01:00 UT, given in the rule's terms (start in local standard time, end as the daylight clock
// reads) for the site's zone.
void SetEuDstRule(DstRule* rule, double zoneOffset);
