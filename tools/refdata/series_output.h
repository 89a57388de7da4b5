// series_output.h: where the builder's steps write (OUT/ss/, OUT/ref/, ...) and how.
#pragma once
#include <cstddef>
#include <string>

#include "refdata.h"

// OUT/<sub> (sub ends in '/'), created with its parents when missing; empty when it cannot be
// made.
std::string OutputFolder(const RefdataContext& ctx, const std::string& sub);
// OUT/ss/, as OutputFolder.
std::string SolarSystemFolder(const RefdataContext& ctx);
// Writes `size` bytes to `path`, replacing it; 1 on success (0 with a message otherwise).
int WriteBinaryFile(const std::string& path, const void* data, size_t size);
