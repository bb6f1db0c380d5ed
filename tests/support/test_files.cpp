/*
 * Does the tests' file work on drive-letter paths through the platform layer. Removing and
 * describing a tree both recurse over Entries, which returns a finished list, so no search is open
 * while the tree changes. A failed write is reported to the running test, but RemoveTree reports
 * nothing about a failed deletion, so a caller that needs the tree gone checks afterwards, as
 * ScratchFolder does.
 */
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "platform/files.h"

namespace kemtest {
namespace {

struct Entry {
  std::string name;
  bool folder;
};

// The entries of a folder (ending in a backslash) but "." and "..". The
// search is closed before this returns: Windows keeps a searched folder
// open, and it could not be removed.
std::vector<Entry> Entries(const std::string& folder) {
  std::vector<Entry> entries;
  platform::FolderSearch search;
  for (bool more = search.First((folder + "*").c_str()); more; more = search.Next()) {
    const std::string& name = search.name();
    if (name == "." || name == "..") continue;
    entries.push_back(Entry{name, (search.attributes() & platform::kAttrFolder) != 0});
  }
  return entries;
}

std::string WithoutTrailingBackslash(std::string path) {
  // Three characters are a drive root: "C:\" keeps its backslash, since "C:" alone means the
  // drive's current folder.
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The folder must end in a backslash because names are appended directly. The prefix grows with
// the depth, and an empty folder still gets its line.
void DescribeInto(const std::string& folder, const std::string& prefix, std::vector<std::string>* lines) {
  for (const Entry& entry : Entries(folder)) {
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

// GoogleTest has no current test info outside a running test, so this may be called only from
// within one.
std::string TestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  return name;
}

bool WriteFile(const std::string& path, const std::string& bytes, const char* mode) {
  FILE* file = platform::OpenFile(path.c_str(), mode);
  if (!file) {
    ADD_FAILURE() << path << " cannot be opened, error " << platform::LastError();
    return false;
  }
  // fclose writes out what is still buffered, so a full disk may show only there; the file is
  // closed even after a short write.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) ADD_FAILURE() << path << " was not written whole";
  return written && closed;
}

std::string ReadFile(const std::string& path, const char* mode) {
  FILE* file = platform::OpenFile(path.c_str(), mode);
  // The marker tells a file that cannot be opened from an empty one, which gives "".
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
  return platform::GetAttributes(WithoutTrailingBackslash(path).c_str(), &attributes) &&
         (attributes & platform::kAttrFolder) != 0;
}

bool IsFile(const std::string& path) {
  uint32_t attributes = 0;
  return platform::GetAttributes(path.c_str(), &attributes) && (attributes & platform::kAttrFolder) == 0;
}

bool MakeFolders(const std::string& path) {
  const std::string folder = WithoutTrailingBackslash(path);
  // Each level below the drive ("C:\a", "C:\a\b", ...), then the folder.
  for (size_t i = 3; i < folder.size(); ++i) {
    // Results are ignored, as a level that already exists cannot be made again; the check at the
    // end decides. For "C:\a\b" this makes "C:\a".
    if (folder[i] == '\\') platform::CreateFolder(folder.substr(0, i).c_str());
  }
  platform::CreateFolder(folder.c_str());
  return IsFolder(folder);
}

std::vector<std::string> List(const std::string& pattern) {
  std::vector<std::string> names;
  platform::FolderSearch search;
  for (bool more = search.First(pattern.c_str()); more; more = search.Next()) names.push_back(search.name());
  return names;
}

void RemoveTree(const std::string& path) {
  const std::string target = WithoutTrailingBackslash(path);
  uint32_t attributes = 0;
  if (!platform::GetAttributes(target.c_str(), &attributes)) return;
  if (!(attributes & platform::kAttrFolder)) {
    // Windows refuses to delete a read-only file.
    if (attributes & platform::kAttrReadOnly) SetReadOnly(target, false);
    platform::DeleteFile(target.c_str());
    return;
  }
  // The contents go first, because only an empty folder can be removed.
  for (const Entry& entry : Entries(target + "\\")) RemoveTree(target + "\\" + entry.name);
  platform::RemoveFolder(target.c_str());
}

std::string Describe(const std::string& folder) {
  std::vector<std::string> lines;
  DescribeInto(folder, "", &lines);
  // Searches list entries in an order that depends on the file system. Comparing upper-cased lines
  // puts "b" before "C", which plain byte order would not.
  std::sort(lines.begin(), lines.end(),
            [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace kemtest
