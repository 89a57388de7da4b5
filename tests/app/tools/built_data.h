// built_data.h: points kelvaron.ini of the current data folder at the built reference data named
// by KV_REFDATA_OUT, for the tools' tests that need real nights, ephemerides or catalogues.
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell_harness.h"
#include "ui/data_paths.h"

namespace shelltest {

// False when there is no built data (the test skips then).
inline bool UseBuiltReferenceData() {
  const char* root = std::getenv("KV_REFDATA_OUT");
  if (!root || !*root) return false;
  std::string base = WindowsPath(root);
  for (char& c : base)
    if (c == '\\') c = '/';
  if (GetFileAttributesA((base + "/ss").c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  FILE* ini = std::fopen(kIniFileName, "w");
  if (!ini) return false;
  for (const char* folder : {"ref", "ref", "ref", "map", "map", "map", "ss", "ss"})
    std::fprintf(ini, "%s/%s/\n", base.c_str(), folder);
  std::fclose(ini);
  return LoadDataPaths("kelvaron") == 1;
}

}  // namespace shelltest
