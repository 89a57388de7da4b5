// supp_backup.h: backup and restore of the supplementary database, the four data files of the
// user's own stars, deep-sky objects, minor planets and comets, as the "/supp" sub-folder of a
// dated backup folder. The name and number indexes of those stores are never backed up: a
// restore deletes them and the next lookup rebuilds them.
#pragma once

// 1 done; 2 when this backup's "/supp" folder exists already (nothing copied); 0 on failure. A
// data file that is missing or empty is not copied and is no failure.
int BackupSuppDatabase(const char* folder, const char* date);
// 1 restored; 0 when the backup has no "/supp" folder or the restore failed. A failure while
// copying from the backup puts the previous data files back from tmp/supp; should that fail
// too, tmp/supp keeps the safety copies.
int RestoreSuppDatabase(const char* folder, const char* date);
// Deletes tmp/supp with its files.
void RemoveSuppSafetyCopy();
