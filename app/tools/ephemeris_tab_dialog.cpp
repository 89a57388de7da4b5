// ephemeris_tab_dialog.cpp: the Ephemerides tab's dialog: the request's inputs (type, object,
// location, start, span and interval with their units, viewing conditions), the request kept
// under key 57, Compute on the shell's tab worker, the layout and the keys routed to the tab.
#include "tools/ephemeris_tab.h"

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/angle_text.h"
#include "catalog/double_stars.h"
#include "catalog/object_loader.h"
#include "catalog/object_names.h"
#include "catalog/object_record.h"
#include "catalog/star_catalog.h"
#include "shell/app_state.h"
#include "shell/job_protocol.h"
#include "shell/main_window.h"
#include "shell/neighbour_services.h"
#include "shell/object_requestor.h"
#include "shell/shell_seams.h"
#include "shell/site_dialogs.h"
#include "shell/tool_helpers.h"
#include "shell/toolbar_commands.h"
#include "store/settings_store.h"
#include "ui/control_layout.h"
#include "ui/date_pickers.h"
#include "ui/ui_seams.h"
#include "ui/value_editor.h"

namespace {

// Indexed by the request's kind; the type combo's index is stored as the kind, so the order must
// match.
constexpr const char* kTypeNames[3] = {"Position", "Nightly Optimal Viewing", "Binary Star Orbit"};
// Units 0..5; GetMaxEphemerisUnit caps how far a type may go in this list.
constexpr const char* kUnitTexts[6] = {"Years", "Months", "Weeks", "Days", "Hours", "Minutes"};
// Order equals criteria.horizonMode, because the combo's selected index is stored directly.
constexpr const char* kHorizonTexts[6] = {"Above or Below Horizon",        "Above Perfect Horizon Only",
                                          "Above Obstructed Horizon Only", "Above 2X (Airmass) Only",
                                          "Near Maximum Altitude",         "Above 2X & Near Max Alt"};
// Order equals criteria.darknessMode, stored the same way from the combo index.
constexpr const char* kDarknessTexts[3] = {"Day or Night", "Twilight/Moonlight Ok", "Complete Darkness Only"};
constexpr const char* kGeocentricText = "Geocentric (center of the earth)";
constexpr const char* kCaption = "Kelvaron Message";
constexpr const char* kGeocentricRefused =
    "A Geocentric location is not supported for this type of ephemeris.\r\nPlease select a new location and try "
    "again.";
constexpr const char* kNoCompanion =
    "A component star with an orbit was not selected.\r\nSelect a double star, then select a component with an "
    "orbit:\r\nsee \"Double Star Pair\" in the Object Requestor.";
// ReadCount returns this value for any input it rejects, and ComputeEphemeris tests for it.
constexpr double kNoValue = 2147483647.0;
constexpr ULONG_PTR kHelpContext = 18840;

// The controls that move with the dialog's width, keeping their heights and rows (the frame
// keeps its right gap).
constexpr int kLayoutIds[] = {kEphemFrame,
                              1321,
                              1322,
                              1323,
                              1324,
                              1325,
                              1326,
                              1327,
                              1328,
                              kEphemType,
                              kEphemObject,
                              kEphemLocation,
                              kEphemStart,
                              kEphemHorizon,
                              kEphemDarkness,
                              kEphemSpan,
                              kEphemSpanUnit,
                              kEphemInterval,
                              kEphemIntervalUnit,
                              kEphemAfterCheck,
                              kEphemAfterHour,
                              kEphemBeforeCheck,
                              kEphemBeforeHour,
                              kEphemHelp,
                              kEphemCompute};
constexpr int kLayoutCount = sizeof kLayoutIds / sizeof kLayoutIds[0];
// Kept in step with kLayoutIds; entries without a control are skipped in OnSize.
ControlLayout g_layouts[kLayoutCount];

// The one computation that can run.
struct EphemerisJob {
  // Receives MsgEphemerisEnded from the worker.
  HWND dialog;
  // A copy taken when the job starts; the worker computes from this copy.
  EphemerisRequest request;
  JobProgress progress;
  // Handed to the TabJob as its done text; the worker fills it before posting MsgEphemerisEnded.
  char doneText[96];
};
// There is only one job at a time, because ComputeEphemeris turns a second press while busy into
// an abort.
EphemerisJob g_job;

EphemerisRequest& Request() { return appState->ephemerisRequest; }

int Box(HWND dialog, const char* text) { return shellSeams.messageBox(dialog, text, kCaption, MB_OK); }

// Fills the rest of `t` from its julianDay at the request's site: civil time first, then
// dynamical, then sidereal time.
void CompleteTime(AstroTime* t) {
  JulianDayToTime(&Request().site, t);
  ComputeDynamicalTime(t, 0.0);
  ComputeSiderealTime(&Request().site, t);
}

// Shows ephemerisTime, not request.start, so callers set ephemerisTime first.
void ShowStart(HWND dialog) {
  char text[96];
  FormatLocalDateTime(&Request().site, &appState->ephemerisTime, text, sizeof text);
  SetDlgItemTextA(dialog, kEphemStart, text);
}

// evaluateVisibility 0 means the geocentric location; otherwise the site's name is shown.
void ShowLocation(HWND dialog) {
  SetDlgItemTextA(dialog, kEphemLocation, Request().evaluateVisibility ? Request().site.name : kGeocentricText);
}

// Rounded to the nearest whole number, so 7.6 shows as "8".
void ShowCount(HWND dialog, int id, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", std::lround(value));
  SetDlgItemTextA(dialog, id, text);
}

void ShowUnits(HWND dialog) {
  SetDlgItemTextA(dialog, kEphemSpanUnit, EphemerisUnitText(Request().spanUnit));
  SetDlgItemTextA(dialog, kEphemIntervalUnit, EphemerisUnitText(Request().stepUnit));
}

void ShowHour(HWND dialog, int id, float hours) {
  char text[32];
  FormatHourMin(text, hours);
  SetDlgItemTextA(dialog, id, text);
}

// currentObject takes the request's identity; its name goes to the object link.
void ShowObject(HWND dialog) {
  ObjectRecord& object = appState->currentObject;
  // The record is reset first, so nothing from an earlier object survives; component 255 in the
  // request means none and becomes -1.
  InitObjectRecord(&object);
  object.id = Request().id;
  object.source = static_cast<uint8_t>(Request().source);
  SetComponentIndex(&object, Request().component == 255 ? -1 : Request().component);
  char name[kObjectNameSize] = "";
  FormatObjectName(&object, name, nullptr, nullptr, nullptr);
  SetDlgItemTextA(dialog, kEphemObject, name);
}

// The nightly table always steps one day: its interval inputs are off.
void EnableIntervalInputs(HWND dialog) {
  const BOOL on = Request().kind != kEphemerisNightly;
  EnableWindow(GetDlgItem(dialog, kEphemInterval), on);
  EnableWindow(GetDlgItem(dialog, kEphemIntervalUnit), on);
}

// Each hour link can be edited only while its check box's flag is set in criteria.flags.
void EnableHourLinks(HWND dialog) {
  const uint16_t flags = Request().criteria.flags;
  EnableWindow(GetDlgItem(dialog, kEphemAfterHour), (flags & kCriteriaEarliestApplies) != 0);
  EnableWindow(GetDlgItem(dialog, kEphemBeforeHour), (flags & kCriteriaLatestApplies) != 0);
}

// Items are added in array order, so each combo index equals the array index.
void FillCombo(HWND dialog, int id, const char* const* texts, int count) {
  for (int i = 0; i < count; i++) SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
}

// The stored site name may lack a terminator, so it is cut at its last byte; with no stored
// request the defaults apply.
void ReadRequest() {
  if (ReadSettingsBlob(&Request(), sizeof(EphemerisRequest), kEphemerisRequestKey)) {
    Request().site.name[sizeof Request().site.name - 1] = '\0';
    return;
  }
  SetDefaultEphemerisRequest(&Request());
}

// Positions are taken from the client width at creation; ApplyControlLayout later moves each
// control relative to that width, and the frame keeps its right gap.
void RecordLayouts(HWND dialog) {
  RECT client;
  GetClientRect(dialog, &client);
  for (int i = 0; i < kLayoutCount; i++)
    RecordControlLayout(GetDlgItem(dialog, kLayoutIds[i]), &g_layouts[i], client.right, 0, 0, 0,
                        kLayoutIds[i] == kEphemFrame ? LayoutKeepRightGap : 0);
}

// The list is subclassed first and its old procedure is saved in appState for the subclass to pass
// messages on. The request must be read before the combos take its selections; a stored kind
// beyond Binary Star Orbit falls back to Position, and ephemerisTime is rebuilt from the request's
// start.
void OnInit(HWND dialog) {
  appState->abortRequested = 0;
  HWND list = GetDlgItem(dialog, kEphemList);
  appState->ephemerisListProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EphemerisListSubclassProc)));
  RecordLayouts(dialog);
  ReadEphemerisWidths();
  SetMainStatusText("Welcome to the Ephemeris Tool");
  CreateChartingTabToolbar(dialog);
  FillCombo(dialog, kEphemType, kTypeNames, 3);
  FillCombo(dialog, kEphemHorizon, kHorizonTexts, 6);
  FillCombo(dialog, kEphemDarkness, kDarknessTexts, 3);
  ReadRequest();
  EphemerisRequest& r = Request();
  if (r.kind > kEphemerisBinaryOrbit) r.kind = kEphemerisPosition;
  SendDlgItemMessageA(dialog, kEphemType, CB_SETCURSEL, r.kind, 0);
  SendDlgItemMessageA(dialog, kEphemHorizon, CB_SETCURSEL, r.criteria.horizonMode, 0);
  SendDlgItemMessageA(dialog, kEphemDarkness, CB_SETCURSEL, r.criteria.darknessMode, 0);
  appState->ephemerisTime = AstroTime{};
  appState->ephemerisTime.julianDay = r.start;
  CompleteTime(&appState->ephemerisTime);
  ShowStart(dialog);
  ShowLocation(dialog);
  ShowCount(dialog, kEphemSpan, r.span);
  ShowCount(dialog, kEphemInterval, r.step);
  ShowUnits(dialog);
  ShowHour(dialog, kEphemAfterHour, r.criteria.earliest);
  ShowHour(dialog, kEphemBeforeHour, r.criteria.latest);
  CheckDlgButton(dialog, kEphemAfterCheck, (r.criteria.flags & kCriteriaEarliestApplies) ? BST_CHECKED : 0);
  CheckDlgButton(dialog, kEphemBeforeCheck, (r.criteria.flags & kCriteriaLatestApplies) ? BST_CHECKED : 0);
  EnableHourLinks(dialog);
  EnableIntervalInputs(dialog);
  ShowObject(dialog);
  SortEphemerisRows(&r);
}

