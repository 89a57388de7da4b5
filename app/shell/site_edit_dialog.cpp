// site_edit_dialog.cpp: "Edit Observing Site", one site edited on its own (the site of a log
// entry): every field editable, a new place looked up, "Add to Favorites". The store is read
// only to check a name before adding.
#include <windows.h>

#include <cstdio>
#include <new>

#include "shell/site_dialogs.h"

namespace {

constexpr int kFindNew = 2566, kAddToFavourites = 2577, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 18380;
// EditSite checks for this dialog result after the dialog ends and then opens PickSite on the
// site.
constexpr int kAddedToFavourites = 2;
const char* const kFormatError = "Error in data format";

// 1 when the favourites hold the name at another place.
int NameTakenElsewhere(const SiteDialogState* s) {
  int32_t count = 0;
  FILE* store = OpenLocationStore(&count);
  // Without a readable store, the name counts as free.
  if (!store) return 0;
  // A copy is searched, so the lookup cannot change the working site.
  ObserverSite probe = s->site;
  int32_t index = 0;
  // Only result 2 counts as taken; 0 and 1 let the site be added.
  const int taken = FindLocationByName(store, &probe, nullptr, &index) == 2;
  std::fclose(store);
  return taken;
}

INT_PTR CALLBACK SiteEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* s = reinterpret_cast<SiteDialogState*>(lParam);
    // The state pointer is stored first, so every later message can find it.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    FillZoneList(dialog, kLocEditDlgFields);
    ShowSiteFields(dialog, s, kLocEditDlgFields);
    // HandleSiteFaceBrush paints the static texts with this brush and deletes it when the dialog
    // ends.
    s->faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    return TRUE;
  }
  auto* s = reinterpret_cast<SiteDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!s) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case IDOK:
          // On a failed read the dialog stays open with a warning; fields read before the bad one
          // are kept.
          if (ReadSiteFields(dialog, s, kLocEditDlgFields))
            EndDialog(dialog, 1);
          else
            ShowKelvaronMessage(dialog, kFormatError, MB_ICONWARNING);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kHelp: ShowHelpTopic(dialog, kHelpTopic); return TRUE;
        case kFindNew:
          if (RunPlacesDialog(dialog, s)) {
            SetSiteFromPlace(s);
            ShowSiteFields(dialog, s, kLocEditDlgFields);
          }
          return TRUE;
        case kAddToFavourites:
          // The fields are read before the name check, so the name just typed is the one looked
          // up.
          if (!ReadSiteFields(dialog, s, kLocEditDlgFields)) {
            ShowKelvaronMessage(dialog, kFormatError, MB_ICONWARNING);
          } else if (NameTakenElsewhere(s)) {
            ShowKelvaronMessage(dialog,
                                "An entry already exists for this location with different data.\r\nIf you wish a "
                                "second entry for this location in the favorites list you must modify the name.",
                                MB_ICONINFORMATION);
          } else {
            EndDialog(dialog, kAddedToFavourites);
          }
          return TRUE;
        // Ids that no handler claims return FALSE, which leaves them to the default processing.
        default: return HandleSharedSiteCommand(dialog, s, kLocEditDlgFields, id, code) ? TRUE : FALSE;
      }
    }
    // Closing the window behaves like Cancel: result 0, with nothing copied back.
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_HELP: ShowSiteContextHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam)); return TRUE;
  }
  // HandleSiteFaceBrush answers FALSE for messages that are not its own.
  return HandleSiteFaceBrush(s, message, wParam);
}

}  // namespace

int EditSite(HWND owner, HINSTANCE instance, ObserverSite* site, SiteExtras* extras) {
  auto* s = new (std::nothrow) SiteDialogState{};
  if (!s) return 0;
  s->instance = instance;
  s->site = *site;
  s->extras = *extras;
  const INT_PTR result = DialogBoxParamA(instance, "LocEditDlg", owner, SiteEditProc, (LPARAM)s);
  // Only a positive result copies back, so Cancel (0) and failure (-1) leave the caller's site and
  // extras untouched.
  if (result > 0) {
    *site = s->site;
    *extras = s->extras;
  }
  delete s;
  // PickSite runs on the site just copied back, after the state is freed. Its result is not used,
  // and EditSite still returns 2.
  if (result == kAddedToFavourites) PickSite(owner, instance, site);
  return result > 0 ? (int)result : 0;
}
