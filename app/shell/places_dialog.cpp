// places_dialog.cpp: "Add Location", the place finder: the gazetteer's groups in a tree (one
// group expanded per level) and the places of the chosen group in a list; "Manual Entry" for a
// place typed by hand.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/site_dialogs.h"

namespace {

// Control IDs of the dialog template, plus the help button and its help topic.
constexpr int kManualEntry = 2551, kTree = 2552, kPlaceList = 2553, kHelp = 9;
constexpr ULONG_PTR kHelpTopic = 16014;
constexpr int kTreeBitmap = 2557;
// Number of level-0 groups read. Level 1 gets records only when all nine were present, sized from
// the ninth group's endChild.
constexpr int kTopGroups = 9;
constexpr int kPlacesLevel = 3;  // a child level above 2: the children are places

// One gazetteer group in the tree. item stays null until InsertNode adds it, and OnExpanding
// treats a non-null item as already loaded. level is the index of the nodes array that holds it.
struct PlaceTreeNode {
  HTREEITEM item;
  uint8_t level;
  PlaceGroupRecord group;
};

// Lives on RunPlacesDialog's stack and reaches the dialog procedure through DWLP_USER.
// nodes[level][i] mirrors record i of that level's group file. expanded[level] remembers the one
// item left open on each level.
struct PlacesDialog {
  SiteDialogState* s;
  std::vector<PlaceTreeNode> nodes[kPlaceGroupLevels];
  HTREEITEM expanded[kPlaceGroupLevels];
  HIMAGELIST images;
};

// Records a group file holds, from its length.
int32_t GroupRecordsInFile(PlaceFiles* files, int level) {
  FILE* f = files->files[level];
  // A missing file or a failed seek counts as empty.
  if (!f || std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long bytes = std::ftell(f);
  // The division truncates, so a partial trailing record is not counted. For example, with
  // 100-byte records a 950-byte file holds 9.
  return bytes > 0 ? (int32_t)(bytes / (long)sizeof(PlaceGroupRecord)) : 0;
}

// A level's array sized from the gazetteer's own index, but never beyond what its file holds.
void SizeLevel(PlacesDialog* d, int level, int32_t wanted) {
  const int32_t held = GroupRecordsInFile(d->s->places, level);
  // Clamps the wanted count to 0..held. For example, a wanted 12 with 10 records held gives 10,
  // and a wanted -1 gives 0. Nodes start zeroed, with null items.
  d->nodes[level].assign(wanted < 0 ? 0 : wanted > held ? held : wanted, PlaceTreeNode{});
}

void BuildLevels(PlacesDialog* d) {
  PlaceFiles* files = d->s->places;
  SizeLevel(d, 0, kTopGroups);
  for (int32_t i = 0; i < (int32_t)d->nodes[0].size(); ++i) {
    d->nodes[0][i].level = 0;
    ReadPlaceGroup(files, 0, i, &d->nodes[0][i].group);
  }
  PlaceGroupRecord last = {};
  // If fewer than nine top groups could be held, level 1 (and so level 2) stays empty.
  SizeLevel(d, 1, d->nodes[0].size() == kTopGroups ? d->nodes[0][kTopGroups - 1].group.endChild + 1 : 0);
  int32_t level2 = 0;
  // Scans level 1 from its end for the last readable group whose kind is 2. Its endChild + 1 sizes
  // level 2; if there is none, level 2 stays empty.
  for (int32_t i = (int32_t)d->nodes[1].size() - 1; i >= 0; --i) {
    if (ReadPlaceGroup(files, 1, i, &last) && last.kind == 2) {
      level2 = last.endChild + 1;
      break;
    }
  }
  SizeLevel(d, 2, level2);
  // Levels 1 and 2 only get their level here. Their group records are read lazily in OnExpanding.
  for (int level = 1; level < kPlaceGroupLevels; ++level)
    for (PlaceTreeNode& n : d->nodes[level]) n.level = (uint8_t)level;
}

// Packs the level into the high 16 bits and the index into the low 16. For example, level 2, index
// 300 gives 131372.
LPARAM NodeKey(int level, int32_t index) { return (LPARAM)(level << 16 | index); }
PlaceTreeNode* NodeOf(PlacesDialog* d, LPARAM key) {
  const int level = (int)(key >> 16);
  const int32_t index = (int32_t)(key & 0xFFFF);
  // Rejects a level outside the arrays or an index past the level's current size. The mask keeps
  // the index non-negative.
  if (level < 0 || level >= kPlaceGroupLevels || index >= (int32_t)d->nodes[level].size()) return nullptr;
  return &d->nodes[level][index];
}

HTREEITEM InsertNode(HWND tree, HTREEITEM parent, PlaceTreeNode* node, LPARAM key) {
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
  insert.item.pszText = node->group.name;
  insert.item.iImage = 0;
  insert.item.iSelectedImage = 0;
  // kind names the level of the children. 0 to 2 show an expand button, while above 2 the children
  // are places, shown in the list instead.
  insert.item.cChildren = node->group.kind <= 2 ? 1 : 0;
  insert.item.lParam = key;
  // Stored so OnExpanding can spot loaded children and collapse the last expanded item.
  node->item = (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
  return node->item;
}

void OnInit(HWND dialog, PlacesDialog* d) {
  SiteDialogState* s = d->s;
  // Swallows the TVN_SELCHANGED that the selection below raises, so the first group is not
  // expanded at once.
  s->skipTreeSelection = 1;
  // No place chosen yet, which keeps OK disabled until a list row is picked.
  s->placeRow = -1;
  s->places = OpenPlaceFiles();
  if (!s->places) return;  // an empty tree: only "Manual Entry" and Cancel work
  BuildLevels(d);
  HWND tree = GetDlgItem(dialog, kTree);
  for (int32_t i = 0; i < (int32_t)d->nodes[0].size(); ++i) InsertNode(tree, TVI_ROOT, &d->nodes[0][i], NodeKey(0, i));
  // Selects the first visible item, which raises the notification skipped above.
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, SendMessageA(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
  d->images =
      ImageList_LoadImageA(s->instance, MAKEINTRESOURCEA(kTreeBitmap), 16, 0, RGB(255, 255, 255), IMAGE_BITMAP, 0);
  if (d->images) SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)d->images);
  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
}

// Loads a group's child groups under it (once), after collapsing the group last expanded on its
// level.
void OnExpanding(HWND tree, PlacesDialog* d, PlaceTreeNode* node) {
  // Only kinds 1 and 2 have child groups. Other kinds return before anything is collapsed.
  const int childLevel = node->group.kind;
  if (childLevel > 2 || childLevel < 1) return;
  HTREEITEM& last = d->expanded[node->level];
  // Collapses the previously expanded group of the same level, so each level keeps at most one
  // group open.
  if (last && last != node->item) SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)last);
  last = node->item;
  std::vector<PlaceTreeNode>& children = d->nodes[childLevel];
  // Covers [firstChild, endChild) clipped to the loaded array. It stops at the first child that
  // already has an item, since a group's children are inserted together on its first expansion.
  for (int32_t i = node->group.firstChild; i < node->group.endChild && i < (int32_t)children.size(); ++i) {
    if (i < 0) continue;
    if (children[i].item) break;  // loaded before
    if (!ReadPlaceGroup(d->s->places, childLevel, i, &children[i].group)) continue;
    InsertNode(tree, node->item, &children[i], NodeKey(childLevel, i));
  }
}