// The list fills the rest of the dialog with equal side margins: for w = 800 and list.left = 10
// the width is 780, and the height is h minus its top. A negative size becomes 0.
void OnSize(HWND dialog, int w, int h) {
  for (const ControlLayout& layout : g_layouts)
    if (layout.control) ApplyControlLayout(&layout, w, h);
  StretchControlToWidth(dialog, kEphemHeader, w);
  RECT list;
  if (!GetControlRect(dialog, kEphemList, &list)) return;
  const int width = w - 2 * list.left, height = h - list.top;
  MoveWindow(GetDlgItem(dialog, kEphemList), list.left, list.top, width > 0 ? width : 0, height > 0 ? height : 0, TRUE);
}

// Nightly and Binary Star Orbit need a site, so while the location is geocentric the choice is
// refused and Position is restored. Units beyond the new type's maximum go back to Years: Minutes
// (5) under Nightly, whose maximum is Days (3), becomes 0.
void ChangeType(HWND dialog) {
  EphemerisRequest& r = Request();
  const int type = static_cast<int>(SendDlgItemMessageA(dialog, kEphemType, CB_GETCURSEL, 0, 0));
  if (type < 0) return;
  if (type != kEphemerisPosition && !r.evaluateVisibility) {
    Box(dialog, kGeocentricRefused);
    SendDlgItemMessageA(dialog, kEphemType, CB_SETCURSEL, kEphemerisPosition, 0);
    r.kind = kEphemerisPosition;
  } else {
    r.kind = static_cast<uint8_t>(type);
  }
  EnableIntervalInputs(dialog);
  if (r.spanUnit > GetMaxEphemerisUnit()) r.spanUnit = 0;
  if (r.stepUnit > GetMaxEphemerisUnit()) r.stepUnit = 0;
  ShowUnits(dialog);
}

