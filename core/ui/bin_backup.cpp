// bin_backup.cpp: backing a record file up to its .bak twin and restoring it.
#include "ui/bin_backup.h"

#include <cstdio>

#include "platform/atomic_file.h"
#include "platform/platform.h"

namespace {

// "<stem><extension>" in out; 0 when it does not fit.
int StemPath(char* out, size_t size, const char* stem, const char* extension) {
  const int n = std::snprintf(out, size, "%s%s", stem, extension);
  return n > 0 && (size_t)n < size;
}

}  // namespace

int BackupBinFile(const char* stem) {
  char bin[260], bak[260];
  if (!StemPath(bin, sizeof bin, stem, ".bin") || !StemPath(bak, sizeof bak, stem, ".bak")) return 0;
  FILE* in = PlatformFileOpen(bin, "rb");
  AtomicFile out;
  int copied = 0;
  if (in && BeginAtomicFile(&out, bak)) {
    if (AtomicFileCopyRange(&out, in, 0, -1))
      copied = CommitAtomicFile(&out);
    else
      AbandonAtomicFile(&out);
  }
  if (in) std::fclose(in);
  if (!copied && PlatformFileExists(bak)) PlatformDeleteFile(bak);
  return copied;
}

int RestoreBinFile(const char* stem) {
  char bin[260], bak[260];
  if (!StemPath(bin, sizeof bin, stem, ".bin") || !StemPath(bak, sizeof bak, stem, ".bak")) return 0;
  if (!PlatformFileExists(bak)) return 0;
  return PlatformReplaceFile(bak, bin) ? 0 : 1;
}