// Replaces the list with the places of a group whose kind is above 2. It also clears the choice,
// disables OK, and records the group's first place index and name in the shared state.
void FillPlaces(HWND dialog, PlacesDialog* d, const PlaceTreeNode* node) {
  SiteDialogState* s = d->s;
  HWND list = GetDlgItem(dialog, kPlaceList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  s->placeRow = -1;
  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
  s->groupFirst = node->group.firstChild;
  std::snprintf(s->groupName, sizeof s->groupName, "%s", node->group.name);
  for (int32_t i = node->group.firstChild; i < node->group.endChild; ++i) {
    PlaceRecord place;
    if (i < 0 || !ReadPlace(s->places, i, &place)) continue;
    // Shows the name only up to its first ',' (or, failing that, its first '%'). For example,
    // "Name, Region" is listed as "Name".
    char* cut = std::strchr(place.name, ',');
    if (!cut) cut = std::strchr(place.name, '%');
    if (cut) *cut = '\0';
    const LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)place.name);
    // The row keeps its record, as unreadable records leave gaps between rows.
    if (row >= 0) SendMessageA(list, LB_SETITEMDATA, row, i);
  }
}

// Runs on every way out of the dialog, and again on WM_DESTROY and after DialogBoxParamA returns.
// It nulls s->places and empties every level.
void Close(PlacesDialog* d) {
  ClosePlaceFiles(d->s->places);
  d->s->places = nullptr;
  for (auto& level : d->nodes) level.clear();
}

