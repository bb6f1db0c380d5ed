// The registry: case-insensitive keys, the enumeration order, default
// values, the enumeration buffer rules, deletion, and handles of deleted
// keys.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "tests/platform/platform_test_support.h"

namespace {

using platform::RegEnumResult;
using platform::RegHandle;

using platform::kErrFileNotFound;
using platform::kErrAccessDenied;
using platform::kErrKeyDeleted;
using platform::kErrBadPathname;

// Checks the registry calls below key_, a key that the base fixture supplies, so each test builds
// the subkeys it needs and looks at them again by name, by handle or by enumeration. Create gives
// back an open handle that the test has to close, while Make closes it at once and leaves only the
// key. Subkeys and Count read the same children in two ways, by index up to the end and as a
// number. Failing calls are followed by a look at LastError before another registry call can
// change it.
class RegTest : public kemtest::RegistryTest {
 protected:
  // A failure is recorded with the path and error but does not end the test, and the caller then
  // gets 0. The caller closes the handle.
  RegHandle Create(RegHandle parent, const char* path) {
    RegHandle handle = 0;
    EXPECT_TRUE(platform::RegCreateKey(parent, path, &handle)) << path << " error " << platform::LastError();
    return handle;
  }
  void Make(RegHandle parent, const char* path) { platform::RegCloseKey(Create(parent, path)); }

  // Asks for index 0, 1, 2 and so on until a call does not succeed. That last result must be
  // kNoMoreItems, so a name too long for the buffer or a real error fails the test and is not
  // taken for a shorter list.
  std::vector<std::string> Subkeys(RegHandle key) {
    std::vector<std::string> names;
    char buffer[256];
    for (uint32_t i = 0;; ++i) {
      const RegEnumResult r = platform::RegEnumSubkey(key, i, buffer, sizeof buffer);
      if (r != RegEnumResult::kOk) {
        EXPECT_EQ(r, RegEnumResult::kNoMoreItems);
        break;
      }
      names.push_back(buffer);
    }
    return names;
  }

  uint32_t Count(RegHandle key) {
    // An unlikely starting value, so a call that reports success without writing the count cannot
    // look right by chance.
    uint32_t count = 12345;
    EXPECT_TRUE(platform::RegCountSubkeys(key, &count));
    return count;
  }
};

TEST_F(RegTest, KeysMatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
  const RegHandle first = Create(key_, "Zed");
  // Opens the key made above, because the names differ only in case. The enumeration therefore
  // shows one key with the first spelling.
  const RegHandle second = Create(key_, "ZED");
  EXPECT_EQ(Subkeys(key_), std::vector<std::string>{"Zed"});
  EXPECT_EQ(Count(key_), 1u);

  // Both handles are the same key.
  ASSERT_TRUE(platform::RegSetDefaultText(second, "shared"));
  std::string value;
  ASSERT_TRUE(platform::RegGetDefaultText(first, &value));
  EXPECT_EQ(value, "shared");

  RegHandle opened = 0;
  ASSERT_TRUE(platform::RegOpenKey(key_, "zED", &opened));
  ASSERT_TRUE(platform::RegGetDefaultText(opened, &value));
  EXPECT_EQ(value, "shared");
  // Three handles to one key, and each needs a close of its own.
  for (RegHandle h : {first, second, opened}) platform::RegCloseKey(h);
}

TEST_F(RegTest, SubkeysEnumerateInCaseInsensitiveOrder) {
  // Folded to lower case and compared as code points: "[" (5B) and "_" (5F)
  // come before the letters (61-7A), "~" (7E) after them, then é (U+00E9)
  // and € (U+20AC).
  for (const char* name : {"b", "A", "_x", "a1", "Zed", "[x", "~x", "caf\xE9", "\xC9t\xE9", "\x80uro"}) {
    Make(key_, name);
  }
  // The bytes are Windows-1252. Byte 80 is lower than C9 but stands for U+20AC, so it comes after
  // é, which a sort by bytes would get wrong. "A" comes before "a1" because it is the shorter of
  // two equal beginnings.
  EXPECT_EQ(Subkeys(key_), (std::vector<std::string>{"[x", "_x", "A", "a1", "b", "caf\xE9", "Zed", "~x", "\xC9t\xE9",
                                                     "\x80uro"}));
  EXPECT_EQ(Count(key_), 10u);
}

TEST_F(RegTest, ADefaultValueIsAbsentUntilSetAndMayBeEmpty) {
  std::string value = "untouched";
  EXPECT_FALSE(platform::RegGetDefaultText(key_, &value));
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);

