// bin_backup.h: the .bak protection of a record file while it is edited. The editor program backs
// "<stem>.bin" up to "<stem>.bak" before an edit and puts the copy back when the edit is cancelled.
#pragma once

// Copies "<stem>.bin" to "<stem>.bak" (through a temporary twin, so the .bak is whole or absent).
// 1 only when the whole file was copied; 0 when the .bin cannot be read or the copy cannot be
// written, and then no .bak is left behind, so that a later restore cannot bring back an older
// file than the one the edit started from.
int BackupBinFile(const char* stem);
// When "<stem>.bak" exists, puts it in place of "<stem>.bin" in one replacement (the .bak is
// consumed). 0 when there was no .bak or the replacement succeeded; non-zero when it failed, and
// then both files are as they were.
int RestoreBinFile(const char* stem);
