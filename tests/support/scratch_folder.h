// A test's own empty folder, made before it runs and removed after.
#ifndef TESTS_SUPPORT_SCRATCH_FOLDER_H
#define TESTS_SUPPORT_SCRATCH_FOLDER_H

#include <gtest/gtest.h>

#include <string>

namespace kemtest {

// The folder is C:\kemtest\<suite>-<test>\ (path_ ends in a backslash).
// What an interrupted earlier run left there is cleared first: under Wine
// a prefix outlives the test program, and the cases of one program share
// it, which is why the folder is named after the test.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // path_ + relative.
  std::string At(const std::string& relative) const { return path_ + relative; }
  // Makes the folder path_ + relative, with any missing folders above it.
  void MakeFolder(const std::string& relative);
  // Writes path_ + relative (binary), making its folders.
  void MakeFile(const std::string& relative, const std::string& bytes);

  std::string path_;
};

}  // namespace kemtest

#endif  // TESTS_SUPPORT_SCRATCH_FOLDER_H