  // Setting an empty text still sets the value: the read now succeeds, where it failed with
  // kErrFileNotFound before.
  ASSERT_TRUE(platform::RegSetDefaultText(key_, ""));
  ASSERT_TRUE(platform::RegGetDefaultText(key_, &value));
  EXPECT_EQ(value, "");

  // Includes byte 81, to which Windows-1252 assigns no character, and FF at the top of the range.
  // Each byte must come back as it was stored.
  const std::string text = "C:\\Caf\xE9\\\x80 \x81 \xFF\\";
  ASSERT_TRUE(platform::RegSetDefaultText(key_, text.c_str()));
  ASSERT_TRUE(platform::RegGetDefaultText(key_, &value));
  EXPECT_EQ(value, text);
}

TEST_F(RegTest, AnEnumeratedNameMustFitWithItsTerminatingZero) {
  const std::string name(40, 'n');
  Make(key_, name.c_str());
  char buffer[64];
  // 32 bytes are too few for the name itself, while 40 hold its characters but not the zero after
  // them. With 41 the call succeeds.
  for (uint32_t size : {32u, 40u}) {
    // Fills the buffer with a mark, so that a partial copy would show.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(platform::RegEnumSubkey(key_, 0, buffer, size), RegEnumResult::kMoreData) << size;
    EXPECT_EQ(buffer[0], '#') << "nothing is copied";
  }
  ASSERT_EQ(platform::RegEnumSubkey(key_, 0, buffer, 41), RegEnumResult::kOk);
  EXPECT_EQ(std::string(buffer), name);
  EXPECT_EQ(platform::RegEnumSubkey(key_, 1, buffer, sizeof buffer), RegEnumResult::kNoMoreItems);
}

TEST_F(RegTest, PathsCreateEveryMissingKeyAndOpenOnlyExistingOnes) {
  Make(key_, "a\\b\\c");
  RegHandle handle = 0;
  ASSERT_TRUE(platform::RegOpenKey(key_, "A\\B", &handle));
  EXPECT_EQ(Subkeys(handle), std::vector<std::string>{"c"});
  platform::RegCloseKey(handle);

  // The first part exists and the last does not. Opening must fail as a whole, create nothing and
  // set the handle to zero.
  EXPECT_FALSE(platform::RegOpenKey(key_, "a\\missing", &handle));
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);
  EXPECT_EQ(handle, 0u);

  // An empty path opens the key itself, as a handle of its own.
  ASSERT_TRUE(platform::RegOpenKey(key_, "", &handle));
  EXPECT_EQ(Subkeys(handle), std::vector<std::string>{"a"});
  platform::RegCloseKey(handle);
  // Closing the handle got through the empty path must leave key_ itself open.
  EXPECT_EQ(Subkeys(key_), std::vector<std::string>{"a"});
}

TEST_F(RegTest, DeletingAKeyNeedsItToHaveNoSubkeys) {
  Make(key_, "outer\\inner");
  EXPECT_FALSE(platform::RegDeleteKey(key_, "outer"));
  EXPECT_EQ(platform::LastError(), kErrAccessDenied);
  EXPECT_FALSE(platform::RegDeleteKey(key_, "missing"));
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);

  // The inner key goes first, after which the outer one has no subkeys and can be deleted. Case
  // does not matter here either.
  EXPECT_TRUE(platform::RegDeleteKey(key_, "OUTER\\INNER"));
  EXPECT_TRUE(platform::RegDeleteKey(key_, "outer"));
  EXPECT_EQ(Count(key_), 0u);
}

TEST_F(RegTest, DeletingATreeTakesEverythingBelow) {
  Make(key_, "t\\a\\deep\\deeper");
  Make(key_, "t\\b");
  Make(key_, "keep");
  // With a path, the named key goes along with everything below it, so only its sibling is left.
  ASSERT_TRUE(platform::RegDeleteTree(key_, "T"));
  EXPECT_EQ(Subkeys(key_), std::vector<std::string>{"keep"});

  // Without a path the key stays, emptied of its subkeys and its value.
  Make(key_, "keep\\x\\y");
  ASSERT_TRUE(platform::RegSetDefaultText(key_, "v"));
  ASSERT_TRUE(platform::RegDeleteTree(key_, ""));
  EXPECT_EQ(Count(key_), 0u);
  std::string value;
  EXPECT_FALSE(platform::RegGetDefaultText(key_, &value));

  EXPECT_FALSE(platform::RegDeleteTree(key_, "missing"));
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);
}

