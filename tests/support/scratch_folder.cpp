/*
 * Gives each test a folder named after it, cleared before and after; a derived fixture with its
 * own SetUp must call this one first.
 */
#include "tests/support/scratch_folder.h"

#include "tests/support/fresh_root.h"
#include "tests/support/test_files.h"

namespace kemtest {

void ScratchFolder::SetUp() {
  path_ = "C:\\kemtest\\" + TestName() + "\\";
  RemoveTree(path_);
  ASSERT_TRUE(MakeFolders(path_)) << path_;
}

void ScratchFolder::TearDown() {
  RemoveTree(path_);
  EXPECT_FALSE(IsFolder(path_)) << path_ << " could not be removed";
}

void ScratchFolder::MakeFolder(const std::string& relative) {
  ASSERT_TRUE(MakeFolders(At(relative))) << relative;
}

void ScratchFolder::MakeFile(const std::string& relative, const std::string& bytes) {
  const std::string path = At(relative);
  // Cutting at the last backslash leaves the parent: "a\b.txt" makes folder "a".
  ASSERT_TRUE(MakeFolders(path.substr(0, path.rfind('\\')))) << relative;
  ASSERT_TRUE(WriteFile(path, bytes)) << relative;
}

}  // namespace kemtest
