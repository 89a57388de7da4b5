// Notes: numbering, the add and set rules, deletion, bounded reads, the file-before-index order,
// export and import round trips with their damaged bodies, and backup then restore.
#include "store/object_notes.h"

#include "catalog/object_record.h"
#include "platform/platform.h"
#include "store/exchange_header.h"
#include "attachment_fixture.h"
#include "store_fixture.h"

#include <cstring>
#include <string>

namespace {
using storetest::Bytes;
using storetest::DataFolder;

// Every test object differs only by id. Its notes sit under user/notes/galaxies, and
// ReadObjectNote is called with the same 0x100 mask.
ObjectRecord Galaxy(int32_t id) { return storetest::TestObject(6, 0x100, id); }

// The note of the object: title and text, or "-" when it has none.
std::string Note(ObjectRecord r) {
  // The indexes are loaded afresh on each call so every check sees what is on disk now. They are
  // freed before the note file itself is read.
  AttachmentIndexCache cache;
  if (!LoadNoteIndexes(&cache)) return "no indexes";
  int32_t number = FindObjectNote(&cache, &r);
  FreeNoteIndexes(&cache);
  if (number < 0) return "-";
  NoteHeader header;
  char* text = nullptr;
  if (!ReadObjectNote(r.typeMask, number, &header, &text)) return "unreadable";
  std::string s = std::string(header.title) + "|" + text;
  free(text);
  return s;
}

TEST(ObjectNotes, NumberingAndTheAddRules) {
  DataFolder data;
  ObjectRecord m31 = Galaxy(31), m33 = Galaxy(33);
  // AddToObjectNote returns the note number written, or -2 when nothing is added: blank input, or
  // text the note already holds. Trailing blanks are trimmed. Later adds keep the first title and
  // append their text after CRLF.
  EXPECT_EQ(AddToObjectNote(&m31, "  ", " "), -2);
  ASSERT_EQ(AddToObjectNote(&m31, "Andromeda  ", "Dust lanes seen.  "), 0);
  EXPECT_TRUE(kvtest::FileExists(data.dir.File("user/notes/galaxies/00000000.bin")));
  // After note 0 is made, the next number is 1.
  EXPECT_EQ(PeekNextNoteNumber(5), 1);

  struct Step {
    const char* title;
    const char* text;
    int32_t result;
    const char* note;
  } steps[] = {
      {"other", "Dust lanes seen.", -2, "Andromeda|Dust lanes seen."},
      {"title only", "", -2, "Andromeda|Dust lanes seen."},
      {"ignored", "M32 close by.", 0, "Andromeda|Dust lanes seen.\r\nM32 close by."},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(AddToObjectNote(&m31, s.title, s.text), s.result) << s.text;
    EXPECT_EQ(Note(m31), s.note) << s.text;
  }
  // Text whose first 64 characters match the stored text counts as already held, so the add with a
  // different tail is refused with -2.
  std::string first64(64, 'a');
  ASSERT_EQ(AddToObjectNote(&m33, "long", (first64 + "b").c_str()), 1);
  EXPECT_EQ(AddToObjectNote(&m33, "long", (first64 + "different tail").c_str()), -2);

  // Deleting removes the file and the index entry but does not rewind the numbering. The next note
  // gets 2, not 0, and a second delete returns 0.
  EXPECT_EQ(DeleteObjectNote(&m31, 0), 1);
  EXPECT_EQ(Note(m31), "-");
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("user/notes/galaxies/00000000.bin")));
  EXPECT_EQ(PeekNextNoteNumber(5), 2);
  EXPECT_EQ(DeleteObjectNote(&m31, 0), 0);
  EXPECT_EQ(AddToObjectNote(&m31, "back", "again"), 2);
}

TEST(ObjectNotes, SetReplacesCreatesAndDeletes) {
  DataFolder data;
  ObjectRecord r = Galaxy(7);
  EXPECT_EQ(SetObjectNote(&r, " ", ""), 0);  // no note yet: an empty one is made
  EXPECT_EQ(Note(r), "|");
  EXPECT_EQ(SetObjectNote(&r, "Title", "Text"), 0);
  EXPECT_EQ(Note(r), "Title|Text");
  EXPECT_EQ(SetObjectNote(&r, "", "  "), 0);  // blank: the note goes
  EXPECT_EQ(Note(r), "-");
}

TEST(ObjectNotes, NoteFileIsOnDiskBeforeItsIndexEntry) {
  DataFolder data;
  ObjectRecord r = Galaxy(5);
  // Writes fail from the n-th onward, for n = 1, 2, and so on, until a run never reaches write n.
  // Every failing run must return -1 and leave no note visible.
  for (int n = 1;; ++n) {
    PlatformFailWritesFrom(n);
    int32_t result = CreateObjectNote(&r, "t", "x");
    // If write n was never reached, the whole create succeeded and the loop stops after checking
    // the note.
    bool fired = PlatformWritesCounted() >= n;
    PlatformFailWritesFrom(0);
    std::string note = Note(r);
    if (!fired) {
      EXPECT_EQ(note, "t|x");
      break;
    }
    EXPECT_EQ(result, -1) << "write " << n;
    EXPECT_EQ(note, "-") << "write " << n;  // never an index entry without its file
  }
}

