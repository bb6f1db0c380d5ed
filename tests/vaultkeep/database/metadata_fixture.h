// What the tests of the files the database rewrites share beyond the
// common file helpers (tests/support/test_files.h): the rewrite failure log
// and the temporary files of a replacement.
#ifndef TESTS_VAULTKEEP_DATABASE_METADATA_FIXTURE_H
#define TESTS_VAULTKEEP_DATABASE_METADATA_FIXTURE_H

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

// Whether a temporary file of a replacement of `path` (named path + ".~"
// and a suffix) is there.
bool HasPendingFile(const std::string& path);

}  // namespace metadata_testing
}  // namespace vk

#endif  // TESTS_VAULTKEEP_DATABASE_METADATA_FIXTURE_H
