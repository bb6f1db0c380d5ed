// A title's content: its type, parameters, remote attributes, identifying
// address, the values filled lazily, and what survives a reload.
#include <gtest/gtest.h>

#include <string>

#include "tests/vaultkeep/database/database_fixture.h"
#include "vaultkeep/database/database_environment.h"
#include "vaultkeep/database/parameter_text.h"
#include "vaultkeep/database/title_core.h"
#include "vaultkeep/database/title_data.h"

namespace vk {
namespace {

// The list is cleared first, so a call replaces what an earlier one set. The strings are made with
// new and left to the list.
void SetUrls(TTitleCore* core, std::initializer_list<const char*> urls) {
  core->Urls().Clear();
  for (const char* url : urls) core->Urls().Append(new TString(url));
}

struct TypeCase {
  const char* url;
  const char* type;
};

// The search for the last dot takes in the whole URL, query included: "game.zcr?v=1.25" gives
// "25", not "zcr". "html" is cut to "htm", a shorter ending stays as it is, and no dot or nothing
// after it gives an empty type.
TEST(DatabaseTitleCore, TheMovieTypeIsUpToThreeCharactersAfterTheLastDot) {
  const TypeCase cases[] = {
      {"http://site.example/games/game.zcr", "zcr"},
      {"http://site.example/games/game.html", "htm"},
      {"http://site.example/games/game.z", "z"},
      {"http://site/game", ""},
      {"http://site.example/game.zcr?v=1.25", "25"},
      {"game.", ""},
  };
  for (const TypeCase& c : cases) {
    TTitleCore core;
    // The second URL ends in ".abc", which no case expects: only the first URL decides the type.
    SetUrls(&core, {c.url, "http://other.example/x.abc"});
    EXPECT_STREQ(core.GetMovieType().Text(), c.type) << c.url;
  }
  TTitleCore none;
  EXPECT_STREQ(none.GetMovieType().Text(), "");
  TString url("kept");
  // Without URLs the call fails and leaves the caller's text as it was.
  EXPECT_FALSE(none.GetFirstUrl(&url));
  EXPECT_STREQ(url.Text(), "kept");
}

TEST(DatabaseTitleCore, MovieTypeIsSetButNotAnswered) {
  TTitleCore core;
  SetUrls(&core, {"http://site.example/game.zir"});
  TDataValue out;
  // The result is false although `out` has been filled with "zir". A caller must go by the return
  // value and cannot take false to mean that `out` is unchanged.
  EXPECT_FALSE(core.GetValue(TString("movietype"), &out));
  EXPECT_EQ(out, TDataValue::Text("zir"));
  // A stored value of that name is answered.
  core.Data().SetValue(TString("movietype"), TDataValue::Text("own"));
  EXPECT_TRUE(core.GetValue(TString("movietype"), &out));
  EXPECT_EQ(out, TDataValue::Text("own"));
}

TEST(DatabaseTitleCore, ParametersAnswerTheirPrefixedNamesAndDataTheRest) {
  TTitleCore core;
  // Parameters are stored without the prefix: "paramkpwidth" is answered by cutting off "param"
  // and looking up "kpwidth". The case of the prefix does not matter.
  core.Parameters().SetValue(TString("kpwidth"), TDataValue::Number(320));
  core.Parameters().SetValue(TString("bgcolor"), TDataValue::Text("#fff"));
  core.Data().SetValue(TString("datesaved"), TDataValue::Text("today"));
  core.Data().SetValue(TString("paramx"), TDataValue::Text("data"));
  TDataValue out;
  EXPECT_TRUE(core.GetValue(TString("paramkpwidth"), &out));
  EXPECT_EQ(out, TDataValue::Number(320));
  EXPECT_TRUE(core.GetValue(TString("PARAMbgcolor"), &out));
  EXPECT_EQ(out, TDataValue::Text("#fff"));
  // No parameter x: the data map's "paramx" answers.
  EXPECT_TRUE(core.GetValue(TString("paramx"), &out));
  EXPECT_EQ(out, TDataValue::Text("data"));
  EXPECT_TRUE(core.GetValue(TString("datesaved"), &out));
  EXPECT_EQ(out, TDataValue::Text("today"));
  // The 7 is a marker. Unlike "movietype", a name that is found nowhere must not touch `out`.
  out = TDataValue::Number(7);
  EXPECT_FALSE(core.GetValue(TString("nothing"), &out));
  EXPECT_EQ(out, TDataValue::Number(7));
  // This call takes the bare name without "param" and gives the value as text, so the number 320
  // becomes "320" and a missing parameter becomes "".
  EXPECT_STREQ(core.GetParameterText(TString("kpwidth")).Text(), "320");
  EXPECT_STREQ(core.GetParameterText(TString("none")).Text(), "");
}

struct ParameterCase {
  const char* text;
  const char* name;
  bool found;
  const char* value;
};

// A pair is a name, "=" and a value in single quotes, with blanks and tabs allowed around the "=".
// Names match in either case. In "xnoads='1' noads='2'" the first "noads" sits inside a longer
// name, and the search gives up there without trying the second. A value without quotes, or with
// no closing quote, counts as not found.
TEST(DatabaseParameterText, ReadsNameQuoteValuePairs) {
  const ParameterCase cases[] = {
      {"noads='1' kpsendurl='http://a/b'", "kpsendurl", true, "http://a/b"},
      {"noads='1'", "NOADS", true, "1"},
      {"noads = \t'yes please' x='y'", "noads", true, "yes please"},
      {"x='' noads=''", "noads", true, ""},
      // The first occurrence decides.
      {"xnoads='1' noads='2'", "noads", false, ""},
      {"noads=1", "noads", false, ""},
      {"noads:'1'", "noads", false, ""},
      {"noads='1", "noads", false, ""},
      {"other='1'", "noads", false, ""},
  };
  for (const ParameterCase& c : cases) {
    // The marker separates two outcomes: noads='' is found and makes the value empty, while a
    // failed search leaves "untouched" in place.
    TString value("untouched");
    EXPECT_EQ(GetParameter(TString(c.text), TString(c.name), &value), c.found) << c.text;
    EXPECT_STREQ(value.Text(), c.found ? c.value : "untouched") << c.text;
  }
}

TEST(DatabaseTitleCore, TheIdentifyingUrlPrefersTheSendUrlThenThePageUrl) {
  TTitleCore core;
  TString url;
  // The kind starts as a different one from the expected result, which shows that it is written
  // even when there is no URL at all.
  TIdentifyingUrlKind kind = kIdentifyingSendUrl;
  core.GetIdentifyingUrl(&url, &kind);
  EXPECT_STREQ(url.Text(), "");
  EXPECT_EQ(kind, kIdentifyingMovieUrl);

  SetUrls(&core, {"http://site.example/game.zcr"});
  core.GetIdentifyingUrl(&url, &kind);
  EXPECT_STREQ(url.Text(), "http://site.example/game.zcr");
  EXPECT_EQ(kind, kIdentifyingMovieUrl);

  // A page URL counts only as text. With the number 5 stored, the movie URL still identifies the
  // title.
  core.Data().SetValue(TString("pageurl"), TDataValue::Number(5));
  core.GetIdentifyingUrl(&url, &kind);
  EXPECT_EQ(kind, kIdentifyingMovieUrl);
  core.Data().SetValue(TString("pageurl"), TDataValue::Text("http://site.example/page.html"));
  core.GetIdentifyingUrl(&url, &kind);
  EXPECT_STREQ(url.Text(), "http://site.example/page.html");
  EXPECT_EQ(kind, kIdentifyingPageUrl);

  // A send URL that is present but empty does not win; the choice falls through to the page URL.
  core.Parameters().SetValue(TString("kpremote"), TDataValue::Text("kpsendurl=''"));
  core.GetIdentifyingUrl(&url, &kind);
  EXPECT_EQ(kind, kIdentifyingPageUrl);
  // The send URL is one of the name='value' pairs inside the text of the "kpremote" parameter.
  // Once it is not empty it goes before both the page URL and the movie URL.
  core.Parameters().SetValue(TString("kpremote"), TDataValue::Text("noads='1' kpsendurl='http://site.example/s'"));
  core.GetIdentifyingUrl(&url, &kind);
  EXPECT_STREQ(url.Text(), "http://site.example/s");
  EXPECT_EQ(kind, kIdentifyingSendUrl);
  // Remote attributes are read from the same "kpremote" text, and a name that is not in it gives
  // "".
  EXPECT_STREQ(core.GetRemoteAttribute(TString("noads")).Text(), "1");
  EXPECT_STREQ(core.GetRemoteAttribute(TString("other")).Text(), "");
}

TEST(DatabaseTitleCore, ReplaceUrlsHandsTheOldListOut) {
  TTitleCore core;
  SetUrls(&core, {"http://a/1.zcr", "http://a/2.gif"});
  TPtrGroup<TString> fresh;
  fresh.Append(new TString("http://b/3.zcr"));
  TPtrGroup<TString> old;
  // The receiving list starts with an entry of its own. The count of 2 after the call shows that
  // its content is replaced, not added to.
  old.Append(new TString("destroyed"));
  core.ReplaceUrls(fresh, &old);
  ASSERT_EQ(old.Count(), 2);
  EXPECT_STREQ(old.At(0)->Text(), "http://a/1.zcr");
  EXPECT_STREQ(old.At(1)->Text(), "http://a/2.gif");
  ASSERT_EQ(core.Urls().Count(), 1);
  EXPECT_STREQ(core.Urls().At(0)->Text(), "http://b/3.zcr");
  // The core holds copies, so `fresh` keeps its own strings. Sharing the pointers would leave one
  // string in two lists.
  EXPECT_NE(core.Urls().At(0), fresh.At(0));
}

TEST(DatabaseDiskTitleCore, FillsNoAdsFromTheRemoteAttributesOnce) {
  TDiskTitleCore core;
  TDataValue out;
  EXPECT_FALSE(core.GetValue(TString("noads"), &out));
  // A failed fill must not store anything. An empty entry left here would hide the "noads" that
  // the parameter supplies later.
  EXPECT_FALSE(core.Data().Lookup("noads", nullptr));
  core.Parameters().SetValue(TString("kpremote"), TDataValue::Text("noads='yes'"));
  EXPECT_TRUE(core.GetValue(TString("noads"), &out));
  EXPECT_EQ(out, TDataValue::Text("yes"));
  // Stored: a later change of the parameter is not seen.
  core.Parameters().SetValue(TString("kpremote"), TDataValue::Text("noads='no'"));
  EXPECT_TRUE(core.GetValue(TString("noads"), &out));
  EXPECT_EQ(out, TDataValue::Text("yes"));
}

TEST(DatabaseDiskTitleCore, AllowZoomingIsOneWithoutAHostAndKeepsAStoredValue) {
  TDiskTitleCore core;
  core.SetFolder(TString("C:\\t\\"));
  // The type is one a host would be asked about, but this core was built without an environment,
  // so the answer is the default 1.
  SetUrls(&core, {"http://site.example/game.ZCR"});
  TDataValue out;
  EXPECT_TRUE(core.GetValue(TString("allowzooming"), &out));
  EXPECT_EQ(out, TDataValue::Number(1));
  TDiskTitleCore stored;
  // The stored 0 differs from the default 1, so getting 0 back proves that the fill does not
  // overwrite an existing value.
  stored.Data().SetValue(TString("allowzooming"), TDataValue::Number(0));
  EXPECT_TRUE(stored.GetValue(TString("allowzooming"), &out));
  EXPECT_EQ(out, TDataValue::Number(0));
}

// A host whose title machine forbids zooming every movie file it is asked
// about.
class NoZoomEnvironment : public TDatabaseEnvironment {
 public:
  void FireCallback(const char*, const TDataValueMap&) override {}
  // The 0 differs from the default 1, so a result of 0 can only have come from here, and the
  // counter shows how often the core asked.
  int32_t MovieFileZoomFlag(const TString&) override {
    ++questions;
    return 0;
  }
  bool CategoriesOnly() const override { return false; }
  int questions = 0;
};

// The type is compared without regard to case, so ".ZCR" leads to a question. A page's "htm" leads
// to none and gets the default 1.
TEST(DatabaseDiskTitleCore, AllowZoomingAsksTheEnvironmentOnlyForTheTwoMovieTypes) {
  struct Case {
    const char* url;
    int32_t allow;
    int questions;
  };
  const Case cases[] = {
      {"http://site.example/game.ZCR", 0, 1},
      {"http://site.example/game.zir", 0, 1},
      {"http://site.example/page.html", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A new environment for each case starts the count at 0. It is declared before the core that
    // is built on it, so it is destroyed after it.
    NoZoomEnvironment environment;
    TDiskTitleCore core(environment);
    core.SetFolder(TString("C:\\t\\"));
    SetUrls(&core, {c.url});
    TDataValue out;
    EXPECT_TRUE(core.GetValue(TString("allowzooming"), &out));
    EXPECT_EQ(out, TDataValue::Number(c.allow));
    // Stored: the host is asked once.
    EXPECT_TRUE(core.GetValue(TString("allowzooming"), &out));
    EXPECT_EQ(environment.questions, c.questions);
  }
}

class DatabaseTitleRows : public DatabaseTest {};

TEST_F(DatabaseTitleRows, OnlyThePictureMemberSurvivesAReload) {
  MakeTitle("Games", "Maze", database_testing::Metadata({"http://site.example/maze.zcr"}, {}, {"datesaved=today"}));
  TDiskTitleData row(TString(At("content\\Games\\Maze\\").c_str()));
  row.Reload();
  // Of the two fields set here the row accepts only the picture member; "datesaved" is refused
  // with false.
  EXPECT_TRUE(row.SetValue(nullptr, TString("piconmember"), TDataValue::Number(17)));
  EXPECT_FALSE(row.SetValue(nullptr, TString("datesaved"), TDataValue::Text("now")));
  // This goes straight into the data map, past SetValue, to show that SaveTransient picks out the
  // picture member and does not copy whatever is in memory.
  row.GetTitleCore()->Data().SetValue(TString("other"), TDataValue::Text("memory"));
  TDataValueMap transient;
  row.SaveTransient(&transient);
  EXPECT_EQ(transient.Count(), 1);
  EXPECT_EQ(transient.GetValue("piconmember"), TDataValue::Number(17));
  // The order is save, reload, restore. Reload drops what was only in memory, so saving after it
  // would find no picture member, and restoring before it would be undone.
  row.Reload();
  EXPECT_FALSE(row.GetTitleCore()->Data().Lookup("piconmember", nullptr));
  row.RestoreTransient(transient);
  TDataValue out;
  EXPECT_TRUE(row.GetValue(nullptr, TString("piconmember"), &out));
  EXPECT_EQ(out, TDataValue::Number(17));
  EXPECT_FALSE(row.GetValue(nullptr, TString("other"), &out));

  // Without a picture member the transient value is the number 0.
  TDiskTitleData plain(TString(At("content\\Games\\Maze\\").c_str()));
  TDataValueMap none;
  plain.SaveTransient(&none);
  EXPECT_EQ(none.GetValue("piconmember"), TDataValue::Number(0));
  // The missing member is saved as an explicit entry. Comparing with the number 0 alone would not
  // show this, since a missing entry also reads as 0.
  EXPECT_TRUE(none.Lookup("piconmember", nullptr));
}

// Rescans save and restore every title's picture member: one without it
// still has no entry after many, and answers 0 all the same; one with it
// keeps its value.
TEST_F(DatabaseTitleRows, ReloadsGiveATitleWithoutAPictureMemberNoEntry) {
  MakeTitle("Games", "Maze", database_testing::Metadata({"http://site.example/maze.zcr"}, {}, {}));
  TDiskTitleData plain(TString(At("content\\Games\\Maze\\").c_str()));
  // Both rows stand for the same title; they differ only in the picture member set on one of them,
  // so the loop compares the two cases under equal conditions.
  TDiskTitleData kept(TString(At("content\\Games\\Maze\\").c_str()));
  plain.Reload();
  kept.Reload();
  kept.SetValue(nullptr, TString("piconmember"), TDataValue::Number(17));
  // SaveTransient gives a number 0 for the row without a member. Were RestoreTransient to store
  // that 0, the first round would already leave an entry behind.
  for (int i = 0; i < 3; ++i) {
    for (TDiskTitleData* row : {&plain, &kept}) {
      TDataValueMap transient;
      row->SaveTransient(&transient);
      row->Reload();
      row->RestoreTransient(transient);
    }
  }
  // Lookup is the real check here; the GetValue after it gives 0 whether or not an entry exists.
  EXPECT_FALSE(plain.GetTitleCore()->Data().Lookup("piconmember", nullptr));
  EXPECT_EQ(plain.GetTitleCore()->Data().GetValue("piconmember"), TDataValue::Number(0));
  EXPECT_EQ(kept.GetTitleCore()->Data().GetValue("piconmember"), TDataValue::Number(17));
}

TEST_F(DatabaseTitleRows, MetadataDoesNotOverrideTheFieldsOfTheTitlesPlace) {
  // The metadata carries false values for four of the fields. "favoritenumber" is asked for below
  // as well, though the metadata does not name it.
  MakeTitle("Games", "Maze",
            database_testing::Metadata({"http://site.example/maze.zcr"}, {},
                                       {"categoryname=Music", "moviename=Other", "position=9", "favorite=1"}));
  TDiskTitleData row(TString(At("content\\Games\\Maze\\").c_str()));
  row.Reload();
  TDataValue out;
  // Without enclosing tables these fields have no answer at all.
  for (const char* field : {"categoryname", "moviename", "position", "favorite", "favoritenumber"}) {
    out = TDataValue::Number(-1);
    // The supplement is null, so no enclosing level can answer. The row must refuse rather than
    // give out "Music" or "Other" from the metadata, and must leave the -1 in place.
    EXPECT_FALSE(row.GetValue(nullptr, TString(field), &out)) << field;
    EXPECT_EQ(out, TDataValue::Number(-1)) << field;
  }
}

TEST(DatabaseTempTitleRow, StoresWhatATemporaryTitleKeeps) {
  TTempTitleData row;
  EXPECT_TRUE(row.SetValue(nullptr, TString("moviepathname"), TDataValue::Text("http://site.example/g/guide.zcr")));
  EXPECT_TRUE(row.SetValue(nullptr, TString("piconpathname"), TDataValue::Text("picon.bmp")));
  EXPECT_TRUE(row.SetValue(nullptr, TString("piconmember"), TDataValue::Number(3)));
  // The prefix is cut off on the way in as it is when reading, so the value is stored among the
  // parameters as "SwLiveConnect".
  EXPECT_TRUE(row.SetValue(nullptr, TString("ParamSwLiveConnect"), TDataValue::Text("true")));
  EXPECT_FALSE(row.SetValue(nullptr, TString("moviename"), TDataValue::Text("Renamed")));
  EXPECT_FALSE(row.SetValue(nullptr, TString("datesaved"), TDataValue::Text("x")));
  TTitleCore* core = row.GetTitleCore();
  ASSERT_EQ(core->Urls().Count(), 1);
  EXPECT_STREQ(core->GetFolder().Text(), "http://site.example/g/");
  EXPECT_EQ(core->Parameters().GetValue("SwLiveConnect"), TDataValue::Text("true"));
  TDataValue out;
  EXPECT_TRUE(row.GetValue(nullptr, TString("moviepathname"), &out));
  EXPECT_EQ(out, TDataValue::Text("http://site.example/g/guide.zcr"));
  // This was never set: a temporary title gives a fixed category name, where a title on disk
  // without enclosing tables gives no answer.
  EXPECT_TRUE(row.GetValue(nullptr, TString("categoryname"), &out));
  EXPECT_EQ(out, TDataValue::Text("tempmovies"));
  EXPECT_TRUE(row.GetValue(nullptr, TString("paramswliveconnect"), &out));
  // As with the core, the movie type is put into `out` while the result is false.
  EXPECT_FALSE(row.GetValue(nullptr, TString("movietype"), &out));
  EXPECT_EQ(out, TDataValue::Text("zcr"));
  // A second URL text replaces the list; without a "/" the folder is "".
  EXPECT_TRUE(row.SetValue(nullptr, TString("moviepathname"), TDataValue::Text("local.zcr")));
  EXPECT_EQ(core->Urls().Count(), 1);
  EXPECT_STREQ(core->GetFolder().Text(), "");
}

}  // namespace
}  // namespace vk
