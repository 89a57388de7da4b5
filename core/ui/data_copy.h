// data_copy.h: copying the reference data of an install level from the data CD to the disk and
// deleting it again, with progress ticks and an abort flag.
//
// Data by level (source below the CD's root, destination below the current folder):
//   level 1: ss/elements; every file of ref/; map/mag10/db00 .. db13
//   level 2: ref/gsc and its 24 region folders; map/mag15/db00 .. db23
//
// One copy or deletion runs at a time, on a worker thread; the UI thread only sets the abort
// flag, which the worker polls before every file and after every block. A file is copied to a
// temporary twin (the destination + ".tmp") and put in place when complete, so a copy that is
// aborted or killed never leaves a truncated data file that a later copy would take as present.
#pragma once
#include <atomic>
#include <cstdint>

constexpr int kCopyBlockBytes = 1024000;
constexpr int kDestinationRootSize = 1024;

// The copy in progress: program-wide, shared by the page that starts it and its worker.
struct DataCopyState {
  std::atomic<int32_t> abort;
  std::atomic<int32_t> running;
  char* buffer;                                // kCopyBlockBytes + 1 bytes while a copy is prepared
  char destinationRoot[kDestinationRootSize];  // the current folder
  char sourceRoot[kDestinationRootSize];       // "E:" for the CD in drive E
  int32_t currentLevel;
  int32_t targetLevel;
  int64_t progressStep;  // bytes (copying) or files (deleting) per tick
  int64_t sinceTick;     // counted since the last tick
  int64_t copiedBytes;   // total of the files copied
};
extern DataCopyState dataCopy;

// Called on the worker thread each time a progress step is reached.
using CopyTick = void (*)();

// Allocates the copy buffer (kept when already there). 1/0.
int AllocateCopyBuffer();
void FreeCopyBuffer();
// Sets the tick step (0: no ticks) and restarts the count.
void SetProgressStep(int64_t step);
void SetCopyAbort(int flag);
int GetCopyAbort();

// Copies one file. 0 at once when aborted. An existing destination of the source's size counts as
// copied (1, nothing written); one of another size is copied again. The source must not be empty.
// Blocks of at most kCopyBlockBytes through the temporary twin; a failed read or write, or an
// abort after a block, removes the twin and returns 0. 1 when the destination is complete.
int CopyDataFile(const char* source, const char* destination, CopyTick tick);
// CopyDataFile for every file (not sub-folder) of `source` into `destination`, which must exist.
// 0 at the first failure or when `source` cannot be read.
int CopyDataFolder(const char* source, const char* destination, CopyTick tick);
// Deletes every file of `folder`, one count per file towards the step, then the folder. 0 at
// the first file that cannot be deleted or when the folder stays; a missing folder counts as
// deleted (1).
int DeleteDataFolder(const char* folder, CopyTick tick);

// Copies level 1 or 2 from dataCopy.sourceRoot to dataCopy.destinationRoot, making the
// destination folders (also of a folder the CD lacks, which has nothing to copy); 0 at the first
// failure, 1 when all is copied.
int InstallLevelData(int level, CopyTick tick);
// Deletes the data of level 1 or 2 below dataCopy.destinationRoot. Without `force` the first
// failure returns 0; with it every step is tried and the result is 1. A file or folder that is
// not there counts as deleted.
int RemoveLevelData(int level, int force, CopyTick tick);

// What a change would move, for the progress step: the bytes below dataCopy.sourceRoot that
// InstallLevelData(level) copies, and the files below dataCopy.destinationRoot that
// RemoveLevelData(level) deletes.
int64_t LevelDataBytes(int level);
int64_t LevelDataFiles(int level);
