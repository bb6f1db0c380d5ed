// The sandbox's folders on disk: the cache media folder, making the
// folders along a path (and counting them), unique and temporary folders.
#include "sandbox/folders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "sandbox/errors.h"
#include "sandbox/random.h"
#include "tests/support/fresh_root.h"

namespace sandbox {
namespace {

// Runs the folder functions against the real disk and checks both what they return and what they
// leave there. The fixture gives each test a folder of its own, base_, made anew before the test
// and removed after it, so the tests don't lean on one another. Counts pass through one in-out
// variable: started at kCountOnly, CreateFolders just reports how many folders are missing;
// started at 0, it makes them as well. Tests of unique names put FixedRandom in as the random
// source, so that the names drawn are known beforehand, and TearDown takes it out again.
bool IsFolder(const std::string& path) {
  uint32_t attributes = 0;
  return platform::GetAttributes(path.c_str(), &attributes) && (attributes & platform::kAttrFolder);
}

// Deletes from the deepest folder upwards, since Windows removes only empty folders. The path must
// end in a backslash, because names and the "*" pattern are appended to it as they are.
void RemoveTree(const std::string& folder) {
  platform::FolderSearch search;
  for (bool more = search.First((folder + "*").c_str()); more; more = search.Next()) {
    const std::string name = search.name();
    // Following these two entries would search the same folder without end, or climb to its parent
    // and delete that.
    if (name == "." || name == "..") continue;
    if (search.isFolder()) {
      RemoveTree(folder + name + "\\");
    } else {
      platform::DeleteFile((folder + name).c_str());
    }
  }
  // An open Windows search holds a handle on the folder, which would keep it from being removed.
  search.Close();
  platform::RemoveFolder(folder.c_str());
}

// Random numbers from a list, for the names of unique folders.
struct FixedRandom {
  // Must not be empty, as Take divides by its size.
  std::vector<uint32_t> numbers;
  size_t next = 0;
  static uint32_t Take(void* context) {
    FixedRandom* self = static_cast<FixedRandom*>(context);
    // The index wraps round while next keeps rising, so a list of one number serves any number of
    // draws and next still tells how many there were.
    return self->numbers[self->next++ % self->numbers.size()];
  }
};

class SandboxFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = "C:\\sandbox-tests\\" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "\\";
    // A run that was broken off may have left files here, and the tests need a known start for
    // their counts.
    RemoveTree(base_);
    int32_t count = 0;
    ASSERT_EQ(CreateFolders(base_, std::nullopt, &count), kOk);
  }
  void TearDown() override {
    // The source may point at a FixedRandom local to the test body, which is gone by now, so it
    // must not stay in place for later draws.
    SetRandomSourceForTesting(nullptr, nullptr);
    RemoveTree(base_);
  }
  std::string base_;
};

TEST_F(SandboxFolders, TheCacheMediaFolderLiesInTheWindowsFolder) {
  std::string cache;
  ASSERT_EQ(GetCacheFolder(&cache), kOk);
  EXPECT_EQ(cache, platform::WindowsFolder() + "\\VuZeduvi Modlet Cache\\zkpMedia\\noSave\\");
  std::string made;
  ASSERT_EQ(EnsureCacheFolder(&made), kOk);
  EXPECT_EQ(made, cache);
  EXPECT_TRUE(IsFolder(cache));
  ASSERT_EQ(EnsureCacheFolder(), kOk);  // again: nothing to do
}

