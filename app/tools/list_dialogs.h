// list_dialogs.h: the two small dialogs every tool uses to manage observing lists: "EditListDlg"
// (title and description of a list, or a new list) and "AddObsDlg" (the list an object goes to,
// remembered under settings key 30), and the append of one object to a list.
#pragma once
#include <windows.h>

#include <cstdint>

struct ObjectRecord;

constexpr int kListTitleEditMax = 44;  // characters of a title taken from the edit
constexpr int kLastAddListKey = 30;    // settings key: i32 list last chosen in "AddObsDlg"

enum ListDialogControl : int {
  kEditListDescription = 3330,
  kEditListTitle = 3331,
  kAddListCreate = 3332,
  kAddListCombo = 3333,
};

// "EditListDlg" for list n (-1: a new list). A new list: its number + 1, 0 when none was made;
// an existing list: 1 when retitled, 0 on Cancel or failure.
INT_PTR ShowEditListDialog(HINSTANCE instance, HWND owner, int32_t list);
// "AddObsDlg": -1 Cancel; -2 "Add failed!"; with addFlag, 1 after the object was appended;
// without it the chosen list number.
INT_PTR ShowAddToListDialog(HINSTANCE instance, HWND owner, const ObjectRecord* object, int addFlag);
// Appends the record, its selection bit cleared, after the last entry of list n and stores the
// new count. 1, or 0 when n < 0, the list cannot be opened or it holds 32767 entries already.
int AppendObjectToList(int32_t list, const ObjectRecord* record);
// Fills a combo with the list titles (item data = list number) and selects list `wanted`, else
// the first list: the selected list number, -1 without lists; *items the number of lists.
int32_t FillListCombo(HWND combo, int32_t wanted, int* items);
