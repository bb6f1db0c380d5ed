// What the tag-file tests share: a folder of their own for each test
// (C:\vk_metadata_tests\<suite>.<test>\), and reading and writing files in
// binary mode straight through the platform layer, so that a test sees the
// bytes on disk (CR LF line ends included) independently of the code it
// tests.
#ifndef TESTS_VAULTKEEP_DATABASE_METADATA_FIXTURE_H
#define TESTS_VAULTKEEP_DATABASE_METADATA_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk {
namespace metadata_testing {

// Records the lines the database logs about files it could not rewrite
// while it lives (SetRewriteFailureLog).
class RewriteFailureLines {
 public:
  RewriteFailureLines();
  ~RewriteFailureLines();
  RewriteFailureLines(const RewriteFailureLines&) = delete;
  RewriteFailureLines& operator=(const RewriteFailureLines&) = delete;

  // The lines so far, and forgets them.
  std::vector<std::string> Take();
};

// The file's bytes, or "<missing>" when it cannot be opened.
std::string ReadBytes(const std::string& path);
// Creates or truncates the file and writes `bytes` (binary).
bool WriteBytes(const std::string& path, const std::string& bytes);
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
// Whether a temporary file of a replacement of `path` (named path + ".~"
// and a suffix) is there.
bool HasPendingFile(const std::string& path);

}  // namespace metadata_testing

class MetadataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // folder_ + relative.
  std::string At(const std::string& relative) const { return folder_ + relative; }
  void MakeFolder(const std::string& relative);
  void MakeFile(const std::string& relative, const std::string& bytes);

  std::string folder_;  // ends in a backslash
};

}  // namespace vk

#endif  // TESTS_VAULTKEEP_DATABASE_METADATA_FIXTURE_H
