// observer_dialogs.h: the observers whose eyes the visibility predictions model: the default
// observer, the "Observers" dialog that edits the favourites in user/observer.bin and picks one
// (PickObserver), and "Edit Observer" for one profile outside the list (EditObserver).
#pragma once
#include <windows.h>

#include <cstdint>

#include "astro/optics.h"

// Observer 0 of user/observer.bin, or "Default Observer", age 40, pupil 0 (from the age),
// experience 0.5 when there is none.
void GetDefaultObserver(ObserverProfile* out);
// A profile of the name with age 40, pupil 0 (from the age) and experience 0.5.
void MakeObserver(ObserverProfile* out, const char* name);
// "Observers" on a copy of *inout; the chosen record number (copied back) on OK, -1 on Cancel,
// 0 when out of memory.
int PickObserver(HWND owner, HINSTANCE instance, ObserverProfile* inout);
// "Edit Observer" on a copy, copied back on OK; "Add to Favorites" also copies it back and then
// opens PickObserver on it. 1 when the dialog ended positively, else 0.
int EditObserver(HWND owner, HINSTANCE instance, ObserverProfile* inout);
// The edit's text (up to 64 characters) read as a number into *out. 1, or 0 when unreadable.
int ParseEditNumber(HWND edit, double* out);

// ---- Shared by the two observer dialogs ----------------------------------------------------
struct ObserverFieldIds {
  int name, age, pupil, experience;
};
struct ObserverDialogState {
  HINSTANCE instance;
  int32_t updating;  // 1 while the dialog writes its own edits
  ObserverProfile working;
  int16_t selected;
  int32_t backupMade;
  char acceptedName[64];  // the name before a refused keystroke
};
void FillExperienceList(HWND dialog, const ObserverFieldIds& ids);
void ShowObserverFields(HWND dialog, ObserverDialogState* s, const ObserverFieldIds& ids);
// Takes the fields into s->working when every rule holds (name not empty, age 1..200, pupil
// unreadable or 0 for "from the age", else at most 20); 0 and nothing taken otherwise.
int ReadObserverFields(HWND dialog, ObserverDialogState* s, const ObserverFieldIds& ids);
// Edit changes while typing: pupil 1..20 and age 1..150 are taken at once; with checkName a name
// holding a file-name substitute is put back to the previous one.
void OnObserverFieldChange(HWND dialog, ObserverDialogState* s, const ObserverFieldIds& ids, int id, int checkName);
// WM_HELP of the observer dialogs: no pop-up topics, the contents elsewhere.
void ShowObserverContextHelp(HWND dialog, const HELPINFO* info);
