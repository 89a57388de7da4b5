// Raises one structured exception under the main program's handlers: "resume" the resumable
// warning 0x80040400 (prints "resumed", exit 0), "guarded" an access violation inside a guarded
// chart label (the plain box text goes to box.txt, exit 0), "fault" an access violation (the
// fatal box text goes to box.txt, exit 1).
// Night vision: "colours" writes the system colours of the night palette to colours.txt (exit 0);
// "nightfatal" switches night vision on, notes those colours in night.txt and shows the fatal box
// with string 12001 as its text (box.txt; the program's exit code is 1).
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "chart/box_labels.h"
#include "shell/app_state.h"
#include "shell/fatal_errors.h"
#include "shell/night_vision.h"
#include "shell/shell_seams.h"

static int NoteBox(HWND, const char* text, const char* caption, UINT) {
  if (FILE* f = std::fopen("box.txt", "wb")) {
    std::fprintf(f, "%s|%s", caption, text);
    std::fclose(f);
  }
  return IDOK;
}

static void WriteColours(const char* path) {
  if (FILE* f = std::fopen(path, "wb")) {
    for (const NightColour& c : kNightPalette)
      std::fprintf(f, "%d %06lx\n", c.systemColour, GetSysColor(c.systemColour));
    std::fclose(f);
  }
}

int main(int argc, char** argv) {
  InstallExceptionHandlers();
  shellSeams.messageBox = NoteBox;
  if (argc > 1 && std::strcmp(argv[1], "resume") == 0) {
    RaiseException(kResumableException, 0, 0, nullptr);
    std::puts("resumed");
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "colours") == 0) {
    WriteColours("colours.txt");
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "nightfatal") == 0) {
    appState = CreateAppState();
    SetNightVision(1);
    WriteColours("night.txt");
    ShowProgramError(12001, nullptr, 1);
    return 2;
  }
  if (argc > 1 && std::strcmp(argv[1], "guarded") == 0) {
    HDC dc = CreateCompatibleDC(nullptr);
    TransparentBoxLabel(dc, nullptr, 10, 10, reinterpret_cast<const char*>(16), 1.0);
    DeleteDC(dc);
    return 0;
  }
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 2;
}
