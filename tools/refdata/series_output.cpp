// series_output.cpp: the output folders and the file writer of the builder's steps.
#include "series_output.h"

#include <cstdio>
#include <filesystem>

std::string SolarSystemFolder(const RefdataContext& ctx) { return OutputFolder(ctx, "ss/"); }

std::string OutputFolder(const RefdataContext& ctx, const std::string& sub) {
  std::string dir = ctx.outDir + "/" + sub;
  std::error_code ec;
  // The error_code overload reports failure through ec instead of throwing, and an existing folder
  // is not an error. Callers detect failure by the empty result.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return std::string();
  }
  return dir;
}

int WriteBinaryFile(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 0;
  }
  // A zero size skips fwrite, so empty data gives an empty file. Success also needs fclose to
  // succeed, because buffered write errors can first show at close.
  size_t wrote = size ? std::fwrite(data, 1, size, f) : 0;
  int ok = std::fclose(f) == 0 && wrote == size;
  if (!ok) std::fprintf(stderr, "short write to %s\n", path.c_str());
  return ok;
}
