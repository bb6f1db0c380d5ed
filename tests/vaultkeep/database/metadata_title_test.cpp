// A title's "metadata.txt" and package file: written from the title's
// containers, read back into them, and read from files as a person or an
// older machine may have left them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/vaultkeep/database/metadata_fixture.h"
#include "vaultkeep/core/data_value.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/database/tag_file.h"
#include "vaultkeep/database/title_metadata.h"
#include "vaultkeep/database/title_writer.h"

namespace vk {
namespace {

using metadata_testing::HasPendingFile;
using kemtest::IsFile;
using kemtest::ReadFile;
using kemtest::ScratchFolder;

TDataValue Text(const char* text) { return TDataValue::Text(TString(text)); }
TDataValue Number(int32_t n) { return TDataValue::Number(n); }

// A value as "n:42" or "t:text", or "<absent>".
std::string Show(const TDataValueMap& map, const char* key) {
  uintptr_t word = 0;
  if (!map.Lookup(key, &word) || word == 0) return "<absent>";
  const TDataValue& value = *reinterpret_cast<const TDataValue*>(word);
  return value.IsNumber() ? "n:" + std::to_string(value.NumberValue()) : "t:" + std::string(value.TextValue().Text());
}

// Every entry as "key=n:1" or "key=t:x", in the map's order.
std::string Entries(const TDataValueMap& map) {
  std::string out;
  map.ForEachEntry([&](const TString& key, uintptr_t) {
    out += (out.empty() ? "" : " ") + std::string(key.Text()) + "=" + Show(map, key.Text());
  });
  return out;
}

// A title's three containers and the reader over them, as the title
// classes hold them.
struct Title {
  TDataValueMap data;
  TDataValueMap parameters;
  TPtrGroup<TString> urls;
  TTitleMetadataReader reader{&data, &parameters, &urls};

  void AddUrl(const char* url) { urls.Append(new TString(url)); }
  std::vector<std::string> Urls() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < urls.Count(); ++i) out.push_back(urls.At(i)->Text());
    return out;
  }
  bool Read(const std::string& bytes) { return reader.ReadBytes(bytes.data(), static_cast<int32_t>(bytes.size())); }
};

using Strings = std::vector<std::string>;

TEST(TitleMetadataReading, ItemsAreTypedByNameInTheirSection) {
  Title title;
  EXPECT_TRUE(title.Read(
      "<parameters>\n"
      "  <KpWidth>320</KpWidth>\n"
      "  <kpheight>-12px</kpheight>\n"
      "  <BgColor> #fff </BgColor>\n"
      "  <candelete>1</candelete>\n"
      "</parameters>\n"
      "<misc>\n"
      "  <candelete>abc</candelete>\n"
      "  <AllowZooming>+1</AllowZooming>\n"
      "  <kpwidth>320</kpwidth>\n"
      "  <note>&amp;copy; a &lt;b&gt;</note>\n"
      "  <empty/>\n"
      "</misc>\n"));
  // Parameters: kpwidth and kpheight are numbers; misc: candelete and
  // allowzooming. Names are stored in lower case, texts trimmed.
  EXPECT_EQ(Entries(title.parameters), "bgcolor=t:#fff candelete=t:1 kpheight=n:-12 kpwidth=n:320");
  EXPECT_EQ(Entries(title.data), "allowzooming=n:1 candelete=n:0 empty=t: kpwidth=t:320 note=t:&copy; a <b>");
}

TEST(TitleMetadataReading, UrlsAreResolvedAgainstTheFirstUrl) {
  Title title;
  EXPECT_TRUE(title.Read(
      "<urls>"
      "<url>http://site.com/dir/main.swf</url>"
      "<url>part2.swf</url>"
      "<url>../up.swf</url>"
      "<url>http://cdn.com/x.swf</url>"
      "<link>ignored.swf</link>"
      "</urls>"));
  EXPECT_EQ(title.Urls(), (Strings{"http://site.com/dir/main.swf", "http://site.com/dir/part2.swf",
                                   "http://site.com/up.swf", "http://cdn.com/x.swf"}));
  EXPECT_EQ(title.data.Count(), 0);
  EXPECT_EQ(title.parameters.Count(), 0);
}

