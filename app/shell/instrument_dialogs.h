// instrument_dialogs.h: the dialogs that keep the user's instruments in user/instr.bin: the
// telescope list "ScopeDlg" and binocular list "BinocsDlg" (tool-bar commands 902 and 903), their
// single-record editors for the observing log, the new-telescope chooser, the instrument picker,
// and the eyepiece dialogs that assign the pool's eyepieces to a telescope.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "store/instrument_files.h"

// "ScopeDlg" and "BinocsDlg". Nothing happens while the same dialog is already open.
void OpenTelescopeDialog(HWND owner, HINSTANCE instance);
void OpenBinocularsDialog(HWND owner, HINSTANCE instance);
// The single-record editors on a copy of *inout, copied back when the result is non-zero. 0 at
// once when the telescope (binocular) dialogs are in use.
int EditTelescope(HWND owner, HINSTANCE instance, InstrumentRecord* inout);
int EditBinoculars(HWND owner, HINSTANCE instance, InstrumentRecord* inout);
// "Select Instrument": "Naked Eye" and every stored instrument; 1 with the chosen record in *out
// after OK, 0 after Cancel or when the picker is in use.
int PickInstrument(HWND owner, HINSTANCE instance, InstrumentRecord* out);

// ---- Shared by the instrument dialogs ------------------------------------------------------

// One block per dialog family (telescopes with their eyepiece dialogs, binoculars, the picker),
// alive while its dialog is open.
struct InstrumentDialogState {
  HINSTANCE instance;
  HWND dialog;
  FILE* store;  // user/instr.bin while a list dialog is open
  InstrumentRecord record;
  int32_t count;
  int32_t current;       // record index, -1 none
  int32_t eyepieceSlot;  // current slot of the telescope, -1 none
  int32_t poolRow;       // current row of the eyepiece pool, -1 none
  uint16_t* rows;        // list row -> record index
  int32_t rowCount;
  int32_t updating;  // set while the dialog fills its own controls
  int32_t undo;      // the undo copy was taken at opening
  char acceptedName[32];
};

// The three holders: each serves one dialog at a time.
enum InstrumentHolder { kTelescopeHolder, kBinocularHolder, kPickerHolder };
// A fresh block for the holder (no record, no slot, no pool row); null when the holder is in use
// or memory ran out.
InstrumentDialogState* ClaimInstrumentState(int holder, HINSTANCE instance);
// Closes the block's store, frees it and its row table, and frees the holder.
void ReleaseInstrumentState(int holder);
// The list dialogs' store: made when missing (so that Cancel also takes back what was added to
// it), the undo copy taken, and opened into s->store with s->count. 1/0.
int OpenListDialogStore(InstrumentDialogState* s);
// The names of the records of `kind` in file order into the list box, with the row table; row
// `select` (the last row when past the end) selected.
void FillInstrumentList(HWND list, InstrumentDialogState* s, int kind, int select);
// The edited record back to its place in the store (when one is current).
void WriteBackCurrent(InstrumentDialogState* s);
// Deletes the current record, listed in list box listId; the row it had, or -1 when nothing was
// deleted.
int DeleteCurrentInstrument(HWND dialog, InstrumentDialogState* s, int listId);
// Cancel of a list dialog: the store closed, the undo copy put back, the dialog ended with 0.
void CancelListDialog(HWND dialog, InstrumentDialogState* s);
// "Are you sure you want to exit without saving changes?": 1 on Yes.
int ConfirmCloseWithoutSaving(HWND dialog);
// The name typed into edit nameId into the record (at most 31 characters). With a list box
// (listId not 0) a name holding a file-name substitute is put back to the stored one, and the
// list's selected row takes the new name.
void TakeTypedName(HWND dialog, InstrumentDialogState* s, int nameId, int listId);
// printf of one value into a control.
void SetNumberText(HWND dialog, int id, const char* format, double value);
// The telescope dialogs' block while one is open (the eyepiece dialogs work on it), else null.
InstrumentDialogState* TelescopeDialogState();

