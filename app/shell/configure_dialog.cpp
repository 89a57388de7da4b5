// configure_dialog.cpp: the Configure dialog and its tab pages (the Data Installation page has
// a file of its own).
#include "shell/configure_dialog.h"

#include <windows.h>
#include <commctrl.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/time_text.h"
#include "shell/app_state.h"
#include "shell/data_installation.h"
#include "shell/neighbour_services.h"
#include "shell/night_vision.h"
#include "shell/shell_seams.h"
#include "shell/web_client.h"
#include "store/settings_store.h"
#include "ui/night_bar.h"

namespace {

// These three constants make up the version that FormatVersion prints and IsNewerVersion compares
// against.
constexpr int kProgramMajor = 2;
constexpr int kProgramMinor = 2;
constexpr char kProgramLetter = 'h';
// Help context of the Program page. The page index is added to it, so the three pages get
// consecutive contexts.
constexpr int kHelpContextBase = 18780;
constexpr const char* kCaption = "Kelvaron Message";
constexpr const char* kWebError = "An error occured accessing the web.\r\nPlease try again later.";
constexpr const char* kPageNames[3] = {"Program", "Preferences", "Data Installation"};
// Runs parallel to kPageNames and to the procedure table in ShowConfigPage: index i of each is the
// same page.
constexpr const char* kPageTemplates[3] = {"ConfigProgram", "ConfigPref", kDataInstallPageTemplate};

// The page now shown, a child dialog replaced on each tab change; null when there is none.
HWND g_page = nullptr;
// Reset to 0 when the dialog is destroyed.
int g_pageIndex = 0;
// The custom colours the colour chooser keeps between calls.
COLORREF g_customColours[16];

// The host of an "http://host[:port]" or "https://host[:port]/..." address.
void HostOf(const char* url, char* out, size_t size) {
  const char* p = std::strstr(url, "://");
  p = p ? p + 3 : url;
  size_t n = std::strcspn(p, ":/?#");
  if (n >= size) n = size - 1;
  std::memcpy(out, p, n);
  out[n] = '\0';
}

// Accepts 1 to 64 letters, digits, '.', '_' and '-', not starting with '.' and containing no "..".
// "update.zip" passes, while "../x" and "a..b" fail.
bool PlainFileName(const char* name) {
  const size_t n = std::strlen(name);
  if (n == 0 || n > 64 || name[0] == '.') return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++)
    if (!std::isalnum(*p) && *p != '.' && *p != '_' && *p != '-') return false;
  return std::strstr(name, "..") == nullptr;
}

// An https:// address whose authority is the maker's host, with at most a port after it, and
// no character a shell or a browser would read other than as part of the address.
bool MakersHttpsAddress(const char* reference) {
  static const char kScheme[] = "https://";
  // The scheme is compared without regard to case.
  if (_strnicmp(reference, kScheme, sizeof kScheme - 1) != 0) return false;
  // A control character, a space, a byte of 0x7F or above, or any of the listed punctuation
  // rejects the whole address.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(reference); *p; p++)
    if (*p <= ' ' || *p >= 0x7F || std::strchr("\"'<>\\^`{}|", *p)) return false;
  char root[256], host[128];
  MakerWebRoot(root, sizeof root);
  HostOf(root, host, sizeof host);
  const char* authority = reference + sizeof kScheme - 1;
  const size_t length = std::strlen(host);
  if (length == 0 || _strnicmp(authority, host, length) != 0) return false;
  const char* rest = authority + length;
  if (*rest == ':') {
    const char* digits = ++rest;
    while (std::isdigit(static_cast<unsigned char>(*rest))) rest++;
    // A colon with no digits after it fails.
    if (rest == digits) return false;
  }
  return *rest == '\0' || *rest == '/';
}