TEST(TitleMetadataReading, AFirstUrlIsStoredAsItIs) {
  Title title;
  EXPECT_TRUE(title.Read("<package><url>movie.swf</url><url>more.swf</url></package>"));
  // Without an earlier URL the first stays relative; the next one is
  // joined to its folder, which is empty.
  EXPECT_EQ(title.Urls(), (Strings{"movie.swf", "more.swf"}));
}

TEST(TitleMetadataReading, OnlyItemsInsideATopLevelElementAreStored) {
  Title title;
  EXPECT_TRUE(title.Read(
      "loose text\n"
      "<misc>direct text<a>1</a>tail<b><c>x</c></b></misc>\n"
      "more loose text\n"
      "<d>top-level element</d>"));
  // "b" keeps the text last read inside it: its child's.
  EXPECT_EQ(Entries(title.data), "a=t:1 b=t:x c=t:x");
  EXPECT_EQ(title.parameters.Count(), 0);
}

TEST(TitleMetadataReading, AnUnknownTopLevelElementKeepsTheSection) {
  Title fresh;
  EXPECT_TRUE(fresh.Read("<other><a>1</a></other>"));
  EXPECT_EQ(fresh.data.Count() + fresh.parameters.Count() + fresh.urls.Count(), 0);
  EXPECT_EQ(fresh.reader.CurrentSection(), TTitleMetadataReader::kNoSection);

  Title title;
  EXPECT_TRUE(title.Read("<MISC><a>1</a></MISC><other><b>2</b></other>"));
  EXPECT_EQ(Entries(title.data), "a=t:1 b=t:2");
  // The section carries over to the next read as well.
  EXPECT_TRUE(title.Read("<next><c>3</c></next>"));
  EXPECT_EQ(Entries(title.data), "a=t:1 b=t:2 c=t:3");
  EXPECT_EQ(title.reader.CurrentSection(), TTitleMetadataReader::kMiscSection);
}

