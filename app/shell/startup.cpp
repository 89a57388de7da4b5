/*
 * Starts, runs and ends the program. KelvaronMain lets only one instance through, using a named
 * mutex, and then hands over to RunKelvaron. RunKelvaron first checks the data version, registers
 * the window classes and loads the shared libraries and reference data, all before any window
 * exists, and it quits with 0 if the data paths cannot be found. It then shows the splash dialog,
 * creates the application state and the main dialog window with its tabs, installs the help and
 * clock seams and loads both accelerator tables. MessageLoop offers each message to the modeless
 * tools before normal dispatch. ShutDown then closes the tools, frees what start-up made and
 * leaves the shared globals null.
 */
#include "shell/startup.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/resource_strings.h"
#include "astro/series_files.h"
#include "astro/time_text.h"
#include "catalog/planet_moon_table.h"
#include "info/image_loaders.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/data_version.h"
#include "shell/fatal_errors.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "tools/database_search_tool.h"
#include "shell/night_vision.h"
#include "shell/tool_helpers.h"
#include "shell/shell_seams.h"
#include "store/attachment_stores.h"
#include "store/observing_log.h"
#include "store/settings_store.h"
#include "ui/data_paths.h"
#include "ui/ui_seams.h"
#include "ui/window_classes.h"

namespace {

// These are the settings key and the byte size of the stored current-events view; only the site
// inside it is read here.
constexpr int kCurrentEventsKey = 12;
constexpr int kCurrentEventsViewSize = 358;

// Cuts the module path at its last backslash. With no backslash the whole path is kept, and the
// result is truncated to size.
void ProgramFolder(HINSTANCE instance, char* out, size_t size) {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(instance, path, sizeof path);
  char* slash = std::strrchr(path, '\\');
  if (slash) *slash = '\0';
  std::snprintf(out, size, "%s", path);
}

ATOM RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainWindowProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;  // a dialog-template window keeps the dialog manager's bytes
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
  wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // The system colour index plus one is the Win32 convention for a class brush taken from a system
  // colour.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "Kelvaron";
  return RegisterClassExA(&wc);
}

// The rich-text controls' library, from the system folder only (never beside the data).
void LoadRichEdit() {
  char path[MAX_PATH];
  const UINT n = GetSystemDirectoryA(path, sizeof path);
  // GetSystemDirectoryA returns 0 on failure, or the needed size when the buffer is too small; the
  // 16-byte margin leaves room for the 13 appended characters and the terminator.
  if (n > 0 && n < sizeof path - 16) {
    std::strcat(path, "\\RICHED32.DLL");
    richEditModule = LoadLibraryA(path);
  }
  if (!richEditModule) ShowProgramError(0, "RICHED32.DLL could not be loaded from the system folder", 0);
}

void RegisterAllClasses(HINSTANCE instance) {
  RegisterHyperTextClass(instance);
  RegisterTouchClass(instance);
  RegisterHeaderButtonClass(instance);
  RegisterProgressIndicatorClass(instance);
  RegisterSCBitmapClass(instance);
  RegisterDibClass(instance);
  RegisterNightBarClass(instance);
  RegisterYearBarClass(instance);
  RegisterCalDateClass(instance);
  RegisterTableClass(instance);
  RegisterSymbolTextClass(instance);
  RegisterAnimDibClass(instance);
  RegisterCShadeClass(instance);
  RegisterNeighbourClasses(instance);
  RegisterEventCalendarClass(instance);
}

// The common dialogs of core/ui open this program's help file and read the clock through the
// shell's seams.
BOOL ProgramHelp(HWND owner, UINT command, ULONG_PTR data) {
  return shellSeams.winHelp(owner, helpFilePath, command, data);
}
void ProgramClock(SYSTEMTIME* out) { shellSeams.universalTime(out); }

