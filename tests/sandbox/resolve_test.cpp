// Resolving a script's folder and relative arguments into one checked
// path: what plain and obscured arguments contribute, which grants
// survive, and a table of hostile arguments, none of which gives a usable
// path.
#include "sandbox/obscured_path.h"

#include <gtest/gtest.h>

#include <string>

#include "sandbox/errors.h"
#include "tests/sandbox/sandbox_test_support.h"

namespace sandbox {
namespace {

using testing_support::Keys;

constexpr uint32_t kFrame = 0x155aa3;
constexpr char kRoot[] = "C:\\windows\\VuZeduvi Modlet Cache\\zkpMedia\\noSave\\";
// Lies directly under kRoot: the root is 49 characters long and this folder 58, which is where a
// name joined to it begins.
constexpr char kTitle[] = "C:\\windows\\VuZeduvi Modlet Cache\\zkpMedia\\noSave\\aBcadEag\\";

// Checks with EXPECT because ASSERT cannot be used in a function that returns a value. After a
// failure the test goes on with whatever text it got.
std::string Obscured(const std::string& path, uint8_t read, uint8_t write, const PathKeys& keys) {
  std::string text;
  EXPECT_EQ(ObscureFullPath(path, read, write, keys, &text), kOk) << path;
  return text;
}

TEST(ResolvePath, PlainArgumentsWork) {
  const PathKeys keys = Keys(0x10, kFrame);
  // nameAt is the length of the folder part with its last separator, so it is both the folder's
  // length and the name's offset: 3 + 5 + 9 + 5 = 22 for "C:\Data\zkpMedia\pics\". In placeFlags,
  // 1 stands for a media folder and 3 adds the place inside the root.
  struct Case {
    const char* folder;
    const char* relative;
    const char* path;
    uint32_t nameAt;
    int valid;
    uint8_t placeFlags;
    uint8_t readGrant;
    uint8_t writeGrant;
  };
  const Case cases[] = {
      {"C:\\Data\\zkpMedia\\pics\\", "photo.jpg", "C:\\Data\\zkpMedia\\pics\\photo.jpg", 22, 1, 1, 3, 0},
      {"C:\\Data\\pics\\", "photo.jpg", "C:\\Data\\pics\\photo.jpg", 13, 0, 0, 0, 0},
      // A plain relative text gives its name only, the "@" form its subfolder too.
      {"C:\\Data\\zkpMedia\\pics\\", "sub\\photo.jpg", "C:\\Data\\zkpMedia\\pics\\photo.jpg", 22, 1, 1, 3, 0},
      {"C:\\Data\\zkpMedia\\pics\\", "@/sub/photo.jpg", "C:\\Data\\zkpMedia\\pics\\sub\\photo.jpg", 26, 1, 1, 3,
       0},
      // The folder argument's last component is a name and is dropped.
      {"C:\\a\\zkpMedia\\b", "x.jpg", "C:\\a\\zkpMedia\\x.jpg", 14, 1, 1, 3, 0},
      {"C:\\a\\zkpMedia", "x.jpg", "C:\\a\\x.jpg", 5, 0, 0, 0, 0},
      // The relative path may be what makes it a media folder.
      {"C:\\Data\\", "@/zkpMedia/x.jpg", "C:\\Data\\zkpMedia\\x.jpg", 17, 1, 1, 3, 0},
      // Inside the root: both write grants, case ignored.
      {kTitle, "a.jpg", "C:\\windows\\VuZeduvi Modlet Cache\\zkpMedia\\noSave\\aBcadEag\\a.jpg", 58, 1, 3, 3, 3},
      {"c:\\WINDOWS\\vuzeduvi modlet cache\\ZKPMEDIA\\nosave\\x\\", "a.jpg",
       "c:\\WINDOWS\\vuzeduvi modlet cache\\ZKPMEDIA\\nosave\\x\\a.jpg", 51, 1, 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " | " + c.relative);
    MediaPath record;
    // A path outside the media folders still resolves with kOk and a filled record; only valid is
    // 0 and the grants are empty. Callers of this function therefore have to look at valid as well
    // as the code.
    ASSERT_EQ(ResolvePathArguments(c.folder, c.relative, keys, kRoot, false, &record), kOk);
    EXPECT_STREQ(record.path, c.path);
    EXPECT_EQ(record.folderLength, c.nameAt);
    EXPECT_EQ(record.nameOffset, c.nameAt);
    EXPECT_EQ(record.valid, c.valid);
    EXPECT_EQ(record.placeFlags, c.placeFlags);
    EXPECT_EQ(record.readGrant, c.readGrant);
    EXPECT_EQ(record.writeGrant, c.writeGrant);
  }
}

TEST(ResolvePath, EmptyNamesOnlyWhenAllowed) {
  const PathKeys keys = Keys(0x10, kFrame);
  MediaPath record;
  // An empty name is no error even when it is not allowed: the call succeeds and the record is
  // marked not valid. The flag before the result is what changes between the two calls.
  ASSERT_EQ(ResolvePathArguments("C:\\Data\\zkpMedia\\", "", keys, std::nullopt, false, &record), kOk);
  EXPECT_EQ(record.valid, 0);
  ASSERT_EQ(ResolvePathArguments("C:\\Data\\zkpMedia\\", "", keys, std::nullopt, true, &record), kOk);
  EXPECT_EQ(record.valid, 1);
  EXPECT_EQ(record.placeFlags, kInMediaFolder);  // no root named
}

TEST(ResolvePath, AnEmptyRootGrantsNoWriting) {
  const PathKeys keys = Keys(0x10, kFrame);
  MediaPath record;
  // Every path begins with the empty string, so a bare prefix comparison would place all of them
  // inside an empty root and grant writing. The result has to be the same as with no root at all.
  ASSERT_EQ(ResolvePathArguments("C:\\Data\\zkpMedia\\", "a.jpg", keys, "", false, &record), kOk);
  EXPECT_EQ(record.valid, 1);
  EXPECT_EQ(record.placeFlags, kInMediaFolder);
  EXPECT_EQ(record.writeGrant, 0);
}

TEST(ResolvePath, ObscuredArgumentsKeepTheirGrantsOnlyAsAPair) {
  const PathKeys keys = Keys(0x20, kFrame);
  // The three texts carry different grants, so the results below show which argument a grant came
  // from, or that it was dropped.
  const std::string file = Obscured("C:\\Users\\bob\\a.jpg", 3, 1, keys);
  const std::string otherFile = Obscured("C:\\Users\\bob\\b.jpg", 3, 3, keys);
  const std::string folder = Obscured("C:\\Users\\bob\\", 3, 3, keys);
  struct Case {
    const char* why;
    std::string folder;
    std::string relative;
    const char* path;
    int valid;
    uint8_t readGrant;
    uint8_t writeGrant;
  };
  // Both arguments must name the same file, ignoring case, for the grants to survive. In the
  // second case the folder text was made with grants 0 and 0, so the 3 and 1 come from the
  // relative argument, while the spelling "USERS" comes from the folder argument. In the last case
  // the read grant comes from the media folder, as the obscured text was made without any.
  const Case cases[] = {
      {"the same text twice", file, file, "C:\\Users\\bob\\a.jpg", 1, 3, 1},
      {"the same path made twice", Obscured("C:\\USERS\\bob\\a.jpg", 0, 0, keys), file, "C:\\USERS\\bob\\a.jpg",
       1, 3, 1},
      {"two obscured paths: usable, no grants", folder, otherFile, "C:\\Users\\bob\\b.jpg", 1, 0, 0},
      {"obscured folder, plain name", folder, "b.jpg", "C:\\Users\\bob\\b.jpg", 0, 0, 0},
      {"plain folder, obscured file", "C:\\Users\\bob\\", file, "C:\\Users\\bob\\a.jpg", 0, 0, 0},
      // In a media folder a plain name is fine beside an obscured folder.
      {"obscured media folder, plain name", Obscured("C:\\Users\\zkpMedia\\", 0, 0, keys), "b.jpg",
       "C:\\Users\\zkpMedia\\b.jpg", 1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    MediaPath record;
    ASSERT_EQ(ResolvePathArguments(c.folder, c.relative, keys, kRoot, false, &record), kOk);
    EXPECT_STREQ(record.path, c.path);
    EXPECT_EQ(record.valid, c.valid);
    EXPECT_EQ(record.readGrant, c.readGrant);
    EXPECT_EQ(record.writeGrant, c.writeGrant);
  }

  // Read under another run frame, the pair keeps only the lasting grants.
  MediaPath record;
  // The key is the same, so the text still decodes, but the frame differs. Of the read grant 3
  // only bit 0 is left, giving 1; the bit worth 2 counts only under the frame it was made with.
  // The write grant was 1 and stays 1.
  ASSERT_EQ(ResolvePathArguments(file, file, Keys(0x20, kFrame + 1), kRoot, false, &record), kOk);
  EXPECT_EQ(record.readGrant, 1);
  EXPECT_EQ(record.writeGrant, 1);
}

TEST(ResolvePath, TheJoinedPathMustLeaveRoomForItsTerminator) {
  const PathKeys keys = Keys(0x30, kFrame);
  const std::string folder = "C:\\zkpMedia\\";  // 12 characters
  MediaPath record;
  // 12 + 247 = 259 characters, which with the terminator fill 260. One character more in the name
  // is refused with an error and not cut short.
  ASSERT_EQ(ResolvePathArguments(folder, std::string(247, 'n'), keys, std::nullopt, false, &record), kOk);
  EXPECT_EQ(std::string(record.path).size(), 259u);
  EXPECT_EQ(record.valid, 1);
  EXPECT_EQ(ResolvePathArguments(folder, std::string(248, 'n'), keys, std::nullopt, false, &record),
            kErrResolvedTooLong);
  // The relative argument's folder is dropped before the length counts.
  EXPECT_EQ(ResolvePathArguments(folder, "C:\\" + std::string(240, 'f') + "\\x.jpg", keys, std::nullopt, false,
                                 &record),
            kOk);
}

TEST(ResolvePath, MissingArgumentsAndResult) {
  const PathKeys keys = Keys(0x30, kFrame);
  MediaPath record;
  // An argument that is not given differs from an empty one: std::nullopt has its own error code
  // for each argument, while an empty relative text resolves.
  EXPECT_EQ(ResolvePathArguments(std::nullopt, "a", keys, std::nullopt, false, &record), kErrMissingFolderArg);
  EXPECT_EQ(ResolvePathArguments("C:\\zkpMedia\\", std::nullopt, keys, std::nullopt, false, &record),
            kErrMissingRelativeArg);
  EXPECT_EQ(ResolvePathArguments("C:\\zkpMedia\\", "a", keys, std::nullopt, false, nullptr), kErrMissingResult);

  // A caller with a record of its own for an argument combines it directly.
  DecodedPath folder{testing_support::Record("C:\\zkpMedia\\", "", ""), false};
  DecodedPath name{testing_support::Record("", "", "a.jpg"), false};
  ASSERT_EQ(CombinePathArguments(&folder, &name, std::nullopt, false, &record), kOk);
  EXPECT_STREQ(record.path, "C:\\zkpMedia\\a.jpg");
  EXPECT_EQ(CombinePathArguments(nullptr, &name, std::nullopt, false, &record), kErrMissingFolderArg);
  EXPECT_EQ(CombinePathArguments(&folder, nullptr, std::nullopt, false, &record), kErrMissingRelativeArg);
}

// Arguments a hostile script might pass, with the title's own folder
// (inside the root) as the usual folder. Each either fails with its code
// or resolves to a path inside the folder it was given; resolving never
// looks at the disk.
TEST(ResolvePath, HostileArgumentsGiveNoPathOutsideTheirFolder) {
  const PathKeys keys = Keys(0x40, kFrame);
  // Names a file in the title's own folder with full grants, so the key is the only thing wrong
  // with it. It fails with the same code as a plain text of 261 characters.
  const std::string foreign = Obscured(std::string(kTitle) + "a.jpg", 3, 3, Keys(0x41, kFrame));
  const std::string title = kTitle;
  struct Case {
    const char* why;
    std::string folder;
    std::string relative;
    int32_t code;
    std::string path;  // when it resolves
  };
  // Three lengths are limited in turn. A text of 261 characters is refused at once, a name of 260
  // fails when the path is built, and a joined path may have 259: after the 58 characters of the
  // title folder, a name of 203 makes 261. In the "@" form a colon turns into a separator, so
  // "C:/windows" becomes "C", two separators and "windows", which stays below the folder. A plain
  // text instead keeps what follows its last separator, so "C:win.ini" keeps its colon and is
  // refused.
  const Case cases[] = {
      {"\"..\" in the relative text only loses its folder", title, "..\\..\\secret.txt", kOk, title + "secret.txt"},
      {"\"..\" in the relative path", title, "@/../secret.txt", kErrNotAcceptable, ""},
      {"\"\\..\\\" in the relative path", title, "@\\..\\x\\secret.txt", kErrNotAcceptable, ""},
      {"\"..\" in the folder", "C:\\Data\\zkpMedia\\..\\..\\windows\\", "win.ini", kErrNotAcceptable, ""},
      {"a name of dots", title, "..", kErrNotAcceptable, ""},
      {"a drive in the relative text", title, "C:\\windows\\win.ini", kOk, title + "win.ini"},
      {"a drive-relative name", title, "C:win.ini", kErrNotAcceptable, ""},
      {"a stream of a file", title, "a.jpg:secret", kErrNotAcceptable, ""},
      {"a drive in the relative path", title, "@/C:/windows/win.ini", kOk, title + "C\\\\windows\\win.ini"},
      {"a folder on another drive outside the media folders", "D:\\", "x.jpg", kErrNotAcceptable, ""},
      {"a UNC folder", "\\\\server\\share\\zkpMedia\\", "x.jpg", kErrNotAcceptable, ""},
      // Mid-path, doubled separators count as one: still inside the folder.
      {"a UNC name in the relative path", title, "@/\\\\server\\share\\x.jpg", kOk,
       title + "\\\\server\\share\\x.jpg"},
      {"a rooted folder", "\\zkpMedia\\x\\", "a.jpg", kErrNotAcceptable, ""},
      {"a folder text beginning with its separator", "\\x.jpg", "a.jpg", kErrLeadingSeparator, ""},
      {"the console", title, "CON", kErrNotAcceptable, ""},
      {"the null device with an extension", title, "nul.txt", kErrNotAcceptable, ""},
      {"a serial port", title, "COM1", kErrNotAcceptable, ""},
      {"a device as a folder", title + "AUX\\", "a.jpg", kErrNotAcceptable, ""},
      {"the preference file", "C:\\windows\\zkpMedia\\", "VuZeduvi Modlet.PRF", kErrNotAcceptable, ""},
      {"the preference file, trailing dot", "C:\\windows\\zkpMedia\\", "vuzeduvi modlet.prf.", kErrNotAcceptable, ""},
      {"a name of 261 characters", title, std::string(261, 'n'), kErrTextTooLong, ""},
      {"a name of 260 characters", title, std::string(260, 'n'), kErrBuildFailed, ""},
      {"a folder of 261 characters", "C:\\zkpMedia\\" + std::string(249, 'f'), "a.jpg", kErrTextTooLong, ""},
      {"a long name in a long folder", title, std::string(203, 'n'), kErrResolvedTooLong, ""},
      {"another title's folder through the relative text", title, "..\\aCcadEag\\x.jpg", kOk, title + "x.jpg"},
      {"another title's folder through the relative path", title, "@/../aCcadEag/x.jpg", kErrNotAcceptable, ""},
      {"an obscured path of another machine", foreign, foreign, kErrTextTooLong, ""},
      {"an obscured path of another machine as the name", title, foreign, kErrTextTooLong, ""},
      {"a plain path outside the media folders", "C:\\windows\\", "win.ini", kErrNotAcceptable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    MediaPath record;
    // Unlike ResolvePathArguments, this call turns a path that is not valid into an error: a plain
    // file outside the media folders gives kErrNotAcceptable here, but kOk with valid 0 there.
    ASSERT_EQ(ResolveAcceptedPath(c.folder, c.relative, keys, kRoot, false, &record), c.code);
    // The path is compared only after success; what a failed call leaves in the record is not laid
    // down here.
    if (c.code == kOk) {
      EXPECT_EQ(FullPath(record), c.path);
    }
  }
}

}  // namespace
}  // namespace sandbox