TEST(TitleMetadataReading, AParseErrorKeepsWhatWasReadBeforeIt) {
  struct Case {
    const char* name;
    const char* input;
    const char* data;
  };
  const Case cases[] = {
      {"closing tag differing in case", "<misc><a>1</a><b>2</B><c>3</c></misc>", "a=t:1"},
      {"closing tag with empty name", "<misc><a>1</a><b>2</><c>3</c></misc>", "a=t:1 b=t:2 c=t:3"},
      {"cut off", "<misc><a>1</a><b>2", "a=t:1"},
      {"empty tag", "<misc><a>1</a><></misc>", "a=t:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Title title;
    bool ok = title.Read(c.input);
    EXPECT_EQ(ok, std::string(c.name) == "closing tag with empty name");
    EXPECT_EQ(Entries(title.data), c.data);
  }
}

// Loading the bytes a title was loaded from once more may leave it as it
// is only when nothing else could make the load differ: each case loads
// its first bytes three times (the second load starts in the section the
// first left), does its change, loads its second bytes, and expects what a
// load of them gives.
TEST(TitleMetadataReading, LoadingTheSameBytesAgainStillTakesWhatTheyHold) {
  const std::string plain = "<urls><url>http://site/a.zcr</url></urls><parameters><w>1</w></parameters>"
                            "<misc><a>1</a></misc>";
  struct Case {
    const char* name;
    std::string first;
    void (*change)(Title*);
    std::string second;
    bool answer;
    const char* data;
    const char* parameters;
    Strings urls;
  };
  const Case cases[] = {
      {"nothing changed", plain, [](Title*) {}, plain, true, "a=t:1", "w=t:1", {"http://site/a.zcr"}},
      {"a value changed in memory", plain, [](Title* t) { t->data.SetValue(TString("a"), Text("mine")); }, plain,
       true, "a=t:1", "w=t:1", {"http://site/a.zcr"}},
      {"a value added in memory", plain, [](Title* t) { t->data.SetValue(TString("b"), Number(2)); }, plain, true,
       "a=t:1", "w=t:1", {"http://site/a.zcr"}},
      {"a parameter removed in memory", plain, [](Title* t) { t->parameters.Remove("w"); }, plain, true, "a=t:1",
       "w=t:1", {"http://site/a.zcr"}},
      {"a value read in over it from other bytes", plain, [](Title* t) { EXPECT_TRUE(t->Read("<misc><a>2</a></misc>")); },
       plain, true, "a=t:1", "w=t:1", {"http://site/a.zcr"}},
      {"a URL added in memory", plain, [](Title* t) { t->AddUrl("http://site/b.zcr"); }, plain, true, "a=t:1",
       "w=t:1", {"http://site/a.zcr"}},
      {"other bytes of the same length", plain, [](Title*) {},
       "<urls><url>http://site/a.zcr</url></urls><parameters><w>1</w></parameters><misc><a>2</a></misc>", true,
       "a=t:2", "w=t:1", {"http://site/a.zcr"}},
      // The first load starts in no section and leaves the reader in misc:
      // from the second on, the item of the unknown element is misc's.
      {"an item before the first section", "<other><b>2</b></other><misc><a>1</a></misc>", [](Title*) {},
       "<other><b>2</b></other><misc><a>1</a></misc>", true, "a=t:1 b=t:2", "", {}},
      {"a parse error", "<misc><a>1</a><b>2", [](Title*) {}, "<misc><a>1</a><b>2", false, "a=t:1", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Title title;
    TFileBytes bytes;
    bytes.Assign(c.first.data(), static_cast<int32_t>(c.first.size()));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(title.reader.LoadMetadataRead(&bytes), c.answer);
    c.change(&title);
    bytes.Assign(c.second.data(), static_cast<int32_t>(c.second.size()));
    EXPECT_EQ(title.reader.LoadMetadataRead(&bytes), c.answer);
    EXPECT_EQ(Entries(title.data), c.data);
    EXPECT_EQ(Entries(title.parameters), c.parameters);
    EXPECT_EQ(title.Urls(), c.urls);
  }
}

class TitleMetadataFiles : public ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    folderText_ = TString(path_.c_str());
    writer_.SetFolder(folderText_);
  }

  // Writes the title's metadata the way saving does.
  bool Save(Title* title) {
    if (!writer_.OpenMetadata()) return false;
    WriteTitleMetadata(&writer_, title->urls, title->parameters, &title->data);
    return writer_.CloseMetadata();
  }

  TString folderText_;
  TTitle2 writer_;
};

