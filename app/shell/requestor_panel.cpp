// requestor_panel.cpp: "RequestorDlg", the object requestor's panel: the quick search, the
// browsing of the reference databases by category, catalogue, constellation and identifier (in
// pages), and the data of the chosen object. Its state is one block for the whole program.
#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "astro/angle_text.h"
#include "astro/binary_orbits.h"
#include "catalog/chart_projection.h"
#include "catalog/constellations.h"
#include "catalog/designation_search.h"
#include "catalog/double_stars.h"
#include "catalog/object_designation.h"
#include "catalog/object_loader.h"
#include "catalog/object_names.h"
#include "catalog/pick_lists.h"
#include "catalog/star_catalog.h"
#include "shell/app_state.h"
#include "shell/neighbour_services.h"
#include "shell/object_requestor.h"
#include "shell/requestor_state.h"
#include "shell/site_dialogs.h"
#include "shell/shell_seams.h"
#include "ui/window_messages.h"

RequestorState* requestorState = nullptr;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kNameSize = 64;
constexpr UINT_PTR kEditSubclass = 2213;

// Current page index, 0-based. ListDesignationPage takes it by pointer and may move it. ChangePage
// bounds it against g_pageCount, and RequestorPage reports it.
int32_t g_page = 0;
// Total and page count from the last listing. A page count above 1 enables the up-down control,
// and the page keys act only while it is enabled.
int32_t g_total = 0;
int32_t g_pageCount = 0;
// Guards RefreshList against re-entry. RefreshList moves the focus to the quick-search field,
// which takes the focus from the identifier field. That sends EN_KILLFOCUS, which calls
// RefreshList again.
bool g_refreshing = false;
// One search for the whole file. InitPanel resets it and uses it to fill the constellation combo,
// RefreshList pages through it, and WM_DESTROY closes it.
DesignationSearch g_search;

using KindEnumerator = int32_t (*)(char* out);

// The designation kinds of a source, null for the sources that have none.
KindEnumerator KindsOf(uint8_t source) {
  // User comets and user minor planets share the kind lists of their catalogue sources.
  switch (source) {
    case kSourceComet:
    case kSourceUserComet: return NextCometDesignationKind;
    case kSourceMinorPlanet:
    case kSourceUserMinorPlanet: return NextMinorPlanetDesignationKind;
    case kSourceStar: return NextStarDesignationKind;
    case kSourceGalaxy: return NextGalaxyDesignationKind;
    case kSourceGalaxyGroup: return NextGalaxyGroupDesignationKind;
    case kSourceQuasar: return NextQuasarDesignationKind;
    case kSourcePlanetaryNebula: return NextPlanetaryNebulaDesignationKind;
    case kSourceBrightNebula: return NextBrightNebulaDesignationKind;
    case kSourceOpenCluster: return NextOpenClusterCatalogName;
    case kSourceGlobularCluster: return NextGlobularClusterDesignationKind;
    case kSourceDarkNebula: return NextDarkNebulaDesignationKind;
    default: return nullptr;
  }
}

// Bayer, Flamsteed and variable-star designations are looked up within a constellation.
bool UsesConstellation(const RequestorState* s) { return s->source == kSourceStar && s->kind >= 2 && s->kind <= 4; }

// The kind the search and the loader take: sources without a kind list use kind 1.
uint8_t SearchKind(const RequestorState* s) { return KindsOf(s->source) && s->kind ? s->kind : 1; }

// The constellation combo's entry of a filter, and back (the two parts of Serpens share one).
int ComboIndexOfFilter(int32_t filter) { return filter > 75 ? filter + 1 : filter; }
// Inverse of ComboIndexOfFilter: combo indices 76 and 77 both give filter 76, and index 78 gives
// filter 77, which maps back to 78.
int32_t FilterOfComboIndex(int index) { return index >= 77 ? index - 1 : index; }

void SetText(HWND panel, int id, const char* text) { SetDlgItemTextA(panel, id, text); }