// Wraps around past the type's maximum: under Nightly the unit runs 0, 1, 2, 3, then 0 again.
void CycleUnit(HWND dialog, uint8_t* unit) {
  *unit = *unit + 1 > GetMaxEphemerisUnit() ? 0 : static_cast<uint8_t>(*unit + 1);
  ShowUnits(dialog);
}

// A cancelled pick changes nothing. After a pick the request is written under key 57 and
// visibility is turned back on.
void SelectLocation(HWND dialog) {
  if (!PickSite(dialog, appInstance, &Request().site)) return;
  WriteSettingsBlob(&Request(), sizeof(EphemerisRequest), kEphemerisRequestKey);
  Request().evaluateVisibility = 1;
  ShowLocation(dialog);
}

// Only Position offers the geocentric choice in the pop-up menu, which opens at the control's
// centre; the other types go straight to the site picker.
void ClickLocation(HWND dialog) {
  if (Request().kind != kEphemerisPosition) {
    SelectLocation(dialog);
    return;
  }
  HMENU menu = LoadMenuA(appInstance, "EphemLocPopMenu");
  if (!menu) return;
  RECT r;
  GetWindowRect(GetDlgItem(dialog, kEphemLocation), &r);
  uiSeams.trackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_LEFTBUTTON, (r.left + r.right) / 2,
                         (r.top + r.bottom) / 2, dialog);
  DestroyMenu(menu);
}

