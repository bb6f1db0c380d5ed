// The tag reader against its rules, through a target that records every
// event as a trace: "S(name)" start, "E(name)" end, "T(text)" text,
// "ERROR" parse error, separated by blanks. A NUL byte in a text shows as
// "\0".
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "vaultkeep/database/micro_xml.h"
#include "vaultkeep/database/nugget_parser.h"

namespace vk {
namespace {

// Folds a parse into one string, so a single comparison checks the events, their order and their
// contents. The trace keeps growing across parses; a test that reuses a recorder has to clear it
// in between.
class Recorder : public TMicroXmlParserTarget {
 public:
  void StartElement(const char* name, int32_t length) override { Add("S", name, length); }
  void EndElement(const char* name, int32_t length) override { Add("E", name, length); }
  void Characters(const char* text, int32_t length) override { Add("T", text, length); }
  void ParseError() override { Note("ERROR"); }

  std::string trace;

 private:
  // Goes by the length, not by a terminator, because the parser hands over pieces of its input
  // that may hold NUL bytes. Such a byte is spelled out as a backslash and a zero, since a raw one
  // would end the expected literal early.
  void Add(const char* kind, const char* bytes, int32_t length) {
    std::string shown;
    for (int32_t i = 0; i < length; ++i) {
      if (bytes[i] == '\0') {
        shown += "\\0";
      } else {
        shown += bytes[i];
      }
    }
    Note(std::string(kind) + "(" + shown + ")");
  }
  // The blank goes in front of the second and later events only, so a trace has no blank at either
  // end and compares exactly.
  void Note(const std::string& event) { trace += (trace.empty() ? "" : " ") + event; }
};

struct TraceCase {
  const char* name;
  std::string input;
  const char* trace;
};

// Builds a new recorder and parser for each call, so no case can see what an earlier one left. The
// size is passed along, which lets inputs with NUL bytes arrive whole.
std::string Trace(const std::string& input, bool skipWhiteSpace, bool tolerate, bool* ok) {
  Recorder recorder;
  TMicroXmlParser parser(&recorder, skipWhiteSpace, tolerate);
  *ok = parser.Parse(input.data(), static_cast<int32_t>(input.size()));
  return recorder.trace;
}

void RunCases(const TraceCase* cases, size_t count, bool skipWhiteSpace, bool tolerate) {
  for (size_t i = 0; i < count; ++i) {
    const TraceCase& c = cases[i];
    // The loop does not stop at a failed case, and the parser's events alone would not tell which
    // row failed; the scope adds the row's name and input to the message.
    SCOPED_TRACE(std::string(c.name) + ": " + c.input);
    bool ok = false;
    std::string trace = Trace(c.input, skipWhiteSpace, tolerate, &ok);
    EXPECT_EQ(trace, c.trace);
    // A parse ends in an error exactly when the target heard of one.
    EXPECT_EQ(ok, std::string(c.trace).find("ERROR") == std::string::npos);
  }
}

// Every reader of the machine's files parses this way: white-space texts
// skipped, a wrong closing tag an error.
TEST(MicroXmlParser, EventsAsTheMachineReadsThem) {
  // Some rows depend on rules that are easy to miss. A declaration opens an element named "?xml"
  // that nothing closes, so the error comes only at the end, after "a" was read normally. "</>"
  // closes whatever element is open. A closing tag with no element open stops the parse without an
  // error, which is why "<c/>" is never reported. Entities are decoded in one pass: "&amp;lt;"
  // gives "&lt;", not "<". The rows with NUL bytes pass an explicit length (10 and 12), because a
  // string built from the bare literal would stop at the NUL.
  const TraceCase cases[] = {
      {"element with text", "<a>hi</a>", "S(a) T(hi) E(a)"},
      {"the five entities", "<a>&amp;&gt;&lt;&quot;&apos;</a>", "S(a) T(&><\"') E(a)"},
      {"unknown entities stay", "<a>x &nbsp; y & z&</a>", "S(a) T(x &nbsp; y & z&) E(a)"},
      {"amp then an unknown entity", "<a>&amp;copy;</a>", "S(a) T(&copy;) E(a)"},
      {"nothing decodes twice", "<a>&amp;lt;</a>", "S(a) T(&lt;) E(a)"},
      {"entity without semicolon", "<a>&amp &lt</a>", "S(a) T(&amp &lt) E(a)"},
      {"white-space texts skipped", "<a> \t\r\n <b>x</b>\n</a>\n", "S(a) S(b) T(x) E(b) E(a)"},
      {"texts are not trimmed", "<a> x </a>", "S(a) T( x ) E(a)"},
      {"leading white space", "\r\n\t <a/>", "S(a) E(a)"},
      {"empty tag", "<>", "ERROR"},
      {"empty tag with a blank", "< >", "ERROR"},
      {"empty tag after content", "<a>x<></a>", "S(a) T(x) ERROR"},
      {"closing tag with empty name", "<a>x</></b>", "S(a) T(x) E(a)"},
      {"closing tag differing in case", "<a>x</A>", "S(a) T(x) ERROR"},
      {"closing tag of another element", "<a><b></a></b>", "S(a) S(b) ERROR"},
      {"empty element", "<x/>", "S(x) E(x)"},
      {"empty element with blanks", "<x / >", "S(x) E(x)"},
      {"empty element inside", "<a><b/>tail</a>", "S(a) S(b) E(b) T(tail) E(a)"},
      {"trailing slash on a closing tag", "<a></a/>", "S(a) ERROR"},
      {"attributes ignored", "<a href=\"x\" b='y'>t</a junk>", "S(a) T(t) E(a)"},
      {"attributes on an empty element", "<img src=\"a/b\"/>", "S(img) E(img)"},
      {"blank after the angle bracket", "< a>x</a>", "S(a) T(x) E(a)"},
      {"xml declaration", "<?xml version=\"1.0\"?><a/>", "S(?xml) S(a) E(a) ERROR"},
      {"several top-level elements", "<a>1</a> <b>2</b>", "S(a) T(1) E(a) S(b) T(2) E(b)"},
      {"top-level texts", "x<a/>y", "T(x) S(a) E(a) T(y)"},
      {"stray closing tag ends quietly", "<a/></b><c/>", "S(a) E(a)"},
      {"nesting", "<a><b><c/></b></a>", "S(a) S(b) S(c) E(c) E(b) E(a)"},
      {"missing closing tag", "<a><b>x</b>", "S(a) S(b) T(x) E(b) ERROR"},
      {"end inside a closing tag", "<a>x</a", "S(a) T(x) ERROR"},
      {"end inside an opening tag", "<a", "ERROR"},
      {"less-than at the very end", "x<", "T(x) ERROR"},
      {"less-than and blanks at the end", "<a>x< \n", "S(a) T(x) ERROR"},
      {"only less-than", "<", "ERROR"},
      {"entity cut by the end", "<a>&am", "S(a) T(&am) ERROR"},
      {"embedded NUL", std::string("<a>x\0y</a>", 10), "S(a) T(x\\0y) E(a)"},
      {"NUL in a name", std::string("<a\0b>t</a\0b>", 12), "S(a\\0b) T(t) E(a\\0b)"},
      {"nothing", "", ""},
      {"only white space", " \n\t\r ", ""},
      {"only a text", "plain", "T(plain)"},
  };
  RunCases(cases, sizeof cases / sizeof cases[0], true, false);
}

// A closing tag that does not match closes the innermost element and is then looked at again for
// the one around it. In "<a><b></a>" the tag ends "b" first and then matches "a". In
// "<a>x</A><b/>" it ends "a", is still unread at the top level, and there stops the parse quietly,
// so "b" never starts. The end of the input closes open elements in the same way.
TEST(MicroXmlParser, ToleratedClosingTagsCloseTheElementAndStayForTheParent) {
  const TraceCase cases[] = {
      {"other element's closing tag", "<a><b></a>", "S(a) S(b) E(b) E(a)"},
      {"end of input", "<a>x", "S(a) T(x) E(a)"},
      {"case differs, then left at top level", "<a>x</A><b/>", "S(a) T(x) E(a)"},
      {"trailing slash still an error", "<a></a/>", "S(a) ERROR"},
      {"empty tag still an error", "<a><></a>", "S(a) ERROR"},
  };
  RunCases(cases, sizeof cases / sizeof cases[0], true, true);
}

// Without skipping, each gap between tags is a text of its own, whatever it holds. "<a></a>" has
// three gaps, before, inside and after the element, hence three empty texts.
TEST(MicroXmlParser, WithoutSkippingEveryTextIsReportedEvenEmptyOnes) {
  const TraceCase cases[] = {
      {"empty texts around and inside", "<a></a>", "T() S(a) T() E(a) T()"},
      {"white space", "<a> </a>\n", "T() S(a) T( ) E(a) T(\n)"},
  };
  RunCases(cases, sizeof cases / sizeof cases[0], false, false);
}

// Both calls succeed without an event; one recorder serves the two of them, so the empty trace
// covers both. The null pointer comes with a length of 10, which shows that the pointer is checked
// before the length is believed.
TEST(MicroXmlParser, NullOrNegativeInputIsEmpty) {
  Recorder recorder;
  TMicroXmlParser parser(&recorder);
  EXPECT_TRUE(parser.Parse(nullptr, 10));
  EXPECT_TRUE(parser.Parse("<a>", -1));
  EXPECT_EQ(recorder.trace, "");
}

TEST(MicroXmlParser, TheLengthBoundsTheInputNotAZeroByte) {
  // The bytes after the given length are never read: "<a>x</a>" cut to
  // five bytes ends inside the text.
  const char input[] = "<a>x</a>";
  bool ok = true;
  // The first five bytes are "<a>x<": the text is complete and reported, then the lone less-than
  // runs into the end. This call parses a copy holding just those bytes, while the second parses
  // the full array, where the rest of the closing tag follows in memory. Equal traces show that
  // the parser stops at the length.
  EXPECT_EQ(Trace(std::string(input, 5), true, false, &ok), "S(a) T(x) ERROR");
  Recorder recorder;
  TMicroXmlParser parser(&recorder);
  EXPECT_FALSE(parser.Parse(input, 5));
  EXPECT_EQ(recorder.trace, "S(a) T(x) ERROR");
}

TEST(MicroXmlParser, OneEngineRunsParseAfterParse) {
  Recorder recorder;
  TMicroXmlParser parser(&recorder);
  // Fails with two elements still open, the state that must not leak into the next parse.
  EXPECT_FALSE(parser.Parse("<a><b>", 6));
  recorder.trace.clear();
  // No element stays open from the failed parse.
  EXPECT_TRUE(parser.Parse("<c>t</c>", 8));
  EXPECT_EQ(recorder.trace, "S(c) T(t) E(c)");
}

// Counts events, for documents too large to trace.
class Counter : public TMicroXmlParserTarget {
 public:
  void StartElement(const char*, int32_t) override { ++starts; }
  void EndElement(const char*, int32_t) override { ++ends; }
  void Characters(const char*, int32_t) override { ++texts; }
  void ParseError() override { ++errors; }
  int64_t starts = 0, ends = 0, texts = 0, errors = 0;
};

// Reserving the final size first keeps the large inputs from being copied again and again as they
// grow; a million "<a>" tags alone take 3,000,000 bytes.
std::string Repeat(const std::string& part, int32_t times) {
  std::string out;
  out.reserve(part.size() * static_cast<size_t>(times));
  for (int32_t i = 0; i < times; ++i) out += part;
  return out;
}

TEST(MicroXmlParser, NestingUpToTheCursorStackIsRead) {
  const int32_t depth = TMicroXmlParser::kMaxDepth;
  // The other expectations are computed from the constant and would follow it to any value, so
  // this line is the one that notices a changed limit.
  ASSERT_EQ(depth, 25000);
  std::string input = Repeat("<a>", depth) + "x" + Repeat("</a>", depth);
  Counter counter;
  EXPECT_TRUE(ParseMicroXml(input.data(), static_cast<int32_t>(input.size()), &counter));
  EXPECT_EQ(counter.starts, depth);
  EXPECT_EQ(counter.ends, depth);
  EXPECT_EQ(counter.texts, 1);
  EXPECT_EQ(counter.errors, 0);

  // An empty element at the deepest level still fits.
  input = Repeat("<a>", depth - 1) + "<b/>" + Repeat("</a>", depth - 1);
  Counter empty;
  EXPECT_TRUE(ParseMicroXml(input.data(), static_cast<int32_t>(input.size()), &empty));
  // The 24,999 open elements plus the empty one make exactly 25,000, so an empty element takes up
  // a level although it closes at once.
  EXPECT_EQ(empty.starts, depth);
  EXPECT_EQ(empty.errors, 0);
}

// With a limit of 25,000, the start of element 25,001 ends the parse, whether that element is
// empty, has its closing tag or is never closed. The million-level inputs show that the depth of
// the document does not matter beyond that point.
TEST(MicroXmlParser, NestingDeeperThanTheCursorStackIsAnError) {
  struct Case {
    const char* name;
    std::string input;
  };
  const int32_t limit = TMicroXmlParser::kMaxDepth;
  const Case cases[] = {
      {"one level too deep", Repeat("<a>", limit + 1) + Repeat("</a>", limit + 1)},
      {"an empty element one level too deep", Repeat("<a>", limit) + "<b/>" + Repeat("</a>", limit)},
      {"30,000 levels", Repeat("<a>", 30000) + Repeat("</a>", 30000)},
      {"1,000,000 levels never closed", Repeat("<a>", 1000000)},
      {"1,000,000 levels with their closing tags", Repeat("<a>", 1000000) + Repeat("</a>", 1000000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tolerant parsing closes open elements when the input ends, so it is run too: running out of
    // levels must remain an error there and must not set off those closings. Each round takes a
    // new counter, as the counts are never reset.
    for (bool tolerate : {false, true}) {
      Counter counter;
      TMicroXmlParser parser(&counter, true, tolerate);
      EXPECT_FALSE(parser.Parse(c.input.data(), static_cast<int32_t>(c.input.size())));
      // The elements that fit were started; the one too deep was not, and
      // nothing was closed before the error.
      EXPECT_EQ(counter.starts, limit);
      EXPECT_EQ(counter.ends, 0);
      EXPECT_EQ(counter.errors, 1);
    }
  }
}

// The nugget layer hands on trimmed names and texts.
class NuggetRecorder : public TNuggetParser {
 public:
  std::string trace;

 protected:
  void OnElementStart() override { Note("S(" + std::string(ElementName().Text()) + ")"); }
  void OnElementEnd() override { Note("E(" + std::string(ElementName().Text()) + ")"); }
  // Puts the current element name in front of the text, which shows the name a derived parser
  // would see at that moment. The text is appended as a C string and therefore ends at its first
  // NUL.
  void OnElementText(const TString& text) override {
    Note("T(" + std::string(ElementName().Text()) + ":" + text.Text() + ")");
  }

 private:
  void Note(const std::string& event) { trace += (trace.empty() ? "" : " ") + event; }
};

TEST(NuggetLayer, TrimsTheFourWhiteSpaceCharactersOfTextsAndNames) {
  NuggetRecorder nugget;
  const std::string input = "<a>\t\r\n hello  world \n</a><b>\v x\v</b>";
  EXPECT_TRUE(nugget.ParseBytes(input.data(), static_cast<int32_t>(input.size())));
  // A vertical tab is not one of the four and stays.
  EXPECT_EQ(nugget.trace, "S(a) T(a:hello  world) E(a) S(b) T(b:\v x\v) E(b)");

  // Names handed to the target directly are trimmed too.
  NuggetRecorder direct;
  // Called without a parser in between, the layer gets a text of two blanks that a parse would
  // have skipped. It trims the text to nothing and still reports it, as "T(name:)". The end tag's
  // name is taken as given, without a check against the start.
  direct.StartElement(" \tname\r\n", 8);
  direct.Characters("  ", 2);
  direct.EndElement("other ", 6);
  EXPECT_EQ(direct.trace, "S(name) T(name:) E(other)");
}

// The whole name has to match, so neither a shorter nor a longer one passes. An end tag also
// replaces the current name: after "url" ends, "misc" no longer matches even though it was never
// closed.
TEST(NuggetLayer, IsElementComparesTheCurrentNameWithoutCase) {
  NuggetRecorder nugget;
  nugget.StartElement("Misc", 4);
  EXPECT_TRUE(nugget.IsElement("misc"));
  EXPECT_TRUE(nugget.IsElement("MISC"));
  EXPECT_FALSE(nugget.IsElement("mis"));
  EXPECT_FALSE(nugget.IsElement("miscs"));
  nugget.EndElement("url", 3);
  EXPECT_TRUE(nugget.IsElement("URL"));
  EXPECT_FALSE(nugget.IsElement("misc"));
}

// The 13 bytes leave "b" open, so the parse fails, yet the trace has no entry for it: a caller
// learns of the error from the return value alone.
TEST(NuggetLayer, ATextWithANulByteEndsThereAndAParseErrorIsQuiet) {
  NuggetRecorder nugget;
  const std::string input("<a>x\0y</a><b>", 13);
  EXPECT_FALSE(nugget.ParseBytes(input.data(), static_cast<int32_t>(input.size())));
  EXPECT_EQ(nugget.trace, "S(a) T(a:x) E(a) S(b)");
}

}  // namespace
}  // namespace vk