TEST_F(TitleMetadataFiles, WritesTheThreeSectionsByteForByte) {
  MakeFolder("zkpmedia");
  MakeFile("zkpmedia\\movie.swf", std::string(100, 'm'));
  MakeFile("metadata.txt", std::string(500, 'o'));  // replaced: does not count

  Title title;
  title.AddUrl("http://site.com/m/main.swf");
  title.AddUrl("http://site.com/m/B.swf");
  title.AddUrl("http://site.com/m/a.swf");
  title.AddUrl("http://site.com/m/b.swf");
  title.AddUrl("http://site.com/m/main.swf");
  title.AddUrl("HTTP://SITE.COM/M/A.SWF");
  title.parameters.SetValue(TString("kpwidth"), Number(320));
  title.parameters.SetValue(TString("kpheight"), Number(-5));
  title.parameters.SetValue(TString("piconmember"), Text("pic"));
  title.parameters.SetValue(TString("Quality"), Text("hi<gh>"));
  title.parameters.SetValue(TString("bgcolor"), Text("#fff"));
  title.data.SetValue(TString("datesaved"), Text("2024"));
  title.data.SetValue(TString("candelete"), Number(1));
  title.data.SetValue(TString("note"), Text("a & b"));
  title.data.SetValue(TString("kptotalsize"), Number(1));  // measured again
  ASSERT_TRUE(Save(&title));

  const std::string sizedPart =
      "<urls>\r\n"
      "    <url>http://site.com/m/main.swf</url>\r\n"
      "    <url>http://site.com/m/a.swf</url>\r\n"
      "    <url>http://site.com/m/B.swf</url>\r\n"
      "</urls>\r\n"
      "<parameters>\r\n"
      "    <bgcolor>#fff</bgcolor>\r\n"
      "    <kpheight>-5</kpheight>\r\n"
      "    <kpwidth>320</kpwidth>\r\n"
      "    <quality>hi&lt;gh&gt;</quality>\r\n"
      "</parameters>\r\n";
  // The media file and what the new metadata file held when it was measured.
  const std::string total = std::to_string(100 + sizedPart.size());
  EXPECT_EQ(ReadFile(At("metadata.txt")), sizedPart +
                                               "<misc>\r\n"
                                               "    <candelete>1</candelete>\r\n"
                                               "    <datesaved>2024</datesaved>\r\n"
                                               "    <kptotalsize>" +
                                               total +
                                               "</kptotalsize>\r\n"
                                               "    <note>a &amp; b</note>\r\n"
                                               "</misc>\r\n");
  EXPECT_EQ(Show(title.data, "kptotalsize"), "n:" + total);
  EXPECT_FALSE(HasPendingFile(At("metadata.txt")));
}

TEST_F(TitleMetadataFiles, ATitleWithoutUrlsHasTheBaseSlash) {
  Title title;
  title.data.SetValue(TString("PiconMember"), Text("skipped in misc too"));
  ASSERT_TRUE(Save(&title));
  // Only the media folder (empty) and the metadata file so far.
  const std::string sizedPart =
      "<urls>\r\n"
      "    <url>/</url>\r\n"
      "</urls>\r\n"
      "<parameters>\r\n"
      "</parameters>\r\n";
  EXPECT_EQ(ReadFile(At("metadata.txt")), sizedPart +
                                               "<misc>\r\n"
                                               "    <kptotalsize>" +
                                               std::to_string(sizedPart.size()) +
                                               "</kptotalsize>\r\n"
                                               "</misc>\r\n");
}

TEST_F(TitleMetadataFiles, WhatIsWrittenReadsBack) {
  Title title;
  title.AddUrl("http://site.com/m/main.swf");
  title.AddUrl("http://site.com/m/Second.swf");
  title.AddUrl("http://site.com/m/second.swf");
  title.parameters.SetValue(TString("KpWidth"), Number(640));
  title.parameters.SetValue(TString("kpremote"), Text("a='1' b=\"<2>\""));
  title.data.SetValue(TString("sourceurl"), Text("http://site.com/?a=1&b=2"));
  title.data.SetValue(TString("allowzooming"), Number(0));
  title.data.SetValue(TString("lessthan"), Text("<"));
  ASSERT_TRUE(Save(&title));

  Title back;
  back.AddUrl("stale");
  back.data.SetValue(TString("stale"), Number(1));
  back.parameters.SetValue(TString("stale"), Number(1));
  ASSERT_TRUE(back.reader.LoadMetadata(folderText_));
  EXPECT_EQ(back.Urls(), (Strings{"http://site.com/m/main.swf", "http://site.com/m/Second.swf"}));
  EXPECT_EQ(Entries(back.parameters), "kpremote=t:a='1' b=\"<2>\" kpwidth=n:640");
  // Only candelete and allowzooming come back as numbers: the total size
  // written as a number reads back as its text.
  const std::string total = Show(title.data, "kptotalsize").substr(2);  // "n:..." when written
  EXPECT_EQ(Entries(back.data),
            "allowzooming=n:0 kptotalsize=t:" + total + " lessthan=t:< sourceurl=t:http://site.com/?a=1&b=2");
}

