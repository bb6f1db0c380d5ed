// What a rescan makes of a category's folders: reading a subfolder's
// "metadata.txt" is what makes it a title, and each rescan takes what the
// files hold now while the values that live only in memory stay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/vaultkeep/database/database_fixture.h"
#include "vaultkeep/database/machine_database.h"

namespace vk {
namespace {

using database_testing::Metadata;
using database_testing::Texts;

class DatabaseRescan : public DatabaseTest {
 protected:
  // The titles of a category in key order.
  static std::vector<std::string> Titles(TMachineDatabase& database, const char* category) {
    std::vector<std::string> names;
    TCategoryData* row = database.Categories()->Category(TString(category));
    if (!row || !row->Titles()) return names;
    for (const TDataSetMap::TRowEntry& entry : row->Titles()->RowsInOrder()) names.push_back(entry.key.Text());
    return names;
  }
  static std::vector<std::string> Urls(const TTitleCore& core) {
    std::vector<std::string> urls;
    for (int32_t i = 0; i < core.Urls().Count(); ++i) urls.push_back(core.Urls().At(i)->Text());
    return urls;
  }
  static TTitleCore* Title(TMachineDatabase& database, const char* name) {
    return database.FindTitle(Texts({{"categoryname", "Games"}, {"moviename", name}}), nullptr);
  }
};

TEST_F(DatabaseRescan, ASubfolderIsATitleWhenItsMetadataIsAFile) {
  MakeTitle("Games", "Maze", Metadata({"http://site.example/maze.zcr"}));
  MakeFile("content\\Games\\Upper\\METADATA.TXT", Metadata({"http://site.example/upper.zcr"}));
  MakeFile("content\\Games\\Plain", "a file named like a title");
  MakeFolder("content\\Games\\Folder\\metadata.txt");
  MakeFolder("content\\Games\\Empty\\zkpmedia");
  MakeFile("content\\Games\\metadata.txt", "Plain/ Folder/ Upper/ Maze/ Empty\n");
  TMachineDatabase database{TString(machine_.c_str())};
  // A new database, then the same one rescanned.
  for (int pass = 0; pass < 2; ++pass) {
    database.Rescan();
    EXPECT_EQ(Titles(database, "Games"), (std::vector<std::string>{"Maze", "Upper"})) << pass;
    // The positions file keeps the titles only, in its own order.
    EXPECT_EQ(ReadFile("content\\Games\\metadata.txt"), "Upper/ Maze\r\n") << pass;
    TTitleCore* upper = Title(database, "Upper");
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(Urls(*upper), (std::vector<std::string>{"http://site.example/upper.zcr"}));
  }
  // A title whose metadata goes is a title no more.
  MakeFolder("content\\Games\\Gone");
  MakeFolder("content\\Games\\Maze\\zkpmedia");
  ASSERT_TRUE(platform::DeleteFile(At("content\\Games\\Maze\\metadata.txt").c_str()));
  database.Rescan();
  EXPECT_EQ(Titles(database, "Games"), (std::vector<std::string>{"Upper"}));
  EXPECT_EQ(ReadFile("content\\Games\\metadata.txt"), "Upper\r\n");
}

TEST_F(DatabaseRescan, EachRescanTakesWhatTheFilesHoldNow) {
  MakeTitle("Games", "Maze",
            Metadata({"http://site.example/games/maze.zcr", "extra/level1.zcr", "http://other.example/b.gif"},
                     {"kpwidth=320", "bgcolor=#000000"}, {"flavor=cherry", "kind=puzzle"}));
  MakeTitle("Games", "Ball", Metadata({"http://site.example/ball.zcr"}, {}, {"kind=arcade"}));
  TMachineDatabase database{TString(machine_.c_str())};
  database.Rescan();
  TTitleCore* maze = Title(database, "Maze");
  ASSERT_NE(maze, nullptr);
  // The second URL is resolved against the first.
  EXPECT_EQ(Urls(*maze), (std::vector<std::string>{"http://site.example/games/maze.zcr",
                                                    "http://site.example/games/extra/level1.zcr",
                                                    "http://other.example/b.gif"}));
  maze->Data().SetValue(TString("piconmember"), TDataValue::Number(17));
  maze->Data().SetValue(TString("memory"), TDataValue::Text("set in memory"));

  // Fewer URLs, the first changed; a value kept, one changed, one gone, one
  // new.
  MakeTitle("Games", "Maze",
            Metadata({"http://site.example/games/maze2.zcr", "more.zcr"}, {"kpwidth=400", "bgcolor=#000000"},
                     {"kind=puzzle", "taste=sweet"}));
  for (int pass = 0; pass < 2; ++pass) {
    database.Rescan();
    maze = Title(database, "Maze");
    ASSERT_NE(maze, nullptr);
    EXPECT_EQ(Urls(*maze),
              (std::vector<std::string>{"http://site.example/games/maze2.zcr", "http://site.example/games/more.zcr"}));
    EXPECT_EQ(maze->Parameters().GetValue("kpwidth"), TDataValue::Number(400));
    EXPECT_EQ(maze->Parameters().GetValue("bgcolor"), TDataValue::Text("#000000"));
    EXPECT_EQ(maze->Data().GetValue("kind"), TDataValue::Text("puzzle"));
    EXPECT_EQ(maze->Data().GetValue("taste"), TDataValue::Text("sweet"));
    EXPECT_FALSE(maze->Data().Lookup("flavor", nullptr));
    EXPECT_FALSE(maze->Data().Lookup("memory", nullptr));
    // The picture member lives in memory only and stays.
    EXPECT_EQ(maze->Data().GetValue("piconmember"), TDataValue::Number(17));
    EXPECT_EQ(maze->Data().Count(), 3);
  }
  TTitleCore* ball = Title(database, "Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(Urls(*ball), (std::vector<std::string>{"http://site.example/ball.zcr"}));
  EXPECT_EQ(ball->Data().GetValue("kind"), TDataValue::Text("arcade"));
  EXPECT_FALSE(ball->Data().Lookup("piconmember", nullptr));

  // A file that can no longer be parsed leaves what came before the error;
  // one without URLs leaves none.
  MakeTitle("Games", "Maze", "<urls><url>http://site.example/m.zcr</url></urls><misc><kind>k</kind><x>1</y>");
  MakeTitle("Games", "Ball", "<misc><kind>none</kind></misc>");
  database.Rescan();
  maze = Title(database, "Maze");
  ball = Title(database, "Ball");
  ASSERT_NE(maze, nullptr);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(Urls(*maze), (std::vector<std::string>{"http://site.example/m.zcr"}));
  EXPECT_EQ(maze->Data().GetValue("kind"), TDataValue::Text("k"));
  EXPECT_FALSE(maze->Data().Lookup("x", nullptr));
  EXPECT_EQ(maze->Parameters().Count(), 0);
  EXPECT_EQ(Urls(*ball), std::vector<std::string>{});
}

}  // namespace
}  // namespace vk
