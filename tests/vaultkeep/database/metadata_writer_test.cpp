// The tag writer of a title's "metadata.txt": exact bytes on disk (text
// mode, so every line ends in CR LF), and whole-file replacement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/replacement_fault.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/vaultkeep/database/metadata_fixture.h"
#include "vaultkeep/database/tag_file.h"
#include "vaultkeep/database/title_writer.h"

namespace vk {
namespace {

using metadata_testing::HasPendingFile;
using kemtest::IsFile;
using kemtest::IsFolder;
using kemtest::ReadFile;
using kemtest::ScratchFolder;

// The order matters because each later replacement brings in an ampersand of its own. If "&" were
// replaced last, "<tag>" would first become "&lt;tag&gt;" and then "&amp;lt;tag&amp;gt;", escaped
// twice.
TEST(TagTextEscape, AmpersandsFirstThenTheOtherFour) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"a&b", "a&amp;b"},
      {"<tag>", "&lt;tag&gt;"},
      {"\"it's\"", "&quot;it&apos;s&quot;"},
      // Already escaped text is escaped again, once: "&lt;" keeps its
      // letters and only its ampersand changes.
      {"&lt;", "&amp;lt;"},
      {"&&>", "&amp;&amp;&gt;"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(EscapeTagText(TString(c.text)).Text(), c.escaped);
  }
}

// A writer pointed at the scratch folder but not yet opened. Each test calls OpenMetadata itself,
// so it can first put files or folders in the way.
class TitleWriter : public ScratchFolder {
 protected:
  void SetUp() override {
    // The base goes first, since path_ is its member and is read on the next line.
    ScratchFolder::SetUp();
    writer_.SetFolder(TString(path_.c_str()));
  }

  std::string Metadata() { return ReadFile(At("metadata.txt")); }

  TTitle2 writer_;
};

TEST_F(TitleWriter, WritesIndentedLowerCaseLinesWithEscapedTexts) {
  ASSERT_TRUE(writer_.OpenMetadata());
  // Nothing in the test made this folder: opening the metadata file did.
  EXPECT_TRUE(IsFolder(At("zkpmedia")));
  EXPECT_STREQ(writer_.MediaFolder().Text(), At("zkpmedia\\").c_str());
  {
    // The braces end this scope before "Top" is written. That puts "</urls>" ahead of "<top>" and
    // takes the indent back from four spaces to none.
    TDataScope section(&writer_, TString("URLs"));
    writer_.WriteElement(TString("Url"), TString("a&b<c>\"d'e"));
    // An empty text still gets an opening and a closing tag on one line, not the short "<empty/>"
    // form.
    writer_.WriteElement(TString("EMPTY"), TString(""));
  }
  // Texts are taken as raw. One that already holds "&lt;" comes out as "&amp;lt;", so callers pass
  // them unescaped.
  writer_.WriteElement(TString("Top"), TString("&lt;"));
  ASSERT_TRUE(writer_.CloseMetadata());
  EXPECT_EQ(Metadata(),
            "<urls>\r\n"
            "    <url>a&amp;b&lt;c&gt;&quot;d&apos;e</url>\r\n"
            "    <empty></empty>\r\n"
            "</urls>\r\n"
            "<top>&amp;lt;</top>\r\n");
  EXPECT_FALSE(HasPendingFile(At("metadata.txt")));
}

// Depth is counted, but just one name is kept. "Inner" replaces "Outer", the first EndElement uses
// the name up, and the second finds none and writes "</>" at depth zero. A section that needs its
// name in the closing tag must therefore end before another begins.
TEST_F(TitleWriter, SectionsDoNotNestOnlyTheLastNameIsRemembered) {
  ASSERT_TRUE(writer_.OpenMetadata());
  writer_.BeginElement(TString("Outer"));
  writer_.BeginElement(TString("Inner"));
  writer_.WriteElement(TString("item"), TString("1"));
  writer_.EndElement();
  writer_.EndElement();
  ASSERT_TRUE(writer_.CloseMetadata());
  EXPECT_EQ(Metadata(),
            "<outer>\r\n"
            "    <inner>\r\n"
            "        <item>1</item>\r\n"
            "    </inner>\r\n"
            "</>\r\n");
}