TEST_F(SandboxFolders, CreateFoldersMakesOrCountsEveryMissingFolder) {
  int32_t count = kCountOnly;
  ASSERT_EQ(CreateFolders(base_, std::nullopt, &count), kOk);
  EXPECT_EQ(count, 0);

  const std::string deep = base_ + "a\\b\\c\\file.jpg";  // the name is no folder
  count = kCountOnly;
  ASSERT_EQ(CreateFolders(deep, std::nullopt, &count), kOk);
  // The folders a, b and c are missing; what follows the last backslash is taken for a file name.
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(platform::Exists((base_ + "a").c_str()));

  count = 0;
  // A path below the given root is accepted, and the number made equals the number counted before.
  ASSERT_EQ(CreateFolders(deep, base_, &count), kOk);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(IsFolder(base_ + "a\\b\\c"));
  EXPECT_FALSE(platform::Exists((base_ + "a\\b\\c\\file.jpg").c_str()));

  count = kCountOnly;
  ASSERT_EQ(CreateFolders(base_ + "a\\b\\x\\y\\", std::nullopt, &count), kOk);
  // The folders a and b exist by now, so only x and y count.
  EXPECT_EQ(count, 2);
  count = 0;
  ASSERT_EQ(CreateFolders(deep, std::nullopt, &count), kOk);
  EXPECT_EQ(count, 0);
}

