// export_path.cpp: the save dialog of every export.
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "shell/export_pages.h"
#include "shell/shell_seams.h"
#include "store/settings_store.h"
#include "ui/file_pickers.h"

int AskExportPath(HWND owner, const char* caption, char* out) {
  char folder[256] = "";
  if (ReadSettingsBlob(folder, 255, kExportFolderKey)) folder[254] = '\0';
  out[0] = '\0';
  OPENFILENAMEA ofn;
  InitOpenFileName(&ofn, nullptr);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = "Kelvaron Export File (*.kvx)\0*.kvx\0";
  ofn.lpstrFile = out;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrDefExt = "kvx";
  ofn.lpstrTitle = caption;
  ofn.lpstrInitialDir = folder[0] ? folder : nullptr;
  // Workers of other pages open user files by relative path while the dialog is open: the
  // program's current folder must stay the data folder.
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  if (!shellSeams.saveFileName(&ofn)) return 0;
  char chosen[256] = "";
  const char* slash = std::strrchr(out, '\\');
  if (slash && slash - out < 255) {
    std::memcpy(chosen, out, slash - out);
    WriteSettingsBlob(chosen, 255, kExportFolderKey);
  }
  return 1;
}
