/*
 * Collects the logged rewrite failures in one list shared by the whole process, because the
 * logging hook is a free function without an object. Constructing the recorder empties that list
 * and then installs the hook, and destroying it uninstalls the hook, so only one recorder should
 * live at a time.
 */
#include "tests/vaultkeep/database/metadata_fixture.h"

#include "platform/files.h"
#include "vaultkeep/database/file_rewrite.h"

namespace vk {
namespace metadata_testing {
namespace {

std::vector<std::string> gRewriteFailures;

void RecordRewriteFailure(const char* line) { gRewriteFailures.push_back(line); }

}  // namespace

RewriteFailureLines::RewriteFailureLines() {
  gRewriteFailures.clear();
  SetRewriteFailureLog(&RecordRewriteFailure);
}

RewriteFailureLines::~RewriteFailureLines() { SetRewriteFailureLog(nullptr); }

std::vector<std::string> RewriteFailureLines::Take() {
  std::vector<std::string> lines;
  // The swap empties the shared list while handing its lines over, so the next call returns just
  // the lines logged after this one.
  lines.swap(gRewriteFailures);
  return lines;
}

bool HasPendingFile(const std::string& path) {
  platform::FolderSearch search;
  return search.First((path + ".~*").c_str());
}

}  // namespace metadata_testing
}  // namespace vk
