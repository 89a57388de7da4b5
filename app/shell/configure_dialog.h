// configure_dialog.h: the Configure dialog (tool-bar command 910): the program's version and
// three pages in a tab control: Program (the update check, the maker's web site, the feedback
// form), Preferences (clock format, azimuth convention, the date the Observing Lists tab starts
// with, the hypertext look, the night-vision brightness) and Data Installation
// (data_installation.h). While a data change runs, page changes and Close are refused.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr int kFeedbackIdentityKey = 69;  // FeedbackIdentity

#pragma pack(push, 1)
// The last name and e-mail address typed into the feedback form, NUL-terminated.
struct FeedbackIdentity {
  char name[256];
  char email[256];
};
#pragma pack(pop)
static_assert(sizeof(FeedbackIdentity) == 512, "key 69 holds 512 bytes");
static_assert(offsetof(FeedbackIdentity, email) == 256, "address at byte 256");

enum ConfigureControl : int {
  IdConfigVersion = 9001,
  IdConfigTabs = 9004,
  IdConfigHelp = 9,
  // Program page
  IdUpdateLink = 9011,
  IdCheckUpdates = 9012,
  IdMakerLink = 9026,
  IdSendFeedback = 9031,
  // Preferences page
  IdAzimuthSouth = 9020,
  IdAzimuthNorth = 9021,
  IdClock24 = 9022,
  IdClock12 = 9023,
  IdListsLastDate = 9024,
  IdListsToday = 9025,
  IdHypertextColour = 9027,
  IdHypertextUnderline = 9028,
  IdNightBrightness = 9029,
  IdNightApply = 9030,
  // Feedback form
  IdFeedbackName = 9050,
  IdFeedbackEmail = 9051,
  IdFeedbackComment = 9055,
};

// "2.2h" into out (at least 8 bytes); returns out.
char* FormatVersion(char* out);
// 1 when major.minor letter is a later version than this program's.
int IsNewerVersion(int32_t major, int32_t minor, char letter);
// The address the update link may open for the reference that "update.txt" names: an https://
// address on the maker's host as it stands, or a plain file name (as "kv22i.exe") in the
// maker's download folder. 0 for anything else (a path, another host, another scheme), which
// would let a file fetched over plain HTTP decide what the shell starts.
int UpdateDownloadAddress(const char* reference, char* out, size_t size);

// Applies displayPreferences program-wide: clock format, azimuth convention, hypertext look.
void ApplyPreferencesProgramWide();

// The modal dialog, owner the tab dialog; the main window is invalidated afterwards.
void ShowConfigureDialog(HWND owner);
// Inserts the page names into the tab control.
void InitConfigTabs(HWND tabControl);
// Replaces the shown page by page `index` (0 Program, 1 Preferences, 2 Data Installation).
void ShowConfigPage(HWND dialog, int index);
// The shown page and its index (null / 0 while the dialog is closed).
HWND ConfigPageWindow();
int ConfigPageIndex();
// Radios, underline switch and brightness slider from displayPreferences.
void FillPreferencesPage(HWND page);
// The modal feedback form: 1 after "Send Feedback" with a comment, 0 after Cancel.
int ShowFeedbackForm(HWND owner);