// The picker opens at the request's start, not at a time a table row may have left in
// ephemerisTime. After a pick, dynamical and sidereal time are computed again for the new
// julianDay.
void ClickStart(HWND dialog) {
  AstroTime& t = appState->ephemerisTime;
  t.julianDay = Request().start;
  CompleteTime(&t);
  if (!PickDateTime(dialog, appInstance, &Request().site, &t)) return;
  Request().start = t.julianDay;
  ComputeDynamicalTime(&t, 0.0);
  ComputeSiderealTime(&Request().site, &t);
  ShowStart(dialog);
}

// The request takes the picked object only when PickObject returns 1; a component of -1 is stored
// as 255.
void ClickObject(HWND dialog) {
  EphemerisRequest& r = Request();
  ObjectRecord& object = appState->currentObject;
  InitObjectRecord(&object);
  object.source = static_cast<uint8_t>(r.source);
  object.id = r.id;
  SetComponentIndex(&object, r.component == 255 ? -1 : r.component);
  if (PickObject(dialog, appInstance, &r.site, &appState->ephemerisTime, &object) != 1) return;
  r.id = object.id;
  r.source = object.source;
  const int component = GetComponentIndex(&object);
  r.component = component < 0 ? 255 : static_cast<uint8_t>(component);
  ShowObject(dialog);
}

void ToggleLimit(HWND dialog, int check, uint16_t bit) {
  if (IsDlgButtonChecked(dialog, check) == BST_CHECKED)
    Request().criteria.flags |= bit;
  else
    Request().criteria.flags &= static_cast<uint16_t>(~bit);
  EnableHourLinks(dialog);
}

