/*
 * Checks a string whose copies share one counted text until one of them is changed. The tests go
 * from construction and sharing through assignment, appending, searching and replacing to direct
 * buffer access, with tables for the bounds and for empty input. Several pass a string its own
 * text, which the change itself overwrites or moves. A guard object makes core allocations fail
 * for as long as it lives; the last tests use it to reach the invalid string, a shared static text
 * that stands for a failed allocation and ignores most changes.
 */
#include "vaultkeep/core/tstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vaultkeep/core/core_alloc.h"

namespace {

// Every core allocation fails while one of these lives.
class FailingAllocation {
 public:
  // Keeps the allocator that was in place so the destructor can put it back. Guards may nest, as
  // scopes end in reverse order.
  FailingAllocation() : previous_(SetCoreAllocator([](size_t) -> void* { return nullptr; })) {}
  ~FailingAllocation() { SetCoreAllocator(previous_); }

 private:
  CoreAllocator previous_;
};

// The result is built while the guard still lives, and the guard ends before the caller goes on.
// The caller therefore gets an invalid string but a working allocator.
TString MakeInvalid() {
  FailingAllocation failing;
  return TString("whatever");
}

TEST(TStringConstruct, MakesTheTextAndItsLength) {
  struct Case {
    TString value;
    const char* text;
  };
  // The cast picks the text constructor for a null pointer, which gives an empty string. A NUL
  // character gives an empty string as well, not a text of length 1.
  const Case cases[] = {
      {TString(), ""},
      {TString("hello"), "hello"},
      {TString(static_cast<const char*>(nullptr)), ""},
      {TString(0), "0"},
      {TString(42), "42"},
      {TString(-7), "-7"},
      {TString(INT32_MAX), "2147483647"},
      {TString(INT32_MIN), "-2147483648"},
      {TString('x'), "x"},
      {TString('\0'), ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.value.Text(), c.text);
    EXPECT_EQ(c.value.Length(), static_cast<int32_t>(std::strlen(c.text))) << c.text;
    EXPECT_TRUE(c.value.IsValid()) << c.text;
  }
}

TEST(TStringConstruct, LongTextKeepsItsLength) {
  // 300 is more than one byte can count, so a length cut to 8 bits would show here as 44.
  std::string text(300, 'q');
  TString s(text.c_str());
  EXPECT_EQ(s.Length(), 300);
  s.Append('r');
  EXPECT_EQ(s.Length(), 301);
  EXPECT_EQ(s[300], 'r');
}

TEST(TStringShare, CopyAndAssignmentShareTheText) {
  TString a("shared");
  TString b(a);
  TString c;
  c = a;
  // Equal pointers, not just equal characters, show that the text is shared. The count of 3 stands
  // for a, b and c, and assigning c to itself must neither raise nor drop it.
  EXPECT_EQ(a.Text(), b.Text());
  EXPECT_EQ(a.Text(), c.Text());
  EXPECT_EQ(a.ShareCount(), 3);
  c = c;
  EXPECT_STREQ(c.Text(), "shared");
  EXPECT_EQ(a.ShareCount(), 3);
}

// Five copies of one text are each changed in a different way: append, assignment of text,
// assignment of a number, replacement and buffer. Each must leave the shared text first, so at the
// end a is its only holder and the count is back to 1.
TEST(TStringShare, ChangingACopyLeavesTheFirstAlone) {
  TString a("base");
  TString appended(a);
  appended.Append('!');
  TString assigned(a);
  assigned = "other";
  TString numbered(a);
  numbered = 5;
  TString replaced(a);
  replaced.ReplaceAll("a", "A");
  TString written(a);
  char* buffer = written.GetBuffer(3);
  std::strcpy(buffer, "ok");
  written.ReleaseBuffer(buffer);

  EXPECT_STREQ(a.Text(), "base");
  EXPECT_EQ(a.ShareCount(), 1);
  EXPECT_STREQ(appended.Text(), "base!");
  EXPECT_STREQ(assigned.Text(), "other");
  EXPECT_STREQ(numbered.Text(), "5");
  EXPECT_STREQ(replaced.Text(), "bAse");
  EXPECT_STREQ(written.Text(), "ok");
}

TEST(TStringShare, EmptyIsSharedAndNeverChanged) {
  const TString& empty = TString::Empty();
  EXPECT_STREQ(empty.Text(), "");
  EXPECT_TRUE(empty.IsValid());
  // s and t both start from the shared empty text. Growing one and assigning to the other must
  // give each its own text, or every user of the empty string would see the change.
  TString s = TString::Empty();
  EXPECT_EQ(s.Text(), empty.Text());
  s.Append("grown");
  TString t("x");
  t = TString::Empty();
  t = "assigned";
  EXPECT_STREQ(s.Text(), "grown");
  EXPECT_STREQ(empty.Text(), "");
  EXPECT_EQ(empty.Length(), 0);
}

TEST(TStringAssign, FromTextNumberAndBytes) {
  TString s("start");
  s = "a longer text than before";
  EXPECT_STREQ(s.Text(), "a longer text than before");
  s = "short";
  EXPECT_STREQ(s.Text(), "short");
  EXPECT_EQ(s.Length(), 5);
  s = -123;
  EXPECT_STREQ(s.Text(), "-123");
  s.Assign("abcdef", 3);
  EXPECT_STREQ(s.Text(), "abc");
  EXPECT_EQ(s.Length(), 3);
  // Exactly n bytes; a NUL among them ends the text.
  s.Assign("ab\0cd", 5);
  EXPECT_STREQ(s.Text(), "ab");
  EXPECT_EQ(s.Length(), 2);
  s.Assign("xyz", 0);
  EXPECT_STREQ(s.Text(), "");
}

// The source points into the text being replaced, so it has to be read before that text is
// overwritten or freed. From "hello world", offset 6 gives "world"; then 3 bytes from offset 1
// give "orl".
TEST(TStringAssign, FromItsOwnText) {
  TString s("hello world");
  s = s.Text() + 6;
  EXPECT_STREQ(s.Text(), "world");
  s.Assign(s.Text() + 1, 3);
  EXPECT_STREQ(s.Text(), "orl");
}

TEST(TStringAccess, CharactersAreSignedBytes) {
  TString s("a\xe9");
  EXPECT_EQ(s[0], 'a');
  // The byte e9 is 233, which reads as 233 - 256 = -23 in a signed char. Index 2 equals the length
  // and gives the closing NUL.
  EXPECT_EQ(s.At(1), -23);
  EXPECT_EQ(s[2], 0);
}

TEST(TStringAppend, GrowsKeepingTheText) {
  TString s;
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    char c = static_cast<char>('a' + i % 26);
    s.Append(c);
    expected += c;
  }
  EXPECT_EQ(s.Text(), expected);
  EXPECT_EQ(s.Length(), 1000);
  s.Append(TString("++"));
  EXPECT_EQ(s.Length(), 1002);
  // Characters 998 and 999 are k and l, since 998 % 26 = 10 and 999 % 26 = 11. This shows the join
  // between the old text and the suffix.
  EXPECT_STREQ(s.Text() + 998, "kl++");
}

