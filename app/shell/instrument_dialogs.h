// instrument_dialogs.h: the dialogs that keep the user's instruments in user/instr.bin: the
// telescope list "ScopeDlg" and binocular list "BinocsDlg" (tool-bar commands 902 and 903), their
// single-record editors for the observing log, the new-telescope chooser, the instrument picker,
// and the eyepiece dialogs that assign the pool's eyepieces to a telescope.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "store/instrument_files.h"

// "ScopeDlg" and "BinocsDlg". Nothing happens while the same dialog is already open.
void OpenTelescopeDialog(HWND owner, HINSTANCE instance);
void OpenBinocularsDialog(HWND owner, HINSTANCE instance);
// The single-record editors on a copy of *inout, copied back when the result is non-zero. 0 at
// once when the telescope (binocular) dialogs are in use.
int EditTelescope(HWND owner, HINSTANCE instance, InstrumentRecord* inout);
int EditBinoculars(HWND owner, HINSTANCE instance, InstrumentRecord* inout);
// "ReportDlg", the report of the telescope being edited (a copy of *record is taken).
void OpenTelescopeReport(HWND owner, HINSTANCE instance, const InstrumentRecord* record);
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
// The claimed block for `holder` passed to the modal dialog `name`, released when it returns;
// nothing happens when the holder is in use.
void RunListDialog(int holder, HWND owner, HINSTANCE instance, const char* name, DLGPROC proc);
// A copy of *inout edited in the modal dialog `name` (the block claimed from `holder`, the record
// sanitised); copied back when the dialog ends with a positive result, which is returned (else 0).
int RunRecordEditor(int holder, HWND owner, HINSTANCE instance, const char* name, DLGPROC proc,
                    InstrumentRecord* inout);
// What tells the two single-record editors apart: their help topic, what they show at opening,
// their field commands, and whether closing the window asks first (else it acts as Cancel).
struct RecordEditorForm {
  ULONG_PTR helpTopic;
  void (*show)(HWND dialog, InstrumentDialogState* s);
  int (*fieldCommand)(HWND dialog, InstrumentDialogState* s, int list, int id, int code);
  int askOnClose;
};
// The dialog procedure of an editor: WM_INITDIALOG (lParam the block), OK 1, Cancel 0, Help,
// the field commands, closing and WM_HELP.
INT_PTR RecordEditorMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, const RecordEditorForm& form);
// WM_CLOSE (asks, then acts as Cancel) and WM_HELP of a list dialog whose list is listId; FALSE
// for other messages.
INT_PTR OnListDialogClosingMessage(HWND dialog, InstrumentDialogState* s, UINT message, LPARAM lParam, int listId,
                                   ULONG_PTR listHelp);
// WM_COMMAND of a one-list chooser ("InstDlg", "ScopeSelectDlg"): a row chosen (`choose`; a
// double-click also ends with 1), OK 1, Cancel 0, Help. FALSE for other commands.
INT_PTR OnChooserCommand(HWND dialog, InstrumentDialogState* s, WPARAM wParam, int listId, ULONG_PTR helpTopic,
                         void (*choose)(InstrumentDialogState* s, int row));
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
// "Refractor", "Reflector", "SCT" (types 1..3; "" for others), the condition name of a
// cleanliness, and "Equatorial" / "Alt/Azimuth".
const char* TelescopeTypeName(int type);
const char* OpticalConditionName(double cleanliness);
const char* MountName(int mount);
// A length in mm in the telescope's unit (*unit: 0 inches, 1 meters, 2 cm, 3 mm).
double LengthInUnit(const InstrumentRecord* record, double mm, int* unit);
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

// ---- The chart types of the instruments in user/charts.bin -----------------------------------

// A chart type names its instrument in one byte: instruments numbered above this get none, and
// the list dialogs add no instrument past it.
constexpr int32_t kMaxLinkedInstrumentId = 255;
// The chart-type step of "Done"/OK in a list dialog of instruments of `kind`: when some
// instrument still lacks a chart type "InstDefaultDlg" asks where its settings come from (Cancel
// keeps the dialog open: 0); then UpdateInstrumentChartTypes, with a message when it could not
// save the chart types. 1 when the dialog may close.
int UpdateChartTypesOnDone(HWND dialog, InstrumentDialogState* s, int kind);
// Brings user/charts.bin in line with the count records of the store, read through `scratch`:
// chart types of deleted instruments removed, the others' optical values refreshed (the user's
// other settings kept), new ones made from binocc.bin / scopec.bin. The store is rewritten whole
// in one replacement; a missing template stops the update at the first instrument that needs it.
// 0 when the store needed rewriting and the rewrite failed (the chart types are then as they
// were), else 1.
int UpdateInstrumentChartTypes(FILE* store, InstrumentRecord* scratch, int32_t count);
// 1 when a telescope or binoculars that can have a chart type has none yet.
int AnyInstrumentWithoutChartType(FILE* store, int32_t count);
// 0 when some telescope has no eyepiece slot, else 1.
int AllTelescopesHaveEyepieces(FILE* store, int32_t count);
// 1 when the record is a telescope or binoculars that is given a chart type: numbered 1..255, with
// a finder kind other than 0 and, for a telescope, at least one eyepiece.
int GetsChartType(const InstrumentRecord* r);
// The instrument ids (0..255) that instrument chart types link to, as flags; 0 when the store
// cannot be read.
int LinkedInstrumentIds(std::vector<uint8_t>* linked);
// The model of new chart types: an instrument id, or -1 for the program folder's templates.
int32_t ChartSettingsSource();
void SetChartSettingsSource(int32_t id);
// "InstDefaultDlg" for the instruments of `kind` in s->store: 1 after OK (the settings source
// set), 0 after Cancel.
int RunInstDefaultDialog(HWND owner, InstrumentDialogState* s, int kind);
// When the next instrument would be numbered above 255, tells the user so and returns 1.
int RefuseUnlinkableInstrument(HWND dialog, FILE* store);
