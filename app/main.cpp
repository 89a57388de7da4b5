// Kelvaron: the observing planner's main program.
#include <windows.h>

#include "shell/fatal_errors.h"
#include "shell/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  InstallExceptionHandlers();
  return KelvaronMain(instance, showCommand);
}
