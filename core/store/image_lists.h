// image_lists.h: the image files the user associates with sky objects, listed per object in
// user/images (attachment_index.h and attachment_list.h give the folders, the index and the list
// files; entries are "<image path>#<description>"), their export with the image files themselves
// to exchange files of kind 4, the import, backup and restore.
//
// Exchange body of kind 4: per object its reference (attachment_exchange.h), then per image a
// marker (1 an image, 2 an image with its 188-byte ImagePlate), i32 n and n bytes of list text
// (the line, "\n" and a NUL), i32 size and the image file's bytes; marker 0 ends the object's
// images; the body ends with 5 zero bytes.
//
// An imported image is never written or listed under the sender's path: each one is written new
// into the target folder (user/images or a folder inside it) under a plain image file name made
// from the sender's file name (ImportedImageName), with a fresh name when that one is taken.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "store/attachment_exchange.h"
#include "store/attachment_index.h"
#include "store/attachment_list.h"

struct ObjectRecord;
struct ExchangeHeader;

constexpr const char* kImageStoreFolder = "user/images";
constexpr int32_t kImageTextMax = 1024;  // an exchanged list line with its break and NUL
constexpr size_t kImageCopyChunk = 2048;

int LoadImageIndexes(AttachmentIndexCache* cache);
void FreeImageIndexes(AttachmentIndexCache* cache);
int HasImages(const AttachmentIndexCache* cache, const ObjectRecord* object);
int ResolveImageOwner(const AttachmentIndexCache* cache, ObjectRecord* object);
int RepairImageIndexes();

// The object's image list at its first image line (created when missing; a list of any star
// mask opens for any star record). Null when it cannot be opened or names another object.
FILE* OpenObjectImageFile(const ObjectRecord* object);
// Appends "<path>#<description>\n"; a listed path (any case) with a non-empty new description
// moves to the end with it. 1/0.
int AppendObjectImage(const ObjectRecord* object, const char* path, const char* description);
// 1 added, -1 empty path or no category index, 0 failure.
int AddObjectImage(ObjectRecord* object, const char* path, const char* description);
// Lines of that path removed: the image lines kept (0: list deleted), -1 failure.
int RemoveImageLines(const ObjectRecord* object, const char* path);
int RemoveImageKey(const ObjectRecord* object);
// Removes the path; the key goes with the last image. 1/0.
int RemoveObjectImage(const ObjectRecord* object, const char* path);
// From every list of the store. 1, 0 when the store cannot be listed.
int RemoveImageFromAllObjects(const char* path);
// Deletes the list and the key (the image files stay). 1 done, 0 none or failure.
int DeleteObjectImages(ObjectRecord* object, int sameNameCheck);
// Copies length bytes in chunks of at most 2048. 1/0.
int CopyFileBytes(FILE* source, FILE* destination, uint32_t length);

// The plain file name an image received from elsewhere is stored under: the last part of the
// sender's path with every character but letters, digits, '-', '_' and '.' turned into '_',
// leading dots dropped, cut to 64 characters keeping its extension, lower-cased. 1 with the
// name, 0 when it is not an image file name (image_plates.h, IsValidImagePlateName).
int ImportedImageName(const char* senderPath, char* name, size_t size);
// 1 when `folder` is user/images or a folder inside it (relative, no "." or ".." part).
int IsImageTargetFolder(const char* folder);

// The images written, 0 when the object has none (nothing written), -1 failure.
int ExportObjectImages(FILE* file, ObjectRecord* object);
FILE* CreateImageExchangeFile(const char* path, const char* title, const char* description);
int WriteImageExchangeEnd(FILE* file);
int CloseImageExchangeFile(FILE* file, uint32_t imagesWritten);
// The images added, or -1 at a damaged or short block or a target outside user/images.
int ImportImageExchangeBody(FILE* file, const char* targetFolder, uint32_t imagesCount, ExchangeProgress progress);
// targetFolder "" or null: user/images.
int ImportImageExchangeFile(const char* targetFolder, const char* path, ExchangeHeader* header, char** description,
                            ExchangeProgress progress);

int32_t FindImportedImageSet(const char* title, uint64_t* stamp);
int RecordImportedImageSet(const char* title, const uint64_t* stamp);

// Into "<folder>/kelvaron backup <date>/images"; withFiles also copies the listed image files.
// 1, 2 already there, 0 failure.
int BackupImages(const char* folder, const char* date, int withFiles);
// Replaces the lists by the backup's and brings back missing image files into imageFolder (or
// their listed place; "user/restored images" when that fails). 1, 0 rolled back, -1 roll-back failed.
int RestoreImages(const char* folder, const char* date, const char* imageFolder);
void RemoveImageSafetyCopy();