// A count typed into `id`: at least 1 and readable; kNoValue otherwise.
double ReadCount(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  const double value = ParseSexagesimal(text);
  return value == kNoValue || !(value >= 1.0) ? kNoValue : value;
}

// Runs on the worker thread; progress is set by RunEphemeris before the engine starts, and calls
// with a nonzero row count are ignored.
void EngineProgress(void*, int32_t rows) {
  // The nightly table also reports its row count: only the plain ticks move the bar.
  if (rows == 0 && g_job.progress) g_job.progress(0);
}

static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t) && std::atomic<int32_t>::is_always_lock_free,
              "the abort flag is read as a plain int32_t");

// Runs on the tab worker. The store is reopened only to learn whether it can be opened; the header
// read into `stored` is not kept.
void RunEphemeris(void* context, const std::atomic<int32_t>* abort, JobProgress progress) {
  auto* job = static_cast<EphemerisJob*>(context);
  job->progress = progress;
  const int done =
      GenerateEphemeris(&job->request, reinterpret_cast<const volatile int32_t*>(abort), EngineProgress, nullptr);
  EphemerisRequest stored;
  FILE* file = OpenEphemerisStore(&stored);
  if (file) std::fclose(file);
  // A failed engine or store is said as such; the abort text comes from the job's end.
  if (!file)
    std::snprintf(job->doneText, sizeof job->doneText, "Ephemeris failed: user/ephem/ephem.bin could not be opened");
  else if (!done)
    std::snprintf(job->doneText, sizeof job->doneText, "Ephemeris failed: the table could not be computed");
  else
    std::snprintf(job->doneText, sizeof job->doneText, "Ephemeris complete");
  // Ahead of the job's end on the same queue: the table is reloaded while busy holds.
  PostMessageA(job->dialog, MsgEphemerisEnded, 0, 0);
}

// Order matters here. Toolbar commands are tried first, and a 0 from DoToolbarCommand means
// handled. Compute is checked before the busy test so that a press while computing can abort the
// job. Everything after the busy test edits the request or reads the store.
INT_PTR OnCommand(HWND dialog, int id, int code) {
  if (DoToolbarCommand(dialog, id) == 0) return TRUE;
  if (id == kEphemHelp) {
    shellSeams.winHelp(dialog, helpFilePath, HELP_CONTEXT, kHelpContext);
    return TRUE;
  }
  if (id == kEphemCompute) {
    ComputeEphemeris(dialog);
    return TRUE;
  }
  // The worker reads the request and rewrites the store: nothing else changes them meanwhile.
  if (appState->busy) return TRUE;
  int handled = 0;
  if (HandleValueMenu(dialog, id, 0, &handled)) return TRUE;
  EphemerisRequest& r = Request();
  switch (id) {
    case kEphemType:
      if (code == CBN_SELCHANGE) ChangeType(dialog);
      return TRUE;
    case kEphemHorizon:
    case kEphemDarkness:
      if (code == CBN_SELCHANGE) {
        const LRESULT index = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
        // The selected index is stored as the mode; selecting the third darkness item gives
        // darknessMode 2.
        if (index >= 0) (id == kEphemHorizon ? r.criteria.horizonMode : r.criteria.darknessMode) = (uint8_t)index;
      }
      return TRUE;
    case kEphemSpanUnit: CycleUnit(dialog, &r.spanUnit); return TRUE;
    case kEphemIntervalUnit: CycleUnit(dialog, &r.stepUnit); return TRUE;
    case kEphemLocation: ClickLocation(dialog); return TRUE;
    case kEphemGeocentric:
      r.evaluateVisibility = 0;
      ShowLocation(dialog);
      return TRUE;
    case kEphemSelectLocation: SelectLocation(dialog); return TRUE;
    case kEphemStart: ClickStart(dialog); return TRUE;
    case kEphemObject: ClickObject(dialog); return TRUE;
    case kEphemAfterCheck: ToggleLimit(dialog, id, kCriteriaEarliestApplies); return TRUE;
    case kEphemBeforeCheck: ToggleLimit(dialog, id, kCriteriaLatestApplies); return TRUE;
    case kEphemAfterHour:
      EditValueInPlace(dialog, id, nullptr, 0, 0.0, 24.0, "%s", ValueClockHoursF, &r.criteria.earliest);
      return TRUE;
    case kEphemBeforeHour:
      EditValueInPlace(dialog, id, nullptr, 0, 0.0, 24.0, "%s", ValueClockHoursF, &r.criteria.latest);
      return TRUE;
    case kEphemMenuLink: ShowEphemerisTableMenu(dialog); return TRUE;
  }
  // Any other id is tried as a table-menu command; an unknown id returns FALSE.
  return HandleEphemerisMenuCommand(dialog, id) ? TRUE : FALSE;
}

}  // namespace