TEST(ObjectNotes, LengthsFromFilesAreBounded) {
  DataFolder data;
  ObjectRecord r = Galaxy(9);
  ASSERT_EQ(SetObjectNote(&r, "t", "text"), 0);
  const char* path = "user/notes/galaxies/00000000.bin";
  Bytes file = data.Read(path);
  // Each value is written over the four bytes at offset 79 as a length. Zero, a negative, one just
  // past the text and a huge one must all fail the read and leave text null.
  for (int32_t length : {0, -3, 6, 2000000000}) {
    memcpy(file.data() + 79, &length, 4);
    kvtest::RecordWriter().Bytes(file.data(), file.size()).WriteFile(data.dir.File(path));
    NoteHeader header;
    char* text = nullptr;
    EXPECT_EQ(ReadObjectNote(0x100, 0, &header, &text), 0) << length;
    EXPECT_EQ(text, nullptr);
  }
}

TEST(ObjectNotes, ExportImportRoundTrip) {
  DataFolder source, target;
  // The exchange file is written in the source folder and read from the target folder, each under
  // its own working directory.
  std::string exchange = source.dir.File("notes.kvx");
  std::string title64(64, 'T');
  {
    kvtest::ScopedCwd in(source.dir.path());
    ObjectRecord a = Galaxy(1), b = Galaxy(2);
    SetObjectNote(&a, title64.c_str(), "first note");
    SetObjectNote(&b, "second", "");
    FILE* f = CreateNoteExchangeFile(exchange.c_str(), "Notes set", "");
    ASSERT_NE(f, nullptr);
    ObjectRecord none = Galaxy(3);
    EXPECT_EQ(ExportObjectNote(f, &a), 1);
    // An object without a note exports nothing and returns 0. The close is then told two notes
    // were written.
    EXPECT_EQ(ExportObjectNote(f, &none), 0);
    EXPECT_EQ(ExportObjectNote(f, &b), 1);
    ASSERT_EQ(CloseNoteExchangeFile(f, 2), 1);
  }
  kvtest::ScopedCwd in(target.dir.path());
  ExchangeHeader header;
  // Import returns the number of notes added. The 64-character title comes back cut to 60
  // characters, the set "Notes set" is found at 0, and a second import adds nothing.
  EXPECT_EQ(ImportNoteExchangeFile(exchange.c_str(), &header, nullptr, nullptr), 2);
  EXPECT_EQ((unsigned)header.notes, 2u);
  EXPECT_EQ(Note(Galaxy(1)), std::string(60, 'T') + "|first note");
  EXPECT_EQ(Note(Galaxy(2)), "second|");
  EXPECT_EQ(FindImportedNoteSet("Notes set", nullptr), 0);
  EXPECT_EQ(ImportNoteExchangeFile(exchange.c_str(), &header, nullptr, nullptr), 0);  // all contained

  // The same body without its end block: the notes are added, then the import fails.
  Bytes whole = kvtest::ReadBytes(exchange);
  whole.resize(whole.size() - 9);
  std::string cut = target.dir.File("cut.kvx");
  kvtest::RecordWriter().Bytes(whole.data(), whole.size()).WriteFile(cut);
  ObjectRecord a = Galaxy(1);
  // Note a is deleted first so the cut import has something to add. It is added back even though
  // the import then reports -1.
  DeleteObjectNote(&a, 0);
  EXPECT_EQ(ImportNoteExchangeFile(cut.c_str(), &header, nullptr, nullptr), -1);
  EXPECT_EQ(Note(Galaxy(1)), std::string(60, 'T') + "|first note");
}

TEST(ObjectNotes, BackupThenRestoreKeepsHeaderAndText) {
  DataFolder data;
  ObjectRecord a = Galaxy(11), b = Galaxy(12);
  SetObjectNote(&a, "Title a", "Text a\r\nsecond line");
  SetObjectNote(&b, "", "");
  ASSERT_EQ(BackupNotes("backups", "d1"), 1);
  // A second backup under the same name returns 2, and the galaxies index file is not part of the
  // copy. The restore brings back the backed-up note files byte for byte and drops the note made
  // afterwards.
  EXPECT_EQ(BackupNotes("backups", "d1"), 2);
  EXPECT_FALSE(kvtest::FileExists(data.dir.File("backups/kelvaron backup d1/notes/galaxies/index.bin")));
  Bytes noteA = data.Read("user/notes/galaxies/00000000.bin");
  SetObjectNote(&a, "changed", "changed");
  ObjectRecord c = Galaxy(13);
  SetObjectNote(&c, "new", "after the backup");
  ASSERT_EQ(RestoreNotes("backups", "d1"), 1);
  EXPECT_EQ(Note(Galaxy(11)), "Title a|Text a\r\nsecond line");
  EXPECT_EQ(Note(Galaxy(12)), "|");
  EXPECT_EQ(Note(Galaxy(13)), "-");
  EXPECT_EQ(data.Read("user/notes/galaxies/00000000.bin"), noteA);
}
}  // namespace
