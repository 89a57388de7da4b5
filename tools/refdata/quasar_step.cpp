// quasar_step.cpp: the quasar step of the builder: qso.bin with its discoverer-designation index
// qso_des.bin and its Hewitt-Burbidge index q.bin, from the quasar list in the Stellarium
// program package.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "catalog/quasars.h"
#include "deepsky_build.h"
#include "source_data.h"
#include "quasar_build.h"
#include "refdata.h"
#include "series_output.h"

namespace {

// Path of the Stellarium executable below the cache directory; LoadQuasarList searches this binary
// for the embedded list text.
const char* kProgram = "/stellarium/usr/bin/stellarium";
// How the list begins; other resources of the program begin differently.
const char* kListStart = "{\n\t\"version\": \"1\",\n\t\"shortName\": \"A catalogue of quasars\"";
const char* kCopyright = "/stellarium/usr/share/doc/stellarium/copyright";
const char* kCredits =
    "Quasar files of this folder (qso.bin, qso_des.bin, q.bin) were converted from the quasar list\n"
    "(\"A catalogue of quasars\", version 1) built into the Stellarium program of the Debian package\n"
    "stellarium, distributed under the GNU General Public License, version 2 or later; these files\n"
    "are derived from it and carry the same licence. Changes: positions and values rounded into\n"
    "this system's fixed-point fields, \"Q\" names split into Hewitt-Burbidge numbers, \"3C\" names\n"
    "written with a blank and without \".0\", and the designation index limited to the brightest\n"
    "quasars' designations that fit its fixed size. The package's copyright notice follows.\n";
// Bit set in a record's methods byte when the source gives a radio flux; quasars without one get
// 0.
constexpr uint8_t kMethodRadio = 1;

}  // namespace

QuasarFileRecord QuasarRecordOf(const QuasarSource& q) {
  QuasarFileRecord r;
  // Zeroing the whole record first gives every field and padding byte a known value, so the file
  // bytes depend only on the source values.
  std::memset(&r, 0, sizeof r);
  r.ra = PackTurnUnits(q.ra);
  r.dec = PackTurnUnits(q.dec);
  int first, second;
  char letter;
  // The designation is blank-padded and not NUL-terminated: Hewitt-Burbidge quasars keep it all
  // blanks, and other names are copied over the blanks, cut to the field size.
  std::memset(r.designation, ' ', sizeof r.designation);
  // A name such as "Q 2357+019A" is stored as numbers 2357, 19 and 'A'; a name such as "3C 273"
  // fails the split and is stored as its normalized text instead.
  if (ParseHBDesignation(q.name, &first, &second, &letter)) {
    r.hbFirst = (uint16_t)first;
    r.hbSecond = (int16_t)second;
    r.hbLetter = letter == ' ' ? 0 : letter;
  } else {
    std::string d = NormalizeQuasarDesignation(q.name);
    std::memcpy(r.designation, d.data(), std::min(d.size(), sizeof r.designation));
  }
  r.commonName = 255;
  r.methods = q.radio ? kMethodRadio : 0;
  // Absent values (99) fail the test and become 255; others are tenths clamped to 0..254, so 255
  // stays free for "absent". Example: 12.86 gives lround(128.6) = 129.
  r.magnitude = q.vMag < 90 ? (uint8_t)std::clamp<long>(std::lround(q.vMag * 10), 0, 254) : 255;
  // Hundredths of a magnitude, for example 0.21 gives 21; 0x7FFF marks an absent colour, and the
  // source has no U-B at all.
  r.colourBV = q.colourBV < 90 ? (int16_t)std::lround(q.colourBV * 100) : 0x7FFF;
  r.colourUB = 0x7FFF;
  // Thousandths: 0.158 gives 158. The range 0 up to 65 keeps the product at most 65000, below the
  // 0xFFFF used for absent or out-of-range values.
  r.redshift = q.redshift < 65 && q.redshift >= 0 ? (uint16_t)std::lround(q.redshift * 1000) : 0xFFFF;
  return r;
}

