// folder_listing.cpp: the plain files of a folder by name.
#include "store/folder_listing.h"

#include "platform/platform.h"

namespace {
int CollectFile(const char* name, int isDir, void* ctx) {
  if (!isDir) static_cast<std::vector<std::string>*>(ctx)->push_back(name);
  return 0;
}
}  // namespace

std::vector<std::string> ListPlainFiles(const char* folder, const char* pattern) {
  std::vector<std::string> names;
  PlatformListDirectory(folder, pattern, CollectFile, &names);
  return names;
}