// Component 255 means no component; the site and start come from the lists' site and time, and the
// table starts empty, sorted by column 0.
void SetDefaultEphemerisRequest(EphemerisRequest* r) {
  InitEphemerisRequest(r);
  r->component = 255;
  r->site = appState->listsSite;
  r->start = appState->listsTime.julianDay;
  r->step = 1.0;
  r->stepUnit = kUnitYears;
  r->span = 7.0;
  r->spanUnit = kUnitYears;
  r->frameKind = 2;
  r->evaluateVisibility = 1;
  r->criteria = {0, 0, 18.0f, 6.0f, -1, 0, 0};
  r->rowCount = 0;
  r->sortColumn = 0;
}

// The default branch covers Binary Star Orbit and any other kind.
int GetMaxEphemerisUnit() {
  switch (appState->ephemerisRequest.kind) {
    case kEphemerisPosition: return kUnitMinutes;
    case kEphemerisNightly: return kUnitDays;
    default: return kUnitWeeks;
  }
}

// Out-of-range indices give "" so the arrays are never read past their ends.
const char* EphemerisTypeName(int type) { return type >= 0 && type < 3 ? kTypeNames[type] : ""; }
const char* EphemerisUnitText(int unit) { return unit >= 0 && unit < 6 ? kUnitTexts[unit] : ""; }

// Returns early with 0 for anything that is not a star with a component, and -1 only when a
// catalogue cannot be opened. The component must be below the read count and have a nonzero
// orbitIndex: with count 2, component 2 gives 0.
int HasCompanionOrbit(const EphemerisRequest* r) {
  if (r->source != kSourceStar || r->component == 255) return 0;
  FILE* stars = OpenStarCatalog();
  if (!stars) return -1;
  StarCatalogRecord star;
  const int read = ReadStarRecord(stars, r->id, &star, kStarIdentifiers);
  std::fclose(stars);
  if (!read || star.doubleStar == 0) return 0;
  CatalogFilePair* pair = OpenDoubleStarCatalog();
  if (!pair) return -1;
  DoubleStarComponent components[kMaxDoubleStarComponents];
  const int32_t count =
      ReadDoubleStar(pair, static_cast<int32_t>(star.doubleStar), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, components, kDoubleStarComponents | kDoubleStarMeasure);
  CloseDoubleStarCatalog(pair);
  return count > 0 && r->component < count && components[r->component].orbitIndex != 0 ? 1 : 0;
}

