// Running the save module: every attempt is counted in the player's
// statistics, and a machine folder without "ZxSave.dll" (or a library
// without its export) makes the save do nothing and answer false.
#include "vaultkeep/saving/save_module.h"

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "tests/support/fresh_root.h"
#include "tests/support/scratch_folder.h"
#include "vaultkeep/desktop/reg_store.h"

namespace vk {
namespace {

class CountingSave : public TDoSave {
 public:
  bool Do(const ZxSaveModuleFuncs*) override {
    ++calls;
    return true;
  }
  int calls = 0;
};

class SaveModule : public kemtest::ScratchFolder {
 protected:
  void SetUp() override {
    kemtest::ScratchFolder::SetUp();
    SetMachineFolder(path_.c_str());
    platform::RegDeleteTree(platform::kHkeyCurrentUser, "Software\\Orvalis\\Corvane 8\\statistics\\savesattempted");
  }

  static TString Attempts() {
    TString text;
    GetText(OpenSubkey(OpenSubkey(OpenPlayerKey(), "statistics"), "savesattempted"), &text);
    return text;
  }
};

TEST_F(SaveModule, EveryAttemptIsCountedFromZeroAndAMissingModuleSavesNothing) {
  CountingSave save;
  EXPECT_FALSE(RunSaveModule(save));
  EXPECT_STREQ(Attempts().Text(), "1");
  EXPECT_FALSE(RunSaveModule(save));
  EXPECT_STREQ(Attempts().Text(), "2");
  EXPECT_EQ(save.calls, 0);
}

TEST_F(SaveModule, AStoredCountGoesOnAndALibraryWithoutTheExportSavesNothing) {
  CreateSubkeyWithText(CreateSubkey(OpenPlayerKey(), "statistics"), "savesattempted", "41");
  // Something named ZxSave.dll that is no library with the export.
  MakeFile("ZxSave.dll", "not a library");
  CountingSave save;
  EXPECT_FALSE(RunSaveModule(save));
  EXPECT_STREQ(Attempts().Text(), "42");
  EXPECT_EQ(save.calls, 0);
}

}  // namespace
}  // namespace vk
