// A fresh folder for each file test, and small helpers that read and write
// files straight through the platform layer, so what a test checks does
// not depend on the code it tests.
#ifndef TESTS_VAULTKEEP_DATABASE_SCRATCH_FOLDER_H
#define TESTS_VAULTKEEP_DATABASE_SCRATCH_FOLDER_H

#include <gtest/gtest.h>

#include <string>

namespace vk {
namespace testing_support {

// The native folder of this process's root on POSIX (drive C is
// NativeRoot() + "/drive_c"); "" under Windows, where the prefix is the root.
std::string NativeRoot();

// Writes `bytes` to a new or truncated file (binary).
bool WriteFile(const std::string& path, const std::string& bytes);
// The file's bytes, or "<missing>" when it cannot be opened.
std::string ReadFile(const std::string& path);
// Whether the path exists and is a folder / a file.
bool IsFolder(const std::string& path);
bool IsFile(const std::string& path);
// Removes a tree (files first, then folders), whatever is there.
void RemoveAll(const std::string& path);
// The tree below `folder` (ending in a backslash) as one text: every entry
// relative to it, sorted by upper-cased form, folders ending in "\",
// files followed by "=" and their bytes, each on its own line.
std::string Describe(const std::string& folder);

}  // namespace testing_support

// A test's own empty folder C:\vk_file_tests\<suite>.<test>\ (path_ ends in
// a backslash); removed again afterwards.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // path_ + relative.
  std::string At(const std::string& relative) const { return path_ + relative; }
  // Makes the folder path_ + relative (its parent must exist).
  void MakeFolder(const std::string& relative);
  // Writes path_ + relative.
  void MakeFile(const std::string& relative, const std::string& bytes);

  std::string path_;
};

}  // namespace vk

#endif  // TESTS_VAULTKEEP_DATABASE_SCRATCH_FOLDER_H
