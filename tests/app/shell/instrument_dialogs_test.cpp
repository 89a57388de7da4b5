// The instrument dialogs driven by messages: the telescope list with its new-telescope chooser,
// units, name check, moves, "Done" and Cancel; the binoculars; the picker; and the eyepiece
// assignment and editing dialogs with the field computation. (The tool-bar buttons that open the
// list dialogs are tested with the tool bar.)
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "instrument_fixtures.h"
#include "modal_driver.h"
#include "platform/platform.h"
#include "shell/instrument_dialogs.h"
#include "shell/neighbour_services.h"
#include "shell_harness.h"

using namespace shelltest;

namespace {

constexpr const char* kScopeCaption = "FavoriteTelescopes";
constexpr const char* kEyepieceCaption = "Select Eyepieces To Use With Telescope";
enum : int {
  kScopeList = 6028,
  kScopeMove = 6040,
  kScopeNew = 6026,
  kName = 6008,
  kAperture = 6015,
  kFocalLength = 6016,
  kFocalRatio = 6017,
  kApertureUnit = 6037,
  kEyepieceCombo = 6033,
  kEditEyepieces = 6032,
  kPool = 6092,
  kAssign = 6085,
  kAssigned = 6090,
  kBarlow = 6088,
  kMirrorDiagonal = 6089,
  kDefault = 6093,
  kPoolNew = 6080,
  kPoolDelete = 6091,
  kEyepieceMove = 6095,
};

int AnswerYes(HWND, const char* text, const char*, UINT type) {
  Boxes().emplace_back(text);
  return (type & MB_YESNO) ? IDYES : IDOK;
}

void WriteFile(const char* path, const kvtest::RecordWriter& w) { ASSERT_TRUE(w.WriteFile(path)); }

// The program folder's pool: "Plossl 25" (id 1, 25 mm, 52 degrees) and "Nagler 13" (id 2).
void WriteShippedPool() {
  kvtest::RecordWriter w;
  w.U16(2).U16(2);
  w.Text("Plossl 25", 33).F32(25.0f).F32(52.0f).U16(1);
  w.Text("Nagler 13", 33).F32(13.0f).F32(82.0f).U16(2);
  WriteFile("eyep.bin", w);
}

InstrumentRecord Telescope(const char* name, double focalLengthMm, int eyepieces) {
  InstrumentRecord r;
  PrepareNewTelescope(&r, nullptr);
  SetInstrumentName(&r, name);
  TelescopeOptics t;
  UnpackTelescopeOptics(&r.main, &t);
  t.focalLength = focalLengthMm;
  t.aperture = 200.0;
  t.focalRatio = focalLengthMm / 200.0;
  for (int i = 0; i < eyepieces; ++i) SetEyepiece(&t, 1, i, "Plossl 25", 25.0, 52.0, 1.0, 0);
  PackTelescopeOptics(&t, &r.main);
  EyepieceCount(&r.main) = (uint8_t)eyepieces;
  return r;
}

InstrumentRecord Binoculars(const char* name) {
  InstrumentRecord r = {};
  SetInstrumentName(&r, name);
  r.kind = kInstrumentBinoculars;
  r.finder = 1;
  TelescopeOptics t = {};
  InitBinocular(&t, "Binoculars", 10.0, 50.0, 0.0);
  PackTelescopeOptics(&t, &r.main);
  return r;
}

std::string NameOf(const InstrumentRecord& r) {
  char name[32];
  GetInstrumentName(&r, name);
  return name;
}

void Move(HWND dialog, int id, int delta) {
  NMUPDOWN n = {};
  n.hdr.hwndFrom = GetDlgItem(dialog, id);
  n.hdr.idFrom = id;
  n.hdr.code = UDN_DELTAPOS;
  n.iDelta = delta;
  SendMessageA(dialog, WM_NOTIFY, id, (LPARAM)&n);
}

std::string ComboText(HWND dialog, int id, int row) {
  char text[128] = "";
  SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, row, (LPARAM)text);
  return text;
}

using InstrumentDialogTest = DataFolderTest;