// A press while busy aborts the running job. The span is stored as read, while the interval is
// rounded, so 2.6 becomes 3; Nightly always steps 1. A missing companion orbit shows a message, a
// catalogue that cannot be opened returns silently. g_job is filled before StartTabJob, and the
// list is cleared only once the job has started.
int ComputeEphemeris(HWND dialog) {
  if (appState->busy) {
    // A press while computing is the Abort button.
    AbortTabJob();
    return 0;
  }
  EphemerisRequest& r = Request();
  const double span = ReadCount(dialog, kEphemSpan);
  if (span == kNoValue) return Box(dialog, "Error in parameter"), 0;
  r.span = span;
  const double interval = ReadCount(dialog, kEphemInterval);
  if (interval == kNoValue) return Box(dialog, "Error in parameter"), 0;
  r.step = static_cast<double>(std::lround(interval));
  const LRESULT type = SendDlgItemMessageA(dialog, kEphemType, CB_GETCURSEL, 0, 0);
  if (type >= 0 && type <= 2) r.kind = static_cast<uint8_t>(type);
  if (r.kind == kEphemerisNightly) r.step = 1.0;
  if (r.kind == kEphemerisBinaryOrbit) {
    const int orbit = HasCompanionOrbit(&r);
    if (orbit == 0) Box(dialog, kNoCompanion);
    if (orbit != 1) return 0;
  }
  g_job.dialog = dialog;
  g_job.request = r;
  g_job.progress = nullptr;
  g_job.doneText[0] = '\0';
  TabJob job = {};
  job.dialog = dialog;
  job.startButton = GetDlgItem(dialog, kEphemCompute);
  job.startText = "Computing...";
  job.doneText = g_job.doneText;
  job.abortText = "Ephemeris Aborted";
  job.run = RunEphemeris;
  job.context = &g_job;
  if (!StartTabJob(job)) return 0;
  // The rows are rewritten under the worker: none is drawn until the table is reloaded.
  SendDlgItemMessageA(dialog, kEphemList, LB_RESETCONTENT, 0, 0);
  return 1;
}

// WM_NOTIFY from the header and the list's menu message are swallowed while busy, so sorting and
// row commands wait until the store is stable.
INT_PTR CALLBACK EphemDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OnInit(dialog); return TRUE;
    case WM_SIZE: OnSize(dialog, LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlID != kEphemList) return FALSE;
      m->itemHeight = MeasureEphemerisRow(dialog);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != kEphemList) return FALSE;
      DrawEphemerisRow(item);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kEphemList && HIWORD(wParam) == MsgShowListMenu) {
        // The point is packed as two signed 16-bit halves, so negative screen coordinates on a
        // left or upper monitor keep their sign.
        if (!appState->busy) ShowEphemerisRowMenu(dialog, {(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)});
        return TRUE;
      }
      return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == kEphemHeader) {
        if (!appState->busy) HandleEphemerisHeaderNotify(dialog, header);
        return TRUE;
      }
      if (!HandleToolbarNotify(header)) return FALSE;
      // Toolbar notifications return 0 through DWLP_MSGRESULT, since a dialog procedure's own
      // return value only says whether the message was handled.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
      return TRUE;
    }
    case WM_HELP: ShowToolTabHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam)); return TRUE;
    // The worker's completion is handled here, on the UI thread, where the table is reloaded.
    case MsgEphemerisEnded: LoadEphemerisTable(dialog); return TRUE;
    case WM_DESTROY:
      // The value editor is closed before the request is saved, then the request and the column
      // widths are written.
      CloseValueEditor();
      WriteSettingsBlob(&appState->ephemerisRequest, sizeof(EphemerisRequest), kEphemerisRequestKey);
      WriteEphemerisWidths();
      return TRUE;
  }
  return FALSE;
}

// A modeless dialog; null when it cannot be created.
HWND OpenEphemerisTab(HWND main) { return CreateDialogParamA(appInstance, "EphemDlg", main, EphemDlgProc, 0); }

// Returns 1 when the key was dispatched to the tab, so the caller skips its own translation; only
// Enter and Escape key-downs are taken, and only while the Ephemerides tab is current.
int RouteEphemerisKeys(HACCEL, MSG* msg) {
  if (!appState || !appState->tabDialog || appState->currentTab != TabEphemerides) return 0;
  if (msg->message != WM_KEYDOWN || (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE)) return 0;
  // Only keys meant for this tab: another window with the focus keeps its own Enter and Escape.
  HWND focus = GetFocus();
  if (!focus || (focus != appState->tabDialog && !IsChild(appState->tabDialog, focus))) return 0;
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return 1;
}
