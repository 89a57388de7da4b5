// Chart schemes: the two stores, the registry of scheme files, and exchange files of kind 9
// written and read back byte for byte.
#include "store/chart_schemes.h"

#include "platform/platform.h"
#include "store_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using storetest::Bytes;

namespace {
Bytes Preferences(uint8_t seed) {
  Bytes p(kSchemePreferencesSize);
  for (size_t i = 0; i < p.size(); ++i) p[i] = (uint8_t)(seed + i * 7);
  return p;
}

kvtest::RecordWriter& Scheme(kvtest::RecordWriter& w, const std::string& name, const Bytes& prefs) {
  return w.Text(name, 46).Bytes(prefs.data(), prefs.size());
}

Bytes StoreImage(uint16_t count, const std::vector<std::pair<std::string, Bytes>>& schemes) {
  kvtest::RecordWriter w;
  w.U16(count);
  for (const auto& [name, prefs] : schemes) Scheme(w, name, prefs);
  return w.bytes();
}

Bytes RegistryImage(const std::vector<std::pair<std::string, uint8_t>>& entries) {
  kvtest::RecordWriter w;
  w.I32((int32_t)entries.size());
  for (const auto& [title, store] : entries) w.Text(title, 46).U8(store).U64(0);
  return w.bytes();
}

void Save(int storeFlag, const char* name, const Bytes& prefs) {
  FILE* f = OpenSchemeStore(storeFlag);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(StoreChartSchemeByName(f, prefs.data(), name), 1);
  PlatformFileClose(f);
}

// Exports scheme i of a store under its own name, as the scheme dialogs do.
void Export(const std::string& path, int storeFlag, int32_t i, const char* description) {
  FILE* store = OpenSchemeStore(storeFlag);
  ASSERT_NE(store, nullptr);
  ChartScheme scheme;
  memset(&scheme, 0, sizeof scheme);
  ASSERT_EQ(ReadChartSchemeName(store, i, scheme.name, sizeof scheme.name), 1);
  ASSERT_EQ(ReadChartScheme(store, scheme.preferences, i), 1);
  PlatformFileClose(store);
  FILE* f = BeginSchemeExport(path.c_str(), scheme.name, description);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(WriteSchemeExportRecord(f, &scheme, storeFlag), 1);
  EXPECT_EQ(FinishSchemeExport(f, storeFlag), 1);
}
}  // namespace

