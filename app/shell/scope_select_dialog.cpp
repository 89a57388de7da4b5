// scope_select_dialog.cpp: "ScopeSelectDlg" ("New Telescope"): a telescope of the program
// folder's catalogue scopes.bin, or one entered by hand, as the start of a new record.
#include <windows.h>

#include <cstring>

#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/instrument_dialogs.h"
#include "shell/shell_seams.h"

namespace {

constexpr int kList = 6078;
constexpr ULONG_PTR kHelpTopic = 16017;
// Radians per degree; the ring radii are stored in radians, so 0.5 degree becomes about 0.00873.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Row 0 "Enter Manually", row r catalogue row r - 1.
void PrepareRow(InstrumentDialogState* s, int row) {
  ScopeCatalogEntry entry;
  int32_t count = 0;
  // Row 0 opens no catalogue, so PrepareNewTelescope gets null and the manual defaults stand; row
  // 3 reads catalogue entry 2.
  FILE* catalog = row > 0 ? OpenScopeCatalog(&count) : nullptr;
  // A row past the catalogue's count, or a failed read, also falls back to the manual defaults
  // instead of using an unread entry.
  const int fromCatalog = catalog && row - 1 < count && ReadScopeCatalogEntry(catalog, row - 1, &entry);
  if (catalog) PlatformFileClose(catalog);
  PrepareNewTelescope(&s->record, fromCatalog ? &entry : nullptr);
}

INT_PTR CALLBACK ScopeSelectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* s = reinterpret_cast<InstrumentDialogState*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
    HWND list = GetDlgItem(dialog, kList);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "Enter Manually");
    int32_t count = 0;
    if (FILE* catalog = OpenScopeCatalog(&count)) {
      ScopeCatalogEntry entry;
      // Reading stops at the first entry that fails, which keeps list row r matched to catalogue
      // entry r - 1 as PrepareRow expects.
      for (int32_t i = 0; i < count && ReadScopeCatalogEntry(catalog, i, &entry); ++i)
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)entry.model);
      PlatformFileClose(catalog);
    }
    // "Enter Manually" stands chosen, so that OK always has a prepared telescope.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    PrepareRow(s, 0);
    return TRUE;
  }
  // Messages that arrive before WM_INITDIALOG find no stored pointer and are left to the default
  // handling.
  auto* s = reinterpret_cast<InstrumentDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!s || message != WM_COMMAND) return FALSE;
  // Every WM_COMMAND goes to OnChooserCommand with this dialog's list, help topic and PrepareRow
  // as the per-row preparer.
  return OnChooserCommand(dialog, s, wParam, kList, kHelpTopic, PrepareRow);
}

}  // namespace

void PrepareNewTelescope(InstrumentRecord* record, const ScopeCatalogEntry* row) {
  // The record is zeroed first, so every field not set below starts at 0.
  memset(record, 0, sizeof *record);
  SetInstrumentName(record, "New Scope -- enter name");
  record->finder = 2;
  record->dialogByte3 = 0;  // inches
  record->kind = kInstrumentTelescope;
  record->mount = 1;
  record->preferredEyepiece = 0;
  record->reflexSight = 0;
  record->ringRadius[0] = (float)(0.5 * kDegree);
  record->ringRadius[1] = (float)(2 * kDegree);
  record->ringRadius[2] = (float)(4 * kDegree);
  TelescopeOptics t = {};
  InitTelescope(&t, "Main Scope", kReflector, 1.0, 0.0, 1.0, 1, 1, 0.5);
  PackTelescopeOptics(&t, &record->main);
  t = {};
  InitTelescope(&t, "Finder", kRefractor, 1.18, 6.0, 0.0, 1, 1, 1.0);
  t.magnification = 6.0;
  PackTelescopeOptics(&t, &record->finderOptics);
  // Catalogue values are applied after the defaults, so they override whichever defaults the row
  // sets.
  if (row) TelescopeFromCatalogRow(row, record);
  // The eyepiece counts are reset after the catalogue row, so both optics start with none whatever
  // the row held.
  EyepieceCount(&record->main) = 0;
  EyepieceCount(&record->finderOptics) = 0;
}

int RunScopeSelectDialog(HWND owner, InstrumentDialogState* s) {
  // Only result 1 counts as OK; 0 and DialogBoxParamA's -1 on failure both give 0.
  return (int)DialogBoxParamA(s->instance, "ScopeSelectDlg", owner, ScopeSelectDialogProc, (LPARAM)s) == 1;
}
