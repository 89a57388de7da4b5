// site_dialog.cpp: "Observing Sites", the favourite sites of user/loc.bin: pick one, add one
// from the gazetteer, rename it, delete it and edit its fields. Changes are written as the user
// works; Cancel puts the undo copy loc.bak back and gives renamed files their old names.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/event_sets.h"
#include "shell/record_lists.h"
#include "shell/shell_seams.h"
#include "shell/site_dialogs.h"
#include "store/horizons.h"

namespace {

constexpr int kDelete = 2501, kEdit = 2502, kAdd = 2503, kList = 2511, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 16013;

SiteDialogState* State(HWND dialog) { return reinterpret_cast<SiteDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

bool SameName(const ObserverSite& a, const ObserverSite& b) { return std::strncmp(a.name, b.name, sizeof a.name) == 0; }

void RefillFavourites(HWND dialog, SiteDialogState* s) {
  int32_t count = 0;
  FILE* store = OpenLocationStore(&count);
  FillRecordNameList(GetDlgItem(dialog, kList), store, count, ReadNextLocationName, s->favouriteIndex);
  if (store) std::fclose(store);
}

void ReadSelectedFavourite(HWND dialog, SiteDialogState* s) {
  s->favouriteIndex = (int16_t)SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
  if (s->favouriteIndex < 0) return;
  int32_t count = 0;
  if (FILE* store = OpenLocationStore(&count)) {
    ReadLocation(store, s->favouriteIndex, &s->site, &s->extras);
    std::fclose(store);
  }
}

// Writes the working site over the favourite being shown and takes it back as saved. A new name
// takes the site's event sets along (the store moves its horizon file).
void SaveFavourite(SiteDialogState* s) {
  if (s->favouriteIndex < 0) return;
  int32_t count = 0;
  FILE* store = OpenLocationStore(&count);
  if (!store) return;
  ObserverSite before;
  const int hadBefore = ReadLocation(store, s->favouriteIndex, &before, nullptr);
  const DstRule rule = s->site.dst;
  if (ReplaceLocation(store, s->favouriteIndex, &s->site, &s->extras, &rule)) {
    ReadLocation(store, s->favouriteIndex, &s->site, &s->extras);
    if (hadBefore && !SameName(before, s->site)) {
      RenameSiteEventSets(&before, &s->site);
      s->renames.push_back({before, s->site});
    }
  }
  std::fclose(store);
}

void ShowSelected(HWND dialog, SiteDialogState* s) {
  RefillFavourites(dialog, s);
  ReadSelectedFavourite(dialog, s);
  ShowSiteFields(dialog, s, kLocDlgFields);
}

void OnInit(HWND dialog, SiteDialogState* s) {
  SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
  s->favouriteIndex = 0;
  s->manualEntry = 0;
  int32_t count = 0;
  if (FILE* store = OpenLocationStore(&count)) {
    int32_t index = 0;
    if (FindLocationByName(store, &s->site, &s->extras, &index) == 0) {
      s->extras = {0, 0, 0};
      AppendLocation(store, &s->site, &s->extras);
    }
    s->favouriteIndex = (int16_t)index;
    std::fclose(store);
  }
  FillZoneList(dialog, kLocDlgFields);
  ShowSelected(dialog, s);
  s->faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  HWND list = GetDlgItem(dialog, kList);
  SubclassRecordList(list, kDelete, 0);
  SetFocus(list);
  s->backupMade = BackupLocations();
}

void OnDelete(HWND dialog, SiteDialogState* s) {
  if (s->favouriteIndex < 0) return;
  const int hasSets = HasSiteEventSets(&s->site);
  if (hasSets &&
      shellSeams.messageBox(dialog, "Are you sure you want to delete this location and all associated events?",
                            "Delete Location", MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  ReadSelectedFavourite(dialog, s);
  if (s->favouriteIndex < 0) return;
  int32_t count = 0;
  FILE* store = OpenLocationStore(&count);
  if (!store) return;
  const int deleted = DeleteLocation(store, s->favouriteIndex);
  std::fclose(store);
  if (!deleted) return;
  // The events go only when the dialog ends with OK, so that Cancel brings the site back whole.
  if (HasSiteEventSets(&s->site)) s->pendingEventDeletions.push_back(s->site);
  if (s->favouriteIndex == count - 1) --s->favouriteIndex;
  ShowSelected(dialog, s);
}

void OnAdd(HWND dialog, SiteDialogState* s) {
  // The favourite being left keeps its edits, as when another one is chosen in the list.
  ReadSiteFields(dialog, s, kLocDlgFields);
  SaveFavourite(s);
  if (!RunPlacesDialog(dialog, s)) {
    ShowSiteFields(dialog, s, kLocDlgFields);
    return;
  }
  SetSiteFromPlace(s);
  int32_t count = 0;
  if (FILE* store = OpenLocationStore(&count)) {
    if (AppendLocation(store, &s->site, &s->extras)) s->favouriteIndex = (int16_t)count;
    std::fclose(store);
  }
  ShowSelected(dialog, s);
}

// Deletes the event sets of the sites deleted in the dialog, unless a favourite of the same name
// is there again and so owns them.
void DeletePendingEventSets(SiteDialogState* s) {
  int32_t count = 0;
  FILE* store = OpenLocationStore(&count);
  for (const ObserverSite& site : s->pendingEventDeletions) {
    ObserverSite probe = site;
    int32_t index = 0;
    if (store && FindLocationByName(store, &probe, nullptr, &index) != 0) continue;
    DeleteSiteEventSets(&site);
  }
  if (store) std::fclose(store);
}

void OnCancel(HWND dialog, SiteDialogState* s) {
  if (s->backupMade) RestoreLocations();
  for (auto r = s->renames.rbegin(); r != s->renames.rend(); ++r) {
    RenameHorizonFile(r->after.name, r->before.name);
    RenameSiteEventSets(&r->after, &r->before);
  }
  EndDialog(dialog, 0);
}

INT_PTR CALLBACK SiteDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInit(dialog, reinterpret_cast<SiteDialogState*>(lParam));
    return FALSE;  // the focus is on the list
  }
  SiteDialogState* s = State(dialog);
  if (!s) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case IDOK:
          ReadSiteFields(dialog, s, kLocDlgFields);
          SaveFavourite(s);
          DeletePendingEventSets(s);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL: OnCancel(dialog, s); return TRUE;
        case kHelp: ShowHelpTopic(dialog, kHelpTopic); return TRUE;
        case kList:
          if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return FALSE;
          ReadSiteFields(dialog, s, kLocDlgFields);
          SaveFavourite(s);
          ReadSelectedFavourite(dialog, s);
          ShowSiteFields(dialog, s, kLocDlgFields);
          if (code == LBN_DBLCLK) SendMessageA(dialog, WM_COMMAND, IDOK, 0);
          return TRUE;
        case kDelete: OnDelete(dialog, s); break;
        case kEdit:
          if (RunManualLocationDialog(dialog, s, 1)) {
            SaveFavourite(s);
            RefillFavourites(dialog, s);
            ShowSiteFields(dialog, s, kLocDlgFields);
          }
          break;
        case kAdd: OnAdd(dialog, s); break;
        default:
          if (!HandleSharedSiteCommand(dialog, s, kLocDlgFields, id, code)) return FALSE;
          // Typing in the fields keeps the focus where it is.
          if (code == EN_CHANGE || (id == kLocDlgFields.zoneList && code != CBN_SELCHANGE)) return TRUE;
          break;
      }
      SetFocus(GetDlgItem(dialog, kList));
      return TRUE;
    }
    case WM_CLOSE: OnCancel(dialog, s); return TRUE;
    case WM_HELP: ShowSiteContextHelp(dialog, reinterpret_cast<const HELPINFO*>(lParam)); return TRUE;
  }
  return HandleSiteFaceBrush(s, message, wParam);
}

}  // namespace

int PickSite(HWND owner, HINSTANCE instance, ObserverSite* site) {
  auto* s = new (std::nothrow) SiteDialogState{};
  if (!s) return 0;
  s->instance = instance;
  s->site = *site;
  s->refreshing = 0;
  s->places = nullptr;
  const INT_PTR result = DialogBoxParamA(instance, "LocDlg", owner, SiteDialogProc, (LPARAM)s);
  if (result > 0) *site = s->site;
  delete s;
  return result > 0 ? (int)result : 0;
}