// "Enter Manually" gives a 1-inch f/1.0 reflector with a 6x finder of 1.18 inch and 6 inch focal
// length; typed values follow the unit; "Done" without eyepieces keeps the dialog open; Cancel
// leaves the store as it was.
TEST_F(InstrumentDialogTest, NewTelescopeUnitsDoneAndCancel) {
  Store({Binoculars("Opera Glass")});
  const auto before = kvtest::ReadBytes(kInstrumentStorePath);
  kvtest::RecordWriter catalog;
  catalog.I32(1).U8(3).U8(0).F64(203.2).F64(2032.0).U8(1).U8(1).Text("Schmidt 8", 65);
  WriteFile("scopes.bin", catalog);

  ModalRun run([] {
    OpenTelescopeDialog(nullptr, GetModuleHandleA(nullptr));
    return 0;
  });
  HWND dlg = WaitForDialog(kScopeCaption);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(ListCount(dlg, kScopeList), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, kName)));
  PostCommand(dlg, kScopeNew);
  HWND chooser = WaitForDialog("New Telescope");
  ASSERT_TRUE(chooser);
  EXPECT_EQ(ListCount(chooser, 6078), 2);
  EXPECT_EQ(ListText(chooser, 6078, 0), "Enter Manually");
  EXPECT_EQ(ListText(chooser, 6078, 1), "Schmidt 8");
  SelectRow(chooser, 6078, 0);
  Command(chooser, IDOK);
  ASSERT_TRUE(WaitGone(chooser));
  SendMessageA(dlg, WM_NULL, 0, 0);
  EXPECT_EQ(ListCount(dlg, kScopeList), 1);
  EXPECT_EQ(ListText(dlg, kScopeList, 0), "New Scope -- enter name");
  EXPECT_EQ(Text(dlg, kAperture), "1.0");
  EXPECT_EQ(Text(dlg, kFocalRatio), "1.0");
  EXPECT_EQ(Text(dlg, 6006), "6.0");
  EXPECT_EQ(Text(dlg, 6005), "30.0");  // 1.18 inch
  EXPECT_EQ(Text(dlg, 6019), "Reflector");
  EXPECT_EQ(Text(dlg, 6039), "Equatorial");
  InstrumentRecord added = Stored(1);
  EXPECT_EQ(added.kind, kInstrumentTelescope);
  EXPECT_EQ(added.finder, 2);
  EXPECT_NEAR(added.main.aperture, 25.4, 1e-9);
  EXPECT_NEAR(added.main.focalLength, 25.4, 1e-9);
  EXPECT_NEAR(added.finderOptics.aperture, 1.18 * 25.4, 1e-9);
  EXPECT_NEAR(added.finderOptics.focalLength, 6 * 25.4, 1e-9);
  EXPECT_EQ(added.finderOptics.magnification, 6.0);
  EXPECT_EQ(EyepieceCount(&added.main), 0);

  SetDlgItemTextA(dlg, kAperture, "8");
  SetDlgItemTextA(dlg, kFocalRatio, "10");
  EXPECT_EQ(Text(dlg, kFocalLength), "80.0");
  Boxes().clear();
  Command(dlg, IDOK);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("has no eyepieces assigned"), std::string::npos);
  EXPECT_TRUE(IsWindowVisible(dlg));
  added = Stored(1);  // written back by "Done"
  EXPECT_NEAR(added.main.aperture, 203.2, 1e-9);
  EXPECT_NEAR(added.main.focalLength, 2032.0, 1e-9);
  Command(dlg, kApertureUnit);
  EXPECT_EQ(Text(dlg, kApertureUnit), "(meters)");
  EXPECT_EQ(Text(dlg, kAperture), "0.2");
  Screenshot(dlg, "telescope_dialog");
  Command(dlg, IDCANCEL);
  run.Join();
  EXPECT_EQ(kvtest::ReadBytes(kInstrumentStorePath), before);
}

// A name with '&' is refused in the list dialog; moving a telescope down past binoculars swaps it
// with the next telescope and later edits go to its new record; "Done" with eyepieces everywhere
// ends the dialog with the edits stored.
TEST_F(InstrumentDialogTest, NameCheckMovePastBinocularsAndDone) {
  Store({Telescope("Alpha", 1000, 1), Binoculars("Bino"), Telescope("Gamma", 1200, 1)});
  ModalRun run([] {
    OpenTelescopeDialog(nullptr, GetModuleHandleA(nullptr));
    return 0;
  });
  HWND dlg = WaitForDialog(kScopeCaption);
  ASSERT_TRUE(dlg);
  ASSERT_EQ(ListCount(dlg, kScopeList), 2);
  EXPECT_EQ(ListSelection(dlg, kScopeList), 0);
  EXPECT_EQ(ComboText(dlg, kEyepieceCombo, 0), "Plossl 25");
  EXPECT_EQ(Text(dlg, 6023), "40.0");  // 1000 mm / 25 mm
  SetDlgItemTextA(dlg, kName, "Alpha&");
  EXPECT_EQ(Text(dlg, kName), "Alpha");
  Move(dlg, kScopeMove, 1);
  EXPECT_EQ(ListText(dlg, kScopeList, 0), "Gamma");
  EXPECT_EQ(ListText(dlg, kScopeList, 1), "Alpha");
  EXPECT_EQ(ListSelection(dlg, kScopeList), 1);
  EXPECT_EQ(NameOf(Stored(0)), "Gamma");
  EXPECT_EQ(NameOf(Stored(2)), "Alpha");
  SetDlgItemTextA(dlg, kName, "Alpha 2");
  EXPECT_EQ(ListText(dlg, kScopeList, 1), "Alpha 2");
  Command(dlg, IDOK);
  run.Join();
  EXPECT_EQ(NameOf(Stored(0)), "Gamma");
  EXPECT_EQ(NameOf(Stored(1)), "Bino");
  EXPECT_EQ(NameOf(Stored(2)), "Alpha 2");
}

