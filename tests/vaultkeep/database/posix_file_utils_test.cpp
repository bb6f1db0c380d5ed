// What only the POSIX backend can set up: hidden entries (a name beginning
// with "."), and two names that differ only in case, made on the native
// file system below the root, where a copy into a Windows-like folder must
// collide.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/fresh_root.h"
#include "tests/support/test_files.h"
#include "tests/vaultkeep/database/database_fixture.h"
#include "vaultkeep/database/file_utils.h"

namespace vk {
namespace {

using kemtest::Describe;
using kemtest::NativeRoot;

TEST_F(ScratchFolder, DotNamesAreHiddenEntries) {
  MakeFile(".hidden", "h");
  MakeFolder(".config");
  MakeFile("plain", "p");
  TString name;
  EXPECT_EQ(DirEntry(path_.c_str(), 0, &name), kDirEntryFound | kDirEntryHidden | kDirEntryFolder);
  EXPECT_STREQ(name.Text(), ".config");
  EXPECT_EQ(DirEntry(path_.c_str(), 1, &name), kDirEntryFound | kDirEntryHidden);
  EXPECT_STREQ(name.Text(), ".hidden");
  EXPECT_EQ(DirEntry(path_.c_str(), 2, &name), kDirEntryFound);
  EXPECT_STREQ(name.Text(), "plain");
  EXPECT_EQ(DirEntry(path_.c_str(), 3, &name), 0u);
}

TEST_F(ScratchFolder, TreeOperationsTakeHiddenEntriesAlong) {
  MakeFolder("src");
  MakeFile("src\\.hidden", "hid");
  MakeFolder("src\\.dir");
  MakeFile("src\\.dir\\f", "ff");
  MakeFile("src\\a", "a");
  EXPECT_EQ(TreeSize(At("src\\").c_str()), 6u);
  const TString folder(path_.c_str());
  ASSERT_TRUE(CopyTree(folder, "src", folder, "copy"));
  EXPECT_EQ(Describe(At("copy\\")), Describe(At("src\\")));
  EXPECT_TRUE(DeleteTree(folder, "src"));
  EXPECT_TRUE(MoveFolder(folder, "copy", folder, "moved"));
  EXPECT_EQ(Describe(path_), "moved\\\nmoved\\.dir\\\nmoved\\.dir\\f=ff\nmoved\\.hidden=hid\nmoved\\a=a\n");
}

// A source folder holding "a.txt" and "A.TXT" side by side (made natively),
// and a subfolder that the tree routine copies before either file.
class CaseTwins : public ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(NativeRoot().empty());
    MakeFolder("src");
    MakeFolder("src\\Sub");
    MakeFile("src\\Sub\\s.txt", "sub");
    MakeFolder("dest");
    const std::string native = NativeRoot() + "/drive_c/kemtest/" + kemtest::TestName() + "/src/";
    std::ofstream(native + "a.txt") << "lower";
    std::ofstream(native + "A.TXT") << "upper";
    ASSERT_EQ(Describe(At("src\\")), "a.txt=lower\nA.TXT=upper\nSub\\\nSub\\s.txt=sub\n");
  }
};

TEST_F(CaseTwins, TheSecondTwinDoesNotOverwriteTheFirstAndTheCopyStopsThere) {
  const TString folder(path_.c_str());
  EXPECT_FALSE(CopyTree(folder, "src", folder, "copy"));
  // The work done before the collision stays: the subfolder and whichever
  // twin came first, with its own bytes.
  const std::string copy = Describe(At("copy\\"));
  EXPECT_TRUE(copy == "a.txt=lower\nSub\\\nSub\\s.txt=sub\n" || copy == "A.TXT=upper\nSub\\\nSub\\s.txt=sub\n")
      << copy;
}

TEST_F(CaseTwins, AMoveFolderThatCollidesRemovesItsPartialCopyAndKeepsTheSource) {
  const std::string before = Describe(path_);
  EXPECT_FALSE(MoveFolder(path_.c_str(), "src", At("dest\\").c_str(), "Title"));
  EXPECT_EQ(Describe(path_), before);
}

}  // namespace
}  // namespace vk
