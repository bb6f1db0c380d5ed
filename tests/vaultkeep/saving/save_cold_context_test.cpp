// The cold save's parameter text: NextParameter's walk and the context's
// validity and parameter block, including texts a hostile page may send.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vaultkeep/saving/cold_save.h"

namespace vk {
namespace {

const std::string kSeparator = "\n                ";

std::string BlockOf(const TColdSaveContext& context) {
  return std::string(context.Block(), context.BlockLength());
}

TEST(NextParameter, ReadsOneParameterAndTheRest) {
  struct Case {
    const char* text;
    bool found;
    const char* name;
    const char* value;
    const char* rest;
  };
  const Case cases[] = {
      {"  a='1' b='2'", true, "a", "1", " b='2'"},
      {"a = '1'", true, "a", "1", ""},
      {"a='' b", true, "a", "", " b"},
      {"\t\r\nWidth='320'x", true, "Width", "320", "x"},
      {"   ", false, "", "", ""},
      {"", false, "", "", ""},
      {"abc", false, "", "", ""},         // no "=" or white space before the end
      {"a='1", false, "", "", ""},        // no closing quote
      {"a=1 b='2'", false, "", "", ""},   // no quote after "="
      {"='x' b='2'", false, "", "", ""},  // an empty name would end the block early
      // GetParameter looks for the first occurrence: "a" inside "ba" does
      // not follow white space.
      {"ba='1' a='2'", true, "ba", "1", " a='2'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TString name("unset");
    TString value("unset");
    TString rest("unset");
    ASSERT_EQ(NextParameter(TString(c.text), &name, &value, &rest), c.found);
    if (!c.found) {
      EXPECT_EQ(name, "unset");
      continue;
    }
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(rest, c.rest);
  }
}

TEST(ColdSaveContext, BuildsTheBlockInTextOrderWithTheRemoteAttributesLast) {
  const TColdSaveContext context(TString(
      "src='http://s.example/m.zcr' WIDTH='320' kpTitle='Hi' height='240'\n kppicon='p.bmp' "
      "kpsendurl='http://s.example/send' kpfoo='bar'"));
  ASSERT_TRUE(context.IsValid());
  EXPECT_EQ(context.MovieUrl(), "http://s.example/m.zcr");
  EXPECT_EQ(context.SendUrl(), "http://s.example/send");
  const std::string expected = std::string("src\0http://s.example/m.zcr\0kpwidth\0" "320\0kpheight\0" "240\0", 52) +
                               std::string("kpfoo\0bar\0kpremote\0", 19) + "kpTitle='Hi'" + kSeparator +
                               "kppicon='p.bmp'" + kSeparator + "kpsendurl='http://s.example/send'" + kSeparator +
                               std::string("\0\0", 2);
  EXPECT_EQ(BlockOf(context), expected);
}

TEST(ColdSaveContext, NeedsAllFiveParameters) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"src='m' width='1' height='2' kppicon='p' kpsendurl='s'", true},
      {"width='1' height='2' kppicon='p' kpsendurl='s'", false},
      {"src='m' height='2' kppicon='p' kpsendurl='s'", false},
      {"src='m' width='1' kppicon='p' kpsendurl='s'", false},
      {"src='m' width='1' height='2' kpsendurl='s'", false},
      {"src='m' width='1' height='2' kppicon='p'", false},
      // The first "src" stands inside kpsrc: the real one after it is not
      // tried.
      {"kpsrc='x' src='m' width='1' height='2' kppicon='p' kpsendurl='s'", false},
      // Without quotes, or with the last quote missing: nothing reads.
      {"src=m width=1 height=2 kppicon=p kpsendurl=s", false},
      {"src='m' width='1' height='2' kppicon='p' kpsendurl='s", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TColdSaveContext(TString(c.text)).IsValid(), c.valid);
  }
}

TEST(ColdSaveContext, AMalformedParameterEndsTheWalk) {
  // An unbalanced quote: "src" reads up to the quote that opens width's
  // value, so the walk goes on at "1' height=..." whose name "1'" has no
  // "=" after it.
  const TColdSaveContext unbalanced(TString("src='a width='1' height='2' kppicon='p' kpsendurl='s'"));
  EXPECT_TRUE(unbalanced.IsValid());
  EXPECT_EQ(unbalanced.MovieUrl(), "a width=");
  EXPECT_EQ(BlockOf(unbalanced), std::string("src\0a width=\0kpremote\0\0\0", 24));

  const TColdSaveContext early(TString("a='1' b=2 src='m' width='1' height='2' kppicon='p' kpsendurl='s'"));
  EXPECT_TRUE(early.IsValid());
  EXPECT_EQ(BlockOf(early), std::string("a\0" "1\0kpremote\0\0\0", 15));
}

TEST(ColdSaveContext, LongHostileTextsEndQuietly) {
  const std::string plain(64 * 1024, 'a');
  const TColdSaveContext noQuotes(TString(plain.c_str()));
  EXPECT_FALSE(noQuotes.IsValid());
  EXPECT_EQ(BlockOf(noQuotes), std::string("kpremote\0\0\0", 11));

  std::string many;
  while (many.size() < 64 * 1024) many += "x='y' ";
  const TColdSaveContext pairs(TString(many.c_str()));
  EXPECT_FALSE(pairs.IsValid());
  // Every pair is stored: "x\0y\0" each.
  EXPECT_EQ(pairs.BlockLength(), many.size() / 6 * 4 + 11);

  const std::string quotes(64 * 1024, '\'');
  EXPECT_FALSE(TColdSaveContext(TString(("src=" + quotes).c_str())).IsValid());
}

TEST(ColdSaveContext, AnswersTheSaveSourceIntoSmallBuffers) {
  const TColdSaveContext context(TString("src='http://m' width='1' height='2' kppicon='p' kpsendurl='abcdef'"));
  char buffer[8];
  std::memset(buffer, 'z', sizeof buffer);
  EXPECT_EQ(context.GetSendUrl(buffer, 5), 1);
  EXPECT_EQ(std::string(buffer, 5), std::string("abc\0\0", 5));
  EXPECT_EQ(buffer[5], 'z');
  EXPECT_EQ(context.GetFileCount(), 1);
  EXPECT_EQ(context.GetFileUrl(0, buffer, 8), 1);
  EXPECT_STREQ(buffer, "http:/");
  EXPECT_EQ(context.GetFileUrl(1, buffer, 8), 0);
  std::memset(buffer, 'z', sizeof buffer);
  EXPECT_EQ(context.GetParameterBlock(buffer, 6), 1);
  EXPECT_EQ(std::string(buffer, 7), std::string("src\0htz", 7));
}

}  // namespace
}  // namespace vk