TEST(ChartSchemes, StoresKeepOneSchemePerName) {
  storetest::DataFolder data;
  Bytes night = Preferences(1), night2 = Preferences(2), paper = Preferences(3);
  std::string longName(50, 'L');
  Save(0, "Night", night);
  Save(0, longName.c_str(), paper);
  Save(0, "Night", night2);          // replaces, keeping one record
  Save(0, longName.c_str(), night);  // found under its cut name
  Save(1, "Night", paper);           // the print store is another store
  EXPECT_EQ(data.Read("user/ms.bin"), StoreImage(2, {{"Night", night2}, {longName.substr(0, 45), night}}));
  EXPECT_EQ(data.Read("user/msp.bin"), StoreImage(1, {{"Night", paper}}));

  FILE* f = OpenSchemeStore(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(CountSchemes(f), 2);
  Bytes got(kSchemePreferencesSize);
  ASSERT_EQ(ReadChartScheme(f, got.data(), 0), 1);
  EXPECT_EQ(got, night2);
  // Deleting record 0 moves the other down; deleting the last only lowers the count.
  EXPECT_EQ(DeleteChartScheme(f, 0), 1);
  EXPECT_EQ(DeleteChartScheme(f, 1), 0);
  EXPECT_EQ(DeleteChartScheme(f, 0), 1);
  PlatformFileClose(f);
  EXPECT_EQ(data.Read("user/ms.bin"),
            StoreImage(0, {{longName.substr(0, 45), night}, {longName.substr(0, 45), night}}));
}

TEST(ChartSchemes, ExportImportRoundTrip) {
  kvtest::TempDir exchange;
  std::string first = exchange.File("night.kvx"), second = exchange.File("again.kvx");
  Bytes night = Preferences(9);
  Bytes store;
  {
    storetest::DataFolder from;
    Save(1, "Night", night);
    Export(first, 1, 0, "For the red lamp");
    store = from.Read("user/msp.bin");
    EXPECT_EQ(from.Read("user/schemeregistry.bin"), RegistryImage({{"Night", 1}}));
  }
  // The file: header of kind 9 (counts and stamp 0), the description, one record, the end.
  kvtest::RecordWriter w;
  w.U16(55555).U8(2).U8(2).U8('h').U8(9).Text("Night", 65).Fill(20).U64(0).I32(16).Text("For the red lamp", 17);
  w.U8(1).U8(1);
  Scheme(w, "Night", night).U8(0);
  EXPECT_EQ(kvtest::ReadBytes(first), w.bytes());

  storetest::DataFolder to;
  ExchangeHeader header;
  char* description = nullptr;
  EXPECT_EQ(ImportSchemeFile(first.c_str(), &header, &description), 1);
  EXPECT_STREQ(header.title, "Night");
  ASSERT_NE(description, nullptr);
  EXPECT_STREQ(description, "For the red lamp");
  free(description);
  EXPECT_EQ(to.Read("user/msp.bin"), store);
  EXPECT_FALSE(kvtest::FileExists(to.dir.File("user/ms.bin")));
  // Exported again from the importing side: the same bytes.
  Export(second, 1, 0, "For the red lamp");
  EXPECT_EQ(kvtest::ReadBytes(second), kvtest::ReadBytes(first));
  // Importing again replaces the scheme; the title names it, so the registry keeps one entry.
  EXPECT_EQ(ImportSchemeFile(first.c_str(), &header, nullptr), 1);
  EXPECT_EQ(to.Read("user/msp.bin"), store);
  EXPECT_EQ(to.Read("user/schemeregistry.bin"), RegistryImage({{"Night", 1}}));
  EXPECT_EQ(FindRegisteredScheme("Night", nullptr), 0);
}

TEST(ChartSchemes, RegistryAndRefusedFiles) {
  storetest::DataFolder data;
  kvtest::TempDir exchange;
  Bytes prefs = Preferences(5);
  ChartScheme scheme;
  memset(&scheme, 0, sizeof scheme);
  snprintf(scheme.name, sizeof scheme.name, "Deep");
  memcpy(scheme.preferences, prefs.data(), prefs.size());

  // A set whose title is no scheme name: every import registers another entry.
  std::string set = exchange.File("set.kvx");
  FILE* f = BeginSchemeExport(set.c_str(), "My set", "");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(WriteSchemeExportRecord(f, &scheme, 0), 1);
  ASSERT_EQ(FinishSchemeExport(f, 0), 1);
  EXPECT_EQ(ImportSchemeFile(set.c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(ImportSchemeFile(set.c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(data.Read("user/schemeregistry.bin"), RegistryImage({{"My set", 0}, {"My set", 0}, {"My set", 0}}));

  // An entry whose scheme was deleted is not found; registering again appends.
  ASSERT_EQ(RegisterChartScheme("Deep", 42, 0), 1);
  uint64_t stamp = 0;
  EXPECT_EQ(FindRegisteredScheme("Deep", &stamp), 3);
  EXPECT_EQ(stamp, 42u);
  FILE* store = OpenSchemeStore(0);
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(DeleteChartScheme(store, 0), 1);
  PlatformFileClose(store);
  EXPECT_EQ(FindRegisteredScheme("Deep", &stamp), -1);
  ASSERT_EQ(RegisterChartScheme("Deep", 43, 0), 1);
  EXPECT_EQ(data.Read("user/schemeregistry.bin").size(), 4u + 5 * 55);

  // Refused: an end before any scheme, another kind, a file cut inside a record.
  std::string empty = exchange.File("empty.kvx"), other = exchange.File("other.kvx"), cut = exchange.File("cut.kvx");
  f = BeginSchemeExport(empty.c_str(), "Nothing", "d");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(FinishSchemeExport(f, 0), 1);
  Bytes bytes = kvtest::ReadBytes(set);
  bytes[5] = kExchangeNotes;
  ASSERT_TRUE(kvtest::RecordWriter().Bytes(bytes.data(), bytes.size()).WriteFile(other));
  bytes = kvtest::ReadBytes(set);
  ASSERT_TRUE(kvtest::RecordWriter().Bytes(bytes.data(), bytes.size() - 10).WriteFile(cut));
  Bytes registry = data.Read("user/schemeregistry.bin");
  for (const std::string& path : {empty, other, cut, exchange.File("missing.kvx")}) {
    char* description = nullptr;
    EXPECT_EQ(ImportSchemeFile(path.c_str(), nullptr, &description), -1) << path;
    EXPECT_EQ(description, nullptr);
  }
  EXPECT_EQ(data.Read("user/schemeregistry.bin"), registry);
}
