// nightly_planner_window.cpp: the planner's top-level window: opening and re-targeting, the
// layout of the NightBar, the summary and the tree under the two panels, the window messages,
// the stored placement and night vision.
#include <richedit.h>

#include <cmath>
#include <cstring>
#include <new>

#include "astro/observer_site.h"
#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "store/settings_store.h"
#include "tools/nightly_planner.h"
#include "ui/gdi_helpers.h"
#include "ui/night_bar.h"

namespace {

constexpr char kClassName[] = "KVDailyEvents";
constexpr int kSmallIcon = 506;
constexpr int kTreeImages = 7;
constexpr int kNightBarTop = 28;
constexpr int kSummaryHeight = 48;

// The one planner's state. Open sets it before the window exists, so WM_CREATE can find it, and
// OnDestroy clears it.
NightlyPlannerState* g_state = nullptr;
HWND g_window = nullptr;
HINSTANCE g_instance = nullptr;
HIMAGELIST g_treeImages = nullptr;
// The printer setup is initialised on the first open only and is kept across later planner
// windows.
PrinterSetup g_printer = {};
bool g_printerReady = false;

// The Julian day and sidereal time of the state's night at the set's site.
void CompleteNight(NightlyPlannerState* s) {
  ComputeDynamicalTime(&s->night, 0.0);
  ComputeSiderealTime(&s->set->site, &s->night);
}

// Uses the sun and moon times LayOutPlanner computes and the NightBar's moon phase, so it must run
// after the bar has its night.
void WriteSummary(NightlyPlannerState* s) {
  char text[512];
  FormatPlannerSummary(&s->times, GetNightBarMoonPhase(s->nightBar), text, sizeof text);
  SetWindowTextA(s->summary, text);
}

// The events with more than one circumstance are stored with their slots in time order. A running
// event search moves the records it inserts, so the file is left alone then; the tree sorts its
// own copies either way.
void SortStoredSlots(const EventSetHeader* set) {
  if (appState->busy) return;
  FILE* f = OpenEventSetRecords(set);
  if (!f) return;
  EventRecord record;
  for (int32_t n; (n = ReadNextVisibleEvent(f, set, &record)) > 0;) {
    // A record with one used slot has no order to keep and is not rewritten.
    if (UsedSlotCount(&record) <= 1) continue;
    record.sortColumn = 0;
    // The record is written back at n - 1, the same place it was read from.
    WriteEventRecord(set, &record, n - 1);
  }
  std::fclose(f);
}

void StorePlacement(NightlyPlannerState* s, HWND window) {
  // Maximised and minimised rectangles are not stored, so the placement keeps the last normal
  // rectangle; OnDestroy stores the maximised flag separately.
  if (IsZoomed(window) || IsIconic(window)) return;
  RECT r;
  GetWindowRect(window, &r);
  s->placement.x = r.left;
  s->placement.y = r.top;
  s->placement.width = r.right - r.left;
  s->placement.height = r.bottom - r.top;
}

void OnCreate(NightlyPlannerState* s, HWND window) {
  g_window = window;
  // Child handles start null, so LayOutPlanner creates the controls instead of moving them.
  s->nightBar = s->tree = s->summary = s->leftPanel = s->rightPanel = nullptr;
  s->summaryFont = nullptr;
  if (!ReadSettingsBlob(&s->placement, sizeof s->placement, kPlannerPlacementKey)) {
    s->placement = {};
    // A width of -1 marks "no stored placement", and the window then keeps its default position.
    s->placement.width = -1;
  }
  // Runs before LayOutPlanner, which fills the tree from the same records.
  SortStoredSlots(s->set);
  LayOutPlanner(s, window);
  s->chartTypeCount = 0;
  // A maximised placement is not moved here; Open shows the window maximised from the same flag.
  if (s->placement.width != -1 && !s->placement.maximised)
    MoveWindow(window, s->placement.x, s->placement.y, s->placement.width, s->placement.height, FALSE);
  s->currentSlot = -1;
}

void OnDestroy(NightlyPlannerState* s, HWND window) {
  // Taken before StorePlacement, which returns early for a zoomed window and keeps the earlier
  // normal rectangle.
  s->placement.maximised = IsZoomed(window) ? 1 : 0;
  StorePlacement(s, window);
  WriteSettingsBlob(&s->placement, sizeof s->placement, kPlannerPlacementKey);
  for (HWND* child : {&s->nightBar, &s->tree, &s->summary, &s->leftPanel, &s->rightPanel}) {
    if (*child) DestroyWindow(*child);
    *child = nullptr;
  }
  if (s->summaryFont) DeleteObject(s->summaryFont);
  // The image list is shared by all planner windows; CreateTree loads it again for the next one.
  if (g_treeImages) ImageList_Destroy(g_treeImages);
  g_treeImages = nullptr;
  delete[] s->events;
  // The state is freed here, and the globals are cleared so the next Open builds a new window and
  // state.
  delete s;
  g_state = nullptr;
  g_window = nullptr;
}

// Keeps the window at least as wide as the two panels: a drag on a left edge moves the left edge,
// any other the right one.
void KeepPanelsWidth(NightlyPlannerState* s, HWND window, WPARAM edge, RECT* r) {
  RECT client, outer;
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  // The frame width is the outer width minus the client width. Example: panels 600 wide and a
  // 16-pixel frame give a least width of 616. A left-edge drag to 500 then sets left = right -
  // 616. A top or bottom drag leaves the rectangle unchanged.
  const int frame = (outer.right - outer.left) - client.right;
  const int least = PlannerPanelsWidth(s) + frame;
  if (r->right - r->left >= least) return;
  if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
    r->left = r->right - least;
  else if (edge != WMSZ_TOP && edge != WMSZ_BOTTOM)
    r->right = r->left + least;
}

LRESULT CALLBACK PlannerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  NightlyPlannerState* s = g_state;
  switch (message) {
    case WM_CREATE:
      // Returning -1 makes CreateWindowExA fail.
      if (!s) return -1;
      OnCreate(s, window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      EndPaint(window, &ps);
      return 0;
    }
    // The paint handler fills the whole client area, so no separate erase is needed.
    case WM_ERASEBKGND: return 1;
    case WM_SIZING:
      if (s) KeepPanelsWidth(s, window, wParam, reinterpret_cast<RECT*>(lParam));
      // TRUE tells the system the drag rectangle may have been changed.
      return TRUE;
    case WM_MOVE:
      if (s) StorePlacement(s, window);
      return 0;
    case WM_SIZE:
      if (!s) return 0;
      StorePlacement(s, window);
      // Skipped when minimised and before the tree exists. Each layout rebuilds the tree and
      // clears the bar's marks, so the selection's marks are lost on resize.
      if (wParam != SIZE_MINIMIZED && s->tree) LayOutPlanner(s, window);
      return 0;
    case WM_NOTIFY: {
      const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
      // Notifications from other controls go to DefWindowProcA.
      if (!s || h->idFrom != kPlannerTree) break;
      // Both the A and W codes are accepted, and both are read through the A structure; action and
      // itemNew.hItem lie at the same offsets in both.
      if (h->code == TVN_ITEMEXPANDINGA || h->code == TVN_ITEMEXPANDINGW) {
        const auto* tv = reinterpret_cast<const NMTREEVIEWA*>(lParam);
        if (tv->action & TVE_EXPAND) ExpandPlannerEvent(s, tv->itemNew.hItem);
      } else if (h->code == TVN_SELCHANGEDA || h->code == TVN_SELCHANGEDW) {
        SelectPlannerItem(s, reinterpret_cast<const NMTREEVIEWA*>(lParam)->itemNew.hItem);
      } else if (h->code == NM_RCLICK) {
        ShowPlannerMenu(s, window);
        // A nonzero answer tells the tree the right click was handled.
        return 1;
      }
      return 0;
    }
    case WM_COMMAND:
      // Commands DoPlannerCommand does not take go to DefWindowProcA.
      if (s && DoPlannerCommand(s, window, LOWORD(wParam))) return 0;
      break;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_DESTROY:
      if (s) OnDestroy(s, window);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void CreateSummary(NightlyPlannerState* s, HWND window, int x, int y, int width) {
  s->summary =
      CreateWindowExA(WS_EX_CLIENTEDGE, "RichEdit", "",
                      WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, x, y, width,
                      kSummaryHeight, window, reinterpret_cast<HMENU>(kPlannerSummary), g_instance, nullptr);
  // The background matches the window's button-face fill; SetNightlyEventsNightVision sets it
  // again when night vision changes.
  if (s->summary) SendMessageA(s->summary, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
}

void CreateTree(NightlyPlannerState* s, HWND window, int x, int y, int width, int height) {
  s->tree = CreateWindowExA(
      WS_EX_CLIENTEDGE, WC_TREEVIEWA, "Tree View",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, x, y,
      width, height, window, reinterpret_cast<HMENU>(kPlannerTree), g_instance, nullptr);
  if (!s->tree) return;
  // Loaded once as a strip of 16-pixel images, with white treated as transparent.
  if (!g_treeImages)
    g_treeImages = ImageList_LoadImageA(g_instance, MAKEINTRESOURCEA(kTreeImages), 16, 0, RGB(255, 255, 255),
                                        IMAGE_BITMAP, LR_CREATEDIBSECTION);
  if (g_treeImages) TreeView_SetImageList(s->tree, g_treeImages, TVSIL_NORMAL);
}

}  // namespace

// Null when no planner is open.
HWND NightlyPlannerWindow() { return g_window; }
NightlyPlannerState* NightlyPlanner() { return g_state; }
PrinterSetup* PlannerPrinter() { return &g_printer; }

// Also records the instance that every later window and resource load uses, so it must run before
// the first Open.
ATOM RegisterNightlyEventsClass(HINSTANCE instance) {
  g_instance = instance;
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_CLASSDC | CS_DBLCLKS;
  wc.lpfnWndProc = PlannerWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(kSmallIcon), IMAGE_ICON, 16, 16, 0));
  wc.lpszClassName = kClassName;
  return RegisterClassExA(&wc);
}