// One pass builds all three images. The loop index i is the quasar's record number in qso.bin and
// is what both indexes store. The result is nonzero only when all three writes succeed.
int WriteQuasarFiles(const std::vector<QuasarSource>& list, const std::string& dir, std::string* log) {
  std::vector<uint8_t> qso;
  std::vector<QuasarDesignationRecord> designations;
  std::map<int, std::vector<HBEntry>> byMinute;
  std::vector<double> magnitudeOf;
  for (size_t i = 0; i < list.size(); ++i) {
    QuasarFileRecord r = QuasarRecordOf(list[i]);
    AppendRecord(qso, r);
    // A quasar whose two Hewitt-Burbidge numbers are both zero counts as having none and goes to
    // the designation index.
    if (r.hbFirst || r.hbSecond) {
      HBEntry e{r.hbSecond, r.hbLetter ? r.hbLetter : ' ', (uint16_t)i};
      // The key is the minute of right ascension taken from hhmm: 2357 gives 23*60+57 = 1437. The
      // map iterates keys in ascending order, so minutes are appended in order.
      byMinute[r.hbFirst / 100 * 60 + r.hbFirst % 100].push_back(e);
    } else {
      QuasarDesignationRecord d;
      std::memset(&d, 0, sizeof d);
      // This is the same text as the record's designation, but snprintf keeps a terminating NUL,
      // so at most the field size minus one characters remain.
      std::string text = NormalizeQuasarDesignation(list[i].name);
      std::snprintf(d.designation, sizeof d.designation, "%s", text.c_str());
      d.quasar = (uint16_t)i;
      designations.push_back(d);
    }
  }
  int ok = WriteCountedFile(dir, "qso.bin", qso, list.size(), log);

  // The index holds a fixed number of designations: the brightest quasars' when there are more.
  std::stable_sort(designations.begin(), designations.end(),
                   [&list](const QuasarDesignationRecord& a, const QuasarDesignationRecord& b) {
                     // Absent magnitudes (99) sort last and are cut first; the stable sort keeps
                     // list order among equal magnitudes.
                     return list[a.quasar].vMag < list[b.quasar].vMag;
                   });
  if (designations.size() > (size_t)kQuasarDesignationRecords) designations.resize(kQuasarDesignationRecords);
  // The count is taken before padding, so the written count covers only real designations.
  size_t real = designations.size();
  // Sorting by designation happens after the brightness cut, so the index order is the one
  // CompareQuasarDesignations defines.
  SortQuasarDesignations(&designations);
  while (designations.size() < (size_t)kQuasarDesignationRecords) {
    QuasarDesignationRecord pad;
    std::memset(&pad, 0, sizeof pad);
    std::memset(pad.designation, '~', sizeof pad.designation - 1);  // after every real designation
    // 0xFFFF marks a pad that refers to no quasar.
    pad.quasar = 0xFFFF;
    designations.push_back(pad);
  }
  std::vector<uint8_t> des;
  for (const QuasarDesignationRecord& d : designations) AppendRecord(des, d);
  ok &= WriteCountedFile(dir, "qso_des.bin", des, real, log);

  // q.bin: 1440 minute entries, then each minute's entries by second number and letter.
  std::vector<uint8_t> q(5 * (size_t)kHBMinuteCount, 0);
  // Each header entry is 5 bytes: a 4-byte little-endian offset and a 1-byte count. Minutes
  // without quasars keep offset and count 0.
  size_t hbCount = 0;
  for (auto& [minute, entries] : byMinute) {
    std::stable_sort(entries.begin(), entries.end(), [](const HBEntry& a, const HBEntry& b) {
      // Entries without a letter carry a blank, which sorts before any letter.
      return a.second != b.second ? a.second < b.second : a.letter < b.letter;
    });
    // The count must fit in one byte, so only the first 255 entries of a minute are kept, in sort
    // order.
    if (entries.size() > 255) entries.resize(255);
    // The offset is the byte position in the file where this minute's entries start, header
    // included. With 1440 minutes, the first populated minute gets 7200.
    StoreLe(q, 5 * (size_t)minute, (uint32_t)q.size(), 4);
    StoreLe(q, 5 * (size_t)minute + 4, (uint32_t)entries.size(), 1);
    for (const HBEntry& e : entries) AppendRecord(q, e);
    hbCount += entries.size();
  }
  ok &= WriteCountedFile(dir, "q.bin", q, hbCount, log);
  return ok;
}

// The error text starts as "not found" for an empty search result. ParseQuasarList replaces it
// with its own reason when the text is malformed.
int LoadQuasarList(const RefdataContext& ctx, const char* step, std::vector<QuasarSource>* list) {
  std::string json = FindEmbeddedText(ctx.cacheDir + kProgram, kListStart);
  std::string error = "quasar list not found in " + ctx.cacheDir + kProgram;
  if (json.empty() || !ParseQuasarList(json, list, &error)) {
    std::fprintf(stderr, "%s: %s\n", step, error.c_str());
    return 0;
  }
  return 1;
}

// Because of the && chain, the credits file is written only after the folder is made and all
// quasar files are written. The source count is printed even when a write fails.
KV_REFDATA_STEP(quasars, "ref/: quasars and their designation indexes") {
  std::vector<QuasarSource> list;
  if (!LoadQuasarList(ctx, "quasars", &list)) return 0;
  std::string dir = OutputFolder(ctx, "ref/");
  std::string log;
  int ok = !dir.empty() && WriteQuasarFiles(list, dir, &log) &&
           WriteCreditsFile(dir + "QUASARS-CREDITS.txt", kCredits, ctx.cacheDir + kCopyright);
  std::printf("quasars: %zu source quasars\n", list.size());
  if (ctx.verbose) std::fputs(log.c_str(), stdout);
  return ok;
}

// The sort is stable, so records with equal designations keep their incoming order.
void SortQuasarDesignations(std::vector<QuasarDesignationRecord>* records) {
  std::stable_sort(records->begin(), records->end(),
                   [](const QuasarDesignationRecord& a, const QuasarDesignationRecord& b) {
                     return CompareQuasarDesignations(a.designation, b.designation) < 0;
                   });
}