// The combo is enabled only for a star flagged as multiple or binary. Row 0 is "All Components",
// then one row per component, so a component index of -1 selects row 0.
void FillPairCombo(HWND panel, RequestorState* s) {
  HWND combo = GetDlgItem(panel, kReqPairCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const bool isDouble =
      s->current.source == kSourceStar && (s->current.typeMask & (kTypeMultipleStar | kTypeBinaryWithOrbit));
  EnableWindow(combo, isDouble);
  if (!isDouble || s->current.id <= 0) return;
  StarCatalogRecord star = {};
  FILE* stars = OpenStarCatalog();
  // The star catalogue is opened only to read the record's double-star number. A number of zero
  // means there is nothing to list.
  const int found = stars && ReadStarRecord(stars, s->current.id, &star, kStarIdentifiers);
  if (stars) std::fclose(stars);
  if (!found || !star.doubleStar) return;
  CatalogFilePair* pair = OpenDoubleStarCatalog();
  if (!pair) return;
  DoubleStarComponent pairs[kMaxDoubleStarComponents];
  double systemMagnitude = kNoDoubleStarMagnitude;
  const int32_t count =
      ReadDoubleStar(pair, static_cast<int32_t>(star.doubleStar), nullptr, nullptr, nullptr, nullptr, &systemMagnitude,
                     nullptr, nullptr, nullptr, nullptr, pairs,
                     kDoubleStarComponents | kDoubleStarIdentity | kDoubleStarMagnitude | kDoubleStarMeasure);
  CloseDoubleStarCatalog(pair);
  if (count <= 0) return;
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("All Components"));
  // The orbit catalogue is opened once, at the first component with an orbit, and then kept for
  // the components after it.
  OrbitCatalogFiles* orbits = nullptr;
  for (int32_t i = 0; i < count && i < kMaxDoubleStarComponents; ++i) {
    double primary = GetPairPrimaryMagnitude(pairs, i, count, systemMagnitude);
    double secondary = pairs[i].magnitude;
    double separation = pairs[i].separation;
    const int orbit = pairs[i].orbitIndex != 0;
    if (orbit) {
      if (!orbits) orbits = OpenBinaryOrbitCatalog();
      BinaryOrbit elements[4];
      double extra1 = kNoDoubleStarMagnitude, extra2 = kNoDoubleStarMagnitude;
      // With orbit elements, the separation shown is the one computed for the requestor's decimal
      // year, not the catalogue's measure.
      if (orbits && ReadBinaryOrbits(orbits, pairs[i].orbitIndex, elements, 4, &extra1, &extra2, nullptr) > 0) {
        double angle = pairs[i].positionAngle;
        ComputeBinaryPosition(&elements[0], s->time.decimalYear, &angle, &separation);
        // A magnitude of 90 or more means none. The orbit catalogue's extra magnitudes then take
        // its place.
        if (primary >= 90.0) primary = extra1;
        if (secondary >= 90.0) secondary = extra2;
      }
    }
    char line[64];
    FormatPairLine(pairs[i].firstLetter, pairs[i].secondLetter, primary, secondary, separation, orbit, line,
                   sizeof line);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
  CloseBinaryOrbitCatalog(orbits);
  // A component index of -1 selects row 0.
  SendMessageA(combo, CB_SETCURSEL, GetComponentIndex(&s->current) + 1, 0);
}

void ShowObjectData(HWND panel, RequestorState* s) {
  const ObjectRecord& o = s->current;
  // With no object, every field keeps what it showed before.
  if (o.source == kSourceNone) return;
  double ra = o.ra2000, dec = o.dec2000;
  // The pair -1, -1 marks a record without J2000 angles. The position is then unpacked from the
  // packed fields.
  if (ra == -1.0 && dec == -1.0) {
    ra = UnpackSkyAngle(o.packedRa);
    dec = UnpackSkyAngle(o.packedDec);
  }
  char text[64];
  // Radians to hours. For example, pi/2 gives 6h.
  FormatHourMinSec(text, ra * 12.0 / kPi);
  SetText(panel, kReqRa, text + 1);  // the sign column of a right ascension is always blank
  FormatDegMinSec(text, dec * 180.0 / kPi);
  SetText(panel, kReqDec, text);
  SetText(panel, kReqEpoch, "J2000");
  // Magnitudes of 90 or more show as a blank field.
  if (o.magnitude >= 90.0f)
    text[0] = '\0';
  else
    std::snprintf(text, sizeof text, "%5.1lf", static_cast<double>(o.magnitude));
  SetText(panel, kReqMagnitude, text);
  FormatRequestorSize(o.majorSize, text, sizeof text);
  SetText(panel, kReqSize, text);
  GetConstellationAbbreviation(o.constellation, text);
  SetText(panel, kReqConstellation, text);
  SendDlgItemMessageA(panel, kReqClassIcon, MsgSetClassIcon, o.typeMask, 0);
  char name[kNameSize] = "";
  FormatObjectName(&o, name, nullptr, nullptr, nullptr);
  SetText(panel, kReqName, name);
  FillPairCombo(panel, s);
  // The same test gates the More Info command, so a disabled button and a rejected command agree.
  EnableWindow(GetDlgItem(panel, kReqMoreInfo), o.id != 0 || o.source == kSourceComet);
}

// The object of a list text (or typed text) in the browsed catalogue; a failed load keeps the
// object there was.
void LoadSelection(HWND panel, RequestorState* s, const char* text) {
  ObjectRecord candidates[kMaxLoadCandidates];
  std::memset(candidates, 0, sizeof candidates);
  for (ObjectRecord& c : candidates) InitObjectRecord(&c);
  // For Bayer, Flamsteed and variable-star kinds the constellation filter goes in place of the
  // row's record number.
  const int32_t number = UsesConstellation(s) ? s->filter : s->number;
  // Only the first candidate is used. If nothing loads, current and the shown data stay as they
  // were.
  if (LoadObjectByDesignation(s->source, SearchKind(s), 0, number, text, 0.0, &s->site, &s->time, candidates) > 0) {
    s->current = candidates[0];
    ShowObjectData(panel, s);
  }
}

void ShowFilter(HWND panel, RequestorState* s) {
  HWND combo = GetDlgItem(panel, kReqConstellationCombo);
  // Filter 0 selects the blank first entry.
  SendMessageA(combo, CB_SETCURSEL, s->filter ? ComboIndexOfFilter(s->filter) : 0, 0);
  EnableWindow(combo, UsesConstellation(s));
}

void RefreshList(HWND panel, RequestorState* s) {
  if (g_refreshing) return;
  g_refreshing = true;
  char text[kDesignationListTextSize];  // at most 63 characters
  GetDlgItemTextA(panel, kReqIdentifier, text, sizeof text);
  // In the sky-position category the identifier text is read as "h m s ±d m s". A valid position
  // replaces current before the list is filled.
  if (s->source == kSourceSkyPosition) {
    double hours = 0.0, degrees = 0.0;
    if (ParseJ2000PositionText(text, &hours, &degrees)) {
      MakeSkyPositionObject(&s->current, hours * kPi / 12.0, degrees * kPi / 180.0, 0.0, 0.0);
      ShowObjectData(panel, s);
    }
  }
  // An empty identifier lists every designation through the pattern "*".
  if (!text[0]) std::strcpy(text, "*");
  HWND list = GetDlgItem(panel, kReqList);
  // Drawing is suspended while the rows are added and repainted once at the end.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // The search takes the filter in combo numbering (see ComboIndexOfFilter).
  const int32_t constellation = UsesConstellation(s) ? ComboIndexOfFilter(s->filter) : 0;
  // This fills s->rows and s->texts, at most kRequestorRowCapacity rows, and may change g_page.
  // page.select, when 0 or more, is the row to choose.
  const DesignationPage page = ListDesignationPage(&g_search, s->source, SearchKind(s), constellation, text, &g_page,
                                                   kRequestorPageRows, kRequestorRowCapacity, s->rows, s->texts);
  for (int32_t i = 0; i < page.count; ++i) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s->texts[i]));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  g_total = page.total;
  g_pageCount = page.pageCount;
  // A row is loaded only on a later page or when the search chose one. On page 0 with no choice,
  // the current object stays.
  if ((g_page != 0 || page.select >= 0) && page.count > 0) {
    const int32_t row = page.select >= 0 ? page.select : 0;
    SendMessageA(list, LB_SETCURSEL, row, 0);
    // The record number is kept only for kinds without a constellation, because LoadSelection uses
    // the filter for the others.
    if (!UsesConstellation(s)) s->number = s->rows[row];
    LoadSelection(panel, s, s->texts[row]);
  }
  EnableWindow(GetDlgItem(panel, kReqPageUpDown), g_pageCount > 1);
  char count[64];
  std::snprintf(count, sizeof count, "%d total, listing %d", static_cast<int>(page.total),
                static_cast<int>(page.count));
  SetText(panel, kReqCount, count);
  // Other kinds drop any filter left from a constellation kind.
  if (!UsesConstellation(s)) s->filter = 0;
  ShowFilter(panel, s);
  SetFocus(GetDlgItem(panel, kReqQuickSearch));
  g_refreshing = false;
}

