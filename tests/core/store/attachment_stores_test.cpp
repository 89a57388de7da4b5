// Attachments of user objects: a note carries its user star into another installation, and
// deleting a user star deletes its note, links and image list.
#include "store/attachment_stores.h"

#include "catalog/object_record.h"
#include "catalog/object_references.h"
#include "store/attachment_deletion.h"
#include "store/image_lists.h"
#include "store/object_notes.h"
#include "store/user_stars.h"
#include "store/web_links.h"
#include "attachment_fixture.h"
#include "store_fixture.h"

#include <cstring>
#include <string>

namespace {
using storetest::DataFolder;

ObjectRecord UserStar(int32_t id) { return storetest::TestObject(kUserStarSource, kUserStarTypeMask, id); }

// Returns the pid the append wrote into the record, or -1 if the store fails to open or the append
// fails.
int32_t AddUserStar(const char* name) {
  int32_t count = 0;
  FILE* f = OpenUserStars(&count);
  if (!f) return -1;
  UserStarRecord star;
  memset(&star, 0, sizeof star);
  PackUserStar(&star, name, 1.0, 0.5, 9.0);
  int ok = AppendUserStar(f, &star);
  fclose(f);
  return ok ? (int32_t)star.pid : -1;
}

// Installs the stores for one test and takes them away again, so other tests run without them.
struct InstalledStores {
  InstalledStores() { InstallAttachmentStores(nullptr); }
  // Because the reset is a destructor, it also runs when an ASSERT ends the test early.
  ~InstalledStores() {
    SetObjectAttachmentStores(nullptr);
    SetObjectAttachmentDeleter(nullptr);
  }
};

TEST(AttachmentStores, NotesCarryTheirUserStarAndDeletionTakesAllAttachments) {
  InstalledStores installed;
  DataFolder source, target;
  // The exchange file lives in source's folder, which outlasts the block, so the import can still
  // read it.
  std::string exchange = source.dir.File("notes.kvx");
  {
    // Store paths are relative, so the current folder decides which installation each block
    // touches.
    kvtest::ScopedCwd in(source.dir.path());
    AddUserStar("first");
    int32_t pid = AddUserStar("Travelling star");
    ASSERT_EQ(pid, 2);
    ObjectRecord star = UserStar(pid);
    ASSERT_EQ(SetObjectNote(&star, "seen", "faint companion"), 0);
    ASSERT_EQ(AddObjectLink(&star, "http://example.org/star", "page"), 1);
    ASSERT_EQ(AddObjectImage(&star, "user/images/star.jpg", "sketch"), 1);
    // The export comes before the deletion, since deleting the star removes its note too.
    FILE* f = CreateNoteExchangeFile(exchange.c_str(), "user star", "");
    ASSERT_EQ(ExportObjectNote(f, &star), 1);
    ASSERT_EQ(CloseNoteExchangeFile(f, 1), 1);

    int32_t count = 0;
    FILE* stars = OpenUserStars(&count);
    // Through the installed deleter, removing the star also removes its note, links and image
    // list, as the three lookups below confirm.
    ASSERT_EQ(DeleteUserObjectByPid(UserStarLayout(), stars, pid), 1);
    fclose(stars);
    AttachmentIndexCache cache;
    ASSERT_EQ(LoadNoteIndexes(&cache), 1);
    EXPECT_EQ(FindNoteInCache(&cache, &star), -1);
    FreeNoteIndexes(&cache);
    ASSERT_EQ(LoadLinkIndexes(&cache), 1);
    EXPECT_EQ(HasLinks(&cache, &star), 0);
    FreeLinkIndexes(&cache);
    ASSERT_EQ(LoadImageIndexes(&cache), 1);
    EXPECT_EQ(HasImages(&cache, &star), 0);
    FreeImageIndexes(&cache);
  }
  // The importing installation has no such star: it is added and the note goes to its local pid.
  kvtest::ScopedCwd in(target.dir.path());
  // The target folder held no user stars, so a count of 1 afterwards is the star this import
  // added.
  ASSERT_EQ(ImportNoteExchangeFile(exchange.c_str(), nullptr, nullptr, nullptr), 1);
  int32_t count = 0;
  FILE* stars = OpenUserStars(&count);
  ASSERT_NE(stars, nullptr);
  UserStarRecord record;
  ASSERT_EQ(count, 1);
  ASSERT_EQ(ReadUserStar(stars, &record, 0), 1);
  fclose(stars);
  EXPECT_STREQ(record.name, "Travelling star");
  ObjectRecord local = UserStar(record.pid);
  AttachmentIndexCache cache;
  ASSERT_EQ(LoadNoteIndexes(&cache), 1);
  int32_t number = FindNoteInCache(&cache, &local);
  FreeNoteIndexes(&cache);
  ASSERT_GE(number, 0);
  NoteHeader header;
  char* text = nullptr;
  // The note is read by type mask and note number, and its header must carry the new local pid.
  ASSERT_EQ(ReadObjectNote(kUserStarTypeMask, number, &header, &text), 1);
  EXPECT_STREQ(text, "faint companion");
  EXPECT_EQ((int)header.id, (int)record.pid);
  free(text);
}
}  // namespace
