// instrument_state.cpp: the state blocks of the instrument dialogs, one per dialog family.
#include <new>

#include "platform/platform.h"
#include "store/instruments.h"
#include "shell/instrument_dialogs.h"

namespace {
InstrumentDialogState* gHolders[3] = {};
}

InstrumentDialogState* ClaimInstrumentState(int holder, HINSTANCE instance) {
  if (holder < 0 || holder > 2 || gHolders[holder]) return nullptr;
  auto* s = new (std::nothrow) InstrumentDialogState{};
  if (!s) return nullptr;
  s->instance = instance;
  s->current = -1;
  s->eyepieceSlot = -1;
  s->poolRow = -1;
  gHolders[holder] = s;
  return s;
}

void ReleaseInstrumentState(int holder) {
  if (holder < 0 || holder > 2 || !gHolders[holder]) return;
  InstrumentDialogState* s = gHolders[holder];
  if (s->store) PlatformFileClose(s->store);
  delete[] s->rows;
  delete s;
  gHolders[holder] = nullptr;
}

InstrumentDialogState* TelescopeDialogState() { return gHolders[kTelescopeHolder]; }

int OpenListDialogStore(InstrumentDialogState* s) {
  if (!PlatformFileExists(kInstrumentStorePath)) CreateInstrumentStore();
  s->undo = BackupInstrumentStore();
  s->store = OpenInstrumentStore(&s->count);
  return s->store != nullptr;
}

void FillInstrumentList(HWND list, InstrumentDialogState* s, int kind, int select) {
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  delete[] s->rows;
  s->rows = new (std::nothrow) uint16_t[s->count + 1];
  s->rowCount = 0;
  auto* r = new (std::nothrow) InstrumentRecord;
  for (int32_t i = 0; s->rows && r && i < s->count; ++i) {
    if (!ReadInstrument(s->store, r, i) || r->kind != kind) continue;
    char name[32];
    GetInstrumentName(r, name);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name);
    s->rows[s->rowCount++] = (uint16_t)i;
  }
  delete r;
  if (select >= s->rowCount) select = s->rowCount - 1;
  SendMessageA(list, LB_SETCURSEL, select, 0);
}