void OnOk(HWND dialog, PlacesDialog* d) {
  SiteDialogState* s = d->s;
  // Needs both a chosen row and open files.
  if (s->placeRow < 0 || !s->places) return;
  // Uses the row's item data (the place record index), not the row number. If the read fails, the
  // dialog stays open.
  const LRESULT record = SendDlgItemMessageA(dialog, kPlaceList, LB_GETITEMDATA, s->placeRow, 0);
  if (record == LB_ERR || !ReadPlace(s->places, (int)record, &s->place)) return;
  // Marks that the place came from the list, not from manual entry.
  s->manualEntry = 0;
  Close(d);
  EndDialog(dialog, 1);
}

LRESULT OnNotify(HWND dialog, PlacesDialog* d, const NMHDR* header) {
  if (header->idFrom != kTree) return 0;
  const auto* tv = reinterpret_cast<const NMTREEVIEWA*>(header);
  // Only an expand action loads children; collapsing is left to the control.
  if (header->code == TVN_ITEMEXPANDINGA) {
    if (tv->action & TVE_EXPAND)
      if (PlaceTreeNode* node = NodeOf(d, tv->itemNew.lParam)) OnExpanding(header->hwndFrom, d, node);
    return 0;
  }
  if (header->code == TVN_SELCHANGEDA) {
    if (d->s->skipTreeSelection) {
      d->s->skipTreeSelection = 0;
      return 0;
    }
    PlaceTreeNode* node = NodeOf(d, tv->itemNew.lParam);
    if (!node) return 0;
    // A group of places fills the list. Any other group is expanded, which reaches OnExpanding
    // through TVN_ITEMEXPANDINGA.
    if (node->group.kind > 2)
      FillPlaces(dialog, d, node);
    else
      SendMessageA(header->hwndFrom, TVM_EXPAND, TVE_EXPAND, (LPARAM)node->item);
  }
  return 0;
}

INT_PTR CALLBACK PlacesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Stored before OnInit, because its TVM_SELECTITEM sends WM_NOTIFY while the dialog is still
    // initialising.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    OnInit(dialog, reinterpret_cast<PlacesDialog*>(lParam));
    return TRUE;
  }
  auto* d = reinterpret_cast<PlacesDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG find no dialog data.
  if (!d) return FALSE;
  switch (message) {
    case WM_NOTIFY:
      // A dialog procedure returns a notification result through DWLP_MSGRESULT.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, OnNotify(dialog, d, reinterpret_cast<const NMHDR*>(lParam)));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kPlaceList: {
          const int code = HIWORD(wParam);
          if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return FALSE;
          d->s->placeRow = (int32_t)SendDlgItemMessageA(dialog, kPlaceList, LB_GETCURSEL, 0, 0);
          EnableWindow(GetDlgItem(dialog, IDOK), d->s->placeRow >= 0);
          // A double click selects the row and accepts it in one step.
          if (code == LBN_DBLCLK) OnOk(dialog, d);
          return TRUE;
        }
        case IDOK: OnOk(dialog, d); return TRUE;
        case IDCANCEL:
          Close(d);
          EndDialog(dialog, 0);
          return TRUE;
        case kManualEntry:
          // A place accepted there ends this dialog with 1, just like a list choice.
          if (RunManualLocationDialog(dialog, d->s, 0)) {
            Close(d);
            EndDialog(dialog, 1);
          }
          return TRUE;
        case kHelp: ShowHelpTopic(dialog, kHelpTopic); return TRUE;
      }
      return FALSE;
    // Closing the window goes through the Cancel path.
    case WM_CLOSE: SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY: Close(d); return FALSE;
  }
  return FALSE;
}

}  // namespace

int RunPlacesDialog(HWND owner, SiteDialogState* s) {
  PlacesDialog d = {};
  d.s = s;
  // 1 comes only from OK, a double click or manual entry. Cancel gives 0, and a failed dialog
  // creation gives -1, so both return 0.
  const INT_PTR result = DialogBoxParamA(s->instance, "PlacesDlg", owner, PlacesProc, (LPARAM)&d);
  Close(&d);
  // The tree does not destroy this image list, so it is freed here, once the dialog's window is
  // gone.
  if (d.images) ImageList_Destroy(d.images);
  return result == 1;
}