// "ScopeSelectDlg": 1 after OK with s->record prepared as the chosen new telescope.
int RunScopeSelectDialog(HWND owner, InstrumentDialogState* s);
// A new telescope: "New Scope -- enter name", a 1-inch f/1.0 reflector on an equatorial mount
// with a 6x finder of 1.18 inch and 6 inch focal length; with a catalogue row its name, mount
// and main optics come from the row.
void PrepareNewTelescope(InstrumentRecord* record, const ScopeCatalogEntry* row);

// The eyepiece assignments "EyepDlg" hands back on OK: the pool ids (bit 15 the mirror-diagonal
// flag) with their multipliers, and the default entry.
constexpr int kMaxAssignedEyepieces = 70;
constexpr uint16_t kMirrorDiagonalBit = 0x8000;
struct EyepieceAssignments {
  uint16_t ids[kMaxAssignedEyepieces + 1];
  float multipliers[kMaxAssignedEyepieces + 1];
  int32_t count;
  int32_t defaultEntry;
};
// "EyepDlg" for the telescope in s->record. 1 after OK (the assignments filled), 0 after Cancel,
// which also puts the eyepiece pool back as it was.
int RunEyepieceDialog(HWND owner, InstrumentDialogState* s, EyepieceAssignments* out);
// "EditEyepDlg" on the pool row s->poolRow. 1 after OK.
int RunEyepieceEditDialog(HWND owner, InstrumentDialogState* s);
// "FOVDlg": the apparent field (degrees) of the current pool eyepiece from a field measured
// through one of the telescopes of the open store. 1 with *apparentField set.
int RunApparentFieldDialog(HWND owner, InstrumentDialogState* s, double* apparentField);
// The names of the pool into list box 6092 of the dialog; no pool row current. The count, -1
// when the pool cannot be read.
int32_t FillEyepiecePoolList(HWND dialog, InstrumentDialogState* s);
// "name x.yx MD": an eyepiece's name followed by its multiplier when it is not 1 and " MD" when
// it is used with a mirror diagonal.
void FormatEyepieceEntry(char* out, size_t size, const char* name, double multiplier, int mirrorDiagonal);

// ---- The telescope fields, shared by "ScopeDlg" and "ScopeEditDlg" -------------------------

// list: "ScopeDlg" (result statics, names checked for file-name characters, list rows renamed).
void InitTelescopeControls(HWND dialog);
void ShowTelescopeFields(HWND dialog, InstrumentDialogState* s, int list, int except);
void ShowFinderFields(HWND dialog, InstrumentDialogState* s);
void ShowEyepieceResults(HWND dialog, InstrumentDialogState* s);
// The eyepiece combo from the telescope's slots; selectFirst makes slot 0 current.
void FillScopeEyepieceCombo(HWND dialog, InstrumentDialogState* s, int list, int selectFirst);
// A control notification of the telescope fields; 1 when it was one.
int OnTelescopeFieldCommand(HWND dialog, InstrumentDialogState* s, int list, int id, int code);
// Enables or disables every input control of the telescope fields.
void EnableTelescopeControls(HWND dialog, int enable);
// ---- The binocular fields, shared by "BinocsDlg" and "BinocsEditDlg" ----------------------

void ShowBinocularFields(HWND dialog, InstrumentDialogState* s, int except);
int OnBinocularFieldCommand(HWND dialog, InstrumentDialogState* s, int list, int id, int code);
void EnableBinocularControls(HWND dialog, int enable);

// The record's name terminated and the slot count within 0..70.
void SanitiseInstrument(InstrumentRecord* record);
// WM_HELP of the instrument dialogs: listId gives listHelp as a popup, the other controls
// their topics, a menu the contents.
void ShowInstrumentContextHelp(HWND dialog, const HELPINFO* info, int listId, ULONG_PTR listHelp);
// The numeric text of an edit (at most 63 characters); 1 with *out when valid and above 0.
int ReadPositiveValue(HWND dialog, int id, double* out);
// "Kelvaron Message" boxes.
int InstrumentMessage(HWND owner, const char* text, UINT type);
