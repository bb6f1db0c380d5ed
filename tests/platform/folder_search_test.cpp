// Folder listings: the order NTFS keeps (upper-cased names compared as
// Unicode code points, "." and ".." first below a drive root), patterns,
// attributes and sizes, and the end of a search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "tests/platform/platform_test_support.h"

namespace {

using kemtest::List;
using kemtest::WriteFile;
using Names = std::vector<std::string>;

class FolderSearchTest : public kemtest::PlatformTest {};

TEST_F(FolderSearchTest, EntriesComeInTheOrderOfTheirUpperCasedNames) {
  // Upper-cased: B, A, _X, A1, ZED, [X, ~X, CAFÉ, ÉTÉ, €URO. As code points
  // "_" (5F) follows "Z" (5A) and "[" (5B); É is U+00C9 and € U+20AC, so
  // "€uro" comes last although its byte (0x80) is the smallest.
  for (const char* name : {"b", "A", "_x", "a1", "[x", "~x", "caf\xE9", "\xC9t\xE9", "\x80uro"}) {
    WriteFile(Path(name), "1");
  }
  ASSERT_TRUE(platform::CreateFolder(Path("Zed").c_str()));
  EXPECT_EQ(List(Path("*")),
            (Names{".", "..", "A", "a1", "b", "caf\xE9", "Zed", "[x", "_x", "~x", "\xC9t\xE9", "\x80uro"}));
}

TEST_F(FolderSearchTest, PatternsMatchWithoutRegardToCase) {
  for (const char* name : {"a.txt", "ab.txt", "B.TXT", "noext", "c.txt.bak"}) WriteFile(Path(name), "1");
  struct Case {
    const char* pattern;
    Names names;
  };
  const std::vector<Case> cases = {
      {"*", {".", "..", "a.txt", "ab.txt", "B.TXT", "c.txt.bak", "noext"}},
      {"*.*", {".", "..", "a.txt", "ab.txt", "B.TXT", "c.txt.bak", "noext"}},
      {"*.", {".", "..", "a.txt", "ab.txt", "B.TXT", "c.txt.bak", "noext"}},  // the final dot is dropped
      {"*.TXT", {"a.txt", "ab.txt", "B.TXT"}},
      {"A?.txt", {"ab.txt"}},  // "?" is exactly one character
      {"?", {"."}},
      {"C*", {"c.txt.bak"}},
      {"NOEXT", {"noext"}},  // the spelling on disk comes back
  };
  for (const Case& c : cases) EXPECT_EQ(List(Path(c.pattern)), c.names) << c.pattern;
}

TEST_F(FolderSearchTest, EntriesCarryAttributesAndSizes) {
  WriteFile(Path("five.txt"), "12345");
  WriteFile(Path(".hidden"), "12");
  WriteFile(Path("locked"), "123");
  kemtest::SetReadOnly(Path("locked"), true);
  ASSERT_TRUE(platform::CreateFolder(Path("dir").c_str()));
  WriteFile(Path("dir\\inner"), "123456789");

  struct Seen {
    std::string name;
    uint32_t attributes;
    uint64_t size;
    bool operator==(const Seen& o) const { return name == o.name && attributes == o.attributes && size == o.size; }
  };
  std::vector<Seen> seen;
  platform::FolderSearch search;
  for (bool more = search.First(Path("*").c_str()); more; more = search.Next()) {
    // The quick accessors agree with the attributes, whichever is asked
    // first.
    const bool folder = search.isFolder();
    const bool hidden = search.isHidden();
    EXPECT_EQ(folder, (search.attributes() & platform::kAttrFolder) != 0) << search.name();
    EXPECT_EQ(hidden, (search.attributes() & platform::kAttrHidden) != 0) << search.name();
    if (search.name() == "." || search.name() == "..") {
      EXPECT_EQ(search.attributes() & platform::kAttrFolder, platform::kAttrFolder);
      continue;
    }
    seen.push_back({search.name(), search.attributes(), search.size()});
  }
  EXPECT_EQ(platform::LastError(), platform::kErrNoMoreFiles);
  const std::vector<Seen> expected = {
      {".hidden", platform::kAttrHidden, 2},
      {"dir", platform::kAttrFolder, 0},
      {"five.txt", platform::kAttrNormal, 5},
      {"locked", platform::kAttrReadOnly, 3},
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_TRUE(seen[i] == expected[i]) << i << ": " << seen[i].name << " " << seen[i].attributes << " "
                                        << seen[i].size;
  }
  kemtest::SetReadOnly(Path("locked"), false);
}

TEST_F(FolderSearchTest, EmptyMatchesAndMissingFoldersFailDifferently) {
  WriteFile(Path("one"), "1");
  platform::FolderSearch search;
  EXPECT_FALSE(search.First(Path("zz*").c_str()));
  EXPECT_EQ(platform::LastError(), platform::kErrFileNotFound);
  EXPECT_FALSE(search.open());
  EXPECT_FALSE(search.First(Path("").c_str()));  // an empty name matches nothing
  EXPECT_EQ(platform::LastError(), platform::kErrFileNotFound);
  EXPECT_FALSE(search.First(Path("none\\*").c_str()));
  EXPECT_EQ(platform::LastError(), platform::kErrPathNotFound);
  EXPECT_FALSE(search.open());
}

TEST_F(FolderSearchTest, ASearchEndsAndCanStartAgain) {
  WriteFile(Path("one"), "1");
  platform::FolderSearch search;
  ASSERT_TRUE(search.First(Path("ONE").c_str()));
  EXPECT_TRUE(search.open());
  EXPECT_EQ(search.name(), "one");
  EXPECT_FALSE(search.Next());
  EXPECT_EQ(platform::LastError(), platform::kErrNoMoreFiles);
  // A new First replaces the running search.
  ASSERT_TRUE(search.First(Path("*").c_str()));
  EXPECT_EQ(search.name(), ".");
  search.Close();
  EXPECT_FALSE(search.open());
}

TEST_F(FolderSearchTest, ADriveRootHasNoDotEntries) {
  const Names names = List("C:\\*");
  ASSERT_FALSE(names.empty());
  EXPECT_NE(names.front(), ".");
  bool found = false;
  for (const std::string& name : names) {
    EXPECT_NE(name, "..");
    if (name == "kemtest-" + kemtest::TestName()) found = true;
  }
  EXPECT_TRUE(found);
}

}  // namespace
