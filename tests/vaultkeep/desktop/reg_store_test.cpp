// The registry store over the platform registry (a fresh root on POSIX,
// the prefix's registry under Wine). Each test works below its own key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/support/fresh_root.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/desktop/settings.h"

namespace vk {
namespace {

// Checks the store's texts, numbers, subkeys and enumeration, then the machine folder, the site
// name and the counters kept in the registry. The RegStore fixture opens a base key named after
// the running test, the tests create their keys below base_, and TearDown removes the whole tree.
// Visit collects names in the order the enumerator gives them, which is how the tests of order and
// early stop judge it. The MachineFolder and Statistics tests use fixed paths under the current
// user instead, so they have to delete those themselves.
class RegStore : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::string("Software\\VaultkeepTest\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    base_ = OpenRootKey(path_.c_str());
    ASSERT_FALSE(base_.IsNone());
  }
  void TearDown() override {
    // Gives up the handle first, so that the tree is not deleted under a key the fixture still
    // holds.
    base_ = RegKey();
    platform::RegDeleteTree(platform::kHkeyCurrentUser, path_.c_str());
  }

  std::vector<std::string> Visit(const RegKey& key) {
    std::vector<std::string> names;
    SubkeyEnumerator subkeys(key);
    TString name;
    while (subkeys.Next(&name)) names.push_back(name.Text());
    return names;
  }