// The appended text is the string's own, which may move while it grows, and its length must be
// taken before it changes. In the second part the text is also shared, so u has to part from t
// first.
TEST(TStringAppend, ItsOwnText) {
  TString s("ab");
  s.Append(s);
  EXPECT_STREQ(s.Text(), "abab");
  s.Append(s);
  EXPECT_STREQ(s.Text(), "abababab");
  TString t("xy");
  TString u(t);
  u.Append(u);
  EXPECT_STREQ(u.Text(), "xyxy");
  EXPECT_STREQ(t.Text(), "xy");
}

TEST(TStringAppend, ConcatenationMakesANewString) {
  TString a("foo");
  TString b("bar");
  TString ab = a + b;
  TString ac = a + '!';
  EXPECT_STREQ(ab.Text(), "foobar");
  EXPECT_EQ(ab.Length(), 6);
  EXPECT_STREQ(ac.Text(), "foo!");
  EXPECT_STREQ(a.Text(), "foo");
  EXPECT_STREQ(b.Text(), "bar");
}

TEST(TStringFind, Table) {
  struct Case {
    const char* text;
    const char* part;
    int32_t start;
    int32_t expected;
  };
  // A start below 0 counts as 0, and a start at or past the length finds nothing. An empty part is
  // found at the start itself, "abc" from 1 giving 1, but not in an empty text, where the start is
  // already at the end.
  const Case cases[] = {
      {"abcabc", "bc", 0, 1},   {"abcabc", "bc", 1, 1},  {"abcabc", "bc", 2, 4},
      {"abcabc", "bc", 5, -1},  {"abcabc", "c", 5, 5},   {"abcabc", "a", 6, -1},
      {"abcabc", "a", 100, -1}, {"abcabc", "x", 0, -1},  {"abcabc", "abcabcd", 0, -1},
      {"abcabc", "ab", -3, 0},  {"", "", 0, -1},         {"abc", "", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TString(c.text).Find(c.part, c.start), c.expected)
        << c.text << " / " << c.part << " from " << c.start;
  }
}