// Inserts the page that fits the tab control's display area.
void PlacePage(HWND dialog, HWND page) {
  // The tab control's rectangle is mapped into dialog coordinates, then TCM_ADJUSTRECT with FALSE
  // shrinks it to the display area below the tabs.
  HWND tabs = GetDlgItem(dialog, IdConfigTabs);
  RECT r;
  GetWindowRect(tabs, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  SetWindowPos(page, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
}

// ---- Program page -------------------------------------------------------------------------

// What "update.txt" offers now; a failure shows the web error box.
struct UpdateOffer {
  int32_t major = 0, minor = 0;
  char letter = 0;
  char reference[1024] = "";
};
bool FetchUpdateOffer(HWND page, UpdateOffer* offer) {
  // On failure, shows the web error box and returns false.
  if (CheckForUpdate(appInstance, page, &offer->major, &offer->minor, &offer->letter, offer->reference)) return true;
  shellSeams.messageBox(page, kWebError, kCaption, MB_OK);
  return false;
}

void CheckUpdates(HWND page) {
  UpdateOffer offer;
  if (!FetchUpdateOffer(page, &offer)) return;
  const int32_t major = offer.major, minor = offer.minor;
  const char letter = offer.letter;
  HWND link = GetDlgItem(page, IdUpdateLink);
  // A newer offer enables the link, labelled with the offered version; otherwise the link is
  // disabled.
  if (IsNewerVersion(major, minor, letter)) {
    char text[64];
    std::snprintf(text, sizeof text, "Update to Version %d.%d%c", major, minor, letter);
    SetWindowTextA(link, text);
    EnableWindow(link, TRUE);
  } else {
    SetWindowTextA(link, "No update necessary");
    EnableWindow(link, FALSE);
  }
  InvalidateRect(link, nullptr, TRUE);
}

// The update check is repeated so that the link opens what the site offers now; the address is
// shown before the browser gets it.
void OpenUpdate(HWND page) {
  UpdateOffer offer;
  if (!FetchUpdateOffer(page, &offer)) return;
  char url[1100], text[1200];
  // The reference must be either an https address on the maker's host or a plain file name under
  // the download address; anything else is refused with a message.
  if (!UpdateDownloadAddress(offer.reference, url, sizeof url)) {
    shellSeams.messageBox(page, "The update offered is not a download of the Brindlework web site.", kCaption,
                          MB_OK | MB_ICONERROR);
    return;
  }
  std::snprintf(text, sizeof text, "Open this address in your web browser?\r\n\r\n%s", url);
  // The address is opened only after the user confirms it.
  if (shellSeams.messageBox(page, text, kCaption, MB_YESNO) == IDYES) shellSeams.shellOpen(page, url);
}

INT_PTR CALLBACK ProgramPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    // The update link stays disabled until a check finds a newer version.
    EnableWindow(GetDlgItem(page, IdUpdateLink), FALSE);
    char root[256];
    MakerWebRoot(root, sizeof root);
    SetDlgItemTextA(page, IdMakerLink, root);
    return TRUE;
  }
  // Only button clicks are handled.
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IdCheckUpdates: CheckUpdates(page); return TRUE;
    case IdUpdateLink: OpenUpdate(page); return TRUE;
    case IdMakerLink: {
      char url[260];
      // One byte is held back so that the "/" appended next still fits.
      MakerWebRoot(url, sizeof url - 1);
      std::strcat(url, "/");
      shellSeams.shellOpen(page, url);
      return TRUE;
    }
    case IdSendFeedback: ShowFeedbackForm(page); return TRUE;
  }
  return FALSE;
}

// ---- Preferences page ---------------------------------------------------------------------

void EnableApply(HWND page) { EnableWindow(GetDlgItem(page, IdNightApply), appState && appState->nightVision); }

void ChooseHypertextColour(HWND page) {
  CHOOSECOLORA request = {};
  request.lStructSize = sizeof request;
  request.hwndOwner = page;
  request.rgbResult = displayPreferences.hypertextColour;
  request.lpCustColors = g_customColours;
  request.Flags = CC_FULLOPEN | CC_RGBINIT;
  // A cancelled chooser leaves the colour unchanged.
  if (!ChooseColorA(&request)) return;
  displayPreferences.hypertextColour = request.rgbResult;
  ApplyHyperTextLook();
  InvalidateRect(GetDlgItem(page, IdHypertextColour), nullptr, TRUE);
}

void ApplyNightBrightness() {
  // Does nothing while night vision is off. Otherwise it re-applies night vision with the
  // brightness now set, to the night bar and, when open, the push-to window.
  if (!appState || !appState->nightVision) return;
  const double brightness = displayPreferences.nightVisionBrightness;
  SetNightVision(1);
  SetNightBarNightVision(appState->nightBar, 1, brightness);
  if (appState->pushtoWindow) SetPushtoNightVision(appState->pushtoWindow, 1, brightness);
}

