// file_pickers.cpp: the open-file structure, the folder browser and paths beside the program.
#include "ui/file_pickers.h"

#include <shlobj.h>

#include <cstdio>
#include <cstring>

#include "ui/ui_seams.h"

namespace {

constexpr size_t kProgramPathSize = 128;
constexpr size_t kLongFolder = 115;

}  // namespace

void JoinProgramFilePath(const char* modulePath, char out[128], const char* fileName) {
  size_t folder = 0;
  for (size_t i = 0; modulePath[i]; i++)
    if (modulePath[i] == '\\' || modulePath[i] == ':') folder = i + 1;
  // folder counts the characters up to and including the last separator: "C:\app\run.exe" gives 7.
  // With 120 it keeps 120 and adds "?"; keep is capped at 126, so the "?" and the terminator fit
  // exactly in 128.
  if (folder >= kLongFolder) {
    const size_t keep = folder < kProgramPathSize - 2 ? folder : kProgramPathSize - 2;
    std::snprintf(out, kProgramPathSize, "%.*s?", (int)keep, modulePath);
  } else {
    // snprintf cuts an overlong file name so the result stays within 127 characters.
    std::snprintf(out, kProgramPathSize, "%.*s%s", (int)folder, modulePath, fileName);
  }
}

void GetProgramFilePath(HINSTANCE instance, char out[128], const char* fileName) {
  char module[MAX_PATH];
  const DWORD n = GetModuleFileNameA(instance, module, sizeof module);
  // When the module path cannot be read or does not fit, the folder is empty and out holds only
  // the file name.
  if (n == 0 || n >= sizeof module) module[0] = '\0';
  JoinProgramFilePath(module, out, fileName);
}

void InitOpenFileName(OPENFILENAMEA* ofn, HINSTANCE instance) {
  std::memset(ofn, 0, sizeof *ofn);
  ofn->lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  ofn->hInstance = instance;
  ofn->nMaxFile = 255;
  ofn->nMaxFileTitle = 128;
}

int BrowseForFolder(HWND owner, const char* title, char* out) {
  IMalloc* shellMalloc = nullptr;
  if (FAILED(SHGetMalloc(&shellMalloc)) || !shellMalloc) return 0;
  // The display-name buffer and the returned item list both come from the shell allocator and go
  // back to it; the allocator is released on every path.
  char* name = static_cast<char*>(shellMalloc->Alloc(MAX_PATH));
  int chosen = 0;
  if (name) {
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.pszDisplayName = name;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE item = uiSeams.browseForFolder(&info);
    if (item) {
      chosen = SHGetPathFromIDListA(item, out) ? 1 : 0;
      shellMalloc->Free(item);
    }
    shellMalloc->Free(name);
  }
  shellMalloc->Release();
  return chosen;
}