TEST(TStringSubstring, Table) {
  struct Case {
    int32_t from;
    int32_t to;
    const char* expected;
  };
  // Bounds below 1 count as 0, bounds past the length as the length.
  const Case cases[] = {
      {-5, 1000, "abc"}, {2, 1, ""},  {0, 2, "ab"}, {1, 2, "b"}, {1, 1, ""},
      {0, 0, ""},        {3, 5, ""},  {2, 99, "c"}, {-1, 1, "a"}, {1, -4, ""},
  };
  TString s("abc");
  // The range takes in from and leaves out to: 1..2 of "abc" is "b". Crossed bounds such as 2..1
  // give an empty string.
  for (const Case& c : cases) {
    TString part = s.Substring(c.from, c.to);
    EXPECT_STREQ(part.Text(), c.expected) << c.from << ".." << c.to;
    EXPECT_EQ(part.Length(), static_cast<int32_t>(std::strlen(c.expected)));
  }
  EXPECT_STREQ(s.Text(), "abc");
}

TEST(TStringReplaceAll, Table) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    const char* expected;
  };
  // Matches are taken from left to right without overlap, so "aaa" with "aa" for "b" gives "ba".
  // Replaced text is not searched again, or "a" for "aa" would not end. An empty search changes
  // nothing.
  const Case cases[] = {
      {"aXa", "a", "aa", "aaXaa"},
      {"hello world", "o", "0", "hell0 w0rld"},
      {"aaa", "aa", "b", "ba"},
      {"abab", "ab", "", ""},
      {"abc", "abc", "abcabc", "abcabc"},
      {"abc", "x", "y", "abc"},
      {"abc", "", "y", "abc"},
      {"", "a", "b", ""},
      {"a.b.c", ".", "::", "a::b::c"},
  };
  for (const Case& c : cases) {
    TString s(c.text);
    s.ReplaceAll(c.search, c.replacement);
    EXPECT_STREQ(s.Text(), c.expected) << c.text << ": " << c.search << " -> " << c.replacement;
    EXPECT_EQ(s.Length(), static_cast<int32_t>(std::strlen(c.expected)));
  }
}

// The argument is the string being changed, so its text must outlast the rewriting. In the second
// part the b of "ab" becomes the whole old text, which gives "aab".
TEST(TStringReplaceAll, WithItselfAsSearchOrReplacement) {
  TString s("ab");
  s.ReplaceAll(s, "x");
  EXPECT_STREQ(s.Text(), "x");
  TString t("ab");
  t.ReplaceAll("b", t);
  EXPECT_STREQ(t.Text(), "aab");
}