TEST_F(TitleWriter, TheOldFileStaysUntilTheNewOneIsClosedAndThenIsReplacedWhole) {
  // Longer than the new text on purpose: writing over it in place would leave its tail behind the
  // new line.
  MakeFile("metadata.txt", "old metadata, longer than the new one\r\n");
  ASSERT_TRUE(writer_.OpenMetadata());
  writer_.WriteElement(TString("a"), TString("1"));
  // Without the flush the element could still sit in a buffer when the pending file is read below.
  ASSERT_TRUE(writer_.FlushMetadata());
  // A crash now would leave the old file whole beside the pending one.
  EXPECT_EQ(Metadata(), "old metadata, longer than the new one\r\n");
  EXPECT_EQ(ReadFile(writer_.PendingMetadataPath().Text()), "<a>1</a>\r\n");
  ASSERT_TRUE(writer_.CloseMetadata());
  EXPECT_EQ(Metadata(), "<a>1</a>\r\n");
  EXPECT_FALSE(HasPendingFile(At("metadata.txt")));
}

// Neither the title folder nor its parents exist yet, so OpenMetadata has to make the whole chain
// down to the media folder.
TEST_F(TitleWriter, ANewTitleFolderGetsItsMediaFolderWithItsParents) {
  writer_.SetFolder(TString((path_ + "content\\games\\title\\").c_str()));
  ASSERT_TRUE(writer_.OpenMetadata());
  writer_.WriteElement(TString("a"), TString("1"));
  ASSERT_TRUE(writer_.CloseMetadata());
  EXPECT_TRUE(IsFolder(At("content\\games\\title\\zkpmedia")));
  EXPECT_EQ(ReadFile(At("content\\games\\title\\metadata.txt")), "<a>1</a>\r\n");
}

TEST_F(TitleWriter, AMediaFolderThatCannotBeMadeOpensNothingAndWritesNothing) {
  // A plain file holding the folder's name makes the folder impossible to create.
  MakeFile("zkpmedia", "a file where the folder should be");
  MakeFile("metadata.txt", "old");
  EXPECT_FALSE(writer_.OpenMetadata());
  EXPECT_FALSE(writer_.IsMetadataOpen());
  // The element calls return nothing to check and are ignored while no file is open; the failure
  // shows in OpenMetadata and CloseMetadata.
  writer_.BeginElement(TString("urls"));
  writer_.WriteElement(TString("url"), TString("x"));
  writer_.EndElement();
  EXPECT_FALSE(writer_.CloseMetadata());
  EXPECT_EQ(Metadata(), "old");
  EXPECT_FALSE(HasPendingFile(At("metadata.txt")));
}

TEST_F(TitleWriter, APendingFileThatCannotBeCreatedOpensNothing) {
  // Set before the open, which is the step that has to fail, and still in force when CloseMetadata
  // answers false for a file that was never opened.
  kemtest::ScopedReplacementFault fault(platform::ReplacementFault::kCreate);
  EXPECT_FALSE(writer_.OpenMetadata());
  EXPECT_FALSE(writer_.IsMetadataOpen());
  EXPECT_FALSE(writer_.CloseMetadata());
}

TEST_F(TitleWriter, AFailedRenameDeletesThePendingFile) {
  MakeFolder("metadata.txt");  // nothing can be renamed over a folder
  metadata_testing::RewriteFailureLines log;
  // Opening and writing succeed because they touch the pending file alone. The folder in the way
  // matters at the rename, so the result of CloseMetadata is what tells whether the metadata was
  // saved.
  ASSERT_TRUE(writer_.OpenMetadata());
  writer_.WriteElement(TString("a"), TString("1"));
  EXPECT_FALSE(writer_.CloseMetadata());
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"could not replace " + At("metadata.txt") + " (error 5)"}));
  EXPECT_FALSE(HasPendingFile(At("metadata.txt")));
  EXPECT_TRUE(IsFolder(At("metadata.txt")));
}

