// file_pickers.h: choosing files and folders (the common open/save structure and the shell's
// folder browser) and naming a file beside the program.
#pragma once
#include <windows.h>
#include <commdlg.h>

// The folder of `modulePath` (everything up to and including its last '\' or ':') followed by
// `fileName`, in out[128]. When that folder is 115 characters or longer, "?" stands in place of
// the file name (the folder is then cut to fit), so that no file is looked for under a cut path.
void JoinProgramFilePath(const char* modulePath, char out[128], const char* fileName);
// JoinProgramFilePath for the file of the running module `instance`.
void GetProgramFilePath(HINSTANCE instance, char out[128], const char* fileName);
// Zeroes the structure and sets its size (the common layout without the places bar), the
// instance, nMaxFile 255 and nMaxFileTitle 128; the caller fills filters, buffers, title, flags.
void InitOpenFileName(OPENFILENAMEA* ofn, HINSTANCE instance);
// The shell's folder browser (file-system folders only): on a chosen folder its path goes to
// out (MAX_PATH bytes) and 1 is returned; 0 when cancelled or when the path cannot be had.
int BrowseForFolder(HWND owner, const char* title, char* out);