INT_PTR CALLBACK PreferencesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) != GetDlgItem(page, IdNightBrightness)) break;
      displayPreferences.nightVisionBrightness =
          static_cast<int>(SendDlgItemMessageA(page, IdNightBrightness, TBM_GETPOS, 0, 0)) * 0.01;
      EnableApply(page);
      return TRUE;
    case WM_COMMAND: {
      if (HIWORD(wParam) != BN_CLICKED) break;
      const int id = LOWORD(wParam);
      DisplayPreferences& p = displayPreferences;
      // Each radio pair sets its flag from the button clicked. These flags reach the rest of the
      // program only when OK calls ApplyPreferencesProgramWide, while the hypertext colour and
      // underline apply at once.
      if (id == IdAzimuthSouth || id == IdAzimuthNorth) p.azimuthFromNorth = id == IdAzimuthNorth;
      if (id == IdClock24 || id == IdClock12) p.clock12Hour = id == IdClock12;
      if (id == IdListsLastDate || id == IdListsToday) p.todayOnListsTab = id == IdListsToday;
      if (id == IdHypertextColour) ChooseHypertextColour(page);
      if (id == IdHypertextUnderline) {
        p.underlineHypertext = IsDlgButtonChecked(page, IdHypertextUnderline) == BST_CHECKED;
        ApplyHyperTextLook();
        InvalidateRect(GetDlgItem(page, IdHypertextColour), nullptr, TRUE);
      }
      if (id == IdNightApply) ApplyNightBrightness();
      return TRUE;
    }
  }
  return FALSE;
}

// ---- The dialog ---------------------------------------------------------------------------

INT_PTR CALLBACK ConfigureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      char version[16], line[64];
      std::snprintf(line, sizeof line, "Kelvaron Version %s", FormatVersion(version));
      SetDlgItemTextA(dialog, IdConfigVersion, line);
      HWND tabs = GetDlgItem(dialog, IdConfigTabs);
      InitConfigTabs(tabs);
      SendMessageA(tabs, TCM_SETCURSEL, g_pageIndex, 0);
      ShowConfigPage(dialog, g_pageIndex);
      SetFocus(tabs);
      // Returns FALSE because focus has already been set to the tabs.
      return FALSE;
    }
    case WM_NOTIFY: {
      const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->idFrom != IdConfigTabs) break;
      if (hdr->code == TCN_SELCHANGING) {
        // A running data change keeps its page.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, DataCopyRunning() ? TRUE : FALSE);
        return TRUE;
      }
      if (hdr->code == TCN_SELCHANGE && !DataCopyRunning())
        ShowConfigPage(dialog, static_cast<int>(SendMessageA(hdr->hwndFrom, TCM_GETCURSEL, 0, 0)));
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // OK does nothing while a data copy runs.
          if (DataCopyRunning()) return TRUE;
          ApplyPreferencesProgramWide();
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL: return TRUE;  // Escape and the close box leave the dialog open
        case IdConfigHelp:
          shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpContextBase + g_pageIndex);
          return TRUE;
      }
      break;
    case WM_DESTROY:
      if (g_page) DestroyWindow(g_page);
      g_page = nullptr;
      g_pageIndex = 0;
      break;
  }
  return FALSE;
}

// ---- Feedback form ------------------------------------------------------------------------

void SendFeedbackForm(HWND form) {
  FeedbackIdentity who = {};
  // The name and email are read into fixed fields, cut to their sizes.
  GetDlgItemTextA(form, IdFeedbackName, who.name, sizeof who.name);
  GetDlgItemTextA(form, IdFeedbackEmail, who.email, sizeof who.email);
  HWND edit = GetDlgItem(form, IdFeedbackComment);
  const int length = GetWindowTextLengthA(edit);
  // An empty comment keeps the form open.
  if (length <= 0) {
    shellSeams.messageBox(form, "Please enter a comment", kCaption, MB_OK);
    return;
  }
  char* comment = new char[length + 1];
  GetWindowTextA(edit, comment, length + 1);
  char version[16];
  const FeedbackRecord record = {who.name, who.email, FormatVersion(version), comment};
  // Only a return of 1 gets the thank-you box. The identity is saved and the form closed whatever
  // SendFeedback returns.
  if (SendFeedback(appInstance, form, &record) == 1)
    shellSeams.messageBox(form, "Feedback sent. Thank You!", kCaption, MB_OK);
  delete[] comment;
  WriteSettingsBlob(&who, sizeof who, kFeedbackIdentityKey);
  EndDialog(form, 1);
}

INT_PTR CALLBACK FeedbackProc(HWND form, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      FeedbackIdentity who = {};
      if (ReadSettingsBlob(&who, sizeof who, kFeedbackIdentityKey)) {
        // Both strings are forced to end in a zero, since the stored blob need not.
        who.name[sizeof who.name - 1] = who.email[sizeof who.email - 1] = '\0';
        SetDlgItemTextA(form, IdFeedbackName, who.name);
        SetDlgItemTextA(form, IdFeedbackEmail, who.email);
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) SendFeedbackForm(form);
      if (LOWORD(wParam) == IDCANCEL) EndDialog(form, 0);
      return TRUE;
    case WM_CLOSE: EndDialog(form, 0); return TRUE;
  }
  return FALSE;
}

}  // namespace