// Returning TRUE to WM_INITDIALOG lets the system set the default focus; returning TRUE to
// WM_ERASEBKGND marks the background as handled, so it is not erased.
INT_PTR CALLBACK SplashProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG || message == WM_ERASEBKGND;
}

void ApplyDisplayPreferences() {
  // A missing or unreadable blob falls back to the defaults before the clock, azimuth and
  // hypertext settings are pushed out.
  if (!ReadSettingsBlob(&displayPreferences, sizeof displayPreferences, kDisplayPreferencesKey))
    displayPreferences = DefaultDisplayPreferences();
  SetClockFormat(displayPreferences.clock12Hour != 0);
  SetAzimuthFromNorth(displayPreferences.azimuthFromNorth);
  SetHyperTextStyle(displayPreferences.hypertextColour, displayPreferences.underlineHypertext);
}

void PlaceFromStoredLayout() {
  MainWindowLayout layout;
  // Without a stored layout the window keeps its template size; otherwise the saved rectangle is
  // recorded in appState and applied to the window.
  if (!ReadSettingsBlob(&layout, sizeof layout, kMainLayoutKey)) return;
  appState->mainWindowRect = {layout.x, layout.y, layout.x + layout.width, layout.y + layout.height};
  MoveWindow(mainWindow, layout.x, layout.y, layout.width, layout.height, TRUE);
}

// The stored view holds an ObserverSite starting at byte 2, and only that site is copied; without
// a stored view the current events start from the lists site.
void CurrentEventsSite() {
  unsigned char view[kCurrentEventsViewSize];
  if (ReadSettingsBlob(view, sizeof view, kCurrentEventsKey))
    std::memcpy(&appState->currentEventSet.site, view + 2, sizeof(ObserverSite));
  else
    appState->currentEventSet.site = appState->listsSite;
}

int MessageLoop() {
  MSG msg;
  BOOL got;
  // GetMessageA returns -1 on error, which ends the loop just as WM_QUIT does.
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) break;
    // Each handler gets the message in this order, and the first one that claims it stops it; the
    // tab dialog is asked only when one exists. Messages nobody claims are translated and
    // dispatched.
    if (TranslateAtlasAccelerator(&msg) || TranslateSimulationAccelerator(&msg) ||
        RouteEphemerisKeys(mainAccelerators, &msg) ||
        (appState->tabDialog && IsDialogMessageA(appState->tabDialog, &msg)) || IsObjectInfoDialogMessage(&msg) ||
        TranslateRequestorAccelerator(mainAccelerators, &msg) || TranslateLogMessage(logAccelerators, &msg) ||
        IsDataManagerMessage(&msg) || IsDatabaseSearchMessage(&msg) || IsPrintChartDialogMessage(&msg))
      continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // After WM_QUIT this holds the exit code that was passed to PostQuitMessage.
  return static_cast<int>(msg.wParam);
}

// Tool windows close before the ephemeris and planet data are freed, and night vision is switched
// off with -1 while appState still exists. Every global handle is cleared afterwards, so nothing
// points at freed objects.
void ShutDown() {
  CloseAtlas();
  CloseSimulation();
  CloseImageViewer();
  CloseEventCalendar();
  CloseNightlyEventsPlanner();
  CloseDataManager();
  FreeEphemerisData();
  FreePlanetMoonData();
  if (appState->nightVision) SetNightVision(-1);
  DeleteObject(appState->redBrush);
  FreeAppState(appState);
  appState = nullptr;
  if (richEditModule) {
    FreeLibrary(richEditModule);
    richEditModule = nullptr;
  }
  if (mainAccelerators) DestroyAcceleratorTable(mainAccelerators);
  if (logAccelerators) DestroyAcceleratorTable(logAccelerators);
  mainAccelerators = logAccelerators = nullptr;
  mainWindow = nullptr;
}

}  // namespace

int KelvaronMain(HINSTANCE instance, int showCommand) {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, kInstanceMutexName);
  // GetLastError reports ERROR_ALREADY_EXISTS even though a handle was returned, and that is how a
  // second instance is detected.
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 0;  // kept open until the process ends
  return RunKelvaron(instance, showCommand);
}

