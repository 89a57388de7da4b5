// The real Kelvaron.exe and the structured-exception handlers, each in a process of its own.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "shell_harness.h"

using namespace shelltest;

namespace {

// Found carries the search in and out of EnumWindows: pid is the process sought, count tallies
// every window of class "Kelvaron" it owns, and window keeps the last visible one.
struct Found {
  DWORD pid;
  HWND window;
  int count;
};
// Always returns TRUE so that EnumWindows visits every top-level window, which the count needs.
BOOL CALLBACK FindMain(HWND w, LPARAM lParam) {
  auto* f = reinterpret_cast<Found*>(lParam);
  char cls[32] = "";
  GetClassNameA(w, cls, sizeof cls);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid == f->pid && std::string(cls) == "Kelvaron") {
    f->count++;
    if (IsWindowVisible(w)) f->window = w;
  }
  return TRUE;
}
Found MainWindowsOf(DWORD pid) {
  Found f = {pid, nullptr, 0};
  EnumWindows(FindMain, reinterpret_cast<LPARAM>(&f));
  return f;
}

using ProgramTest = DataFolderTest;

TEST_F(ProgramTest, OneInstanceShowsItsTabsAndASecondStartEndsQuietly) {
  const std::string exe = WindowsPath(KV_KELVARON_EXE);
  Child first;
  ASSERT_TRUE(first.Start(exe, ""));
  Found f = {};
  // Polls up to 300 times with 50 ms sleeps, about 15 seconds, until the first process shows its
  // main window.
  for (int i = 0; i < 300 && !f.window; i++, Sleep(50)) f = MainWindowsOf(first.pi.dwProcessId);
  ASSERT_TRUE(f.window);
  EXPECT_EQ(SendMessageA(GetDlgItem(f.window, 104), TCM_GETITEMCOUNT, 0, 0), 5);

  Child second;
  ASSERT_TRUE(second.Start(exe, ""));
  // The second start must exit with code 0 within 20 seconds and leave no window of the class; on
  // timeout Wait returns STILL_ACTIVE, which fails this check.
  EXPECT_EQ(second.Wait(20000), 0u);
  EXPECT_EQ(MainWindowsOf(second.pi.dwProcessId).count, 0);

  // Posted, so the test does not wait on the window's own handling; the exit code is checked by
  // Wait instead.
  PostMessageA(f.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.Wait(20000), 0u);
}

TEST_F(ProgramTest, ResumableWarningContinuesGuardedFaultsReportAndOtherExceptionsEndWithTheFatalBox) {
  const std::string exe = WindowsPath(KV_EXCEPTION_CHILD);
  {
    Child resume;
    ASSERT_TRUE(resume.Start(exe, "resume"));
    EXPECT_EQ(resume.Wait(20000), 0u);
    // No box is written for a resumed warning; CountLines also gives 0 when box.txt is missing.
    EXPECT_EQ(CountLines("box.txt"), 0);
  }
  {
    Child guarded;
    ASSERT_TRUE(guarded.Start(exe, "guarded"));
    EXPECT_EQ(guarded.Wait(20000), 0u) << "a guarded painter's fault is not fatal";
    char text[256] = "";
    FILE* f = std::fopen("box.txt", "rb");
    ASSERT_TRUE(f);
    // fread reads at most 255 bytes, so the terminator always stays inside text.
    text[std::fread(text, 1, sizeof text - 1, f)] = '\0';
    std::fclose(f);
    EXPECT_STREQ(text, "Kelvaron Error|Kelvaron has encountered an error:  \r\n\r\n    TransparentBoxLabel Failed.");
    // Removed so that the fatal case below reads only its own box.
    std::remove("box.txt");
  }
  Child fault;
  ASSERT_TRUE(fault.Start(exe, "fault"));
  // Exit code 1 marks the unguarded fault as fatal.
  EXPECT_EQ(fault.Wait(20000), 1u);
  char text[256] = "";
  FILE* f = std::fopen("box.txt", "rb");
  ASSERT_TRUE(f);
  text[std::fread(text, 1, sizeof text - 1, f)] = '\0';
  std::fclose(f);
  EXPECT_STREQ(text, "Kelvaron Error|Kelvaron has encountered a fatal error and will now close.");
}

}  // namespace
