// user_comet_file.h: what the parts of the user comet store share inside the store: set
// offsets, the header, whole-file reads, moving sets down and the designation order.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "store/user_comets.h"

long UserCometOffset(int32_t index);
// The u16 count and highest pid (may be null). 1/0.
int ReadUserCometHeader(FILE* f, int32_t* count, int32_t* highest);
// Every counted set, texts terminated; *highest may be null. 1/0.
int ReadAllUserComets(FILE* f, std::vector<UserCometRecord>* records, int32_t* highest);
void TerminateUserCometTexts(UserCometRecord* record);
// Removes `run` sets from `first` on: the later ones move down, count - run is written, all in
// one replacement of the file (the stream is open on it again afterwards, at its start). 1/0.
int MoveUserCometsDown(FILE* f, int32_t first, int32_t run, int32_t count, int32_t highest);