int RunKelvaron(HINSTANCE instance, int showCommand) {
  char folder[MAX_PATH];
  ProgramFolder(instance, folder, sizeof folder);
  // The data version is checked before any class or window exists.
  CheckDataVersion(folder);

  RegisterMainWindowClass(instance);
  appInstance = instance;
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  LoadRichEdit();
  RegisterAllClasses(instance);
  LoadPlanetMoonData();
  InitResourceAccess(instance);

  // Without the data paths the program ends here and returns 0, before the splash and the app
  // state are made.
  if (!LoadDataPaths("kelvaron")) {
    shellSeams.messageBox(nullptr,
                          "Kelvaron cannot find the database files.\r\nInsert the Kelvaron 2 CDROM and try "
                          "again.\r\nNote: use the Configure Kelvaron dialog to copy files to your hard drive.",
                          "Kelvaron 2 Error", MB_ICONERROR);
    return 0;
  }
  // The splash is a modeless dialog with no owner; it is destroyed below when no timer can be set.
  splashWindow = CreateDialogParamA(instance, "IntroDlg", nullptr, SplashProc, 0);

  PlatformMakeDirectory("user");
  EnsureLogClassFiles();
  // Deleting a user object takes its links, notes and images with it and refreshes the
  // object's copy in its log entries.
  InstallAttachmentStores(RewriteUserObjectLogEntries);

  // appState must exist before the preferences, the brush and the main window below use it.
  appState = CreateAppState();
  if (!appState) ShowProgramError(0, nullptr, 1);
  InitScopeState();
  ApplyDisplayPreferences();
  appState->redBrush = CreateSolidBrush(RGB(255, 0, 0));

  // The main window is created from the "Kelvaron" template with no dialog procedure.
  mainWindow = CreateDialogParamA(instance, "Kelvaron", nullptr, nullptr, 0);
  if (!mainWindow) ShowProgramError(0, "the main window could not be created", 1);
  GetWindowRect(mainWindow, &appState->mainWindowRect);
  GetClientRect(mainWindow, &appState->mainClientRect);
  CreateStatusProgress(mainWindow);
  HWND tabs = GetDlgItem(mainWindow, kMainTabControlId);
  InitMainTabs(tabs);
  RECT tabRect;
  GetWindowRect(tabs, &tabRect);
  // MapWindowPoints with two points converts the tab control's screen rectangle into main-window
  // client coordinates, so tabStripBottom is client-relative.
  MapWindowPoints(nullptr, mainWindow, reinterpret_cast<POINT*>(&tabRect), 2);
  appState->tabStripBottom = tabRect.bottom;

  // Runs after the settings store and appState are ready.
  CurrentEventsSite();
  std::snprintf(helpFilePath, sizeof helpFilePath, "%s\\kelvaron2.hlp", folder);
  // The ui layer's dialogs reach help and the clock only through these seams.
  uiSeams.help = ProgramHelp;
  uiSeams.universalTime = ProgramClock;
  InstallPlottedImageLoaders();
  mainAccelerators = LoadAcceleratorsA(instance, "Accels");
  logAccelerators = LoadAcceleratorsA(instance, "LogAccels");
  InitPrinterSetup(&appState->printer);

  SwitchToolTab(mainWindow, 0);
  // When the timer is set, the window stays hidden here; when it cannot be set, the window is
  // shown at once and the splash is removed.
  if (!SetTimer(mainWindow, kSplashTimerId, kSplashTimerMs, nullptr)) {
    ShowWindow(mainWindow, showCommand);
    if (splashWindow) DestroyWindow(splashWindow);
    splashWindow = nullptr;
  }
  // Applied after the window is shown, so the stored position replaces the template's.
  PlaceFromStoredLayout();

  const int result = MessageLoop();
  ShutDown();
  return result;
}
