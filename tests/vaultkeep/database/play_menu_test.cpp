// The play menu built from a database on disk: a text far past the first
// blocks of its buffer comes out whole, and neither the temporary titles
// nor a category that bears their name lend it items.
#include "vaultkeep/database/play_menu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/vaultkeep/database/database_fixture.h"
#include "vaultkeep/database/machine_database.h"

namespace vk {
namespace {

using database_testing::Metadata;
using database_testing::Texts;

class PlayMenu : public DatabaseTest {
 protected:
  std::string Build(TMachineDatabase& database) {
    TString menu;
    EXPECT_TRUE(BuildPlayMenu(database, TString("site.example"), &menu));
    return menu.Text();
  }
};

// The fixed part of the main menu after the category entries.
std::string MainMenuEnd() {
  return "\"Show All\":\\Show All\r(\r\"Recent\":\\Recent\r"
         "\"Settings ...\"[#mMouseUp, #Interface,#Settings]\r"
         "\"About ...\"[#mMouseUp, #Interface,#About]\r"
         "\"Search ...\"[#mMouseUp, #Interface,#Search]\r"
         "\"Help ...\"[#mMouseUp, #Interface,#Help]\r(\r"
         "\"View Guide\"[#mMouseUp, #Interface,#Guide]\r"
         "\"site.example \"[#mMouseUp, #Interface,#Home]\r";
}

std::string Item(const std::string& category, const std::string& title) {
  return "\"" + title + "\"[#mPlayMovie, #MediaPlaybackObj, [#categoryname: \"" + category + "\", #moviename: \"" +
         title + "\", #piconmember: 0, #piconpathname: \"content\\" + category + "\\" + title +
         "\\zkpmedia\\__zontrix_picon__.bmp\"]]\r";
}

TEST_F(PlayMenu, ATextOfManyBlocksComesOutWhole) {
  const std::vector<std::string> categories = {"Arcade", "Games", "Music"};
  const std::string metadata = Metadata({"http://site.example/t.zcr"});
  std::vector<std::string> titles;
  for (int i = 1; i <= 120; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Title %03d", i);
    titles.push_back(name);
  }
  for (const std::string& category : categories) {
    for (const std::string& title : titles) MakeTitle(category, category.substr(0, 1) + " " + title, metadata);
  }
  TMachineDatabase database(TString(machine_.c_str()));
  database.Rescan();

  std::string expected = "Menu: #PlayMenu\r";
  for (const std::string& category : categories) expected += "\"" + category + "\":\\" + category + "\r";
  expected += MainMenuEnd();
  std::string all;
  for (const std::string& category : categories) {
    expected += "Menu: :\\" + category + "\r";
    for (const std::string& title : titles) {
      expected += Item(category, category.substr(0, 1) + " " + title);
      all += Item(category, category.substr(0, 1) + " " + title);
    }
  }
  expected += "Menu: :\\Show All\r" + all + "Menu: :\\Recent\r";
  ASSERT_GT(expected.size(), 4u * 32768u);
  EXPECT_EQ(Build(database), expected);
}

TEST_F(PlayMenu, TemporaryTitlesAreNoItems) {
  const std::string metadata = Metadata({"http://site.example/t.zcr"});
  MakeTitle("Games", "Maze", metadata);
  // A category bearing the temporary titles' name: the queries reach the
  // temporary titles through that name, never this category's titles.
  MakeTitle("tempmovies", "Hidden", metadata);
  TMachineDatabase database(TString(machine_.c_str()));
  database.Rescan();
  ASSERT_TRUE(database.InsertInfo(TString("movies"), Texts({{"categoryname", "tempmovies"}, {"moviename", "Temp"},
                                                           {"moviepathname", "http://site.example/temp.zcr"}})));

  const std::string expected = "Menu: #PlayMenu\r\"Games\":\\Games\r\"tempmovies\":\\tempmovies\r" + MainMenuEnd() +
                               "Menu: :\\Games\r" + Item("Games", "Maze") + "Menu: :\\tempmovies\r" +
                               "Menu: :\\Show All\r" + Item("Games", "Maze") + "Menu: :\\Recent\r";
  EXPECT_EQ(Build(database), expected);
}

}  // namespace
}  // namespace vk
