// The path record: its byte layout, how it is built from parts, the safety
// check, plain argument texts, and the case-blind text helpers.
#include "sandbox/media_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sandbox/errors.h"

namespace sandbox {
namespace {

TEST(MediaPathRecord, StoresAs272LittleEndianBytes) {
  MediaPath record;
  std::memset(&record, 0, sizeof record);
  record.readGrant = 3;
  record.writeGrant = 1;
  record.valid = 1;
  record.placeFlags = 2;
  record.folderLength = 0x01020304;
  record.nameOffset = 0x0a0b0c0d;
  std::strcpy(record.path, "C:\\x");
  record.path[259] = 'z';
  uint8_t bytes[kMediaPathSize];
  StoreMediaPath(record, bytes);
  const uint8_t head[16] = {3, 1, 1, 2, 0x04, 0x03, 0x02, 0x01, 0x0d, 0x0c, 0x0b, 0x0a, 'C', ':', '\\', 'x'};
  EXPECT_EQ(std::memcmp(bytes, head, sizeof head), 0);
  EXPECT_EQ(bytes[16], 0);
  EXPECT_EQ(bytes[271], 'z');

  MediaPath back;
  LoadMediaPath(bytes, &back);
  EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
}

TEST(MediaPathRecord, IsWellFormedOnlyWithOrderedOffsetsAndATerminator) {
  MediaPath record;
  ASSERT_EQ(MakeMediaPath("C:\\a\\", "b\\", "c.jpg", false, &record), kOk);
  EXPECT_TRUE(IsWellFormed(record));
  EXPECT_EQ(FolderPart(record), "C:\\a\\");
  EXPECT_EQ(RelativePart(record), "b\\");
  EXPECT_EQ(FileName(record), "c.jpg");

  MediaPath broken = record;
  broken.nameOffset = 12;  // past the end of "C:\a\b\c.jpg" (12 is its length: still fine)
  EXPECT_TRUE(IsWellFormed(broken));
  broken.nameOffset = 13;
  EXPECT_FALSE(IsWellFormed(broken));
  broken = record;
  broken.folderLength = broken.nameOffset + 1;
  EXPECT_FALSE(IsWellFormed(broken));
  broken = record;
  std::memset(broken.path, 'x', sizeof broken.path);
  EXPECT_FALSE(IsWellFormed(broken));
  EXPECT_EQ(FullPath(broken), "");
}

TEST(MediaPathRecord, MakeJoinsThePartsAndJudgesThem) {
  struct Case {
    const char* folder;
    const char* relative;
    const char* name;
    bool allowEmpty;
    const char* path;
    int valid;
  };
  const Case cases[] = {
      {"C:\\a\\", "", "b.jpg", false, "C:\\a\\b.jpg", 1},
      {"C:\\a\\", "x/y:z\\", "b.jpg", false, "C:\\a\\x\\y\\z\\b.jpg", 1},  // '/' and ':' of the relative part
      {"C:", "", "b.jpg", false, "C:b.jpg", 0},                         // folder under 3 characters
      {"C:\\a\\", "x", "b.jpg", false, "C:\\a\\xb.jpg", 0},             // relative part of exactly 1
      {"C:\\a\\", "xy", "b.jpg", false, "C:\\a\\xyb.jpg", 1},
      {"C:\\a\\", "", "", false, "C:\\a\\", 0},                         // empty name not allowed
      {"C:\\a\\", "", "", true, "C:\\a\\", 1},
      {"C:\\a:b\\", "", "c", false, "C:\\a:b\\c", 0},                   // ':' in the folder part is no drive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + "|" + c.relative + "|" + c.name);
    MediaPath record;
    ASSERT_EQ(MakeMediaPath(c.folder, c.relative, c.name, c.allowEmpty, &record), kOk);
    EXPECT_STREQ(record.path, c.path);
    EXPECT_EQ(record.valid, c.valid);
    EXPECT_EQ(record.folderLength, std::strlen(c.folder));
    EXPECT_EQ(record.nameOffset, std::strlen(c.folder) + std::strlen(c.relative));
    EXPECT_EQ(record.readGrant | record.writeGrant | record.placeFlags, 0);
  }
}

TEST(MediaPathRecord, MakeRefusesPartsThatDoNotFitWithTheirTerminator) {
  MediaPath record;
  const std::string folder = "C:\\zkpMedia\\";  // 12 characters
  EXPECT_EQ(MakeMediaPath(folder, "", std::string(247, 'n'), false, &record), kOk);
  EXPECT_EQ(MakeMediaPath(folder, "", std::string(248, 'n'), false, &record), kErrTextTooLong);
  EXPECT_EQ(MakeMediaPath(folder, std::string(100, 'r'), std::string(148, 'n'), false, &record), kErrTextTooLong);
}

// The path ends at its first zero byte, so a part holding one cannot make a
// record whose offsets lie within it (a plain text read from memory).
TEST(MediaPathRecord, MakeRefusesPartsHoldingAZeroByte) {
  MediaPath record;
  const std::string zero(1, '\0');
  EXPECT_EQ(MakeMediaPath("C:\\zkpMedia\\", "", "a" + zero + "b.jpg", false, &record), kErrBuildFailed);
  EXPECT_EQ(MakeMediaPath("C:\\zk" + zero + "pMedia\\", "", "b.jpg", false, &record), kErrBuildFailed);
  EXPECT_EQ(MakeMediaPath("C:\\zkpMedia\\", "s" + zero + "\\", "b.jpg", false, &record), kErrBuildFailed);
  EXPECT_EQ(ReadPlainArgument("\\\\sepia\\" + zero + "x", &record), kErrBuildFailed);
}

TEST(MediaPathSafety, RefusesPathsThatClimbOrNameWhatNoScriptMayTouch) {
  struct Case {
    const char* path;
    const char* name;
    bool safe;
  };
  const Case cases[] = {
      {"C:\\Data\\zkpMedia\\a.jpg", "a.jpg", true},
      {"C:\\Data\\zkpMedia\\..\\a.jpg", "a.jpg", false},
      {"C:\\Data\\zkpMedia\\a..b.jpg", "a..b.jpg", false},  // any "..", as the rule says
      {"\\Data\\zkpMedia\\a.jpg", "a.jpg", false},
      {"\\\\server\\share\\zkpMedia\\a.jpg", "a.jpg", false},
      {".\\zkpMedia\\a.jpg", "a.jpg", false},
      {"C:\\Data\\zkpMedia\\a\\b.jpg", "a\\b.jpg", false},  // a name holding '\'
      {"C:\\windows\\zkpMedia\\VuZeduvi Modlet.PRF", "VuZeduvi Modlet.PRF", false},
      {"C:\\windows\\zkpMedia\\vuzeduvi modlet.prf", "vuzeduvi modlet.prf", false},
      // The file system drops trailing dots and blanks: the same file.
      {"C:\\windows\\zkpMedia\\VuZeduvi Modlet.PRF. ", "VuZeduvi Modlet.PRF. ", false},
      {"C:\\windows\\zkpMedia\\VuZeduvi Modlet.PRF2", "VuZeduvi Modlet.PRF2", true},
      // A colon is a drive's only: elsewhere it names a stream or a
      // drive-relative path.
      {"C:\\Data\\zkpMedia\\a.jpg:hidden", "a.jpg:hidden", false},
      {"C:\\Data\\zkpMedia\\D:a.jpg", "D:a.jpg", false},
      {"1:\\Data\\zkpMedia\\a.jpg", "a.jpg", false},
      // Device names, with or without an extension, in any component.
      {"C:\\Data\\zkpMedia\\CON", "CON", false},
      {"C:\\Data\\zkpMedia\\nul.txt", "nul.txt", false},
      {"C:\\Data\\zkpMedia\\COM1", "COM1", false},
      {"C:\\Data\\zkpMedia\\lpt9.jpg", "lpt9.jpg", false},
      {"C:\\Data\\zkpMedia\\AUX \\a.jpg", "a.jpg", false},
      {"C:\\Data\\zkpMedia\\prn\\a.jpg", "a.jpg", false},
      {"C:\\Data\\zkpMedia\\COM0", "COM0", true},
      {"C:\\Data\\zkpMedia\\CONSOLE.jpg", "CONSOLE.jpg", true},
      {"C:\\Data\\zkpMedia\\nullity", "nullity", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsPathSafe(c.path, c.name), c.safe);
  }
}

TEST(MediaPathPlainArgument, SplitsTextsAsFolderAndNameOrAsRelativePath) {
  struct Case {
    const char* text;
    int32_t code;
    const char* folder;
    const char* relative;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\Data\\zkpMedia\\pics\\", kOk, "C:\\Data\\zkpMedia\\pics\\", "", ""},
      {"C:\\a\\zkpMedia\\b", kOk, "C:\\a\\zkpMedia\\", "", "b"},  // the last component is the name
      {"sub\\photo.jpg", kOk, "sub\\", "", "photo.jpg"},
      {"photo.jpg", kOk, "", "", "photo.jpg"},
      {"sub/photo.jpg", kOk, "", "", "sub/photo.jpg"},  // only '\' splits a plain text
      {"\\photo.jpg", kErrLeadingSeparator, "", "", ""},
      {"@/sub/photo.jpg", kOk, "", "sub\\", "photo.jpg"},
      {"@:sub:photo.jpg", kOk, "", "sub\\", "photo.jpg"},
      {"@\\a/b\\c.jpg", kOk, "", "a\\b\\", "c.jpg"},   // the relative part's '/' become '\'
      {"@/photo.jpg", kOk, "", "", "photo.jpg"},
      {"@//photo.jpg", kErrLeadingSeparator, "", "", ""},
      {"@x", kOk, "", "", "@x"},  // too short for the "@" form
      {"", kOk, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MediaPath record;
    ASSERT_EQ(ReadPlainArgument(c.text, &record), c.code);
    if (c.code != kOk) continue;
    EXPECT_EQ(FolderPart(record), c.folder);
    EXPECT_EQ(RelativePart(record), c.relative);
    EXPECT_EQ(FileName(record), c.name);
  }
}

TEST(MediaPathPlainArgument, RefusesLongTexts) {
  MediaPath record;
  EXPECT_EQ(ReadPlainArgument(std::string(261, 'a'), &record), kErrTextTooLong);
  EXPECT_EQ(ReadPlainArgument("C:\\" + std::string(256, 'a'), &record), kOk);  // 259
  EXPECT_EQ(ReadPlainArgument("C:\\" + std::string(257, 'a'), &record), kErrBuildFailed);  // 260, no room left
  // The "@" form may be two characters longer, for its "@" and separator.
  EXPECT_EQ(ReadPlainArgument("@/" + std::string(259, 'a'), &record), kOk);
  EXPECT_EQ(ReadPlainArgument("@/" + std::string(260, 'a'), &record), kErrBuildFailed);
  EXPECT_EQ(ReadPlainArgument("@/" + std::string(261, 'a'), &record), kErrTextTooLong);
}

TEST(MediaPathText, ContainsAndAffixesIgnoreCase) {
  EXPECT_EQ(ContainsIgnoringCase("C:\\Data\\ZKPMEDIA\\x", "\\zkpMedia\\"), 7);
  EXPECT_EQ(ContainsIgnoringCase("C:\\Data\\zkpMediaX\\x", "\\zkpMedia\\"), -1);
  EXPECT_EQ(ContainsIgnoringCase("abc", ""), 0);
  EXPECT_EQ(ContainsIgnoringCase("ab", "abc"), -1);
  // Only the first 599 characters of the text are looked at.
  EXPECT_EQ(ContainsIgnoringCase(std::string(594, 'a') + "xyzqw", "xyzqw"), 594);
  EXPECT_EQ(ContainsIgnoringCase(std::string(595, 'a') + "xyzqw", "xyzqw"), -1);

  EXPECT_TRUE(HasSuffixIgnoringCase("photo.JPG", ".jpg"));
  EXPECT_TRUE(HasSuffixIgnoringCase("photo.jpg", ""));
  EXPECT_TRUE(HasSuffixIgnoringCase("", ""));
  EXPECT_FALSE(HasSuffixIgnoringCase("", "x"));
  EXPECT_FALSE(HasSuffixIgnoringCase("jpg", ".jpg"));
  EXPECT_TRUE(HasPrefixIgnoringCase("c:\\WINDOWS\\x", "C:\\windows\\"));
  EXPECT_FALSE(HasPrefixIgnoringCase("C:\\win", "C:\\windows\\"));
}

}  // namespace
}  // namespace sandbox