// Category, catalogue and constellation of the browse, then the list. The identifier gets
// `text` when it is not empty.
void SetBrowseControls(HWND panel, RequestorState* s, uint8_t source, uint8_t kind, int32_t filter, const char* text) {
  // The record number is reset so that a row of the previous catalogue is never loaded with the
  // new one.
  s->source = source;
  s->number = 0;
  SendDlgItemMessageA(panel, kReqDatabaseCombo, CB_SETCURSEL, PickIndexFromObjectSource(source), 0);
  HWND kinds = GetDlgItem(panel, kReqKindCombo);
  SendMessageA(kinds, CB_RESETCONTENT, 0, 0);
  int count = 0;
  if (KindEnumerator next = KindsOf(source)) {
    char name[kPickListTextSize];
    while (next(name)) {
      SendMessageA(kinds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      ++count;
    }
  }
  // The kind is clamped to the list. With three kinds, 0 becomes 1 and 5 becomes 1. With no kinds
  // it becomes 0.
  if (count > 0 && kind == 0) kind = 1;
  if (kind > count) kind = count > 0 ? 1 : 0;
  s->kind = kind;
  EnableWindow(kinds, count > 0 && kind != 0);
  // Index -1 leaves the combo without a selection.
  SendMessageA(kinds, CB_SETCURSEL, count > 0 && kind != 0 ? kind - 1 : -1, 0);
  s->filter = UsesConstellation(s) ? filter : 0;
  ShowFilter(panel, s);
  if (text && *text) SetText(panel, kReqIdentifier, text);
  // The listing starts from whatever g_page holds. Callers set it first.
  RefreshList(panel, s);
}

// The browse follows the shown object: its category, designation kind and designation
// constellation.
void SetBrowseFromObject(HWND panel, RequestorState* s, const char* text) {
  const ObjectRecord& o = s->current;
  SetBrowseControls(panel, s, o.source, o.subKind, o.designationConstellation, text);
}

// Clears the identifier and lists page 0 (or the page given) again.
void Relist(HWND panel, RequestorState* s, int32_t page) {
  // With the identifier cleared, RefreshList lists "*".
  SetText(panel, kReqIdentifier, "");
  g_page = page;
  RefreshList(panel, s);
}

void QuickSearch(HWND panel, RequestorState* s) {
  char text[kDesignationListTextSize];
  GetDlgItemTextA(panel, kReqQuickSearch, text, sizeof text);
  ObjectRecord found[kMaxLoadCandidates];
  std::memset(found, 0, sizeof found);
  for (ObjectRecord& c : found) InitObjectRecord(&c);
  HWND field = GetDlgItem(panel, kReqQuickSearch);
  // On failure the text is selected so that the next typing replaces it.
  if (!text[0] || IdentifyObjectByText(text, 0.0, &s->site, &s->time, found) <= 0) {
    SetFocus(field);
    SendMessageA(field, EM_SETSEL, 0, -1);
    return;
  }
  s->current = found[0];
  ShowObjectData(panel, s);
  g_page = 0;
  // The browse moves to the found object's catalogue, with the typed text as identifier. The field
  // is then cleared for the next search.
  SetBrowseFromObject(panel, s, text);
  SetText(panel, kReqQuickSearch, "");
}

void OnListSelection(HWND panel, RequestorState* s) {
  const LRESULT row = SendDlgItemMessageA(panel, kReqList, LB_GETCURSEL, 0, 0);
  // Rows beyond the arrays' capacity are ignored.
  if (row < 0 || row >= kRequestorRowCapacity) return;
  char text[kDesignationListTextSize];
  std::memcpy(text, s->texts[row], sizeof text);
  SetText(panel, kReqIdentifier, text);
  SendDlgItemMessageA(panel, kReqIdentifier, EM_SETSEL, 0, -1);
  if (!UsesConstellation(s)) {
    s->number = s->rows[row];
    // For kinds without a constellation, the constellation combo goes back to its blank entry.
    SendDlgItemMessageA(panel, kReqConstellationCombo, CB_SETCURSEL, 0, 0);
  }
  LoadSelection(panel, s, text);
}

// Up and Down: the row before or after the selection; a selection scrolled out of view gives
// way to the top row in view.
void StepRow(HWND panel, RequestorState* s, int step) {
  HWND list = GetDlgItem(panel, kReqList);
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  if (count <= 0) return;
  int row = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
  const int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  RECT client, item;
  GetClientRect(list, &client);
  // The selection counts as visible only if its item rectangle overlaps the list's client area.
  const bool visible = row >= 0 && SendMessageA(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&item)) != LB_ERR &&
                       item.bottom > client.top && item.top < client.bottom;
  // If the selection has scrolled out of view, the top row in view is taken. For example, with row
  // 40 selected and row 10 at the top, row 10 is chosen, not 41.
  if (!visible)
    row = top;
  else
    row += step;
  // Stepping past either end does nothing; it does not move to another page.
  if (row < 0 || row >= count) return;
  SendMessageA(list, LB_SETCURSEL, row, 0);
  OnListSelection(panel, s);
}