void PlannerMidnight(const NightlyPlannerState* s, AstroTime* midnight) {
  // 24 h local on the evening's date, carried into the morning's: whatever clock time the night
  // was handed with, the evening's date alone decides it.
  const ObserverSite* site = &s->set->site;
  *midnight = {};
  // Example: a night handed as 14 March at 21:30 gives 24 h local on 14 March, that is 00:00 on 15
  // March.
  SetTimeFromDate(midnight, site, s->night.month, s->night.day, s->night.year, 24.0, kHoursAreLocal);
  JulianDayToTime(site, midnight);
  ComputeDynamicalTime(midnight, 0.0);
  ComputeSiderealTime(site, midnight);
}

// Creates the NightBar, summary and tree on the first call and moves them afterwards. Each call
// recomputes the sun and moon times from the night's midnight and refills the tree. It runs on
// create, on each resize, and when Open re-targets the window.
void LayOutPlanner(NightlyPlannerState* s, HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const int W = client.right;
  // The bar height grows with the width: W = 1100 gives 200 + 17 = 217 pixels.
  const int h = (int)std::lround(W * 2 / 11.0) + 17;
  double brightness = 0;
  const int nightVision = GetNightVision(&brightness);
  if (!s->nightBar)
    s->nightBar = CreateNightBar(g_instance, window, 0, kNightBarTop, W, h, nightVision, kNightBarFixedMarkers);
  else
    MoveWindow(s->nightBar, 0, kNightBarTop, W, h, TRUE);
  const ObserverSite* site = &s->set->site;
  AstroTime midnight;
  PlannerMidnight(s, &midnight);
  ComputeSunMoonTimes(site, &midnight, &s->times);
  SetNightBarNightTimes(s->nightBar, &s->times);
  SetNightBarNight(s->nightBar, site, &midnight);
  // The new night's tree has nothing selected: no object curve, no marks.
  ClearNightBarEvents(s->nightBar);

  // The bar starts at 28, so the summary sits 6 pixels below the bar.
  const int summaryTop = h + 34;
  // A new font on each layout. It is set on the summary before the old one is deleted, so the
  // control never holds a deleted font.
  HFONT font = CreateSimpleFont(14, 32, 400, 0);
  if (!s->summary) {
    CreateSummary(s, window, 6, summaryTop, W - 12);
  } else {
    MoveWindow(s->summary, 6, summaryTop, W - 12, kSummaryHeight, TRUE);
  }
  if (s->summary) SendMessageA(s->summary, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (s->summaryFont) DeleteObject(s->summaryFont);
  s->summaryFont = font;
  if (s->summary) WriteSummary(s);

  const int treeTop = summaryTop + kSummaryHeight + 2;
  // The tree fills the rest of the client area below the summary; its height is clamped to 0 when
  // the window is too short.
  const int treeHeight = client.bottom - treeTop > 0 ? client.bottom - treeTop : 0;
  if (!s->tree) {
    CreateTree(s, window, 1, treeTop, W - 2, treeHeight);
  } else {
    MoveWindow(s->tree, 1, treeTop, W - 2, treeHeight, TRUE);
  }
  if (s->tree) FillPlannerTree(s);
  SetNightBarNightVision(s->nightBar, nightVision, brightness);
  PlacePlannerPanels(s, window, W);
  // Each top-level event row is asked to expand.
  if (s->tree)
    for (HTREEITEM i = TreeView_GetRoot(s->tree); i; i = TreeView_GetNextSibling(s->tree, i))
      TreeView_Expand(s->tree, i, TVE_EXPAND);
}

int OpenNightlyEventsPlanner(EventSetSite* set, const AstroTime* time) {
  // With a planner already open, the existing window is re-targeted to the new night and set and
  // brought to the top; no second window is made.
  if (g_window && g_state) {
    NightlyPlannerState* s = g_state;
    s->night = *time;
    s->set = set;
    CompleteNight(s);
    LayOutPlanner(s, g_window);
    ShowPlannerDate(s);
    SetDlgItemTextA(s->rightPanel, kPlannerSite, set->site.name);
    SetWindowPos(g_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 1;
  }
  if (!g_printerReady) {
    InitPrinterSetup(&g_printer);
    g_printerReady = true;
  }
  auto* s = new (std::nothrow) NightlyPlannerState();
  if (!s) return 0;
  s->night = *time;
  s->set = set;
  s->currentSlot = -1;
  CompleteNight(s);
  // Set before CreateWindowExA, because WM_CREATE reads the state from g_state.
  g_state = s;
  HWND window = CreateWindowExA(0, kClassName, "Nightly Events Planner", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, g_instance, nullptr);
  if (!window) {
    // A failed WM_CREATE has gone through WM_DESTROY, which freed the state.
    if (g_state) delete g_state;
    g_state = nullptr;
    g_window = nullptr;
    return 0;
  }
  // The placement OnCreate read decides whether the window opens maximised.
  ShowWindow(window, s->placement.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  UpdateWindow(window);
  return 1;
}

void CloseNightlyEventsPlanner() {
  // Destroying the window runs OnDestroy, which stores the placement and frees the state.
  if (g_window) DestroyWindow(g_window);
}

void SetNightlyEventsNightVision(int on, double brightness) {
  NightlyPlannerState* s = g_state;
  // Does nothing when no planner is open.
  if (!g_window || !s) return;
  SetNightBarNightVision(s->nightBar, on, brightness);
  if (s->summary) SendMessageA(s->summary, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
  // Both panels and the window are repainted so they use the new colours.
  for (HWND w : {s->leftPanel, s->rightPanel, g_window})
    if (w) InvalidateRect(w, nullptr, TRUE);
}