// The editor takes the name as typed; the picker offers "Naked Eye" first, also with no store.
TEST_F(InstrumentDialogTest, EditorAcceptsAmpersandAndPickerOffersNakedEye) {
  InstrumentRecord r = Telescope("Alpha", 1000, 1);
  ModalRun edit([&] { return EditTelescope(nullptr, GetModuleHandleA(nullptr), &r); });
  HWND dlg = WaitForDialog("Edit Telescope");
  ASSERT_TRUE(dlg);
  SetDlgItemTextA(dlg, kName, "Alpha & Beta");
  EXPECT_EQ(Text(dlg, kName), "Alpha & Beta");
  Command(dlg, IDOK);
  EXPECT_EQ(edit.Join(), 1);
  EXPECT_EQ(NameOf(r), "Alpha & Beta");

  InstrumentRecord picked = Telescope("Unchanged", 1000, 1);
  ModalRun pick([&] { return PickInstrument(nullptr, GetModuleHandleA(nullptr), &picked); });
  HWND picker = WaitForDialog("Select Instrument");
  ASSERT_TRUE(picker);
  EXPECT_EQ(ListCount(picker, 6046), 1);
  EXPECT_EQ(ListText(picker, 6046, 0), "Naked Eye");
  Command(picker, IDOK);
  EXPECT_EQ(pick.Join(), 1);
  EXPECT_EQ(picked.kind, kInstrumentNakedEye);
  EXPECT_EQ(NameOf(picked), "Naked Eye");

  Store({Binoculars("Bino"), Telescope("Alpha", 1000, 1)});
  ModalRun again([&] { return PickInstrument(nullptr, GetModuleHandleA(nullptr), &picked); });
  picker = WaitForDialog("Select Instrument");
  ASSERT_TRUE(picker);
  EXPECT_EQ(ListCount(picker, 6046), 3);
  EXPECT_EQ(ListText(picker, 6046, 0), "Naked Eye");
  SelectRow(picker, 6046, 2);
  Command(picker, IDOK);
  EXPECT_EQ(again.Join(), 1);
  EXPECT_EQ(NameOf(picked), "Alpha");
}

// New binoculars are 7x50 with the field from the magnification; a typed magnification moves the
// field; OK keeps the edits.
TEST_F(InstrumentDialogTest, BinocularsNewAndMagnification) {
  ModalRun run([] {
    OpenBinocularsDialog(nullptr, GetModuleHandleA(nullptr));
    return 0;
  });
  HWND dlg = WaitForDialog("Favorite Binoculars");
  ASSERT_TRUE(dlg);
  Command(dlg, 6052);
  EXPECT_EQ(ListText(dlg, 6057, 0), "New Binocs");
  EXPECT_EQ(Text(dlg, 6061), "7.0");
  EXPECT_EQ(Text(dlg, 6058), "50.0");
  EXPECT_EQ(Text(dlg, 6060), "7.1\xB0");  // 50 degrees / 7
  Screenshot(dlg, "binoculars_dialog");
  SetDlgItemTextA(dlg, 6061, "10");
  EXPECT_EQ(Text(dlg, 6060), "5.9\xB0");
  Command(dlg, 6064);
  EXPECT_EQ(Text(dlg, 6064), "Mirrored");
  SetDlgItemTextA(dlg, 6058, "42");
  EXPECT_EQ(Text(dlg, 6064), "Mirrored");  // the view flags stay
  Command(dlg, IDOK);
  run.Join();
  const InstrumentRecord r = Stored(0);
  EXPECT_EQ(r.kind, kInstrumentBinoculars);
  EXPECT_EQ(r.main.magnification, 10.0);
  EXPECT_EQ(r.main.aperture, 42.0);
  EXPECT_EQ(r.main.mirrored, 0);
}