void ChangePage(HWND panel, RequestorState* s, int step) {
  const int32_t page = g_page + step;
  // Pages run from 0 to g_pageCount - 1. Relist clears the identifier, so the new page lists "*".
  if (page < 0 || page >= g_pageCount) return;
  Relist(panel, s, page);
}

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  // Enter belongs to the field: Search in the quick-search field, the list in the identifier.
  if (message == WM_GETDLGCODE && lParam) {
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    if (m->message == WM_KEYDOWN && m->wParam == VK_RETURN)
      return DefSubclassProc(edit, message, wParam, lParam) | DLGC_WANTALLKEYS;
  }
  // The character that follows the Enter key-down is swallowed, so the edit control never gets it.
  if (message == WM_CHAR && (wParam == '\r' || wParam == '\n')) return 0;
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    HWND panel = GetParent(edit);
    // In the identifier field, Enter moves the focus to the list. The field's EN_KILLFOCUS then
    // refreshes the list with the typed text.
    if (GetDlgCtrlID(edit) == kReqQuickSearch)
      SendMessageA(panel, WM_COMMAND, MAKEWPARAM(kReqSearch, BN_CLICKED), reinterpret_cast<LPARAM>(edit));
    else
      SetFocus(GetDlgItem(panel, kReqList));
    return 0;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