TEST_F(RegTest, AHandleOfADeletedKeyFailsEveryOperation) {
  const RegHandle gone = Create(key_, "gone");
  // The deletion succeeds although a handle to the key is still open. That handle stays behind,
  // and the calls below use it.
  ASSERT_TRUE(platform::RegDeleteKey(key_, "gone"));

  std::string value;
  uint32_t count = 0;
  RegHandle child = 0;
  char buffer[16];
  EXPECT_FALSE(platform::RegSetDefaultText(gone, "x"));
  EXPECT_EQ(platform::LastError(), kErrKeyDeleted);
  EXPECT_FALSE(platform::RegGetDefaultText(gone, &value));
  EXPECT_EQ(platform::LastError(), kErrKeyDeleted);
  EXPECT_FALSE(platform::RegCountSubkeys(gone, &count));
  EXPECT_EQ(platform::LastError(), kErrKeyDeleted);
  EXPECT_FALSE(platform::RegCreateKey(gone, "child", &child));
  EXPECT_EQ(platform::LastError(), kErrKeyDeleted);
  // Enumeration reports through its own result type, and a deleted key gives kError, not
  // kNoMoreItems, so it cannot pass for an empty key.
  EXPECT_EQ(platform::RegEnumSubkey(gone, 0, buffer, sizeof buffer), RegEnumResult::kError);
  platform::RegCloseKey(gone);

  // A key made again under the same name is a new key.
  const RegHandle again = Create(key_, "gone");
  EXPECT_FALSE(platform::RegGetDefaultText(again, &value));
  // The new key answers that it has no value, and not that it was deleted, so it took over nothing
  // from the old one.
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);
  platform::RegCloseKey(again);
}

TEST_F(RegTest, APathReadAnswersAsOpeningTheKeyAndReadingItWould) {
  const RegHandle key = Create(key_, "Site\\Folder");
  std::string value = "unchanged";
  // Missing key, key without a value, bad path: each fails and gives nothing.
  struct Miss {
    const char* path;
    uint32_t error;
  };
  // The second row names a key that exists but has no value yet, and it gives the same error as a
  // missing key. A leading backslash is an error of its own kind.
  for (const Miss& miss : {Miss{"Site\\Other", kErrFileNotFound}, Miss{"Site\\Folder", kErrFileNotFound},
                           Miss{"\\Site\\Folder", kErrBadPathname}}) {
    EXPECT_FALSE(platform::RegGetDefaultTextAt(key_, miss.path, &value)) << miss.path;
    EXPECT_EQ(platform::LastError(), miss.error) << miss.path;
  }
  EXPECT_EQ(value, "unchanged");

  ASSERT_TRUE(platform::RegSetDefaultText(key, "C:\\Machine\\"));
  // Case is ignored, and doubled or trailing backslashes are accepted, unlike the leading one
  // above.
  for (const char* path : {"Site\\Folder", "SITE\\folder", "Site\\\\Folder\\"}) {
    EXPECT_TRUE(platform::RegGetDefaultTextAt(key_, path, &value)) << path;
    EXPECT_EQ(value, "C:\\Machine\\") << path;
  }
  // This process's own changes show at the next read: a new value, an empty
  // one, the key deleted.
  ASSERT_TRUE(platform::RegSetDefaultText(key, "D:\\"));
  EXPECT_TRUE(platform::RegGetDefaultTextAt(key_, "Site\\Folder", &value));
  EXPECT_EQ(value, "D:\\");
  ASSERT_TRUE(platform::RegSetDefaultText(key, ""));
  EXPECT_TRUE(platform::RegGetDefaultTextAt(key_, "Site\\Folder", &value));
  EXPECT_EQ(value, "");
  platform::RegCloseKey(key);
  ASSERT_TRUE(platform::RegDeleteKey(key_, "Site\\Folder"));
  EXPECT_FALSE(platform::RegGetDefaultTextAt(key_, "Site\\Folder", &value));
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);
}

TEST_F(RegTest, HiveRootsAreAlwaysOpen) {
  platform::RegCloseKey(platform::kHkeyCurrentUser);
  // Closing a root or the zero handle must have no effect. The open below, which starts from the
  // root just closed, shows that it still works.
  platform::RegCloseKey(0);
  RegHandle handle = 0;
  ASSERT_TRUE(platform::RegOpenKey(platform::kHkeyCurrentUser, keyPath_.c_str(), &handle));
  platform::RegCloseKey(handle);
  // These are the values the Windows API gives its predefined root keys.
  EXPECT_EQ(platform::kHkeyClassesRoot, 0x80000000u);
  EXPECT_EQ(platform::kHkeyCurrentUser, 0x80000001u);
}

}  // namespace
