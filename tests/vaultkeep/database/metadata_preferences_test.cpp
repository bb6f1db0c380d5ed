// The machine's "preferences.txt": which texts read back as numbers, what
// a missing, empty or broken file does, the exact bytes written, and
// whole-file replacement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/replacement_fault.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/vaultkeep/database/metadata_fixture.h"
#include "vaultkeep/core/data_value.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/database/preferences_file.h"

namespace vk {
namespace {

using metadata_testing::HasPendingFile;
using kemtest::IsFile;
using kemtest::IsFolder;
using kemtest::ReadFile;
using kemtest::ScratchFolder;

// The prefix keeps the number 7 ("n:7") apart from the text "7" ("t:7"), which would otherwise
// look the same in an expectation.
std::string Show(const TDataValue& value) {
  return value.IsNumber() ? "n:" + std::to_string(value.NumberValue()) : "t:" + std::string(value.TextValue().Text());
}

// Each word the map hands out is the address of a stored TDataValue, hence the cast. The entries
// are joined in the map's own order, and the expected strings rely on that being name order.
std::string Entries(const TDataValueMap& map) {
  std::string out;
  map.ForEachEntry([&](const TString& key, uintptr_t word) {
    out += (out.empty() ? "" : " ") + std::string(key.Text()) + "=" +
           Show(*reinterpret_cast<const TDataValue*>(word));
  });
  return out;
}

TEST(PreferenceValues, OnlyTheExactDecimalFormOfANumberIsANumber) {
  struct Case {
    const char* name;
    const char* text;
    const char* value;
  };
  // A text counts as a number only if printing that number would give the same text back. So
  // "042", "+4", "-0" and " 4" stay texts, and 2147483647 is the last positive number.
  // "lastcategoryname" and "lastmoviename" are exceptions by name: their values stay texts even
  // when they look like numbers.
  const Case cases[] = {
      {"maxfavorites", "42", "n:42"},
      {"x", "7", "n:7"},
      {"x", "-7", "n:-7"},
      {"x", "0", "n:0"},
      {"x", "2147483647", "n:2147483647"},
      {"x", "-2147483648", "n:-2147483648"},
      {"x", "2147483648", "t:2147483648"},  // past the 32-bit range
      {"x", "042", "t:042"},
      {"x", "007", "t:007"},
      {"x", "+4", "t:+4"},
      {"x", "4x", "t:4x"},
      {"x", " 4", "t: 4"},
      {"x", "-0", "t:-0"},
      {"x", "", "t:"},
      {"x", "abc", "t:abc"},
      {"lastcategoryname", "42", "t:42"},
      {"lastmoviename", "7", "t:7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.text);
    EXPECT_EQ(Show(PreferenceValue(TString(c.name), TString(c.text))), c.value);
  }
}

TEST(TagNames, ANameThatCannotStandAsATagNameIsRefused) {
  struct Case {
    const char* name;
    bool storable;
  };
  // A refused name would not come back from the file as it went in. Written as a tag, "a b" would
  // be read as an element "a" with an attribute, because the reader ends a name at white space.
  // Bytes from 0x80 up pass, so names with accented letters can be stored.
  const Case cases[] = {
      {"maxfavorites", true}, {"Mixed.Case-name_2", true}, {"\xC4pfel", true}, {"", false},
      {"a b", false},         {"a\tb", false},             {"a\nb", false},    {"a\rb", false},
      {"<a", false},          {"a>", false},               {"a/b", false},     {"a&b", false},
      // A name that reads back as an empty element, or a closing tag.
      {"a/", false},          {"/a", false},               {"/", false},
      // Control characters, and the last byte of the ASCII range.
      {"a\x01", false},       {"\x1f", false},             {"a\x7f", false},
      // Characters the reader takes as they are.
      {"?x", true},           {"!x", true},                {"a=\"b\"", true}, {"a'b", true},
      {"\x80\x9f\xff", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsTagName(TString(c.name)), c.storable);
  }
}

// Uses the test's scratch folder as the machine's folder, so preferences are read and written
// there. The map starts empty in each test, as gtest builds a new fixture object for each one.
class PreferencesFile : public ScratchFolder {
 protected:
  void SetUp() override {
    // Has to come first, because the next line copies path_ into the machine's folder name.
    ScratchFolder::SetUp();
    machine_ = TString(path_.c_str());
  }

  std::string File() { return ReadFile(At("preferences.txt")); }

  TString machine_;
  TDataValueMap preferences_;
};

// "after" is stored twice, first as 1 and then as "replaced", and the later text wins. The line
// breaks between the elements would reach the value just read in the same way if the parser did
// not skip white-space texts. "padded" is trimmed before its type is decided, so it becomes the
// number 7.
TEST_F(PreferencesFile, ReadsEachTextUnderItsElementNameInLowerCase) {
  MakeFile("preferences.txt",
           "<MaxFavorites>42</MaxFavorites>\r\n"
           "<lastmoviename>7</lastmoviename>\r\n"
           "<LastCategoryName>007</LastCategoryName>\r\n"
           "<padded>  7 \t</padded>\r\n"
           "<code>007</code>\r\n"
           "<escaped>a &lt;b&gt; &amp;c</escaped>\r\n"
           "<after>1</after>replaced\r\n"
           "<none/>\r\n");
  preferences_.SetValue(TString("old"), TDataValue::Number(1));
  EXPECT_TRUE(ReadPreferences(machine_, &preferences_));
  // The old values went first. A text after a closing tag belongs to that
  // element's name; an empty element has no text and stores nothing.
  EXPECT_EQ(Entries(preferences_),
            "after=t:replaced code=t:007 escaped=t:a <b> &c lastcategoryname=t:007 lastmoviename=t:7 "
            "maxfavorites=n:42 padded=n:7");
}

// Both cases return false before the map is touched, so a caller can fill in defaults first and
// keep them when there is nothing to read.
TEST_F(PreferencesFile, AMissingOrEmptyFileKeepsThePreferences) {
  preferences_.SetValue(TString("kept"), TDataValue::Number(3));
  EXPECT_FALSE(ReadPreferences(machine_, &preferences_));
  EXPECT_EQ(Entries(preferences_), "kept=n:3");
  MakeFile("preferences.txt", "");
  EXPECT_FALSE(ReadPreferences(machine_, &preferences_));
  EXPECT_EQ(Entries(preferences_), "kept=n:3");
}

// The map is cleared before parsing and filled as the texts arrive, with nothing undone on an
// error. "old" is therefore gone, "c" is never reached, and the caller gets false together with a
// partly filled map.
TEST_F(PreferencesFile, AParseErrorKeepsWhatWasReadAfterClearing) {
  MakeFile("preferences.txt", "<a>1</a>\n<b>2</B>\n<c>3</c>\n");
  preferences_.SetValue(TString("old"), TDataValue::Number(1));
  EXPECT_FALSE(ReadPreferences(machine_, &preferences_));
  // "b" was stored with its text before its wrong closing tag was seen.
  EXPECT_EQ(Entries(preferences_), "a=n:1 b=n:2");
}

// Unlike an empty file, one holding only white space is parsed. That succeeds without an event, so
// the result is true and a cleared map.
TEST_F(PreferencesFile, AFileWithoutTagsClearsThePreferences) {
  MakeFile("preferences.txt", "\r\n  \r\n");
  preferences_.SetValue(TString("old"), TDataValue::Number(1));
  EXPECT_TRUE(ReadPreferences(machine_, &preferences_));
  EXPECT_EQ(preferences_.Count(), 0);
}

// Four of the nine names cannot stand as tag names. They are left out without making the write
// fail, so a true result does not mean that every entry was stored. Names keep their case here;
// only reading lowers it.
TEST_F(PreferencesFile, WritesOneLinePerStorablePreferenceInNameOrder) {
  preferences_.SetValue(TString("zeta"), TDataValue::Text(TString("z<&>")));
  preferences_.SetValue(TString("Alpha"), TDataValue::Number(5));
  preferences_.SetValue(TString("beta"), TDataValue::Text(TString("it's \"q\"")));
  preferences_.SetValue(TString("negative"), TDataValue::Number(-12));
  preferences_.SetValue(TString("empty"), TDataValue::Text(TString("")));
  preferences_.SetValue(TString("bad name"), TDataValue::Text(TString("x")));
  preferences_.SetValue(TString(""), TDataValue::Text(TString("x")));
  preferences_.SetValue(TString("a/b"), TDataValue::Text(TString("x")));
  preferences_.SetValue(TString("m&m"), TDataValue::Text(TString("x")));
  ASSERT_TRUE(WritePreferences(machine_, preferences_));
  EXPECT_EQ(File(),
            "<Alpha>5</Alpha>\r\n"
            "<beta>it&apos;s &quot;q&quot;</beta>\r\n"
            "<empty></empty>\r\n"
            "<negative>-12</negative>\r\n"
            "<zeta>z&lt;&amp;&gt;</zeta>\r\n");
  EXPECT_FALSE(HasPendingFile(At("preferences.txt")));
}

// The file holds no types, so reading has to work them out again from the text and the name: "007"
// stays a text for its zeros, "42" because it belongs to "lastmoviename". The markup value checks
// that escaping and decoding cancel out: its "&amp;" is written as "&amp;amp;" and decoded once.
TEST_F(PreferencesFile, WhatIsWrittenReadsBack) {
  preferences_.SetValue(TString("maxfavorites"), TDataValue::Number(7));
  preferences_.SetValue(TString("code"), TDataValue::Text(TString("007")));
  preferences_.SetValue(TString("lastmoviename"), TDataValue::Text(TString("42")));
  preferences_.SetValue(TString("markup"), TDataValue::Text(TString("<b>&amp;</b>")));
  ASSERT_TRUE(WritePreferences(machine_, preferences_));
  TDataValueMap back;
  EXPECT_TRUE(ReadPreferences(machine_, &back));
  EXPECT_EQ(Entries(back), "code=t:007 lastmoviename=t:42 markup=t:<b>&amp;</b> maxfavorites=n:7");
}

TEST_F(PreferencesFile, TheFileIsReplacedWhole) {
  // The old content is longer on purpose: writing over it in place would leave its tail behind the
  // new line.
  MakeFile("preferences.txt", "<old>a much longer old file than the new one</old>\r\n");
  preferences_.SetValue(TString("n"), TDataValue::Number(1));
  ASSERT_TRUE(WritePreferences(machine_, preferences_));
  EXPECT_EQ(File(), "<n>1</n>\r\n");

  // An empty map leaves an empty file.
  TDataValueMap none;
  ASSERT_TRUE(WritePreferences(machine_, none));
  EXPECT_EQ(File(), "");
}

TEST_F(PreferencesFile, AFileThatCannotBeWrittenLeavesTheOldOne) {
  MakeFile("preferences.txt", "<old>1</old>\r\n");
  preferences_.SetValue(TString("n"), TDataValue::Number(1));
  // Created before the first failing write, so that its line is caught, and kept for the second
  // one below.
  metadata_testing::RewriteFailureLines log;
  {
    // The disk is full.
    kemtest::ScopedReplacementFault fault(platform::ReplacementFault::kWrite);
    EXPECT_FALSE(WritePreferences(machine_, preferences_));
  }
  // The old content is intact and no temporary file remains, so a failed replacement cleans up
  // after itself.
  EXPECT_EQ(File(), "<old>1</old>\r\n");
  EXPECT_FALSE(HasPendingFile(At("preferences.txt")));
  // Comparing whole vectors also checks that exactly one line was logged. Take empties the log, so
  // the comparison at the end sees the second failure alone.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"could not replace " + At("preferences.txt") + " (error 112)"}));

  // No machine folder at all: nothing is written anywhere.
  EXPECT_FALSE(WritePreferences(TString((path_ + "missing\\").c_str()), preferences_));
  // The fault ended with its block, so this failure comes from the missing folder itself, which
  // the write must not create.
  EXPECT_FALSE(IsFolder(At("missing")));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"could not replace " + At("missing\\preferences.txt") + " (error 3)"}));
}

}  // namespace
}  // namespace vk