// Pairs of control id and help context, ended by 0, 0, in the layout that HELP_WM_HELP reads.
const DWORD kPanelHelpIds[] = {kReqPairCombo,     620, kReqConstellationCombo, 570, kReqIdentifier,  600, kReqList, 610,
                               kReqDatabaseCombo, 550, kReqKindCombo,          560, kReqQuickSearch, 580, 0,        0};

void ShowPanelHelp(HWND panel, const HELPINFO* info) {
  if (info->iContextType != HELPINFO_WINDOW) return;
  // The list's context is sent straight as a popup. Other controls are looked up in the table.
  if (info->iCtrlId == kReqList) {
    shellSeams.winHelp(static_cast<HWND>(info->hItemHandle), helpFilePath, HELP_CONTEXTPOPUP, 610);
    return;
  }
  // Controls not in the table get no help.
  for (int i = 0; kPanelHelpIds[i]; i += 2)
    if (kPanelHelpIds[i] == static_cast<DWORD>(info->iCtrlId)) {
      shellSeams.winHelp(static_cast<HWND>(info->hItemHandle), helpFilePath, HELP_WM_HELP,
                         reinterpret_cast<ULONG_PTR>(kPanelHelpIds));
      return;
    }
  (void)panel;
}

void InitPanel(HWND panel, RequestorState* s) {
  // The panel is set first so that WM_DESTROY, sent by DestroyWindow below, recognises the block
  // and frees it.
  s->panel = panel;
  s->rows = new (std::nothrow) int32_t[kRequestorRowCapacity];
  s->texts = new (std::nothrow) char[kRequestorRowCapacity][kDesignationListTextSize];
  if (!s->rows || !s->texts) {
    DestroyWindow(panel);
    return;
  }
  g_page = 0;
  g_pageCount = 0;
  g_total = 0;
  // The requestor opens on the target's record when a target is set.
  if (s->target) s->current = *s->target;
  ObjectRecord& o = s->current;
  // An empty record starts at the first constellation; the Sun, a comet, a constellation and a
  // sky position are objects of id 0 and stay.
  const bool keeps = o.source == kSourceConstellation || o.source == kSourceComet || o.source == kSourceSolarSystem ||
                     o.source == kSourceSkyPosition;
  // An empty record, or an id-0 record of a kind that needs an id, is replaced by constellation
  // record 1.
  if (o.source == kSourceNone || (o.id == 0 && !keeps)) {
    InitObjectRecord(&o);
    o.source = kSourceConstellation;
    o.id = 1;
    LoadObjectById(&o, 0.0, &s->site, &s->time);
  }
  HWND categories = GetDlgItem(panel, kReqDatabaseCombo);
  char text[kPickListTextSize];
  while (NextObjectCategoryName(text)) SendMessageA(categories, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  HWND constellations = GetDlgItem(panel, kReqConstellationCombo);
  // The blank entry 0 stands for "no filter". The constellations follow in search order.
  SendMessageA(constellations, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
  int32_t page = 0, total = 0, select = 0, id = 0;
  ResetDesignationSearch(&g_search);
  while (FindNextByDesignation(&g_search, kSourceConstellation, 1, 0, "*", &page, &total, &select, &id, text) > 0)
    SendMessageA(constellations, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SetWindowSubclass(GetDlgItem(panel, kReqQuickSearch), EditProc, kEditSubclass, 0);
  SetWindowSubclass(GetDlgItem(panel, kReqIdentifier), EditProc, kEditSubclass, 0);
  // The limit leaves room for the terminator in the buffers of kDesignationListTextSize
  // characters.
  SendDlgItemMessageA(panel, kReqQuickSearch, EM_LIMITTEXT, kDesignationListTextSize - 1, 0);
  SendDlgItemMessageA(panel, kReqIdentifier, EM_LIMITTEXT, kDesignationListTextSize - 1, 0);

  char name[kNameSize] = "";
  // The record is looked up again by its formatted name, as a quick search would. Sky positions
  // have no name to look up, so they are skipped.
  if (o.source != kSourceSkyPosition && FormatObjectName(&o, name, nullptr, nullptr, nullptr) && name[0]) {
    ObjectRecord found[kMaxLoadCandidates];
    std::memset(found, 0, sizeof found);
    for (ObjectRecord& c : found) InitObjectRecord(&c);
    if (IdentifyObjectByText(name, 0.0, &s->site, &s->time, found) > 0) o = found[0];
  }
  // The object's name becomes the identifier, so the first listing contains the object.
  SetBrowseFromObject(panel, s, name);
  ShowObjectData(panel, s);
  SetFocus(GetDlgItem(panel, kReqQuickSearch));
}

INT_PTR CALLBACK RequestorPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The block is kept in DWLP_USER and read back for every later message.
    SetWindowLongPtrA(panel, DWLP_USER, lParam);
    if (lParam) InitPanel(panel, reinterpret_cast<RequestorState*>(lParam));
    // FALSE because InitPanel has already set the focus.
    return FALSE;
  }
  // The block stays with its panel: a modal one is freed by PickObject after the dialog.
  RequestorState* s = reinterpret_cast<RequestorState*>(GetWindowLongPtrA(panel, DWLP_USER));
  // Messages that arrive before InitPanel has set the panel, or after WM_DESTROY has cleared it,
  // are ignored.
  if (!s || s->panel != panel) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case kReqSearch: QuickSearch(panel, s); return TRUE;
        case kReqClear: Relist(panel, s, 0); return TRUE;
        case kReqIdentifier:
          // Typed identifier text takes effect when the field loses the focus.
          if (code == EN_KILLFOCUS) RefreshList(panel, s);
          return TRUE;
        case kReqList:
          if (code == LBN_SELCHANGE) OnListSelection(panel, s);
          if (code == LBN_DBLCLK) OpenObjectInfo(panel, &s->current, &s->site, &s->time);
          return TRUE;
        case kReqConstellationCombo:
          if (code != CBN_SELCHANGE) return TRUE;
          s->filter =
              FilterOfComboIndex(static_cast<int>(SendMessageA(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0)));
          Relist(panel, s, 0);
          return TRUE;
        case kReqKindCombo: {
          if (code != CBN_SELCHANGE) return TRUE;
          const LRESULT index = SendMessageA(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0);
          if (index < 0) return TRUE;
          // Combo indices are 0-based and kinds are 1-based.
          s->kind = static_cast<uint8_t>(index + 1);
          if (!UsesConstellation(s)) s->filter = 0;
          ShowFilter(panel, s);
          Relist(panel, s, 0);
          return TRUE;
        }
        case kReqDatabaseCombo: {
          if (code != CBN_SELCHANGE) return TRUE;
          const LRESULT index = SendMessageA(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0);
          if (index < 0) return TRUE;
          SetText(panel, kReqIdentifier, "");
          g_page = 0;
          // Kind 0 and filter 0 make SetBrowseControls choose the first kind of the new category.
          SetBrowseControls(panel, s, static_cast<uint8_t>(ObjectSourceFromPickIndex(static_cast<unsigned>(index))), 0,
                            0, "");
          return TRUE;
        }
        case kReqPairCombo:
          if (code == CBN_SELCHANGE) {
            const LRESULT line = SendMessageA(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0);
            // Row 0, "All Components", gives component index -1.
            if (line >= 0) SetComponentIndex(&s->current, static_cast<int>(line) - 1);
          }
          return TRUE;
        case kReqMoreInfo:
          if (s->current.id != 0 || s->current.source == kSourceComet)
            OpenObjectInfo(panel, &s->current, &s->site, &s->time);
          return TRUE;
        case kReqKeyPreviousPage:
        case kReqKeyNextPage:
          // The page keys act only while there is more than one page.
          if (IsWindowEnabled(GetDlgItem(panel, kReqPageUpDown))) ChangePage(panel, s, id == kReqKeyNextPage ? 1 : -1);
          return TRUE;
        case kReqKeyPreviousRow:
        case kReqKeyNextRow: StepRow(panel, s, id == kReqKeyNextRow ? 1 : -1); return TRUE;
        case kReqKeyScrollUp:
        case kReqKeyScrollDown:
        case kReqKeyScrollPageUp:
        case kReqKeyScrollPageDown: {
          const WPARAM how = id == kReqKeyScrollUp       ? SB_LINEUP
                             : id == kReqKeyScrollDown   ? SB_LINEDOWN
                             : id == kReqKeyScrollPageUp ? SB_PAGEUP
                                                         : SB_PAGEDOWN;
          SendDlgItemMessageA(panel, kReqList, WM_VSCROLL, how, 0);
          return TRUE;
        }
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      // A positive delta is the next page, a negative one the previous page.
      if (header->idFrom == kReqPageUpDown && header->code == UDN_DELTAPOS) {
        const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(lParam);
        ChangePage(panel, s, change->iDelta > 0 ? 1 : -1);
        SetWindowLongPtrA(panel, DWLP_MSGRESULT, TRUE);  // the page is ours, not the control's
        return TRUE;
      }
      return FALSE;
    }
    case WM_HELP: ShowPanelHelp(panel, reinterpret_cast<const HELPINFO*>(lParam)); return TRUE;
    case WM_DESTROY: {
      // The subclass id must match the one given at SetWindowSubclass.
      RemoveWindowSubclass(GetDlgItem(panel, kReqQuickSearch), EditProc, kEditSubclass);
      RemoveWindowSubclass(GetDlgItem(panel, kReqIdentifier), EditProc, kEditSubclass);
      CloseDesignationSearch(&g_search);
      delete[] s->rows;
      delete[] s->texts;
      s->rows = nullptr;
      s->texts = nullptr;
      s->panel = nullptr;
      // An embedded panel ends the requestor; PickObject frees a modal one after its dialog.
      if (!s->modal) {
        // The global is cleared only when it points at this block.
        if (requestorState == s) requestorState = nullptr;
        delete s;
      }
      return TRUE;
    }
  }
  return FALSE;
}

