// An imported text's line ends: CR LF and lone LF become CR, a lone CR
// stays; nothing else changes.
#include "imbrix/line_ends.h"

#include <gtest/gtest.h>

#include <string>

namespace imbrix {
namespace {

TEST(LineEnds, EveryLineEndBecomesOneCarriageReturn) {
  const struct {
    std::string in;
    std::string out;
    const char* why;
  } rows[] = {
      {"", "", "nothing"},
      {"a\r\nb", "a\rb", "CR LF"},
      {"a\nb", "a\rb", "a lone LF"},
      {"a\rb", "a\rb", "a lone CR stays"},
      {"\nfirst", "\rfirst", "an LF in the first position"},
      {"\r\n", "\r", "only CR LF"},
      {"a\r\r\nb", "a\r\rb", "CR before CR LF"},
      {"a\n\rb", "a\r\rb", "LF CR is two line ends"},
      {"a\r\n\nb\r", "a\r\rb\r", "CR LF, LF, a CR at the end"},
      {std::string("a\0b\n", 4), std::string("a\0b\r", 4), "a zero byte is kept"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    std::string text = row.in;
    text.resize(ToCarriageReturns(&text[0], text.size()));
    EXPECT_EQ(text, row.out);
  }
}

}  // namespace
}  // namespace imbrix
