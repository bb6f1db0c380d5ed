// Running the save module: every attempt is counted in the player's
// statistics, and a machine folder without "ZxSave.dll" (or a library
// without its export) makes the save do nothing and answer false; so does
// a machine folder that is unknown or not absolute, whatever "ZxSave.dll"
// the system's search path would find.
#include "vaultkeep/saving/save_module.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/host_support.h"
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

TEST_F(SaveModule, AnUnknownOrRelativeMachineFolderLoadsNoModuleFromAnywhere) {
  // The reference save module, beside this test's modules, put where a
  // bare name is looked up (the Windows folder) and in this test's folder.
  std::string modules = platform::ExecutableFolder();
  const char separator = modules.empty() ? '/' : modules.back();
  const std::string module = modules + ".." + separator + "modules" + separator + "ZxSave.dll";
  platform::CreateFolder(platform::WindowsFolder().c_str());  // there already, except in a fresh POSIX root
  const std::string searched = platform::WindowsFolder() + "\\ZxSave.dll";
  ASSERT_TRUE(platform::InstallCompanion(module, searched.c_str())) << "no reference save module at " << module;
  ASSERT_TRUE(platform::InstallCompanion(module, At("ZxSave.dll").c_str()));

  // This folder spelled relative to the drive's root, to the current
  // drive's root and to the drive's current folder.
  ASSERT_EQ(path_.compare(0, 3, "C:\\"), 0) << path_;
  const std::string fromRoot = path_.substr(3);
  const std::string refused[] = {"", fromRoot, "\\" + fromRoot, "C:" + fromRoot};
  CountingSave save;
  int attempts = 0;
  for (const std::string& folder : refused) {
    SetMachineFolder(folder.c_str());
    EXPECT_FALSE(RunSaveModule(save)) << "\"" << folder << "\"";
    EXPECT_EQ(save.calls, 0) << "\"" << folder << "\"";
    EXPECT_STREQ(Attempts().Text(), std::to_string(++attempts).c_str()) << "\"" << folder << "\"";
  }
  // The same module is run from the folder named in full.
  SetMachineFolder(path_.c_str());
  EXPECT_TRUE(RunSaveModule(save));
  EXPECT_EQ(save.calls, 1);
  EXPECT_STREQ(Attempts().Text(), std::to_string(++attempts).c_str());
  platform::DeleteFile(searched.c_str());
}

}  // namespace
}  // namespace vk