// An item whose name cannot stand as a tag name would be written as an
// empty element, a stray closing tag or a broken tag, and the reader would
// lose what follows it: the writer skips the item and the rest reads back.
TEST_F(TitleMetadataFiles, ItemsWhoseNamesCannotBeTagNamesAreSkippedAndTheRestReadsBack) {
  const char* const badNames[] = {"", "a/", "/", "a b", "a<b", "a>b", "a&b", "a\tb", "a\nb", "a\x01"};
  for (const char* bad : badNames) {
    SCOPED_TRACE(bad);
    Title title;
    title.parameters.SetValue(TString("aaa"), Text("1"));
    title.parameters.SetValue(TString(bad), Text("skipped"));
    title.parameters.SetValue(TString("zzz"), Text("2"));
    title.data.SetValue(TString("aaa"), Text("3"));
    title.data.SetValue(TString(bad), Text("skipped"));
    title.data.SetValue(TString("zzz"), Text("4"));
    ASSERT_TRUE(Save(&title));
    EXPECT_EQ(ReadFile(At("metadata.txt")).find("skipped"), std::string::npos);

    Title back;
    ASSERT_TRUE(back.reader.LoadMetadata(folderText_));
    EXPECT_EQ(Entries(back.parameters), "aaa=t:1 zzz=t:2");
    const std::string total = Show(title.data, "kptotalsize").substr(2);
    EXPECT_EQ(Entries(back.data), "aaa=t:3 kptotalsize=t:" + total + " zzz=t:4");
  }
}

TEST_F(TitleMetadataFiles, LoadingEmptiesTheTitleEvenWithoutAFile) {
  Title title;
  title.AddUrl("http://site.com/old.swf");
  title.data.SetValue(TString("old"), Number(1));
  title.parameters.SetValue(TString("old"), Number(1));
  EXPECT_FALSE(title.reader.LoadMetadata(folderText_));
  EXPECT_EQ(title.urls.Count(), 0);
  EXPECT_EQ(title.data.Count(), 0);
  EXPECT_EQ(title.parameters.Count(), 0);
}

// A title read again (every rescan does) holds what its file holds now,
// in the maps' order, whatever the title held before.
TEST_F(TitleMetadataFiles, LoadingAgainHoldsWhatTheFileHoldsNow) {
  struct Case {
    const char* before;
    const char* now;
    const char* parameters;
    const char* data;
  };
  const Case cases[] = {
      // A value changed, one gone, one new, a name in another case.
      {"<parameters><kpwidth>5</kpwidth><bgcolor>red</bgcolor></parameters>"
       "<misc><note>a</note><gone>x</gone></misc>",
       "<parameters><bgcolor>blue</bgcolor><kpwidth>7</kpwidth></parameters>"
       "<misc><Note>b</Note><added>y</added><candelete>1</candelete></misc>",
       "bgcolor=t:blue kpwidth=n:7", "added=t:y candelete=n:1 note=t:b"},
      // The same item twice: the later one.
      {"<misc><a>1</a></misc>", "<misc><a>2</a><a>3</a></misc>", "", "a=t:3"},
      // A file that now breaks keeps only what comes before the error.
      {"<misc><a>1</a><b>2</b><c>3</c></misc>", "<misc><b>4</b><x>5</X></misc>", "", "b=t:4"},
      // Nothing left.
      {"<parameters><w>1</w></parameters><misc><a>1</a></misc>", "<misc></misc>", "", ""},
  };
  for (const Case& c : cases) {
    Title title;
    MakeFile("metadata.txt", c.before);
    title.reader.LoadMetadata(folderText_);
    // What the machine sets on a title between rescans goes too.
    title.data.SetValue(TString("Piconmember"), Number(4));
    const std::string before = Show(title.data, "a");
    const TDataValue taken = title.data.GetValue("a");
    MakeFile("metadata.txt", c.now);
    title.reader.LoadMetadata(folderText_);
    EXPECT_EQ(Entries(title.parameters), c.parameters) << c.now;
    EXPECT_EQ(Entries(title.data), c.data) << c.now;
    // A value taken before keeps what it was.
    if (before != "<absent>") {
      EXPECT_EQ("t:" + std::string(taken.TextValue().Text()), before) << c.now;
    }
  }
}

