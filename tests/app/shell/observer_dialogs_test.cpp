// The observers: the default observer, "Observers" driven by messages (compute, add, delete,
// Cancel through the undo copy, live name check) and "Edit Observer" with "Add to Favorites".
#include <windows.h>

#include <cstring>

#include "modal_driver.h"
#include "shell/observer_dialogs.h"
#include "shell_harness.h"
#include "store/observers_store.h"

using namespace shelltest;

namespace {

constexpr int kList = 6200, kDelete = 6201, kAdd = 6202, kExperience = 6203, kCompute = 6204, kPupil = 6205,
              kAge = 6206, kName = 6207;

class ObserverDialogTest : public DataFolderTest {
 protected:
  static void Store(const char* name, int age, double pupil, double experience) {
    ObserverProfile p;
    InitObserverProfile(&p, name, age, pupil, experience);
    int32_t count = 0;
    FILE* f = OpenObserverStore(&count);
    ASSERT_TRUE(f);
    ASSERT_TRUE(AppendObserver(f, &p));
    std::fclose(f);
  }
  static int32_t StoredCount() {
    int32_t count = -1;
    if (FILE* f = OpenObserverStore(&count)) std::fclose(f);
    return count;
  }
};

// An empty store gives the default observer; opening "Observers" with it stores it as record 0;
// "Compute" at age 40 shows 6.5 mm; deleting the only record leaves no selection.
TEST_F(ObserverDialogTest, DefaultObserverComputeAndDeleteOnlyRecord) {
  ObserverProfile p;
  GetDefaultObserver(&p);
  EXPECT_STREQ(p.name, "Default Observer");
  EXPECT_EQ(p.age, 40);
  EXPECT_EQ(p.pupilDiameter, 0.0);
  EXPECT_EQ(p.experience, 0.5);

  ModalRun run([&] { return PickObserver(nullptr, GetModuleHandleA(nullptr), &p); });
  HWND dlg = WaitForDialog("Observers");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(StoredCount(), 1);
  EXPECT_EQ(ListCount(dlg, kList), 1);
  EXPECT_EQ(ListSelection(dlg, kList), 0);
  EXPECT_EQ(Text(dlg, kName), "Default Observer");
  EXPECT_EQ(Text(dlg, kAge), "40");
  EXPECT_EQ(Text(dlg, kPupil), "0.0");
  EXPECT_EQ(Text(dlg, kExperience), "Intermediate");
  Screenshot(dlg, "observers_dialog");
  Command(dlg, kCompute);
  EXPECT_EQ(Text(dlg, kPupil), "6.5");
  Command(dlg, kDelete);
  EXPECT_EQ(ListCount(dlg, kList), 0);
  EXPECT_EQ(ListSelection(dlg, kList), -1);
  EXPECT_EQ(StoredCount(), 0);
  Command(dlg, IDOK);
  EXPECT_EQ(run.Join(), -1);
}

// Cancel after two additions (and an edit moved away from) leaves the store byte for byte as it
// was when the dialog opened, and the caller's profile untouched.
TEST_F(ObserverDialogTest, CancelAfterAddingTwoRestoresStore) {
  Store("Ann", 30, 0.0, 0.25);
  Store("Bob", 60, 5.5, 1.0);
  const auto before = kvtest::ReadBytes("user/observer.bin");
  ObserverProfile p;
  InitObserverProfile(&p, "Bob", 60, 5.5, 1.0);
  ModalRun run([&] { return PickObserver(nullptr, GetModuleHandleA(nullptr), &p); });
  HWND dlg = WaitForDialog("Observers");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(ListSelection(dlg, kList), 1);
  SetDlgItemTextA(dlg, kAge, "61");
  Command(dlg, kAdd);
  Command(dlg, kAdd);
  EXPECT_EQ(ListCount(dlg, kList), 4);
  EXPECT_EQ(ListSelection(dlg, kList), 3);
  EXPECT_EQ(ListText(dlg, kList, 2), "New Observer");
  EXPECT_EQ(StoredCount(), 4);
  EXPECT_NE(kvtest::ReadBytes("user/observer.bin"), before);
  Command(dlg, IDCANCEL);
  EXPECT_EQ(run.Join(), -1);
  EXPECT_EQ(kvtest::ReadBytes("user/observer.bin"), before);
  EXPECT_EQ(p.age, 60);
}

// The name refuses a file-name substitute as it is typed; choosing another observer saves the
// one left; OK returns the chosen record and copies it out.
TEST_F(ObserverDialogTest, NameCheckSaveOnMoveAndOk) {
  Store("Ann", 30, 0.0, 0.25);
  Store("Bob", 60, 5.5, 1.0);
  ObserverProfile p;
  InitObserverProfile(&p, "Ann", 30, 0.0, 0.25);
  ModalRun run([&] { return PickObserver(nullptr, GetModuleHandleA(nullptr), &p); });
  HWND dlg = WaitForDialog("Observers");
  ASSERT_TRUE(dlg);
  SetDlgItemTextA(dlg, kName, "Annie");
  SetDlgItemTextA(dlg, kName, "Annie%");
  EXPECT_EQ(Text(dlg, kName), "Annie");
  SetDlgItemTextA(dlg, kPupil, "25");  // above 20 mm: the record keeps its values
  SelectRow(dlg, kList, 1);
  ObserverProfile stored;
  int32_t count = 0;
  FILE* f = OpenObserverStore(&count);
  ASSERT_TRUE(f);
  ASSERT_TRUE(ReadObserver(f, 0, &stored));
  std::fclose(f);
  EXPECT_STREQ(stored.name, "Annie");  // taken over while typing
  EXPECT_EQ(Text(dlg, kName), "Bob");
  SetDlgItemTextA(dlg, kPupil, "6.2");
  Command(dlg, IDOK);
  EXPECT_EQ(run.Join(), 1);
  EXPECT_STREQ(p.name, "Bob");
  EXPECT_DOUBLE_EQ(p.pupilDiameter, 6.2);
}

// "Add to Favorites" refuses a name stored with another eye, and otherwise opens "Observers",
// which stores the profile.
TEST_F(ObserverDialogTest, EditObserverAddToFavorites) {
  Store("Ann", 30, 0.0, 0.25);
  ObserverProfile p;
  InitObserverProfile(&p, "Ann", 30, 0.0, 0.75);
  ModalRun run([&] { return EditObserver(nullptr, GetModuleHandleA(nullptr), &p); });
  HWND dlg = WaitForDialog("Edit Observer");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(Text(dlg, 6210), "Very experienced");
  Command(dlg, 6209);
  EXPECT_EQ(Text(dlg, 6211), "6.7");
  Boxes().clear();
  Command(dlg, 6208);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("An entry already exists for this observer"), std::string::npos);
  EXPECT_TRUE(IsWindow(dlg));
  SetDlgItemTextA(dlg, 6213, "Carl");
  PostCommand(dlg, 6208);
  HWND list = WaitForDialog("Observers");
  ASSERT_TRUE(list);
  EXPECT_EQ(ListCount(list, kList), 2);
  EXPECT_EQ(ListText(list, kList, 1), "Carl");
  Command(list, IDOK);
  EXPECT_EQ(run.Join(), 1);
  EXPECT_STREQ(p.name, "Carl");
  EXPECT_EQ(StoredCount(), 2);
}

}  // namespace