TEST(TStringCompare, EqualityIsByteByByte) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"abc", "abc", true}, {"abc", "ABC", false}, {"abc", "abcd", false}, {"", "", true}, {"a", "", false},
  };
  for (const Case& c : cases) {
    TString a(c.a);
    TString b(c.b);
    a.Length();  // one with a cached length, one without
    EXPECT_EQ(a == b, c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(a != b, !c.equal) << c.a << " / " << c.b;
    // Plain text is compared on either side, and these forms must agree with the comparison of two
    // strings.
    EXPECT_EQ(a == c.b, c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(c.b == a, c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(a != c.b, !c.equal) << c.a << " / " << c.b;
  }
}

TEST(TStringNumber, ReadsLikeStrtolOfA32BitLong) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  // Reading is decimal and stops at the first character that does not fit, so "0x1F" gives 0.
  // Numbers out of range stop at the nearest 32-bit limit instead of wrapping.
  const Case cases[] = {
      {"42", 42},
      {"  -17xyz", -17},
      {"+5", 5},
      {"abc", 0},
      {"", 0},
      {"0x1F", 0},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(TString(c.text).NumberValue(), c.expected) << c.text;
}

TEST(TStringBuffer, OwnTextWhenTheLengthFits) {
  TString s("hello");  // capacity 7: the own text holds 6 bytes
  char* buffer = s.GetBuffer(6);
  ASSERT_EQ(buffer, s.Text());
  std::strcpy(buffer, "bye");
  // The buffer was written behind the string's back, so ReleaseBuffer is what brings the length
  // down from 5 to 3.
  s.ReleaseBuffer(buffer);
  EXPECT_STREQ(s.Text(), "bye");
  EXPECT_EQ(s.Length(), 3);
}

TEST(TStringBuffer, SharedTextIsMadeOwnFirst) {
  TString a("hello");
  TString b(a);
  char* buffer = b.GetBuffer(4);
  EXPECT_EQ(buffer, b.Text());
  EXPECT_NE(buffer, a.Text());
  // Parting from the shared text copies all of it, even though only 4 bytes were asked for.
  EXPECT_STREQ(buffer, "hello");
  std::strcpy(buffer, "abc");
  b.ReleaseBuffer(buffer);
  EXPECT_STREQ(b.Text(), "abc");
  EXPECT_STREQ(a.Text(), "hello");
}

TEST(TStringBuffer, SeparateCopyWhenItDoesNotFit) {
  TString s("hello");
  // 7 bytes would run one past the own text.
  for (int32_t length : {7, 20}) {
    char* buffer = s.GetBuffer(length);
    ASSERT_NE(buffer, nullptr);
    EXPECT_NE(buffer, s.Text()) << length;
    EXPECT_STREQ(buffer, "hello");
    s.ReleaseBuffer(buffer);
  }
  char* buffer = s.GetBuffer(20);
  // The 19 characters and the closing NUL fill the 20 bytes asked for exactly. On release the
  // separate copy becomes the string's text.
  std::strcpy(buffer, "nineteen characters");
  s.ReleaseBuffer(buffer);
  EXPECT_STREQ(s.Text(), "nineteen characters");
  EXPECT_EQ(s.Length(), 19);
}

TEST(TStringNoCase, LowerCaseFindAndCompare) {
  EXPECT_STREQ(LowerCase("MiXeD 123 Z@[").Text(), "mixed 123 z@[");
  EXPECT_STREQ(LowerCase("").Text(), "");
  EXPECT_STREQ(LowerCase("\xc9T\xe9").Text(), "\xc9t\xe9");

  const char* text = "Hello WORLD world";
  // The result points into the searched text. "world" matches WORLD at offset 6 before the
  // lower-case word at 12.
  EXPECT_EQ(FindNoCase(text, "world"), text + 6);
  EXPECT_EQ(FindNoCase(text, "LO w"), text + 3);
  EXPECT_EQ(FindNoCase(text, "worlds"), nullptr);
  EXPECT_EQ(FindNoCase(text, ""), text);

  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // "[" and "_" lie between the capitals and the small letters. They sort before "a" only because
  // letters are folded to lower case; folding to capitals would turn both signs around.
  const Case cases[] = {
      {"abc", "ABC", 0}, {"abc", "abd", -1}, {"ABD", "abc", 1}, {"ab", "abc", -1},
      {"", "", 0},       {"a", "", 1},       {"[", "a", -1},    {"_", "A", -1},
      // Only A-Z fold; other bytes compare unsigned, as they are.
      {"\xc9", "\xe9", -1}, {"\xe9", "a", 1},
  };
  for (const Case& c : cases) {
    int result = CompareNoCase(c.a, c.b);
    // Only the sign of the result is checked, so its size is left open.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
  }
}

TEST(TStringNoCase, DuplicateTextIsAHeapCopy) {
  const char* text = "copy me";
  char* copy = DuplicateText(text);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, text);
  EXPECT_STREQ(copy, text);
  // The copy belongs to the caller and is released with free, not delete.
  std::free(copy);
}

TEST(TStringInvalid, AllocationFailureGivesTheInvalidString) {
  TString fromText = MakeInvalid();
  EXPECT_FALSE(fromText.IsValid());
  EXPECT_STREQ(fromText.Text(), "Invalid String");
  // The length is 0 although the text shown has 14 characters, so code that goes by length sees an
  // empty string.
  EXPECT_EQ(fromText.Length(), 0);

  FailingAllocation failing;
  // Each kind of constructor must end in the invalid string, including the one for an empty
  // string.
  TString values[] = {TString(), TString("x"), TString(12), TString('c')};
  for (const TString& s : values) {
    EXPECT_FALSE(s.IsValid());
    EXPECT_STREQ(s.Text(), "Invalid String");
  }
}

TEST(TStringInvalid, ChangesDoNothing) {
  TString s = MakeInvalid();
  s = "text";
  s = 5;
  s.Assign("bytes", 5);
  s.Append('x');
  s.Append(TString("more"));
  s.ReplaceAll("Invalid", "Valid");
  EXPECT_FALSE(s.IsValid());
  EXPECT_STREQ(s.Text(), "Invalid String");
  EXPECT_EQ(s.Length(), 0);
  // Searching in an invalid string, or for one, finds nothing, although its visible text does
  // contain "String".
  EXPECT_EQ(s.Find("String"), -1);
  EXPECT_EQ(TString("abc").Find(s), -1);
  // Cutting from an invalid string gives a valid empty one, not a second invalid one.
  TString part = s.Substring(0, 5);
  EXPECT_TRUE(part.IsValid());
  EXPECT_STREQ(part.Text(), "");

  // Its buffer is always a separate copy, so the shared text stays intact.
  char* buffer = s.GetBuffer(4);
  ASSERT_NE(buffer, nullptr);
  EXPECT_NE(buffer, s.Text());
  std::strcpy(buffer, "new");
  s.ReleaseBuffer(buffer);
  EXPECT_STREQ(s.Text(), "Invalid String");

  // Assigning a string shares it: the invalid string becomes valid.
  s = TString("fine");
  EXPECT_TRUE(s.IsValid());
  EXPECT_STREQ(s.Text(), "fine");
}

// The strings are made before the guard. own must grow from 3 to 11 characters, and copy needs a
// text of its own even for one more, so both have to allocate and fail. copy still gives up its
// share, which leaves shared valid with a count of 1.
TEST(TStringInvalid, FailedGrowthOrCopyTurnsInvalid) {
  TString own("abc");
  TString shared("abc");
  TString copy(shared);
  TString suffix("defghijk");
  {
    FailingAllocation failing;
    own.Append(suffix);
    copy.Append('x');
  }
  EXPECT_FALSE(own.IsValid());
  EXPECT_STREQ(own.Text(), "Invalid String");
  EXPECT_FALSE(copy.IsValid());
  EXPECT_TRUE(shared.IsValid());
  EXPECT_STREQ(shared.Text(), "abc");
  EXPECT_EQ(shared.ShareCount(), 1);
}

TEST(TStringInvalid, CountNeverReachesZero) {
  // Every last reference dropped again and again: the static representation
  // must never be freed, and stays usable.
  for (int round = 0; round < 3; ++round) {
    TString a = MakeInvalid();
    TString b(a);
    EXPECT_GE(a.ShareCount(), 2);
  }
  TString s = MakeInvalid();
  // Other holders of the static text may exist, so the count is compared with this starting value
  // rather than with a fixed number.
  int32_t count = s.ShareCount();
  EXPECT_GE(count, 1);
  {
    TString t(s);
    EXPECT_EQ(s.ShareCount(), count + 1);
  }
  EXPECT_EQ(s.ShareCount(), count);
  EXPECT_STREQ(s.Text(), "Invalid String");
}

}  // namespace