// Through "Add/Edit Eyepieces": a Barlow of 2 and the mirror diagonal show in the row and reach
// the telescope's slot; 70 assignments are the most.
TEST_F(InstrumentDialogTest, AssignWithBarlowAndSeventyAtMost) {
  WriteShippedPool();
  Store({Telescope("Alpha", 1000, 0)});
  ModalRun run([] {
    OpenTelescopeDialog(nullptr, GetModuleHandleA(nullptr));
    return 0;
  });
  HWND dlg = WaitForDialog(kScopeCaption);
  ASSERT_TRUE(dlg);
  PostCommand(dlg, kEditEyepieces);
  HWND eyep = WaitForDialog(kEyepieceCaption);
  ASSERT_TRUE(eyep);
  EXPECT_EQ(ListCount(eyep, kPool), 2);
  EXPECT_TRUE(PlatformFileExists("user/eyep.bin"));
  SelectRow(eyep, kPool, 0);
  Command(eyep, kAssign);
  EXPECT_EQ(ListText(eyep, kAssigned, 0), "Plossl 25");
  EXPECT_EQ(Text(eyep, kBarlow), "1.00");
  EXPECT_EQ(IsDlgButtonChecked(eyep, kDefault), BST_CHECKED);
  SetDlgItemTextA(eyep, kBarlow, "2");
  EXPECT_EQ(ListText(eyep, kAssigned, 0), "Plossl 25 2.0x");
  CheckDlgButton(eyep, kMirrorDiagonal, BST_CHECKED);
  Command(eyep, kMirrorDiagonal);
  EXPECT_EQ(ListText(eyep, kAssigned, 0), "Plossl 25 2.0x MD");
  Screenshot(eyep, "eyepiece_dialog");
  SelectRow(eyep, kPool, 1);
  for (int i = 1; i < 70; ++i) Command(eyep, kAssign);
  EXPECT_EQ(ListCount(eyep, kAssigned), 70);
  Boxes().clear();
  Command(eyep, kAssign);
  EXPECT_EQ(ListCount(eyep, kAssigned), 70);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "A maximum of 70 eyepieces can be assigned to a telescope");
  Command(eyep, IDOK);
  ASSERT_TRUE(WaitGone(eyep));
  SendMessageA(dlg, WM_NULL, 0, 0);
  EXPECT_EQ(ComboText(dlg, kEyepieceCombo, 0), "Plossl 25 2.0x MD");
  EXPECT_EQ(SendDlgItemMessageA(dlg, kEyepieceCombo, CB_GETCOUNT, 0, 0), 70);
  EXPECT_EQ(Text(dlg, 6023), "80.0");  // 1000 / 25 x 2
  Command(dlg, IDOK);
  run.Join();
  InstrumentRecord r = Stored(0);
  EXPECT_EQ(EyepieceCount(&r.main), 70);
  EXPECT_EQ(r.main.eyepieces[0].multiplier, 2.0);
  EXPECT_EQ(r.main.eyepieces[0].id, 1);    // the mirror diagonal
  EXPECT_EQ(r.main.eyepieces[0].kind, 1);  // the pool id
  EXPECT_EQ(r.main.eyepieces[1].kind, 2);
  EXPECT_EQ(r.main.eyepieces[69].focalLength, 13.0);
}