char* FormatVersion(char* out) {
  // Writes "2.2h"; out needs at least 5 bytes.
  std::sprintf(out, "%d.%d%c", kProgramMajor, kProgramMinor, kProgramLetter);
  return out;
}

// Compares major, then minor, then letter, and returns 1 only when the offer is newer: 2.3a and
// 2.2i count as newer, 2.2h does not.
int IsNewerVersion(int32_t major, int32_t minor, char letter) {
  if (major != kProgramMajor) return major > kProgramMajor;
  if (minor != kProgramMinor) return minor > kProgramMinor;
  return letter > kProgramLetter;
}

int UpdateDownloadAddress(const char* reference, char* out, size_t size) {
  if (MakersHttpsAddress(reference)) {
    // A reference that would not fit with its terminator returns 0 and leaves out untouched.
    if (std::strlen(reference) >= size) return 0;
    std::strcpy(out, reference);
    return 1;
  }
  // Otherwise a plain file name is appended as one segment to the maker's download address. Any
  // failing part gives 0.
  return PlainFileName(reference) && MakerDownloadUrl(nullptr, out, size) && AppendUrlSegment(out, size, reference);
}

void ApplyPreferencesProgramWide() {
  SetClockFormat(displayPreferences.clock12Hour != 0);
  ApplyHyperTextLook();
  SetAzimuthFromNorth(displayPreferences.azimuthFromNorth);
}

void ShowConfigureDialog(HWND owner) {
  // The tab, trackbar and progress classes are registered before the dialog template creates those
  // controls.
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);
  DialogBoxParamA(appInstance, "ConfigDlg", owner, ConfigureProc, 0);
  // The main window is repainted after the dialog closes, so changed preferences show.
  if (mainWindow) InvalidateRect(mainWindow, nullptr, TRUE);
}

void InitConfigTabs(HWND tabControl) {
  // The tab order matches kPageNames, and ShowConfigPage relies on those indexes.
  for (int i = 0; i < 3; i++) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(kPageNames[i]);
    SendMessageA(tabControl, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
}

void ShowConfigPage(HWND dialog, int index) {
  // An index outside 0..2 is ignored and the current page stays.
  if (index < 0 || index > 2) return;
  static const DLGPROC kProcs[3] = {ProgramPageProc, PreferencesPageProc, DataInstallPageProc};
  g_pageIndex = index;
  // The old page is destroyed before the new one is made, so only one page exists at a time.
  if (g_page) DestroyWindow(g_page);
  g_page = CreateDialogParamA(appInstance, kPageTemplates[index], dialog, kProcs[index], 0);
  // On a failed create, g_page stays null while g_pageIndex already names the new page.
  if (!g_page) return;
  // Only the Preferences page is filled after creation, because its WM_INITDIALOG does nothing.
  if (index == 1) FillPreferencesPage(g_page);
  PlacePage(dialog, g_page);
  // Repaints the dialog and all its children, so the old page's area is cleared.
  RedrawWindow(dialog, nullptr, nullptr, RDW_ERASE | RDW_INTERNALPAINT | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

HWND ConfigPageWindow() { return g_page; }
int ConfigPageIndex() { return g_pageIndex; }

void FillPreferencesPage(HWND page) {
  const DisplayPreferences& p = displayPreferences;
  // CheckRadioButton takes a range, so each pair's ids must be adjacent with the second one
  // greater. A set flag checks the second button.
  CheckRadioButton(page, IdAzimuthSouth, IdAzimuthNorth, IdAzimuthSouth + (p.azimuthFromNorth ? 1 : 0));
  CheckRadioButton(page, IdClock24, IdClock12, IdClock24 + (p.clock12Hour ? 1 : 0));
  CheckRadioButton(page, IdListsLastDate, IdListsToday, IdListsLastDate + (p.todayOnListsTab ? 1 : 0));
  CheckDlgButton(page, IdHypertextUnderline, p.underlineHypertext ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageA(page, IdNightBrightness, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendDlgItemMessageA(page, IdNightBrightness, TBM_SETPAGESIZE, 0, 10);
  // Brightness 0.35 sets position 35.
  SendDlgItemMessageA(page, IdNightBrightness, TBM_SETPOS, TRUE, std::lround(100 * p.nightVisionBrightness));
  EnableApply(page);
}

int ShowFeedbackForm(HWND owner) {
  // Returns the EndDialog value: 1 after Send with a comment, 0 on Cancel or close.
  return static_cast<int>(DialogBoxParamA(appInstance, "FeedbackDlg", owner, FeedbackProc, 0));
}
