// caption_box.exe <caption>: another program's dialog on the same desktop, a message box with the
// given caption that stays until the process is ended. The window tests make sure they drive
// their own dialogs, never one of a program beside them that has the same caption.
#include <windows.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  MessageBoxA(nullptr, "A dialog of another program", argv[1], MB_OK);
  return 0;
}
