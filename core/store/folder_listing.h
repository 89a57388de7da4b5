// folder_listing.h: the plain files of a folder by name, for the backups that copy or delete
// them one by one.
#pragma once
#include <string>
#include <vector>

// The names of the files (no folders) of `folder` matching `pattern` ("*", "*.bin"), in the
// order the system lists them; none when the folder cannot be read.
std::vector<std::string> ListPlainFiles(const char* folder, const char* pattern);
