// Files and folders: attributes, the create / remove / delete / move /
// replace / copy rules with their Windows error numbers, and names.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "tests/platform/platform_test_support.h"

namespace {

using kemtest::List;
using kemtest::ReadFile;
using kemtest::WriteFile;

using platform::kErrFileNotFound;
using platform::kErrPathNotFound;
using platform::kErrAccessDenied;
using platform::kErrFileExists;
using platform::kErrInvalidName;
using platform::kErrDirNotEmpty;
using platform::kErrAlreadyExists;
using platform::kErrFilenameTooLong;
using platform::kErrDirectory;

// Reads the attributes as a value, so that a call fits inside EXPECT_EQ. A failed query is
// reported with the path and error number and then gives 0; the check is EXPECT, not ASSERT,
// because ASSERT returns without a value and can't be used in a function that returns one.
uint32_t AttributesOf(const std::string& path) {
  uint32_t attributes = 0;
  EXPECT_TRUE(platform::GetAttributes(path.c_str(), &attributes)) << path << " error " << platform::LastError();
  return attributes;
}

// The folder every test here starts from:
//   f.txt ("abc"), sub\ (empty), full\ holding x.txt ("x")
class FilesTest : public kemtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function alone, so control still
    // arrives here. Without this check the files below would be written to a folder that may not
    // exist.
    if (HasFatalFailure()) return;
    WriteFile(Path("f.txt"), "abc");
    ASSERT_TRUE(platform::CreateFolder(Path("sub").c_str()));
    ASSERT_TRUE(platform::CreateFolder(Path("full").c_str()));
    WriteFile(Path("full\\x.txt"), "x");
  }
};

TEST_F(FilesTest, AttributesTellFilesFoldersAndReadOnlyFilesApart) {
  EXPECT_EQ(AttributesOf(Path("f.txt")), platform::kAttrNormal);
  EXPECT_EQ(AttributesOf(Path("sub")), platform::kAttrFolder);
  EXPECT_EQ(AttributesOf(folder_), platform::kAttrFolder);
  EXPECT_EQ(AttributesOf("C:\\"), platform::kAttrFolder);

  // The read-only value is compared whole, not as a bit: it takes the place of kAttrNormal and
  // isn't added to it. Clearing the flag has to bring kAttrNormal back.
  kemtest::SetReadOnly(Path("f.txt"), true);
  EXPECT_EQ(AttributesOf(Path("f.txt")), platform::kAttrReadOnly);
  kemtest::SetReadOnly(Path("f.txt"), false);
  EXPECT_EQ(AttributesOf(Path("f.txt")), platform::kAttrNormal);
}

TEST_F(FilesTest, NamesCompareWithoutCaseAndTakeEitherSeparator) {
  EXPECT_TRUE(platform::Exists(Path("F.TXT").c_str()));
  EXPECT_TRUE(platform::Exists(Path("FULL\\X.Txt").c_str()));
  EXPECT_TRUE(platform::Exists((folder_ + "/full/x.txt").c_str()));
  // Windows drops the dots and blanks that end a name.
  EXPECT_TRUE(platform::Exists(Path("f.txt.").c_str()));
  EXPECT_TRUE(platform::Exists(Path("f.txt  ").c_str()));
  // ".." is folded away before the lookup, so this path names the same f.txt as the plain one.
  EXPECT_TRUE(platform::Exists(Path("sub\\..\\f.txt").c_str()));
  // A trailing backslash names a folder.
  EXPECT_TRUE(platform::Exists(Path("sub\\").c_str()));
  // The file f.txt exists, but the trailing backslash asks for a folder, so the answer is no.
  EXPECT_FALSE(platform::Exists(Path("f.txt\\").c_str()));
  EXPECT_FALSE(platform::Exists(Path("nothing").c_str()));
}

TEST_F(FilesTest, MissingEntriesAndBadNamesReportWindowsErrors) {
  struct Case {
    std::string path;
    uint32_t error;
  };
  // What decides between the first two errors is where the path breaks: a missing last part gives
  // kErrFileNotFound, a missing or unusable part before it kErrPathNotFound. The last case pads
  // the whole path to 261 characters: if Path("") had 60, then 201 letters would follow. The
  // subtraction is unsigned, so the test's folder name has to stay shorter than that limit or the
  // count wraps round.
  const std::vector<Case> cases = {
      {Path("nothing.txt"), kErrFileNotFound},
      {Path("nothing\\x.txt"), kErrPathNotFound},
      {Path("f.txt\\x.txt"), kErrPathNotFound},  // a file is no folder
      {Path("a*b"), kErrInvalidName},
      {Path("a<b"), kErrInvalidName},
      {Path(std::string(261 - Path("").size(), 'n')), kErrFilenameTooLong},
  };
  for (const Case& c : cases) {
    uint32_t attributes = 0;
    EXPECT_FALSE(platform::GetAttributes(c.path.c_str(), &attributes)) << c.path;
    // The error number is read straight after the failed call, before another platform call can
    // replace it.
    EXPECT_EQ(platform::LastError(), c.error) << c.path;
  }
  // 260 characters are still a path.
  const std::string longest = Path(std::string(260 - Path("").size(), 'n'));
  ASSERT_EQ(longest.size(), 260u);
  EXPECT_TRUE(platform::CreateFolder(longest.c_str())) << platform::LastError();
}

