// Raises one structured exception under the main program's handlers: "resume" the resumable
// warning 0x80040400 (prints "resumed", exit 0), "fault" an access violation (the fatal box text
// goes to box.txt, exit 1).
#include <windows.h>

#include <cstdio>
#include <cstring>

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
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 2;
}
