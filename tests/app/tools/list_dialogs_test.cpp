// "EditListDlg" and "AddObsDlg" in the running program: the title's length and refusal, the
// replacement of a list of the same title, the list remembered under key 30, Cancel after a new
// list, and the append to a full list.
#include <windows.h>

#include <string>
#include <vector>

#include "modal_driver.h"
#include "shell/main_window.h"
#include "shell_harness.h"
#include "store/observing_lists.h"
#include "store/settings_store.h"
#include "tools/list_dialogs.h"
#include "tools/observing_lists_tab.h"

using namespace shelltest;

namespace {

// Collects the list titles in index order, stopping when ReadNextListTitle returns zero or less;
// an index that cannot be opened gives an empty vector.
std::vector<std::string> Titles() {
  std::vector<std::string> titles;
  int32_t slots = 0;
  FILE* index = OpenListIndex(&slots);
  if (!index) return titles;
  char title[kListTitleSize];
  while (ReadNextListTitle(index, slots, title, sizeof title) > 0) titles.emplace_back(title);
  std::fclose(index);
  return titles;
}

// The buffer starts empty, so a combo with no selection (CB_GETCURSEL below zero) reads as "".
std::string ComboText(HWND dialog, int id) {
  char text[kListTitleSize] = "";
  const LRESULT item = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  if (item >= 0) SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text));
  return text;
}

// -1 marks a list that OpenList could not open; otherwise the count it reported.
int32_t EntryCount(int32_t list) {
  int32_t count = -1;
  if (FILE* f = OpenList(list, &count)) std::fclose(f);
  return count;
}

int YesBox(HWND, const char* text, const char*, UINT) {
  Boxes().emplace_back(text);
  return IDYES;
}

class ListDialogsTest : public DataFolderTest {};

// An empty title keeps the dialog open. A 60-character title is stored cut to 44 characters, and
// the tab's combo shows that stored title.
TEST_F(ListDialogsTest, EditTitleFromTheTabMenu) {
  ASSERT_TRUE(CreateSettingsStore());
  ASSERT_EQ(CreateList("Autumn", nullptr), 0);
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  HWND tab = appState->tabDialog;
  PostMessageA(tab, WM_COMMAND, kObsEditTitle, 0);
  HWND d = WaitForDialog("Observing List Information");
  ASSERT_TRUE(d);
  EXPECT_EQ(Text(d, kEditListTitle), "Autumn");
  SetDlgItemTextA(d, kEditListTitle, "");
  Command(d, IDOK);
  EXPECT_TRUE(IsWindow(d)) << "an empty title is refused";
  const std::string sixty(60, 'T');
  SetDlgItemTextA(d, kEditListTitle, sixty.c_str());
  SetDlgItemTextA(d, kEditListDescription, "Galaxies of Pegasus");
  Command(d, IDOK);
  ASSERT_TRUE(WaitGone(d));
  EXPECT_EQ(Titles(), (std::vector<std::string>{std::string(44, 'T')}));
  char* description = nullptr;
  ASSERT_TRUE(ReadListDescription(0, &description));
  EXPECT_STREQ(description, "Galaxies of Pegasus");
  // ReadListDescription hands back an array that the caller frees with delete[].
  delete[] description;
  // An empty task on the UI thread lets it handle what was queued before the tab's combo is read.
  shell.RunOnUi([] {});
  EXPECT_EQ(ComboText(tab, kObsListCombo), std::string(44, 'T'));
}

