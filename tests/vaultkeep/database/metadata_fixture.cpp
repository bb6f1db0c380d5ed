#include "tests/vaultkeep/database/metadata_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "tests/support/fresh_root.h"
#include "vaultkeep/database/file_rewrite.h"

namespace vk {
namespace metadata_testing {
namespace {

void RemoveTree(const std::string& path) {
  if (!IsFolder(path)) {
    platform::DeleteFile(path.c_str());
    return;
  }
  std::vector<std::string> names;
  platform::FolderSearch search;
  if (search.First((path + "\\*.*").c_str())) {
    do {
      if (search.name() != "." && search.name() != "..") names.push_back(search.name());
    } while (search.Next());
  }
  search.Close();
  for (const std::string& name : names) RemoveTree(path + "\\" + name);
  platform::RemoveFolder(path.c_str());
}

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
  lines.swap(gRewriteFailures);
  return lines;
}

std::string ReadBytes(const std::string& path) {
  FILE* file = platform::OpenFile(path.c_str(), "rb");
  if (!file) return "<missing>";
  std::string bytes;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* file = platform::OpenFile(path.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

bool IsFile(const std::string& path) {
  uint32_t attributes = 0;
  return platform::GetAttributes(path.c_str(), &attributes) && (attributes & platform::kAttrFolder) == 0;
}

bool IsFolder(const std::string& path) {
  uint32_t attributes = 0;
  return platform::GetAttributes(path.c_str(), &attributes) && (attributes & platform::kAttrFolder) != 0;
}

bool HasPendingFile(const std::string& path) {
  platform::FolderSearch search;
  return search.First((path + ".~*").c_str());
}

}  // namespace metadata_testing

void MetadataFolderTest::SetUp() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string top = "C:\\vk_metadata_tests";
  const std::string folder = top + "\\" + info->test_suite_name() + "." + info->name();
  if (!metadata_testing::IsFolder(top)) {
    ASSERT_TRUE(platform::CreateFolder(top.c_str())) << top;
  }
  // Under Wine the prefix outlives the process: clear what an earlier run
  // may have left.
  metadata_testing::RemoveTree(folder);
  ASSERT_TRUE(platform::CreateFolder(folder.c_str())) << folder;
  folder_ = folder + "\\";
}

void MetadataFolderTest::TearDown() {
  if (!folder_.empty()) metadata_testing::RemoveTree(folder_.substr(0, folder_.size() - 1));
}

void MetadataFolderTest::MakeFolder(const std::string& relative) {
  ASSERT_TRUE(platform::CreateFolder(At(relative).c_str())) << relative;
}

void MetadataFolderTest::MakeFile(const std::string& relative, const std::string& bytes) {
  ASSERT_TRUE(metadata_testing::WriteBytes(At(relative), bytes)) << relative;
}

}  // namespace vk
