// manual_location_dialog.cpp: "Define New Location" (a place typed by hand in the place finder)
// and "Edit Location" (name and coordinates of the favourite shown in "Observing Sites"). Names
// that would not come back unchanged from their file names are refused as they are typed.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/file_names.h"
#include "shell/site_dialogs.h"

namespace {

constexpr int kName = 2518, kLatitude = 2519, kLongitude = 2520, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 16015;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

struct ManualState {
  SiteDialogState* s;
  int editMode;
  int filling;
  char accepted[kPlaceNameSize];
  ObserverSite undo;  // "Edit Location" writes names as typed; Cancel puts the site back
};

double ReadNumber(HWND dialog, int id) {
  char text[80];
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return ParseSexagesimal(text);
}

void OnNameChange(HWND dialog, ManualState* m) {
  char name[kPlaceNameSize], found[2];
  GetDlgItemTextA(dialog, kName, name, sizeof name);
  if (FindEscapedFileChar(name, found) == 0) {
    m->filling = 1;
    SetDlgItemTextA(dialog, kName, m->accepted);
    const LRESULT end = (LRESULT)std::strlen(m->accepted);
    SendDlgItemMessageA(dialog, kName, EM_SETSEL, end, end);
    m->filling = 0;
    return;
  }
  std::memcpy(m->accepted, name, sizeof name);
  char* target = m->editMode ? m->s->site.name : m->s->place.name;
  std::memcpy(target, name, sizeof name);
}

int OnOk(HWND dialog, ManualState* m) {
  char name[kPlaceNameSize];
  if (GetDlgItemTextA(dialog, kName, name, sizeof name) == 0) return 0;
  const double longitude = ReadNumber(dialog, kLongitude), latitude = ReadNumber(dialog, kLatitude);
  if (longitude == kNoAngleValue || latitude == kNoAngleValue) return 0;
  SiteDialogState* s = m->s;
  if (m->editMode) {
    std::memcpy(s->site.name, name, sizeof name);
    s->site.longitude = longitude * kRadiansPerDegree;
    s->site.latitude = latitude * kRadiansPerDegree;
    return 1;
  }
  // The '%' tells the place decoder to take the name alone, without a region.
  std::snprintf(s->place.name, sizeof s->place.name, "%s%%", name);
  s->place.zoneOffset = 0;
  s->place.zoneCode = 0;
  s->manualLongitude = longitude;
  s->manualLatitude = latitude;
  s->manualEntry = 1;
  return 1;
}

INT_PTR CALLBACK ManualLocationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* m = reinterpret_cast<ManualState*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    m->filling = 1;
    // A typed place gets a '%' after its name, which must still fit the record.
    SendDlgItemMessageA(dialog, kName, EM_LIMITTEXT, m->editMode ? kSiteNameMax : kSiteNameMax - 1, 0);
    if (m->editMode) {
      SetWindowTextA(dialog, "Edit Location");
      char text[kAngleTextSize];
      std::memcpy(m->accepted, m->s->site.name, sizeof m->accepted);
      m->accepted[sizeof m->accepted - 1] = '\0';
      SetDlgItemTextA(dialog, kLongitude, FormatDegMinSec(text, m->s->site.longitude / kRadiansPerDegree));
      SetDlgItemTextA(dialog, kLatitude, FormatDegMinSec(text, m->s->site.latitude / kRadiansPerDegree));
    } else {
      std::snprintf(m->accepted, sizeof m->accepted, "%s", "New Location");
      std::snprintf(m->s->place.name, sizeof m->s->place.name, "%s", m->accepted);
      SetDlgItemTextA(dialog, kLongitude, "00:00:00");
      SetDlgItemTextA(dialog, kLatitude, "+00:00:00");
    }
    SetDlgItemTextA(dialog, kName, m->accepted);
    m->filling = 0;
    return TRUE;
  }
  auto* m = reinterpret_cast<ManualState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!m) return FALSE;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kName:
          if (HIWORD(wParam) != EN_CHANGE || m->filling) return FALSE;
          OnNameChange(dialog, m);
          return TRUE;
        case IDOK:
          if (OnOk(dialog, m)) EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          if (m->editMode) m->s->site = m->undo;
          EndDialog(dialog, 0);
          return TRUE;
        case kHelp: ShowHelpTopic(dialog, kHelpTopic); return TRUE;
      }
      return FALSE;
    case WM_CLOSE: SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
  }
  return FALSE;
}

}  // namespace

int RunManualLocationDialog(HWND owner, SiteDialogState* s, int editMode) {
  ManualState m = {};
  m.s = s;
  m.editMode = editMode;
  m.undo = s->site;
  return DialogBoxParamA(s->instance, "LocManDlg", owner, ManualLocationProc, (LPARAM)&m) == 1;
}