  std::string path_;
  RegKey base_;
};

TEST_F(RegStore, NumbersAreTextsAndReadBackByTheirLeadingDigits) {
  struct Case {
    const char* stored;
    int32_t expected;
  };
  const Case cases[] = {{"12abc", 12}, {"abc", 0}, {"-7", -7}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The same subkey serves all cases: the new text replaces the one before it.
    RegKey key = CreateSubkeyWithText(base_, "n", c.stored);
    // Starts at a value no case expects, so the zeros for "abc" and "" must have been written by
    // GetNumber. Text without leading digits counts as a successful read of 0, not as a failure.
    int32_t n = 99;
    EXPECT_TRUE(GetNumber(key, &n));
    EXPECT_EQ(n, c.expected);
  }
  RegKey number = CreateSubkey(base_, "number");
  EXPECT_TRUE(SetNumber(number, -42));
  TString text;
  EXPECT_TRUE(GetText(number, &text));
  EXPECT_STREQ(text.Text(), "-42");
}

TEST_F(RegStore, AMissingValueIsFalseAndAnEmptyOneIsThere) {
  // The key exists but has no default value yet. Both reads must fail and leave their output
  // alone, as the 5 shows for the number.
  RegKey bare = CreateSubkey(base_, "bare");
  int32_t n = 5;
  TString text("unchanged");
  EXPECT_FALSE(GetNumber(bare, &n));
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(GetText(bare, &text));
  // Storing an empty text creates the value, so the next read succeeds and replaces "unchanged"
  // with "".
  EXPECT_TRUE(SetText(bare, ""));
  EXPECT_TRUE(GetText(bare, &text));
  EXPECT_STREQ(text.Text(), "");
}

TEST_F(RegStore, AKeyOfNoneDoesNothing) {
  const RegKey none;
  TString text("kept");
  EXPECT_TRUE(CreateSubkey(none, "x").IsNone());
  EXPECT_TRUE(OpenSubkey(none, "x").IsNone());
  EXPECT_FALSE(SetText(none, "x"));
  EXPECT_FALSE(GetText(none, &text));
  EXPECT_STREQ(text.Text(), "kept");
  EXPECT_TRUE(Visit(none).empty());
  DeleteSubkeyTree(none, "x");
  EXPECT_TRUE(OpenSubkey(base_, "missing").IsNone());
}

TEST_F(RegStore, ACopyHoldsItsOwnHandle) {
  RegKey copy;
  {
    RegKey original = CreateSubkeyWithText(base_, "shared", "value");
    // The original is destroyed at the end of this block. If the copy merely borrowed its handle,
    // the read below would work on a closed key.
    copy = original;
  }
  TString text;
  EXPECT_TRUE(GetText(copy, &text));
  EXPECT_STREQ(text.Text(), "value");
}

TEST_F(RegStore, EnumerationRunsFromTheLastSubkeyToTheFirst) {
  // Neither creation order nor case decides the walk. The names sort as Alpha, beta, gamma, and
  // the walk runs backwards through them; reversed creation order would have given gamma, Alpha,
  // beta.
  for (const char* name : {"beta", "Alpha", "gamma"}) CreateSubkey(base_, name);
  EXPECT_EQ(Visit(base_), (std::vector<std::string>{"gamma", "beta", "Alpha"}));
}

TEST_F(RegStore, VisitedSubkeysMayBeDeletedDuringTheWalk) {
  for (const char* name : {"a", "b", "c"}) CreateSubkey(base_, name);
  SubkeyEnumerator subkeys(base_);
  TString name;
  int visited = 0;
  while (subkeys.Next(&name)) {
    // Deleting is harmless because the walk goes from the end: once "c" is gone, "a" and "b" keep
    // their positions. Walking forwards, a deletion would shift the next name into the place just
    // passed and it would be skipped.
    DeleteSubkeyTree(base_, name.Text());
    ++visited;
  }
  EXPECT_EQ(visited, 3);
  EXPECT_TRUE(Visit(base_).empty());
}

TEST_F(RegStore, ANameOf32CharactersEndsTheEnumeration) {
  // The letters fix the order as a, m, n, so the walk meets the name that fits before the one that
  // is too long.
  const std::string longName(32, 'm');
  const std::string fits(31, 'n');
  for (const std::string& name : {std::string("a"), longName, fits}) CreateSubkey(base_, name.c_str());
  // From the end: the 31-character name fits, the 32-character one stops
  // the walk before "a".
  EXPECT_EQ(Visit(base_), (std::vector<std::string>{fits}));
}

TEST_F(RegStore, DeleteSubkeyTreeRemovesEveryLevel) {
  RegKey top = CreateSubkey(base_, "top");
  RegKey middle = CreateSubkeyWithText(top, "middle", "m");
  CreateSubkey(middle, "leaf1");
  CreateSubkey(CreateSubkey(middle, "leaf2"), "deeper");
  CreateSubkey(top, "side");
  // Releases the handles inside the tree, so the test holds none of its keys when it is deleted.
  top = RegKey();
  middle = RegKey();
  DeleteSubkeyTree(base_, "top");
  EXPECT_TRUE(OpenSubkey(base_, "top").IsNone());
  EXPECT_TRUE(Visit(base_).empty());
}

TEST(MachineFolder, LivesUnderTheSiteKeyAndAnEmptyTextIsNoFolder) {
  const std::string valuePath = "Software\\zontrix.example\\zontrixviviruzay";
  TString folder("before");
  // Clears any earlier value, so that the first read meets no folder at all.
  platform::RegDeleteTree(platform::kHkeyCurrentUser, "Software\\zontrix.example");
  EXPECT_FALSE(GetMachineFolder(&folder));

  SetMachineFolder("");
  EXPECT_FALSE(GetMachineFolder(&folder));
  EXPECT_STREQ(folder.Text(), "before");

  SetMachineFolder("C:\\Zontrix\\");
  // Reads the value through the platform registry, not through GetMachineFolder, to prove where it
  // is stored; a round trip alone would pass for any path. The path holds the default site name,
  // so the settings in force must not name another.
  platform::RegHandle key = 0;
  ASSERT_TRUE(platform::RegOpenKey(platform::kHkeyCurrentUser, valuePath.c_str(), &key));
  std::string stored;
  EXPECT_TRUE(platform::RegGetDefaultText(key, &stored));
  platform::RegCloseKey(key);
  EXPECT_EQ(stored, "C:\\Zontrix\\");
  EXPECT_TRUE(GetMachineFolder(&folder));
  EXPECT_STREQ(folder.Text(), "C:\\Zontrix\\");
  platform::RegDeleteTree(platform::kHkeyCurrentUser, "Software\\zontrix.example");
}

TEST(MachineFolder, TheSiteNameIsASetting) {
  platform::RegHandle key = 0;
  ASSERT_TRUE(platform::RegCreateKey(platform::kHkeyCurrentUser, "Software\\Vaultkeep\\Settings\\sitename", &key));
  ASSERT_TRUE(platform::RegSetDefaultText(key, "other.example"));
  platform::RegCloseKey(key);
  // The changed site name takes effect through this load. The folder written next must then land
  // under "other.example".
  LoadSettings();
  EXPECT_STREQ(SiteName().Text(), "other.example");
  SetMachineFolder("D:\\Elsewhere\\");
  EXPECT_TRUE(platform::RegOpenKey(platform::kHkeyCurrentUser, "Software\\other.example\\zontrixviviruzay", &key));
  platform::RegCloseKey(key);

  platform::RegDeleteTree(platform::kHkeyCurrentUser, "Software\\Vaultkeep");
  platform::RegDeleteTree(platform::kHkeyCurrentUser, "Software\\other.example");
  // Loads again after the setting is deleted. Otherwise the changed name would stay in memory and
  // later tests would look under the wrong key.
  LoadSettings();
  EXPECT_STREQ(SiteName().Text(), "zontrix.example");
}

TEST(Statistics, ACounterGainsOneAndIsMadeHoldingZeroWhenMissing) {
  const char* const kStatistics = "Software\\Orvalis\\Corvane 8\\statistics";
  struct Case {
    const char* stored;  // null: no subkey; "": a subkey without a value
    int32_t counted;
  };
  // The old text is read by its leading digits and replaced by the plain new number: "12 plays"
  // counts as 12 and becomes "13", while "plays" counts as 0 and becomes "1".
  const Case cases[] = {{nullptr, 1}, {"", 1}, {"41", 42}, {"12 plays", 13}, {"plays", 1}, {"-3", -2}};
  for (const Case& c : cases) {
    const std::string name = "vktestcounter";
    // The counter is removed first, so the null case really starts without a subkey.
    platform::RegDeleteTree(platform::kHkeyCurrentUser, (std::string(kStatistics) + "\\" + name).c_str());
    if (c.stored) {
      const RegKey counter = CreateSubkey(OpenRootKey(kStatistics), name.c_str());
      if (*c.stored) SetText(counter, c.stored);
    }
    int32_t count = 0;
    EXPECT_TRUE(CountStatistic(name.c_str(), &count)) << (c.stored ? c.stored : "(none)");
    EXPECT_EQ(count, c.counted) << (c.stored ? c.stored : "(none)");
    TString text;
    EXPECT_TRUE(GetText(OpenSubkey(OpenRootKey(kStatistics), name.c_str()), &text));
    EXPECT_STREQ(text.Text(), std::to_string(c.counted).c_str()) << (c.stored ? c.stored : "(none)");
    // The count may be left out by the caller; the counter still advances, so "41" stands at 42
    // after the first call and 43 after this one.
    EXPECT_TRUE(CountStatistic(name.c_str()));
    GetText(OpenSubkey(OpenRootKey(kStatistics), name.c_str()), &text);
    EXPECT_STREQ(text.Text(), std::to_string(c.counted + 1).c_str());
    platform::RegDeleteTree(platform::kHkeyCurrentUser, (std::string(kStatistics) + "\\" + name).c_str());
  }
}

}  // namespace
}  // namespace vk