TEST_F(TitleMetadataFiles, AFileWithCrLfLinesAndNoTagsReadsAsNothing) {
  MakeFile("metadata.txt", "just some words\r\nand no tags\r\n");
  Title title;
  EXPECT_TRUE(title.reader.LoadMetadata(folderText_));
  EXPECT_EQ(title.urls.Count() + title.data.Count() + title.parameters.Count(), 0);
}

TEST_F(TitleMetadataFiles, TheParsedFileKeepsWhatCameBeforeAnError) {
  MakeFile("metadata.txt",
           "<urls>\r\n    <url>http://site.com/t/main.swf</url>\r\n</urls>\r\n"
           "<misc>\r\n    <candelete>1</candelete>\r\n    <broken>x</Broken>\r\n    <later>2</later>\r\n</misc>\r\n");
  Title title;
  EXPECT_FALSE(title.reader.LoadMetadata(folderText_));
  EXPECT_EQ(title.Urls(), (Strings{"http://site.com/t/main.swf"}));
  EXPECT_EQ(Entries(title.data), "candelete=n:1");
}

TEST_F(TitleMetadataFiles, ThePackageFileAppendsItsUrlsResolved) {
  MakeFile("metadata.txt",
           "<urls>\n    <url>http://site.com/t/main.swf</url>\n</urls>\n"
           "<misc>\n    <note>kept</note>\n</misc>\n");
  MakeFile("__zontrix_package__.txt",
           "<package>\r\n"
           "    <url>extra.swf</url>\r\n"
           "    <url>sub/../art.png</url>\r\n"
           "    <url>http://cdn.com/x.swf</url>\r\n"
           "</package>\r\n");
  Title title;
  ASSERT_TRUE(title.reader.LoadMetadata(folderText_));
  ASSERT_TRUE(title.reader.LoadPackage(folderText_));
  EXPECT_EQ(title.Urls(), (Strings{"http://site.com/t/main.swf", "http://site.com/t/extra.swf",
                                   "http://site.com/t/art.png", "http://cdn.com/x.swf"}));
  EXPECT_EQ(Entries(title.data), "note=t:kept");

  // A second load of the package appends again: nothing is emptied first.
  ASSERT_TRUE(title.reader.LoadPackage(folderText_));
  EXPECT_EQ(title.urls.Count(), 7);
}

TEST_F(TitleMetadataFiles, AMissingPackageFileChangesNothing) {
  Title title;
  title.AddUrl("http://site.com/t/main.swf");
  EXPECT_FALSE(title.reader.LoadPackage(folderText_));
  EXPECT_EQ(title.Urls(), (Strings{"http://site.com/t/main.swf"}));
}

TEST_F(TitleMetadataFiles, WholeFilesAreReadInTextMode) {
  MakeFile("crlf.txt", std::string("a\r\nb\r\n\0c", 8));
  TFileBytes bytes;
  ASSERT_TRUE(bytes.Read(TString(At("crlf.txt").c_str())));
  // CR LF pairs came in as LF; a NUL byte is kept; a zero byte follows.
  EXPECT_EQ(std::string(bytes.Data(), static_cast<size_t>(bytes.Length())), std::string("a\nb\n\0c", 6));
  EXPECT_EQ(bytes.Data()[bytes.Length()], '\0');

  MakeFile("empty.txt", "");
  ASSERT_TRUE(bytes.Read(TString(At("empty.txt").c_str())));
  EXPECT_EQ(bytes.Length(), 0);
  EXPECT_STREQ(bytes.Data(), "");

  EXPECT_FALSE(bytes.Read(TString(At("missing.txt").c_str())));
  EXPECT_EQ(bytes.Length(), 0);
  EXPECT_FALSE(bytes.Read(TString(path_.c_str())));  // a folder
}

}  // namespace
}  // namespace vk
