// instrument_files_build.h: the instrument files of the program folder: "eyep.bin", the eyepiece
// pool a new user starts with, and "scopes.bin", the catalogue of common telescopes from which
// the telescope dialog makes a new telescope.
#pragma once
#include <string>

// Writes eyep.bin and scopes.bin into `folder`. 1, or 0 with a message.
int WriteInstrumentSeeds(const std::string& folder);
