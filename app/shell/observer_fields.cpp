// observer_fields.cpp: the default observer and the fields both observer dialogs share.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/file_names.h"
#include "shell/app_state.h"
#include "shell/observer_dialogs.h"
#include "shell/shell_seams.h"
#include "store/observers_store.h"

namespace {

// Levels 0..4 map to an experience of level/4: 0, 0.25, 0.5, 0.75 and 1.
constexpr int kExperienceLevels = 5;
// The observer dialogs have no pop-up topics: WinHelp gets an empty table.
const DWORD kNoHelpIds[] = {0, 0};

// Yields kNoAngleValue when the edit does not parse, since ParseEditNumber then leaves the value
// untouched.
double ReadNumber(HWND dialog, int id) {
  double value = kNoAngleValue;
  ParseEditNumber(GetDlgItem(dialog, id), &value);
  return value;
}

}  // namespace

void GetDefaultObserver(ObserverProfile* out) {
  int32_t count = 0;
  FILE* store = OpenObserverStore(&count);
  // Record 0 is read only when the store holds at least one record.
  const int read = store && count > 0 && ReadObserver(store, 0, out);
  if (store) std::fclose(store);
  if (!read) MakeObserver(out, "Default Observer");
}

void MakeObserver(ObserverProfile* out, const char* name) {
  InitObserverProfile(out, name, 40, 0.0, 0.5);
  out->pupilDiameter = 0.0;  // kept as "from the age", so that a later age change follows
}

int ParseEditNumber(HWND edit, double* out) {
  // 65 bytes hold up to 64 characters plus the terminator.
  char text[65] = "";
  GetWindowTextA(edit, text, sizeof text);
  const double value = ParseSexagesimal(text);
  if (value == kNoAngleValue) return 0;
  *out = value;
  return 1;
}

void FillExperienceList(HWND dialog, const ObserverFieldIds& ids) {
  HWND list = GetDlgItem(dialog, ids.experience);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (int level = 0; level < kExperienceLevels; ++level)
    SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)ExperienceLevelName(level));
}

void ShowObserverFields(HWND dialog, ObserverDialogState* s, const ObserverFieldIds& ids) {
  // Set while the edits are written, so OnObserverFieldChange ignores the EN_CHANGE that each
  // SetDlgItemTextA raises.
  s->updating = 1;
  ObserverProfile& p = s->working;
  p.name[sizeof p.name - 1] = '\0';
  SetDlgItemTextA(dialog, ids.name, p.name);
  // The shown name becomes the one that a refused keystroke returns to.
  std::snprintf(s->acceptedName, sizeof s->acceptedName, "%s", p.name);
  char text[32];
  std::snprintf(text, sizeof text, "%d", (int)p.age);
  SetDlgItemTextA(dialog, ids.age, text);
  // A pupil left to the age shows as 0.0, which ReadObserverFields reads back as 0.
  std::snprintf(text, sizeof text, "%.1lf", p.pupilDiameter);
  SetDlgItemTextA(dialog, ids.pupil, text);
  // Experience 0.5 gives index lround(2.0) = 2.
  SendDlgItemMessageA(dialog, ids.experience, CB_SETCURSEL, (WPARAM)std::lround(4.0 * p.experience), 0);
  s->updating = 0;
}

int ReadObserverFields(HWND dialog, ObserverDialogState* s, const ObserverFieldIds& ids) {
  char name[sizeof s->working.name];
  // An empty name reads as 0 characters and rejects the whole form.
  if (GetDlgItemTextA(dialog, ids.name, name, sizeof name) == 0) return 0;
  const double age = ReadNumber(dialog, ids.age);
  // The age must be a whole number from 1 to 200: 40.5 and 0 are both refused.
  if (age == kNoAngleValue || age != std::floor(age) || age < 1.0 || age > 200.0) return 0;
  double pupil = ReadNumber(dialog, ids.pupil);
  // No value, and the 0.0 that a pupil "from the age" shows, stand for 0.
  if (pupil == kNoAngleValue)
    pupil = 0.0;
  else if (pupil < 0.0 || pupil > 20.0)
    return 0;
  const LRESULT level = SendDlgItemMessageA(dialog, ids.experience, CB_GETCURSEL, 0, 0);
  if (level < 0) return 0;
  // Every check comes before this point, so s->working changes in all four fields or in none.
  std::memcpy(s->working.name, name, sizeof name);
  s->working.age = (int32_t)age;
  s->working.pupilDiameter = pupil;
  s->working.experience = 0.25 * (double)level;
  return 1;
}

void OnObserverFieldChange(HWND dialog, ObserverDialogState* s, const ObserverFieldIds& ids, int id, int checkName) {
  if (s->updating) return;
  if (id == ids.pupil) {
    const double pupil = ReadNumber(dialog, ids.pupil);
    // Values below 1, including the 0 that means "from the age", are not taken while typing;
    // ReadObserverFields accepts 0 later.
    if (pupil >= 1.0 && pupil <= 20.0) s->working.pupilDiameter = pupil;
  } else if (id == ids.age) {
    const double age = ReadNumber(dialog, ids.age);
    // Fractions are truncated here: 40.7 becomes 40.
    if (age >= 1.0 && age <= 150.0) s->working.age = (int32_t)age;
  } else if (id == ids.name && checkName) {
    char name[sizeof s->working.name], found[2];
    GetDlgItemTextA(dialog, ids.name, name, sizeof name);
    if (FindEscapedFileChar(name, found) == 0) {
      // The name must come back unchanged from its file name: refuse the keystroke.
      s->updating = 1;
      SetDlgItemTextA(dialog, ids.name, s->acceptedName);
      const LRESULT end = (LRESULT)std::strlen(s->acceptedName);
      SendDlgItemMessageA(dialog, ids.name, EM_SETSEL, end, end);
      s->updating = 0;
      return;
    }
    std::snprintf(s->acceptedName, sizeof s->acceptedName, "%s", name);
    std::memcpy(s->working.name, name, sizeof name);
  }
}

void ShowObserverContextHelp(HWND dialog, const HELPINFO* info) {
  // F1 on a control gets the empty pop-up table; any other help request opens the contents.
  if (info->iContextType == HELPINFO_WINDOW)
    shellSeams.winHelp((HWND)info->hItemHandle, helpFilePath, HELP_WM_HELP, (ULONG_PTR)kNoHelpIds);
  else
    shellSeams.winHelp(dialog, helpFilePath, HELP_FINDER, 0);
}