TEST_F(SandboxFolders, CreateFoldersRefusesBadPathsWithoutMakingAnything) {
  platform::CreateFolder((base_ + "sub").c_str());
  FILE* file = platform::OpenFile((base_ + "sub\\file").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  struct Case {
    const char* why;
    std::string path;
    // No value means that no root is checked, while an empty string still counts as a root and
    // gets the path refused.
    std::optional<std::string> root;
    int32_t code;
  };
  const Case cases[] = {
      {"empty", "", std::nullopt, kErrEmptyFolder},
      {"outside the root", "C:\\elsewhere\\new\\", base_, kErrOutsideRoot},
      {"an empty root", "C:\\elsewhere\\new\\", std::string(), kErrOutsideRoot},
      {"climbing out of the root", base_ + "..\\..\\escaped\\", base_, kErrOutsideRoot},
      {"climbing with dots and a blank", base_ + ".. \\escaped\\", base_, kErrOutsideRoot},
      {"no backslash", "nothing", std::nullopt, kErrNoBackslash},
      {"a file on the way", base_ + "sub\\file\\new\\", std::nullopt, kErrPartExistsAsFile},
      {"a file as the last folder", base_ + "sub\\file\\", std::nullopt, kErrPartExistsAsFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A refusal must be the same whether folders would be made or just counted, and it sets the
    // count to 0 even from kCountOnly.
    for (int32_t start : {0, kCountOnly}) {
      int32_t count = start;
      const std::optional<std::string_view> root =
          c.root ? std::optional<std::string_view>(*c.root) : std::nullopt;
      EXPECT_EQ(CreateFolders(c.path, root, &count), c.code);
      EXPECT_EQ(count, 0);
    }
  }
  EXPECT_FALSE(platform::Exists("C:\\elsewhere"));
  // base_ lies two levels below C:\, so the row with two steps up would have put its folder here.
  EXPECT_FALSE(platform::Exists("C:\\escaped"));
  EXPECT_FALSE(platform::Exists((base_ + "sub\\file\\new").c_str()));
  int32_t count = 0;
  EXPECT_EQ(CreateFolders("C:\\", std::nullopt, &count), kOk);  // one backslash: nothing to do
  EXPECT_EQ(count, 0);
}

TEST_F(SandboxFolders, UniqueFolderNamesComeFromThreeRandomNumbers) {
  // 0x0f3a: 'a'+10, 'B'+3, 'c'+15; 0x0215: 'a'+5, 'd'+1, 'E'+2; 0x00ff:
  // 'a'+15, 'g'+15.
  EXPECT_EQ(UniqueFolderName(0, 0, 0), "aBcadEag");
  EXPECT_EQ(UniqueFolderName(0x0f3a, 0x0215, 0x00ff), "kErfeGpv");
  // The third hex digit of each number is 15: 'c'+15 gives 'r' and 'E'+15 gives 'T'. The last
  // number supplies just two letters, from its two lowest digits, so its 15 changes nothing.
  EXPECT_EQ(UniqueFolderName(0x0f00, 0x0f00, 0x0f00), "aBradTag");

  FixedRandom random{{0x0f3a, 0x0215, 0x00ff}};
  SetRandomSourceForTesting(&FixedRandom::Take, &random);
  std::string folder;
  ASSERT_EQ(CreateUniqueFolder(base_, &folder), kOk);
  EXPECT_EQ(folder, base_ + "kErfeGpv\\");
  EXPECT_TRUE(IsFolder(folder));
}

TEST_F(SandboxFolders, UniqueFolderSkipsTakenNamesAndGivesUpAfterAHundred) {
  platform::CreateFolder((base_ + "aBcadEag").c_str());
  // The three zeros draw aBcadEag, which is taken; the next three numbers draw the free name.
  FixedRandom taken{{0, 0, 0, 0x0f3a, 0x0215, 0x00ff}};
  SetRandomSourceForTesting(&FixedRandom::Take, &taken);
  std::string folder;
  ASSERT_EQ(CreateUniqueFolder(base_, &folder), kOk);
  EXPECT_EQ(folder, base_ + "kErfeGpv\\");

  FixedRandom always{{0}};
  SetRandomSourceForTesting(&FixedRandom::Take, &always);
  EXPECT_EQ(CreateUniqueFolder(base_, &folder), kErrUniqueFolderNames);
  // A hundred tries of three numbers each.
  EXPECT_EQ(always.next, 300u);
}

// A file of the drawn name takes it as much as a folder does, in any case.
TEST_F(SandboxFolders, UniqueFolderSkipsANameAFileHolds) {
  FILE* file = platform::OpenFile((base_ + "ABCADEAG").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  FixedRandom taken{{0, 0, 0, 0x0f3a, 0x0215, 0x00ff}};
  SetRandomSourceForTesting(&FixedRandom::Take, &taken);
  std::string folder;
  ASSERT_EQ(CreateUniqueFolder(base_, &folder), kOk);
  EXPECT_EQ(folder, base_ + "kErfeGpv\\");
}

TEST_F(SandboxFolders, UniqueFolderNeedsAnExistingParentFolder) {
  FILE* file = platform::OpenFile((base_ + "file").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  std::string folder;
  EXPECT_EQ(CreateUniqueFolder("", &folder), kErrEmptyFolder);
  // Without its final backslash the path is refused, although the folder exists.
  EXPECT_EQ(CreateUniqueFolder(base_.substr(0, base_.size() - 1), &folder), kErrNotParentFolder);
  // A file named with the folder's trailing backslash has no attributes.
  uint32_t osError = 0;
  EXPECT_EQ(CreateUniqueFolder(base_ + "file\\", &folder, &osError), kErrParentAttributes);
  EXPECT_NE(osError, 0u);
  osError = 0;
  EXPECT_EQ(CreateUniqueFolder(base_ + "missing\\", &folder, &osError), kErrParentAttributes);
  // Windows reports a missing file as 2 and a missing path as 3; either may come back here.
  EXPECT_TRUE(osError == 2 || osError == 3) << osError;
  EXPECT_TRUE(folder.empty());
}

TEST_F(SandboxFolders, TempMediaFolderIsAUniqueFolderWithItsMediaFolders) {
  std::string temp;
  ASSERT_EQ(GetTempFolder(&temp), kOk);
  EXPECT_EQ(temp.back(), '\\');
  int32_t count = 0;
  ASSERT_EQ(CreateFolders(temp, std::nullopt, &count), kOk);  // a real system has it

  std::string unique;
  std::string media;
  ASSERT_EQ(CreateTempMediaFolder(&unique, &media), kOk);
  EXPECT_EQ(unique.substr(0, temp.size()), temp);
  // Eight letters and the closing backslash.
  EXPECT_EQ(unique.size(), temp.size() + 9);
  EXPECT_EQ(media, unique + "zkpMedia\\noSave\\");
  EXPECT_TRUE(IsFolder(media));
  // This folder lies in the temporary folder and not under base_, so TearDown would leave it
  // behind.
  RemoveTree(unique);
}

}  // namespace
}  // namespace sandbox
