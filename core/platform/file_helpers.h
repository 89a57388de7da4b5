// file_helpers.h: making, copying and removing the folders and files of the user data stores,
// file sizes, and the solar-system data folders. Paths are relative to the data folder and use
// '/' separators; nothing here shows a message, failures come back as results.
#pragma once
#include <cstdint>
#include <cstdio>

// 1 when a file or folder of that name exists, else 0.
int PathExists(const char* path);
// 1 when the path exists or a folder of that name was made (one level only), else 0.
int EnsureFolder(const char* path);
// Size in bytes (the low 32 bits) of the file; 0 when it cannot be read.
uint32_t FileSizeByName(const char* path);
// Bytes from the stream's position to the end of the file (the position is kept), -1 when they
// cannot be told. Readers check a length or count taken from a file against it before trusting it.
long StreamBytesLeft(FILE* f);
// Copies `source` to `destination` in chunks of 4096 bytes through a temporary twin of the
// destination (atomic_file.h), so an existing destination is replaced whole or not at all.
// 1 copied; 2 when the source is empty or missing (nothing is copied, the destination is not
// created or touched); 0 on any other failure.
int CopyFileChunked(const char* source, const char* destination);
// Copies every plain file of `sourceFolder` (no sub-folders, hidden or system files) to the same
// name in `destinationFolder`. 1 when none failed; 0 at the first failure or when the source
// folder cannot be read. Empty files are not reproduced (see CopyFileChunked).
int CopyFolderFiles(const char* sourceFolder, const char* destinationFolder);
// Deletes every file of `folder`, every sub-folder recursively, then the folder itself; a
// symbolic link or junction is removed as a link, never followed.
// 0 at the first entry that cannot be removed, else whether the folder itself went.
int RemoveFolderTree(const char* folder);
// Turns every '\' of `path` into '/' in place; returns the length.
int ForwardSlashes(char* path);

// The two solar-system data folders named by the seventh and eighth lines of kelvaron.ini:
// minor-planet and comet reference files in the first, epoch element files in the second.
struct SolarSystemFolders {
  char minorPlanet[260];  // '/' separators and a trailing '/'
  char elements[260];
  int set;  // 1 once both are stored; no epoch file is opened while 0
};
// Stores both folders with '/' separators and a trailing '/', and marks them set. A folder too
// long for its buffer is refused: both are then cleared and the flag stays 0, so no file is
// looked for under a cut path.
void SetSolarSystemFolders(const char* minorPlanetFolder, const char* elementFolder);
const SolarSystemFolders* GetSolarSystemFolders();