// The default eyepiece moves with its entry; "New" then Cancel in the editor leaves the pool's
// eyepieces as they were; Cancel after pool deletions brings them back and the telescope keeps
// its slots.
TEST_F(InstrumentDialogTest, DefaultMovesNewCancelledAndPoolRestored) {
  shellSeams.messageBox = AnswerYes;
  WriteShippedPool();
  InstrumentDialogState s = {};
  s.instance = GetModuleHandleA(nullptr);
  s.record = Telescope("Alpha", 1000, 0);
  s.poolRow = -1;
  const auto pool = kvtest::ReadBytes("eyep.bin");
  EyepieceAssignments a = {};
  ModalRun run([&] { return RunEyepieceDialog(nullptr, &s, &a); });
  HWND eyep = WaitForDialog(kEyepieceCaption);
  ASSERT_TRUE(eyep);
  SelectRow(eyep, kPool, 0);
  Command(eyep, kAssign);
  SelectRow(eyep, kPool, 1);
  Command(eyep, kAssign);
  Command(eyep, kAssign);
  SelectRow(eyep, kAssigned, 1);
  CheckDlgButton(eyep, kDefault, BST_CHECKED);
  Command(eyep, kDefault);
  Move(eyep, kEyepieceMove, 1);  // the default moves down to row 2
  EXPECT_EQ(ListSelection(eyep, kAssigned), 2);
  EXPECT_EQ(IsDlgButtonChecked(eyep, kDefault), BST_CHECKED);
  SelectRow(eyep, kAssigned, 0);
  EXPECT_EQ(IsDlgButtonChecked(eyep, kDefault), BST_UNCHECKED);
  Move(eyep, kEyepieceMove, 1);  // the entry above the default
  Move(eyep, kEyepieceMove, 1);  // ... past it: the default stays on its eyepiece
  SelectRow(eyep, kAssigned, 1);
  EXPECT_EQ(IsDlgButtonChecked(eyep, kDefault), BST_CHECKED);

  PostCommand(eyep, kPoolNew);
  HWND edit = WaitForDialog("Edit Eyepiece Data");
  ASSERT_TRUE(edit);
  EXPECT_EQ(Text(edit, 6022), "New Eyepiece");
  EXPECT_EQ(Text(edit, 6097), "25.0");
  EXPECT_EQ(Text(edit, 6096), "40.0");
  Command(edit, IDCANCEL);
  ASSERT_TRUE(WaitGone(edit));
  SendMessageA(eyep, WM_NULL, 0, 0);
  EXPECT_EQ(ListCount(eyep, kPool), 2);
  auto now = kvtest::ReadBytes("user/eyep.bin");
  ASSERT_GE(now.size(), pool.size());
  EXPECT_EQ(now[0], 3);  // the id handed out is not given again
  EXPECT_TRUE(std::equal(pool.begin() + 2, pool.end(), now.begin() + 2));

  SelectRow(eyep, kPool, 0);
  Boxes().clear();
  Command(eyep, kPoolDelete);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Delete Plossl 25 from pool?");
  EXPECT_EQ(ListCount(eyep, kPool), 1);
  EXPECT_EQ(ListCount(eyep, kAssigned), 2);  // its assignment went with it
  const auto bak = kvtest::ReadBytes("eyep.bak");
  Command(eyep, IDCANCEL);
  EXPECT_EQ(run.Join(), 0);
  EXPECT_EQ(kvtest::ReadBytes("user/eyep.bin"), bak);
  EXPECT_EQ(EyepiecePoolCount(), 2);
  EXPECT_EQ(EyepieceCount(&s.record.main), 0);
}

// 30' measured through a 2000 mm telescope with a 25 mm eyepiece is an apparent field of 40
// degrees; the editor refuses a focal length above 100 mm.
TEST_F(InstrumentDialogTest, ApparentFieldFromMeasuredField) {
  WriteShippedPool();
  Store({Binoculars("Bino"), Telescope("Big", 2000, 1)});
  InstrumentDialogState s = {};
  s.instance = GetModuleHandleA(nullptr);
  s.current = -1;
  s.store = OpenInstrumentStore(&s.count);
  ASSERT_TRUE(s.store);
  s.poolRow = 0;
  ModalRun run([&] { return RunEyepieceEditDialog(nullptr, &s); });
  HWND edit = WaitForDialog("Edit Eyepiece Data");
  ASSERT_TRUE(edit);
  EXPECT_EQ(Text(edit, 6022), "Plossl 25");
  PostCommand(edit, 6084);
  HWND fov = WaitForDialog("Compute Apparent Field of View");
  ASSERT_TRUE(fov);
  EXPECT_EQ(SendDlgItemMessageA(fov, 6070, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(Text(fov, 6070), "Big");
  SetDlgItemTextA(fov, 6071, "30");
  Command(fov, IDOK);
  ASSERT_TRUE(WaitGone(fov));
  SendMessageA(edit, WM_NULL, 0, 0);
  EXPECT_EQ(Text(edit, 6096), "40.0");
  SetDlgItemTextA(edit, 6097, "120");
  Boxes().clear();
  Command(edit, IDOK);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "One or more of the parameters is incorrect.");
  SetDlgItemTextA(edit, 6097, "24");
  Command(edit, IDOK);
  EXPECT_EQ(run.Join(), 1);
  double focal = 0, field = 0;
  ReadEyepiece(0, nullptr, &focal, &field);
  EXPECT_EQ(focal, 24.0);
  EXPECT_EQ(field, 40.0);
  std::fclose(s.store);
}

}  // namespace
