// satellite_magnitudes_step.cpp: builder step for qsat.dat, the list of standard magnitudes and
// class letters of Earth satellites (McCants's qs.mag, which the Stellarium program carries as a
// compressed resource). It goes into the default satellite folder, user/satellites/.
#include <cstdio>
#include <string>

#include "refdata.h"
#include "series_output.h"
#include "source_data.h"

KV_REFDATA_STEP(qsat, "user/satellites/qsat.dat") {
  const std::string dir = OutputFolder(ctx, "user/satellites/");
  if (dir.empty()) return 0;
  const std::string text = FindEmbeddedText(ctx.cacheDir + "/stellarium/usr/bin/stellarium", "00001 d Desig");
  if (text.empty() || text.find("\n99999") == std::string::npos) {
    std::fprintf(stderr, "the satellite magnitude list was not found in the stellarium program\n");
    return 0;
  }
  std::string out;  // line feeds only
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r') out += c;
  return WriteBinaryFile(dir + "qsat.dat", out.data(), out.size());
}
