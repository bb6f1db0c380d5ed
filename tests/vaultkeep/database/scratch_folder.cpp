/*
 * Builds a private folder for each test and reads, writes, lists and deletes what is in it through
 * the platform layer. SetUp derives the folder's path from the running test's suite and name,
 * clears it and creates it; TearDown deletes it again. Describe and RemoveAll both walk a tree by
 * recursing over List, one to turn it into comparable text, the other to empty it from the leaves
 * up.
 */
#include "tests/vaultkeep/database/scratch_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "tests/support/fresh_root.h"
#include "vaultkeep/database/file_utils.h"

namespace vk {
namespace testing_support {
namespace {

struct Listed {
  std::string name;
  bool folder;
};

// `folder` must end in a backslash, since the pattern is appended directly. The entries are
// gathered in full before returning, so RemoveAll deletes from a finished list, not in mid-search.
// A search that finds nothing gives an empty list.
std::vector<Listed> List(const std::string& folder) {
  std::vector<Listed> entries;
  platform::FolderSearch search;
  if (!search.First((folder + "*.*").c_str())) return entries;
  do {
    const std::string& name = search.name();
    if (name == "." || name == "..") continue;
    entries.push_back(Listed{name, (search.attributes() & platform::kAttrFolder) != 0});
  } while (search.Next());
  return entries;
}

std::string Upper(std::string text) {
  // The cast to unsigned char matters: toupper is undefined for negative values, which bytes above
  // 127 can be where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// `folder` is the path to read from, `prefix` the same place as it appears in the output: a file
// "f" holding "ff" inside ".dir" gives ".dir\" and then ".dir\f=ff".
void DescribeInto(const std::string& folder, const std::string& prefix, std::vector<std::string>* lines) {
  for (const Listed& entry : List(folder)) {
    const std::string relative = prefix + entry.name;
    if (entry.folder) {
      lines->push_back(relative + "\\");
      DescribeInto(folder + entry.name + "\\", relative + "\\", lines);
    } else {
      lines->push_back(relative + "=" + ReadFile(folder + entry.name));
    }
  }
}

}  // namespace

std::string NativeRoot() { return kemtest::kFreshRoot->root(); }

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* file = platform::OpenFile(path.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes may reach the disk only at the close, so its result counts too. Closing comes
  // first in the condition so that a short write still closes the file.
  return std::fclose(file) == 0 && written;
}

std::string ReadFile(const std::string& path) {
  FILE* file = platform::OpenFile(path.c_str(), "rb");
  if (!file) return "<missing>";
  std::string bytes;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

bool IsFolder(const std::string& path) {
  uint32_t attributes = 0;
  return platform::GetAttributes(path.c_str(), &attributes) && (attributes & platform::kAttrFolder) != 0;
}

bool IsFile(const std::string& path) {
  uint32_t attributes = 0;
  return platform::GetAttributes(path.c_str(), &attributes) && (attributes & platform::kAttrFolder) == 0;
}

void RemoveAll(const std::string& path) {
  std::string folder = path;
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  if (!IsFolder(folder)) {
    platform::DeleteFile(folder.c_str());
    return;
  }
  // A folder's entries go before the folder itself. Failures are not reported.
  for (const Listed& entry : List(folder + "\\")) RemoveAll(folder + "\\" + entry.name);
  platform::RemoveFolder(folder.c_str());
}

std::string Describe(const std::string& folder) {
  std::vector<std::string> lines;
  DescribeInto(folder, "", &lines);
  // The whole line is the key, contents included: "a.txt=lower" sorts before "A.TXT=upper" because
  // the names tie and L precedes U.
  std::sort(lines.begin(), lines.end(),
            [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace testing_support

void ScratchFolder::SetUp() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string top = "C:\\vk_file_tests";
  path_ = top + "\\" + info->test_suite_name() + "." + info->name() + "\\";
  if (!testing_support::IsFolder(top)) {
    ASSERT_TRUE(platform::CreateFolder(top.c_str())) << top;
  }
  // Under Wine the prefix outlives the process: clear what a run before
  // may have left.
  testing_support::RemoveAll(path_);
  ASSERT_TRUE(platform::CreateFolder(path_.substr(0, path_.size() - 1).c_str())) << path_;
}

void ScratchFolder::TearDown() {
  // A test may stop a walk early; Windows keeps a searched folder open.
  EndDirWalk();
  testing_support::RemoveAll(path_);
}

void ScratchFolder::MakeFolder(const std::string& relative) {
  // A failed assertion leaves only this helper; the calling test runs on unless it checks
  // HasFatalFailure.
  ASSERT_TRUE(platform::CreateFolder(At(relative).c_str())) << relative;
}

void ScratchFolder::MakeFile(const std::string& relative, const std::string& bytes) {
  ASSERT_TRUE(testing_support::WriteFile(At(relative), bytes)) << relative;
}

}  // namespace vk