RequestorState* EnsureState() {
  // The block is created on first use, so the site, time and target can be set before any panel
  // exists.
  if (!requestorState) {
    requestorState = new (std::nothrow) RequestorState();
    if (requestorState) InitObjectRecord(&requestorState->current);
  }
  return requestorState;
}

}  // namespace

HWND CreateRequestorPanel(HWND host, HINSTANCE instance, int show) {
  RequestorState* s = EnsureState();
  if (!s) return nullptr;
  s->instance = instance;
  // The block is passed as the init parameter and becomes the panel's DWLP_USER.
  HWND panel = CreateDialogParamA(instance, "RequestorDlg", host, RequestorPanelProc, reinterpret_cast<LPARAM>(s));
  if (!panel || !IsWindow(panel)) return nullptr;
  if (show) ShowWindow(panel, SW_SHOW);
  return panel;
}

HWND RequestorPanel() { return requestorState ? requestorState->panel : nullptr; }

// A null site or time leaves that field as it was. Returns 0 only when the block cannot be
// created.
int SetRequestorSiteTime(const ObserverSite* site, const AstroTime* time) {
  RequestorState* s = EnsureState();
  if (!s) return 0;
  if (site) s->site = *site;
  if (time) s->time = *time;
  return 1;
}

// The pointer is stored, not the record. InitPanel copies from it, and CopyRequestorObject writes
// back through it.
int SetRequestorTarget(ObjectRecord* target) {
  RequestorState* s = EnsureState();
  if (!s) return 0;
  s->target = target;
  return 1;
}

int CopyRequestorObject() {
  RequestorState* s = requestorState;
  if (!s || !s->target) return 0;
  const uint8_t source = s->current.source;
  // Sky positions, empty records and sources numbered above kSourceUserDeepSky are never copied to
  // the target.
  if (source == kSourceNone || source == kSourceSkyPosition || source > kSourceUserDeepSky) return 0;
  *s->target = s->current;
  return 1;
}

const ObjectRecord* RequestorObject() { return requestorState ? &requestorState->current : nullptr; }
// This is the page of the last listing.
int32_t RequestorPage() { return g_page; }
int32_t RequestorPageCount() { return g_pageCount; }
