// Replacing a file whole: the bytes it leaves (text mode, as OpenFile
// writes them), the temporary file of the writer's own beside the target,
// and a target left as it was by every failure.
#include "platform/durable_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "tests/platform/platform_test_support.h"
#include "tests/support/replacement_fault.h"

namespace {

using kemtest::List;
using kemtest::ReadFile;
using kemtest::WriteFile;
using platform::FileReplacement;
using platform::ReplacementFault;

using platform::kErrPathNotFound;
using platform::kErrAccessDenied;
using platform::kErrDiskFull;
using platform::kErrFilenameTooLong;

class FileReplacementTest : public kemtest::PlatformTest {
 protected:
  // Every name in the test's folder but "." and "..".
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const std::string& name : List(Path("*"))) {
      if (name != "." && name != "..") names.push_back(name);
    }
    return names;
  }
};

TEST_F(FileReplacementTest, WritesTheBytesTextModeWrites) {
  const std::string text = "<a>1</a>\nplain\r\nlone\r cr\n\n\x1a after ctrl-z\n";
  ASSERT_TRUE(platform::ReplaceFileWithText(Path("new.txt").c_str(), text));
  // Worked out by hand: each "\n" gains a "\r" before it, nothing else moves.
  EXPECT_EQ(ReadFile(Path("new.txt")), "<a>1</a>\r\nplain\r\r\nlone\r cr\r\n\r\n\x1a after ctrl-z\r\n");
  // And it is what the platform's text mode writes.
  WriteFile(Path("stream.txt"), text, "w");
  EXPECT_EQ(ReadFile(Path("new.txt")), ReadFile(Path("stream.txt")));
  // Nothing else is left in the folder.
  EXPECT_EQ(Names(), (std::vector<std::string>{"new.txt", "stream.txt"}));
}

TEST_F(FileReplacementTest, TheOldFileStaysUntilCommitAndKeepsItsSpelling) {
  WriteFile(Path("Prefs.TXT"), "old and longer than the new one");
  FileReplacement replacement;
  ASSERT_TRUE(replacement.Begin(Path("prefs.txt").c_str()));
  const std::string temporary = replacement.temporaryPath();
  // Beside the target, named after it.
  EXPECT_EQ(temporary.compare(0, Path("prefs.txt.~").size(), Path("prefs.txt.~")), 0) << temporary;
  ASSERT_TRUE(replacement.Write("new\n", 4));
  ASSERT_TRUE(replacement.Flush());
  uint64_t size = 0;
  ASSERT_TRUE(platform::GetFileSize(temporary.c_str(), &size));
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(ReadFile(Path("prefs.txt")), "old and longer than the new one");

  ASSERT_TRUE(replacement.Commit());
  EXPECT_FALSE(replacement.active());
  EXPECT_EQ(ReadFile(Path("prefs.txt")), "new\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Prefs.TXT"}));
}

TEST_F(FileReplacementTest, TwoWritersHaveTwoTemporaryFilesAndTheLastRenameWins) {
  FileReplacement first;
  FileReplacement second;
  ASSERT_TRUE(first.Begin(Path("f.txt").c_str()));
  ASSERT_TRUE(second.Begin(Path("f.txt").c_str()));
  EXPECT_NE(first.temporaryPath(), second.temporaryPath());
  ASSERT_TRUE(first.Write("first\n", 6));
  ASSERT_TRUE(second.Write("second\n", 7));
  ASSERT_TRUE(second.Commit());
  EXPECT_EQ(ReadFile(Path("f.txt")), "second\r\n");
  ASSERT_TRUE(first.Commit());
  EXPECT_EQ(ReadFile(Path("f.txt")), "first\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"f.txt"}));
}

// A dead writer's temporary file, or anything else of that name, is never
// opened again: the next name is taken.
TEST_F(FileReplacementTest, AnEntryWhereTheTemporaryFileWouldGoIsLeftAlone) {
  FileReplacement probe;
  ASSERT_TRUE(probe.Begin(Path("f.txt").c_str()));
  const std::string used = probe.temporaryPath();
  probe.Abandon();
  // The names are the target's, ".~<pid>-<counter>"; the next few
  // counters are taken by a file, a folder, and a file in another case.
  const size_t dash = used.rfind('-');
  const std::string pid = used.substr(Path("f.txt").size(), dash + 1 - Path("f.txt").size());
  const unsigned counter = static_cast<unsigned>(std::stoul(used.substr(dash + 1), nullptr, 16));
  auto named = [&](const char* target, unsigned n) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", n);
    return Path(target) + pid + hex;
  };
  WriteFile(named("f.txt", counter + 1), "dead writer's");
  ASSERT_TRUE(platform::CreateFolder(named("f.txt", counter + 2).c_str()));
  WriteFile(named("F.TXT", counter + 3), "other case");

  FileReplacement replacement;
  ASSERT_TRUE(replacement.Begin(Path("f.txt").c_str()));
  EXPECT_EQ(replacement.temporaryPath(), named("f.txt", counter + 4));
  ASSERT_TRUE(replacement.Write("new", 3));
  ASSERT_TRUE(replacement.Commit());
  EXPECT_EQ(ReadFile(Path("f.txt")), "new");
  EXPECT_EQ(ReadFile(named("f.txt", counter + 1)), "dead writer's");
  EXPECT_EQ(ReadFile(named("F.TXT", counter + 3)), "other case");
}

