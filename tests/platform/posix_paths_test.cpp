// The POSIX mapping of Windows paths: drive folders under the root, the
// case-insensitive resolution, Windows-1252 names stored as UTF-8, and
// what the Windows calls report about the disk.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/host_support.h"
#include "tests/platform/platform_test_support.h"

namespace {

using kemtest::List;
using kemtest::ReadFile;
using kemtest::WriteFile;

class PosixPathsTest : public kemtest::PlatformTest {
 protected:
  std::string Native(const std::string& relative) const { return root_ + "/" + relative; }
  bool NativeExists(const std::string& relative) const {
    struct stat st;
    return lstat(Native(relative).c_str(), &st) == 0;
  }
  void NativeWrite(const std::string& relative, const std::string& bytes) const {
    FILE* f = std::fopen(Native(relative).c_str(), "wb");
    ASSERT_NE(f, nullptr) << relative;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

TEST_F(PosixPathsTest, DrivesAreFoldersOfTheRoot) {
  struct Case {
    const char* path;
    const char* native;
  };
  const std::vector<Case> cases = {
      {"C:\\m1", "drive_c/m1"},
      {"c:\\m2", "drive_c/m2"},
      {"\\m3", "drive_c/m3"},          // no drive: drive C
      {"/m4", "drive_c/m4"},
      {"m5", "drive_c/m5"},            // relative: from the root of drive C
      {"C:m6", "drive_c/m6"},
      {"C:\\m1\\..\\m7", "drive_c/m7"},
      {"C:\\.\\m8. .", "drive_c/m8"},  // trailing dots and blanks dropped
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(platform::CreateFolder(c.path)) << c.path << " error " << platform::LastError();
    EXPECT_TRUE(NativeExists(c.native)) << c.path;
  }

  // Another drive exists when its folder does, and takes its letter in
  // lower case.
  EXPECT_FALSE(platform::CreateFolder("D:\\x"));
  EXPECT_EQ(platform::LastError(), platform::kErrPathNotFound);
  ASSERT_EQ(mkdir(Native("drive_d").c_str(), 0777), 0);
  EXPECT_TRUE(platform::CreateFolder("D:\\x"));
  EXPECT_TRUE(NativeExists("drive_d/x"));
  EXPECT_FALSE(platform::Exists("Q:\\"));

  // A search whose name part is empty finds nothing, even at a drive root.
  platform::FolderSearch search;
  for (const char* pattern : {"C:", "C:\\", "\\"}) {
    EXPECT_FALSE(search.First(pattern)) << pattern;
    EXPECT_EQ(platform::LastError(), platform::kErrFileNotFound) << pattern;
  }
}

TEST_F(PosixPathsTest, TheDriveFolderIsMadeOnFirstUse) {
  // The fixture's folder made drive C; a root without it gets it back.
  platform::RemoveNativeTree(Native("drive_c"));
  EXPECT_TRUE(platform::Exists("C:\\"));
  EXPECT_TRUE(NativeExists("drive_c"));
  ASSERT_TRUE(platform::CreateFolder(folder_.c_str()));  // for the fixture's cleanup
}

TEST_F(PosixPathsTest, TheExactSpellingWinsOverOtherCases) {
  ASSERT_EQ(mkdir(Native("drive_c/Dir").c_str(), 0777), 0);
  NativeWrite("drive_c/Dir/Data.txt", "mixed");
  NativeWrite("drive_c/Dir/DATA.TXT", "upper");

  EXPECT_EQ(ReadFile("C:\\dir\\DATA.TXT"), "upper");
  EXPECT_EQ(ReadFile("C:\\DIR\\Data.txt"), "mixed");
  const std::string either = ReadFile("C:\\Dir\\data.txt");
  EXPECT_TRUE(either == "mixed" || either == "upper") << either;
  EXPECT_EQ(List("C:\\dir\\data.txt").size(), 2u);

  // A new entry takes its spelling inside the folder as it is on disk.
  WriteFile("C:\\DIR\\New.Txt", "n");
  EXPECT_TRUE(NativeExists("drive_c/Dir/New.Txt"));
  ASSERT_TRUE(platform::CreateFolder("C:\\dIR\\SubFolder"));
  EXPECT_TRUE(NativeExists("drive_c/Dir/SubFolder"));
  platform::RemoveNativeTree(Native("drive_c/Dir"));
}

// A name missing in its exact spelling, in a folder that is spelled as on
// disk: another case of it is still found, with what it is, and a name that
// is not there at all is a missing file (2), not a missing path (3).
TEST_F(PosixPathsTest, AnotherCaseOfTheLastNameIsFoundInAnExactlySpelledFolder) {
  ASSERT_EQ(mkdir(Native("drive_c/Dir").c_str(), 0777), 0);
  NativeWrite("drive_c/Dir/Data.txt", "mixed");
  uint32_t attributes = 0;
  EXPECT_TRUE(platform::GetAttributes("C:\\Dir\\DATA.TXT", &attributes));
  EXPECT_EQ(attributes, platform::kAttrNormal);
  EXPECT_EQ(ReadFile("C:\\Dir\\data.TXT"), "mixed");
  EXPECT_FALSE(platform::GetAttributes("C:\\Dir\\DATA.TXT\\", &attributes));
  EXPECT_EQ(platform::LastError(), 3u);
  EXPECT_FALSE(platform::CreateFolder("C:\\Dir\\DATA.TXT"));
  EXPECT_EQ(platform::LastError(), 183u);
  EXPECT_FALSE(platform::Exists("C:\\Dir\\none.txt"));
  EXPECT_EQ(platform::LastError(), 2u);
  EXPECT_FALSE(platform::Exists("C:\\Dir\\none\\x.txt"));
  EXPECT_EQ(platform::LastError(), 3u);
  platform::RemoveNativeTree(Native("drive_c/Dir"));
}

TEST_F(PosixPathsTest, RenamingToAnotherCaseTakesTheNewSpelling) {
  WriteFile(Path("name.txt"), "1");
  ASSERT_TRUE(platform::MoveEntry(Path("name.txt").c_str(), Path("Name.TXT").c_str()));
  EXPECT_EQ(List(Path("n*")), std::vector<std::string>{"Name.TXT"});
}

TEST_F(PosixPathsTest, Windows1252NamesAreStoredAsUtf8) {
  ASSERT_TRUE(platform::CreateFolder(Path("caf\xE9").c_str()));
  const std::string folder = "drive_c/kemtest-" + kemtest::TestName();
  EXPECT_TRUE(NativeExists(folder + "/caf\xC3\xA9"));
  EXPECT_EQ(List(Path("c*")), std::vector<std::string>{"caf\xE9"});
  EXPECT_TRUE(platform::Exists(Path("CAF\xC9").c_str()));

  // Every byte from 0x80 up: the 32 of 0x80-0x9F by the code page's table
  // (the five undefined ones as U+0081, U+008D, U+008F, U+0090, U+009D),
  // the rest as U+00A0-U+00FF.
  const unsigned kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  const auto utf8 = [](unsigned cp) {
    std::string s;
    if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
    } else {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    s += static_cast<char>(0x80 | (cp & 0x3F));
    return s;
  };
  // One at a time, since the letters among them pair with their capitals.
  for (unsigned b = 0x80; b <= 0xFF; ++b) {
    const std::string name = std::string("n") + static_cast<char>(b);
    WriteFile(Path(name), "1");
    const unsigned cp = b < 0xA0 ? kHigh[b - 0x80] : b;
    EXPECT_TRUE(NativeExists(folder + "/n" + utf8(cp))) << std::hex << b;
    EXPECT_EQ(List(Path("n*")), std::vector<std::string>{name}) << std::hex << b;
    ASSERT_TRUE(platform::DeleteFile(Path(name).c_str()));
  }
}

TEST_F(PosixPathsTest, NamesWindows1252CannotSpellAreNotListed) {
  const std::string folder = "drive_c/kemtest-" + kemtest::TestName();
  NativeWrite(folder + "/\xE6\x97\xA5.txt", "cjk");  // U+65E5
  NativeWrite(folder + "/bad\xFF.txt", "not UTF-8");
  NativeWrite(folder + "/plain.txt", "ok");
  EXPECT_EQ(List(Path("*")), (std::vector<std::string>{".", "..", "plain.txt"}));
  // The fixture cannot see them either, so they go here.
  unlink(Native(folder + "/\xE6\x97\xA5.txt").c_str());
  unlink(Native(folder + "/bad\xFF.txt").c_str());
}

TEST_F(PosixPathsTest, HiddenMeansANameThatBeginsWithADot) {
  ASSERT_TRUE(platform::CreateFolder(Path(".config").c_str()));
  uint32_t attributes = 0;
  ASSERT_TRUE(platform::GetAttributes(Path(".config").c_str(), &attributes));
  EXPECT_EQ(attributes, platform::kAttrFolder | platform::kAttrHidden);
}

TEST_F(PosixPathsTest, DiskSpaceComesFromTheDriveFolder) {
  struct statvfs vfs;
  ASSERT_EQ(statvfs(Native("drive_c").c_str(), &vfs), 0);
  platform::DiskSpace space{};
  ASSERT_TRUE(platform::GetDiskSpace("C:\\", &space));
  const uint64_t block = vfs.f_frsize;
  const uint64_t sectors = block / 512 ? block / 512 : 1;
  const auto clip = [](uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v); };
  EXPECT_EQ(space.bytesPerSector, 512u);
  EXPECT_EQ(space.sectorsPerCluster, sectors);
  EXPECT_EQ(space.totalClusters, clip(static_cast<uint64_t>(vfs.f_blocks) * block / (sectors * 512)));
  // Free space moves with other processes; the figure only has to be sane.
  EXPECT_LE(space.freeClusters, space.totalClusters);
}

TEST_F(PosixPathsTest, TheLastErrorBelongsToEachThread) {
  EXPECT_FALSE(platform::Exists(Path("none\\x").c_str()));
  ASSERT_EQ(platform::LastError(), platform::kErrPathNotFound);
  uint32_t other = 0;
  std::thread([&] {
    platform::Exists(Path("none").c_str());
    other = platform::LastError();
  }).join();
  EXPECT_EQ(other, 2u);
  EXPECT_EQ(platform::LastError(), platform::kErrPathNotFound);
}

TEST_F(PosixPathsTest, TextModeOffsetsCountAPushedBackPairAsTwoBytes) {
  WriteFile(Path("t.txt"), "a\r\nb");
  FILE* f = platform::OpenFile(Path("t.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'a');
  EXPECT_EQ(std::fgetc(f), '\n');
  EXPECT_EQ(std::ungetc('\n', f), '\n');
  EXPECT_EQ(std::ftell(f), 1);
  EXPECT_EQ(std::fgetc(f), '\n');
  EXPECT_EQ(std::ftell(f), 3);
  EXPECT_EQ(std::fgetc(f), 'b');
  std::fclose(f);
}

TEST_F(PosixPathsTest, TheRootIsReadOnEveryUse) {
  WriteFile(Path("here.txt"), "1");
  const std::string other = platform::MakeFreshRoot();
  ASSERT_FALSE(other.empty());
  ASSERT_TRUE(platform::UseRoot(other));
  EXPECT_FALSE(platform::Exists(Path("here.txt").c_str()));
  ASSERT_TRUE(platform::UseRoot(root_));
  EXPECT_TRUE(platform::Exists(Path("here.txt").c_str()));
  platform::RemoveNativeTree(other);
}

// Links below a walked folder read as the paths they stand for: a link to
// a folder is a folder, a link to a file a file, a broken link nothing.
// Native names a Windows path cannot spell are not reached by theirs: "Dot."
// is "Dot", and "Q?mark" is refused.
TEST_F(PosixPathsTest, ReadingBelowAFolderFollowsLinksAndWindowsNames) {
  ASSERT_TRUE(platform::CreateFolder(Path("Walk").c_str()));
  ASSERT_TRUE(platform::CreateFolder(Path("Walk\\Real").c_str()));
  WriteFile(Path("Walk\\Real\\metadata.txt"), "real\r\n");
  ASSERT_TRUE(platform::CreateFolder(Path("Walk\\FileLink").c_str()));
  ASSERT_TRUE(platform::CreateFolder(Path("Walk\\FolderLink").c_str()));
  ASSERT_TRUE(platform::CreateFolder(Path("Walk\\Broken").c_str()));
  // The test's folder is "C:\\<name>": natively drive_c/<name>.
  const std::string walk = "drive_c/" + folder_.substr(3) + "/Walk";
  struct stat st;
  ASSERT_EQ(stat(Native(walk).c_str(), &st), 0) << Native(walk);
  ASSERT_EQ(symlink("Real", Native(walk + "/Linked").c_str()), 0);
  ASSERT_EQ(symlink("../Real/metadata.txt", Native(walk + "/FileLink/metadata.txt").c_str()), 0);
  ASSERT_EQ(symlink("../Real", Native(walk + "/FolderLink/metadata.txt").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", Native(walk + "/Broken/metadata.txt").c_str()), 0);
  ASSERT_TRUE(platform::CreateFolder(Path("Walk\\Dot").c_str()));
  WriteFile(Path("Walk\\Dot\\metadata.txt"), "dot");
  for (const char* name : {"/Dot.", "/Q?mark"}) {
    ASSERT_EQ(mkdir(Native(walk + name).c_str(), 0777), 0) << name;
    NativeWrite(walk + name + "/metadata.txt", "native");
  }
  platform::SubfolderFiles files(Path("Walk\\"));
  struct Case {
    const char* subfolder;
    bool isFile;
    const char* text;
  };
  for (const Case& c : {Case{"Linked", true, "real\n"}, Case{"FileLink", true, "real\n"},
                        Case{"FolderLink", false, ""}, Case{"Broken", false, ""}, Case{"Dot.", true, "dot"},
                        Case{"Q?mark", false, ""}}) {
    std::string text;
    bool isFile = !c.isFile;
    EXPECT_EQ(files.ReadText(c.subfolder, "metadata.txt", &text, &isFile), c.isFile) << c.subfolder;
    EXPECT_EQ(isFile, c.isFile) << c.subfolder;
    EXPECT_EQ(text, c.text) << c.subfolder;
  }
  // Links, and names Windows cannot spell, are no entries the test's
  // clean-up removes.
  for (const char* link : {"/Linked", "/FileLink/metadata.txt", "/FolderLink/metadata.txt", "/Broken/metadata.txt"}) {
    EXPECT_EQ(unlink(Native(walk + link).c_str()), 0) << link;
  }
  for (const std::string name : {"/Dot.", "/Q?mark"}) {
    EXPECT_EQ(unlink(Native(walk + name + "/metadata.txt").c_str()), 0) << name;
    EXPECT_EQ(rmdir(Native(walk + name).c_str()), 0) << name;
  }
}

}  // namespace