TEST_F(ListDialogsTest, ChooseCreateReplaceAndRemember) {
  ASSERT_TRUE(CreateSettingsStore());
  ASSERT_EQ(CreateList("Alpha", nullptr), 0);
  ASSERT_EQ(CreateList("Beta", nullptr), 1);
  RunningShell shell;
  ASSERT_TRUE(shell.window);
  HWND tab = appState->tabDialog;
  HINSTANCE instance = appInstance;
  ObjectRecord object = {};
  object.source = kSourceGalaxy;
  object.id = 224;
  object.flags = kListEntrySelected;

  // Beta chosen: the object goes there, unselected; key 30 holds 1.
  {
    // ModalRun runs the modal dialog off the test thread; Join gives its result: 1 after an add,
    // -1 on Cancel and -2 on a failed add.
    ModalRun run([&] { return static_cast<int>(ShowAddToListDialog(instance, nullptr, &object, 1)); });
    HWND d = WaitForDialog("Add Object to Observing List");
    ASSERT_TRUE(d);
    EXPECT_EQ(ComboText(d, kAddListCombo), "Alpha");
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand for the dialog to
    // take the new choice.
    SendDlgItemMessageA(d, kAddListCombo, CB_SETCURSEL, 1, 0);
    Command(d, kAddListCombo, CBN_SELCHANGE);
    PostCommand(d, IDOK);
    EXPECT_EQ(run.Join(), 1);
  }
  EXPECT_EQ(EntryCount(1), 1);
  int32_t count = 0;
  FILE* f = OpenList(1, &count);
  ObjectRecord stored;
  ASSERT_TRUE(ReadListEntry(f, 0, count, &stored));
  std::fclose(f);
  EXPECT_EQ(stored.id, 224);
  // The stored copy has its selected flag cleared even though the object passed in had it set.
  EXPECT_EQ(stored.flags & kListEntrySelected, 0);
  int32_t remembered = -1;
  ASSERT_TRUE(ReadSettingsBlob(&remembered, sizeof remembered, kLastAddListKey));
  EXPECT_EQ(remembered, 1);

  // Next time Beta is offered first. "Create New List" with the title Alpha: Yes replaces Alpha;
  // Cancel afterwards still refills the tab's combo.
  shellSeams.messageBox = YesBox;
  {
    ModalRun run([&] { return static_cast<int>(ShowAddToListDialog(instance, nullptr, nullptr, 0)); });
    HWND d = WaitForDialog("Add Object to Observing List");
    ASSERT_TRUE(d);
    EXPECT_EQ(ComboText(d, kAddListCombo), "Beta");
    PostCommand(d, kAddListCreate);
    HWND e = WaitForDialog("Observing List Information");
    ASSERT_TRUE(e);
    SetDlgItemTextA(e, kEditListTitle, "Alpha");
    PostCommand(e, IDOK);
    ASSERT_TRUE(WaitGone(e));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "An observing list with this title already exists.\r\nDo you wish to replace it?");
    EXPECT_EQ(ComboText(d, kAddListCombo), "Alpha") << "the new list is chosen";
    PostCommand(d, IDCANCEL);
    EXPECT_EQ(run.Join(), -1);
  }
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Beta", "Alpha"}));
  shell.RunOnUi([] {});
  EXPECT_EQ(SendDlgItemMessageA(tab, kObsListCombo, CB_GETCOUNT, 0, 0), 2);
  // The new Alpha takes slot 2 while the old Alpha still holds slot 0. Only after that is slot 0
  // deleted, which leaves Beta first in the titles.
  EXPECT_EQ(FindListByTitle("Alpha", nullptr), 2) << "created before the old Alpha was deleted";

  // A full list: "Add failed!" and -2.
  Boxes().clear();
  shellSeams.messageBox = NoteBox;
  f = OpenList(1, &count);
  ObjectRecord filler = {};
  filler.source = kSourceGalaxy;
  // Appends fillers until the list holds kMaxListEntries or an append fails. StoreListEntryCount
  // then writes the new count for list 1.
  while (count < kMaxListEntries && AppendListEntry(f, &filler, &count)) {}
  StoreListEntryCount(f, 1, count);
  ASSERT_EQ(EntryCount(1), kMaxListEntries);
  {
    ModalRun run([&] { return static_cast<int>(ShowAddToListDialog(instance, nullptr, &object, 1)); });
    HWND d = WaitForDialog("Add Object to Observing List");
    ASSERT_TRUE(d);
    // With the old Alpha gone, Beta is the first item in the combo.
    SendDlgItemMessageA(d, kAddListCombo, CB_SETCURSEL, 0, 0);  // Beta
    Command(d, kAddListCombo, CBN_SELCHANGE);
    PostCommand(d, IDOK);
    EXPECT_EQ(run.Join(), -2);
  }
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Add failed!"}));
  EXPECT_EQ(EntryCount(1), kMaxListEntries);
}

}  // namespace