// Runs a table of calls that must fail, one after another in the same folder with no reset between
// them. A call that wrongly succeeded could therefore upset later cases too; the checks after the
// loop show that the starting files are still as SetUp left them.
TEST_F(FilesTest, RefusedOperationsGiveTheirErrorAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<bool()> run;
    uint32_t error;
  };
  // The lambdas in the table hold P by reference, so P has to be declared before the table and
  // live as long. The strings it returns are temporaries that last until the end of the full call,
  // which keeps their c_str() pointers valid while the platform function runs.
  const auto P = [this](const char* relative) { return Path(relative); };
  // Similar mistakes give different numbers depending on the call. A target that is already there
  // is kErrAlreadyExists for CreateFolder and MoveEntry, but kErrFileExists for CopyNewFile. A
  // folder given where a file is wanted is kErrAccessDenied, while a file given to RemoveFolder is
  // kErrDirectory.
  const std::vector<Case> cases = {
      {"create an existing folder", [&] { return platform::CreateFolder(P("sub").c_str()); }, kErrAlreadyExists},
      {"create over a file", [&] { return platform::CreateFolder(P("F.TXT").c_str()); }, kErrAlreadyExists},
      {"create without its parent", [&] { return platform::CreateFolder(P("none\\new").c_str()); }, kErrPathNotFound},
      {"remove a full folder", [&] { return platform::RemoveFolder(P("full").c_str()); }, kErrDirNotEmpty},
      {"remove a missing folder", [&] { return platform::RemoveFolder(P("none").c_str()); }, kErrFileNotFound},
      {"remove below a missing folder", [&] { return platform::RemoveFolder(P("none\\x").c_str()); }, kErrPathNotFound},
      {"remove a file as a folder", [&] { return platform::RemoveFolder(P("f.txt").c_str()); }, kErrDirectory},
      {"delete a folder", [&] { return platform::DeleteFile(P("sub").c_str()); }, kErrAccessDenied},
      {"delete a missing file", [&] { return platform::DeleteFile(P("none.txt").c_str()); }, kErrFileNotFound},
      {"delete in a missing folder", [&] { return platform::DeleteFile(P("none\\x.txt").c_str()); }, kErrPathNotFound},
      {"move onto an entry", [&] { return platform::MoveEntry(P("f.txt").c_str(), P("FULL\\X.TXT").c_str()); },
       kErrAlreadyExists},
      {"move a folder onto a folder", [&] { return platform::MoveEntry(P("sub").c_str(), P("full").c_str()); },
       kErrAlreadyExists},
      {"move a missing file", [&] { return platform::MoveEntry(P("none.txt").c_str(), P("y.txt").c_str()); },
       kErrFileNotFound},
      {"move into a missing folder", [&] { return platform::MoveEntry(P("f.txt").c_str(), P("none\\y").c_str()); },
       kErrPathNotFound},
      {"replace a folder", [&] { return platform::ReplaceFile(P("f.txt").c_str(), P("sub").c_str()); },
       kErrAccessDenied},
      {"replace from a missing file", [&] { return platform::ReplaceFile(P("none").c_str(), P("f.txt").c_str()); },
       kErrFileNotFound},
      {"copy onto a file", [&] { return platform::CopyNewFile(P("f.txt").c_str(), P("full\\X.TXT").c_str()); },
       kErrFileExists},
      {"copy a missing file", [&] { return platform::CopyNewFile(P("none").c_str(), P("y").c_str()); },
       kErrFileNotFound},
      {"copy a folder", [&] { return platform::CopyNewFile(P("sub").c_str(), P("y").c_str()); }, kErrAccessDenied},
      {"copy into a missing folder", [&] { return platform::CopyNewFile(P("f.txt").c_str(), P("none\\y").c_str()); },
       kErrPathNotFound},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.run()) << c.what;
    EXPECT_EQ(platform::LastError(), c.error) << c.what;
  }
  // The full listing also proves that no refused call left a new entry behind, such as the "y"
  // that three of the cases name as their target.
  EXPECT_EQ(List(Path("*")), (std::vector<std::string>{".", "..", "f.txt", "full", "sub"}));
  EXPECT_EQ(List(Path("full\\*")), (std::vector<std::string>{".", "..", "x.txt"}));
  EXPECT_EQ(ReadFile(Path("f.txt")), "abc");
  // Both the refused move and the refused copy aimed f.txt at this file; had either gone through,
  // it would now hold "abc".
  EXPECT_EQ(ReadFile(Path("full\\x.txt")), "x");
}