TEST_F(FileReplacementTest, EveryFailureLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* what;
    ReplacementFault fault;
    bool begins;
    uint32_t error;
  };
  const Case cases[] = {
      {"create", ReplacementFault::kCreate, false, kErrAccessDenied},
      {"write", ReplacementFault::kWrite, true, kErrDiskFull},
      {"sync", ReplacementFault::kSync, true, kErrDiskFull},
      {"rename", ReplacementFault::kRename, true, kErrAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Path("f.txt"), "old");
    kemtest::ScopedReplacementFault fault(c.fault);
    FileReplacement replacement;
    EXPECT_EQ(replacement.Begin(Path("f.txt").c_str()), c.begins);
    // More than one buffer's worth, so that the write reaches the file.
    replacement.Write(std::string(100000, 'x'));
    EXPECT_FALSE(replacement.Commit());
    EXPECT_EQ(replacement.error(), c.error);
    EXPECT_EQ(platform::LastError(), c.error);
    EXPECT_EQ(ReadFile(Path("f.txt")), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"f.txt"}));
    EXPECT_FALSE(platform::ReplaceFileWithText(Path("f.txt").c_str(), "new"));
    EXPECT_EQ(platform::LastError(), c.error);
    EXPECT_EQ(ReadFile(Path("f.txt")), "old");
  }
}

TEST_F(FileReplacementTest, AFolderAsTargetOrNoFolderAtAllFails) {
  ASSERT_TRUE(platform::CreateFolder(Path("dir").c_str()));
  FileReplacement replacement;
  ASSERT_TRUE(replacement.Begin(Path("dir").c_str()));
  ASSERT_TRUE(replacement.Write("x", 1));
  EXPECT_FALSE(replacement.Commit());
  EXPECT_EQ(replacement.error(), kErrAccessDenied);
  EXPECT_EQ(Names(), (std::vector<std::string>{"dir"}));

  EXPECT_FALSE(replacement.Begin(Path("missing\\f.txt").c_str()));
  EXPECT_EQ(replacement.error(), kErrPathNotFound);
  // A target of 259 characters is a path; its temporary name is too long.
  const std::string longest = Path(std::string(259 - Path("").size(), 'n'));
  ASSERT_EQ(longest.size(), 259u);
  EXPECT_FALSE(replacement.Begin(longest.c_str()));
  EXPECT_EQ(replacement.error(), kErrFilenameTooLong);
  EXPECT_FALSE(replacement.active());
  EXPECT_FALSE(replacement.Write("x", 1));
  EXPECT_FALSE(replacement.Commit());
  EXPECT_FALSE(platform::Exists(Path("missing").c_str()));
}

TEST_F(FileReplacementTest, AnAbandonedOrDroppedReplacementLeavesTheOldFile) {
  WriteFile(Path("f.txt"), "old");
  {
    FileReplacement dropped;
    ASSERT_TRUE(dropped.Begin(Path("f.txt").c_str()));
    ASSERT_TRUE(dropped.Write("new", 3));
    ASSERT_TRUE(dropped.Flush());
    EXPECT_EQ(Names().size(), 2u);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"f.txt"}));
  FileReplacement abandoned;
  ASSERT_TRUE(abandoned.Begin(Path("f.txt").c_str()));
  ASSERT_TRUE(abandoned.Write("new", 3));
  abandoned.Abandon();
  EXPECT_FALSE(abandoned.active());
  EXPECT_TRUE(abandoned.temporaryPath().empty());
  EXPECT_FALSE(abandoned.Commit());
  EXPECT_EQ(ReadFile(Path("f.txt")), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"f.txt"}));
}

}  // namespace
