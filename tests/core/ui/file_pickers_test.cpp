// Paths beside the program, the open-file structure and the folder browser behind its seam.
#include "ui/file_pickers.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "ui_test_seams.h"

TEST(FilePickers, ProgramFilePath) {
  const std::string folder120 = "C:\\" + std::string(116, 'k') + "\\";  // 120 characters with its '\'
  // At 114 characters, adding the 13 of "kelvaron2.hlp" gives 127, which fills the 128-byte buffer
  // with its terminator. This is the longest join that still fits whole.
  const std::string folder114 = "C:\\" + std::string(110, 'k') + "\\";
  // At 200 characters, the folder alone is longer than the buffer, so the folder itself is cut to
  // 126 characters before the "?".
  const std::string folder200 = "C:\\" + std::string(196, 'k') + "\\";
  // When the folder plus the name will not fit, the expected result keeps the folder and puts "?"
  // in place of the name. A path with no backslash keeps its "C:" drive prefix, or nothing at all,
  // as the folder part.
  struct Case {
    std::string module, expected;
  } cases[] = {
      {"C:\\Kelvaron\\Kelvaron.exe", "C:\\Kelvaron\\kelvaron2.hlp"},
      {"C:Kelvaron.exe", "C:kelvaron2.hlp"},
      {"Kelvaron.exe", "kelvaron2.hlp"},
      {folder114 + "Kelvaron.exe", folder114 + "kelvaron2.hlp"},
      {folder120 + "Kelvaron.exe", folder120 + "?"},
      {folder200 + "Kelvaron.exe", folder200.substr(0, 126) + "?"},
  };
  for (const Case& c : cases) {
    char out[128];
    JoinProgramFilePath(c.module.c_str(), out, "kelvaron2.hlp");
    EXPECT_EQ(std::string(out), c.expected) << c.module;
  }
  char out[128];
  // Only the ending is checked, because the folder depends on where the test program runs.
  GetProgramFilePath(nullptr, out, "kv.pal");
  const std::string path = out;
  EXPECT_EQ(path.substr(path.size() - 7), "\\kv.pal");
}

TEST(FilePickers, OpenFileNameStructure) {
  OPENFILENAMEA ofn;
  // The 0x5A fill shows that InitOpenFileName sets every checked field itself instead of relying
  // on zeroed memory.
  std::memset(&ofn, 0x5A, sizeof ofn);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  InitOpenFileName(&ofn, instance);
  EXPECT_EQ(ofn.lStructSize, (DWORD)OPENFILENAME_SIZE_VERSION_400A);
  EXPECT_EQ(ofn.hInstance, instance);
  EXPECT_EQ(ofn.nMaxFile, 255u);
  EXPECT_EQ(ofn.nMaxFileTitle, 128u);
  EXPECT_EQ(ofn.lpstrFile, nullptr);
  EXPECT_EQ(ofn.Flags, 0u);
  // The size the common dialogs accept: a cancelled dialog reports no structure-size error.
  char file[256] = "";
  ofn.lpstrFile = file;
  ofn.Flags = OFN_ENABLEHOOK | OFN_EXPLORER;
  // Once the dialog is initialised, the hook posts IDCANCEL to the parent frame, so
  // GetOpenFileNameA returns without any user input.
  ofn.lpfnHook = [](HWND dialog, UINT message, WPARAM, LPARAM) -> UINT_PTR {
    if (message == WM_INITDIALOG) PostMessageA(GetParent(dialog), WM_COMMAND, IDCANCEL, 0);
    return 0;
  };
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

namespace {

// Holds a copy of the BROWSEINFOA that BrowseForFolder hands to the seam, so its fields can be
// checked after the call.
BROWSEINFOA seen;
std::wstring chosenFolder;

// An empty chosenFolder acts as a cancel and returns null. Otherwise the path is parsed into an ID
// list, and a parse failure also gives null.
PIDLIST_ABSOLUTE ChooseFolder(BROWSEINFOA* info) {
  seen = *info;
  if (chosenFolder.empty()) return nullptr;
  PIDLIST_ABSOLUTE item = nullptr;
  return SUCCEEDED(SHParseDisplayName(chosenFolder.c_str(), nullptr, &item, 0, nullptr)) ? item : nullptr;
}

}  // namespace

TEST(FilePickers, BrowseForFolder) {
  uitest::ScopedUiSeams seams;
  uiSeams.browseForFolder = ChooseFolder;
  char windows[MAX_PATH];
  ASSERT_GT(GetWindowsDirectoryA(windows, sizeof windows), 0u);
  chosenFolder = std::wstring(windows, windows + std::strlen(windows));
  char out[MAX_PATH] = "";
  EXPECT_EQ(BrowseForFolder(nullptr, "Choose the data folder", out), 1);
  // The comparison ignores case, since the path read back from the ID list may differ in case from
  // the one GetWindowsDirectoryA gave.
  EXPECT_STRCASEEQ(out, windows);
  EXPECT_STREQ(seen.lpszTitle, "Choose the data folder");
  EXPECT_EQ(seen.ulFlags, (UINT)BIF_RETURNONLYFSDIRS);
  EXPECT_EQ(seen.pidlRoot, nullptr);
  EXPECT_EQ(seen.lpfn, nullptr);
  EXPECT_TRUE(seen.pszDisplayName);
  chosenFolder.clear();
  // A cancel must return 0 and leave the caller's buffer untouched.
  std::strcpy(out, "unchanged");
  EXPECT_EQ(BrowseForFolder(nullptr, "Cancelled", out), 0);
  EXPECT_STREQ(out, "unchanged");
}