TEST_F(FilesTest, FoldersAreMadeAndRemovedOneLevelAtATime) {
  ASSERT_TRUE(platform::CreateFolder(Path("MixedCase").c_str()));
  // The parent is found although its case differs, and the backslash at the end is accepted and
  // doesn't become part of the new name.
  ASSERT_TRUE(platform::CreateFolder(Path("mixedcase\\Inner\\").c_str()));
  // A pattern without wildcards lists the entry itself, not its contents, and so shows the
  // spelling stored when the folder was made.
  EXPECT_EQ(List(Path("mixedCASE")), std::vector<std::string>{"MixedCase"});
  EXPECT_EQ(List(Path("MIXEDCASE\\inner")), std::vector<std::string>{"Inner"});

  // Inner is still inside, so the removal is refused. The same call succeeds two lines further on,
  // once Inner is gone.
  EXPECT_FALSE(platform::RemoveFolder(Path("mixedcase").c_str()));
  EXPECT_TRUE(platform::RemoveFolder(Path("MIXEDCASE\\INNER").c_str()));
  EXPECT_TRUE(platform::RemoveFolder(Path("mixedcase").c_str()));
  EXPECT_FALSE(platform::Exists(Path("MixedCase").c_str()));
}

TEST_F(FilesTest, DeleteRemovesFilesButNotReadOnlyOnes) {
  EXPECT_TRUE(platform::DeleteFile(Path("FULL\\x.TXT").c_str()));
  EXPECT_FALSE(platform::Exists(Path("full\\x.txt").c_str()));

  kemtest::SetReadOnly(Path("f.txt"), true);
  EXPECT_FALSE(platform::DeleteFile(Path("f.txt").c_str()));
  EXPECT_EQ(platform::LastError(), kErrAccessDenied);
  EXPECT_TRUE(platform::Exists(Path("f.txt").c_str()));
  // With the flag cleared the same call succeeds, which shows that the flag alone caused the
  // refusal.
  kemtest::SetReadOnly(Path("f.txt"), false);
  EXPECT_TRUE(platform::DeleteFile(Path("f.txt").c_str()));
}

TEST_F(FilesTest, MoveRenamesFilesAndWholeFolders) {
  ASSERT_TRUE(platform::MoveEntry(Path("f.txt").c_str(), Path("sub\\moved.txt").c_str()));
  EXPECT_FALSE(platform::Exists(Path("f.txt").c_str()));
  EXPECT_EQ(ReadFile(Path("sub\\moved.txt")), "abc");

  // The folder goes as one entry with its contents: x.txt isn't moved by itself, yet is found
  // below the new name. The new name's spelling, "Deeper", is the one given in the target path.
  ASSERT_TRUE(platform::MoveEntry(Path("FULL").c_str(), Path("sub\\Deeper").c_str()));
  EXPECT_FALSE(platform::Exists(Path("full").c_str()));
  EXPECT_EQ(ReadFile(Path("sub\\deeper\\x.txt")), "x");
  EXPECT_EQ(List(Path("sub\\*")), (std::vector<std::string>{".", "..", "Deeper", "moved.txt"}));
}

// MoveEntry refuses a target that exists, and since names compare without case, "F.TXT" does exist
// here. It is the source itself, though, and that must not count as kErrAlreadyExists.
TEST_F(FilesTest, MoveToAnotherCaseOfItsOwnNameSucceeds) {
  // A change of case only gives the entry the new spelling.
  EXPECT_TRUE(platform::MoveEntry(Path("f.txt").c_str(), Path("F.TXT").c_str()));
  EXPECT_TRUE(platform::MoveEntry(Path("sub").c_str(), Path("SUB").c_str()));
  // Exists would accept either spelling and prove nothing, so the listed names are compared
  // exactly, byte for byte.
  const std::vector<std::string> names = List(Path("*"));
  for (const char* spelling : {"F.TXT", "SUB"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), spelling), names.end()) << spelling;
  }
  EXPECT_EQ(ReadFile(Path("f.txt")), "abc");
  EXPECT_EQ(List(Path("*")).size(), 5u);  // ".", "..", the file and the two folders
}

