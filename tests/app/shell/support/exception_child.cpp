// Raises one structured exception under the main program's handlers: "resume" the resumable
// warning 0x80040400 (prints "resumed", exit 0), "guarded" an access violation inside a guarded
// chart label (the plain box text goes to box.txt, exit 0), "fault" an access violation (the
// fatal box text goes to box.txt, exit 1).
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "chart/box_labels.h"
#include "shell/fatal_errors.h"
#include "shell/shell_seams.h"

static int NoteBox(HWND, const char* text, const char* caption, UINT) {
  if (FILE* f = std::fopen("box.txt", "wb")) {
    std::fprintf(f, "%s|%s", caption, text);
    std::fclose(f);
  }
  return IDOK;
}

int main(int argc, char** argv) {
  InstallExceptionHandlers();
  shellSeams.messageBox = NoteBox;
  if (argc > 1 && std::strcmp(argv[1], "resume") == 0) {
    RaiseException(kResumableException, 0, 0, nullptr);
    std::puts("resumed");
    return 0;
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