TEST_F(TitleWriter, AWriterDroppedWhileOpenLeavesTheOldFile) {
  MakeFile("metadata.txt", "old");
  {
    // A local writer, because the fixture's own would still be alive during the checks. Leaving
    // the braces destroys it without CloseMetadata, which drops the pending file instead of
    // renaming it: output is kept only by an explicit close.
    TTitle2 writer;
    writer.SetFolder(TString(path_.c_str()));
    ASSERT_TRUE(writer.OpenMetadata());
    writer.WriteElement(TString("a"), TString("1"));
  }
  EXPECT_EQ(Metadata(), "old");
  EXPECT_FALSE(HasPendingFile(At("metadata.txt")));
}

// SetUp has given the writer a folder, but that alone opens nothing; flushing and closing report
// false and no file appears.
TEST_F(TitleWriter, WritingWithoutAnOpenFileDoesNothing) {
  writer_.BeginElement(TString("urls"));
  writer_.WriteElement(TString("url"), TString("x"));
  writer_.EndElement();
  EXPECT_FALSE(writer_.FlushMetadata());
  EXPECT_FALSE(writer_.CloseMetadata());
  EXPECT_FALSE(IsFile(At("metadata.txt")));
  EXPECT_FALSE(HasPendingFile(At("metadata.txt")));
}

TEST_F(TitleWriter, UrlWriterPutsTheBaseFirstAndCollapsesTheRestWithoutCase) {
  ASSERT_TRUE(writer_.OpenMetadata());
  {
    // The base stays first whatever its sort position. Later URLs are compared with it by exact
    // case, but with each other without case. Of the seven added, the repeated base, "B.SWF" and
    // the second "b.swf" drop out, which leaves four; "b.swf" keeps its spelling because it was
    // added first.
    TUrlWriter urls(&writer_, TString("http://site.com/m/Main.swf"));
    urls.AddUrl(TString("http://site.com/m/b.swf"));
    urls.AddUrl(TString("http://site.com/m/Main.swf"));  // the base: not again
    urls.AddUrl(TString("http://site.com/m/main.swf"));  // differs from the base in case: kept
    urls.AddUrl(TString("http://site.com/m/A.swf"));
    urls.AddUrl(TString("http://site.com/m/B.SWF"));  // same as b.swf without case
    urls.AddUrl(TString("http://site.com/m/b.swf"));  // a duplicate
    urls.AddUrl(TString("http://site.com/m/a&b.swf"));
    // Called after the last AddUrl, since the sorted order depends on the full set, and while the
    // metadata file is still open.
    urls.WriteUrls();
  }
  ASSERT_TRUE(writer_.CloseMetadata());
  // Ascending without case: "a&b.swf" < "A.swf" ("&" sorts before ".")
  // < "b.swf" < "main.swf".
  EXPECT_EQ(Metadata(),
            "<urls>\r\n"
            "    <url>http://site.com/m/Main.swf</url>\r\n"
            "    <url>http://site.com/m/a&amp;b.swf</url>\r\n"
            "    <url>http://site.com/m/A.swf</url>\r\n"
            "    <url>http://site.com/m/b.swf</url>\r\n"
            "    <url>http://site.com/m/main.swf</url>\r\n"
            "</urls>\r\n");
}

TEST_F(TitleWriter, ReopeningStartsAFreshFileAtDepthZero) {
  ASSERT_TRUE(writer_.OpenMetadata());
  writer_.BeginElement(TString("unfinished"));
  // Opening again without a close discards the first pending text and resets the depth. Otherwise
  // "<unfinished>" would stand in the file and "<a>" would be indented by four spaces.
  ASSERT_TRUE(writer_.OpenMetadata());
  writer_.WriteElement(TString("a"), TString("1"));
  ASSERT_TRUE(writer_.CloseMetadata());
  EXPECT_EQ(Metadata(), "<a>1</a>\r\n");
}

}  // namespace
}  // namespace vk