TEST_F(FilesTest, ReplaceRenamesOverAFileOrToANewName) {
  WriteFile(Path("new.txt"), "fresh");
  ASSERT_TRUE(platform::ReplaceFile(Path("new.txt").c_str(), Path("F.TXT").c_str()));
  EXPECT_FALSE(platform::Exists(Path("new.txt").c_str()));
  EXPECT_EQ(ReadFile(Path("f.txt")), "fresh");
  // The replaced file keeps the spelling it had.
  EXPECT_EQ(List(Path("f.*")), std::vector<std::string>{"f.txt"});

  // With no file at the target, ReplaceFile acts as a plain rename, here into another folder.
  ASSERT_TRUE(platform::ReplaceFile(Path("f.txt").c_str(), Path("sub\\other.txt").c_str()));
  EXPECT_EQ(ReadFile(Path("sub\\other.txt")), "fresh");
  EXPECT_FALSE(platform::Exists(Path("f.txt").c_str()));
}

TEST_F(FilesTest, CopyMakesANewFileWithTheSameBytes) {
  std::string bytes;
  // The low byte of i * 7 runs through all 256 values before it repeats, as 7 is odd: i = 36 gives
  // 252, i = 37 gives 259, stored as 3. The data thus holds zero bytes, line ends and bytes above
  // 127, which a copy made as text could alter. At 70000 bytes it is also longer than 64 KiB.
  for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>(i * 7));
  WriteFile(Path("big.bin"), bytes);
  ASSERT_TRUE(platform::CopyNewFile(Path("BIG.BIN").c_str(), Path("sub\\Copy.bin").c_str()));
  EXPECT_EQ(ReadFile(Path("sub\\copy.bin")), bytes);
  EXPECT_EQ(ReadFile(Path("big.bin")), bytes);
  EXPECT_EQ(List(Path("sub\\c*")), std::vector<std::string>{"Copy.bin"});
}

TEST_F(FilesTest, SizesAreThoseOfTheFilesBytes) {
  std::string bytes(70001, 'z');
  WriteFile(Path("big.bin"), bytes);
  uint64_t size = 1;
  ASSERT_TRUE(platform::GetFileSize(Path("big.bin").c_str(), &size));
  EXPECT_EQ(size, 70001u);
  ASSERT_TRUE(platform::GetFileSize(Path("F.txt").c_str(), &size));
  EXPECT_EQ(size, 3u);
  // A folder has a size of 0 and is no error. The variable still holds 3 from the call before, so
  // the 0 must really have been written.
  ASSERT_TRUE(platform::GetFileSize(Path("sub").c_str(), &size));
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(platform::GetFileSize(Path("none").c_str(), &size));
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);
}

// Windows-1252 letters pair with their capitals; other bytes stand alone.
TEST_F(FilesTest, Windows1252LettersMatchTheirOtherCase) {
  struct Case {
    std::string created, lookedUp;
    bool found;
  };
  // Many of these pairs lie 0x20 apart, as E0 and C0 do, but that isn't a rule to compute with: 9A
  // and 8A are 0x10 apart, FF and 9F 0x60. F7 and D7 are 0x20 apart too and yet no pair, since
  // neither is a letter.
  const std::vector<Case> cases = {
      {"q", "Q", true},
      {"\xE0", "\xC0", true},          // a grave
      {"\xFE", "\xDE", true},          // thorn
      {"\xE9t\xE9", "\xC9T\xC9", true},  // e acute
      {"\x9A", "\x8A", true},          // s caron
      {"\x9C", "\x8C", true},          // oe
      {"\x9E", "\x8E", true},          // z caron
      {"\xFF", "\x9F", true},          // y diaeresis
      {"\x8C\x8A", "\x9C\x9A", true},    // capitals find small letters too
      {"\xF7", "\xD7", false},         // division and multiplication signs
  };
  // The files pile up in one folder, so a later lookup could in principle hit an earlier file.
  // None of the created names matches the last case's D7, which keeps its expected "not found"
  // meaningful.
  for (const Case& c : cases) {
    WriteFile(Path("n" + c.created), "1");
    EXPECT_EQ(platform::Exists(Path("N" + c.lookedUp).c_str()), c.found) << c.created << " as " << c.lookedUp;
  }
}

TEST(SystemFolders, WindowsAndTemporaryFolders) {
  EXPECT_EQ(platform::WindowsFolder(), "C:\\windows");
  const std::string temp = platform::TempFolder();
  // Has to stop the test when it fails: back() on an empty string is undefined.
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '\\');
  // Takes the two characters after the drive letter, so the letter itself may be any: "C:\Temp\"
  // gives ":\".
  EXPECT_EQ(temp.substr(1, 2), ":\\");
}

TEST(SystemFolders, DiskSpaceOfTheSystemDrive) {
  // Starts with zeros, so a field that the call left unfilled fails the checks below.
  platform::DiskSpace space{};
  ASSERT_TRUE(platform::GetDiskSpace("C:\\", &space)) << platform::LastError();
  EXPECT_GT(space.bytesPerSector, 0u);
  EXPECT_GE(space.sectorsPerCluster, 1u);
  EXPECT_GT(space.totalClusters, 0u);
  EXPECT_LE(space.freeClusters, space.totalClusters);
}

}  // namespace
