// The database root: opening, routing, finding and counting titles,
// refreshing one category, categories-only mode, and the confirmed
// deletes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "tests/vaultkeep/database/database_fixture.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/database/title_data.h"
#include "vaultkeep/database/database_environment.h"

namespace vk {
namespace {

using database_testing::Metadata;
using database_testing::Names;
using database_testing::Texts;

// The machine around the database: the mode a test sets, and every
// callback fired, as "name: field=value ...".
class RecordingEnvironment : public TDatabaseEnvironment {
 public:
  // Flattens a callback to one line so that a test can compare name, fields and their order at
  // once. The fields come in the map's order and are read as text.
  void FireCallback(const char* name, const TDataValueMap& data) override {
    std::string line = std::string(name) + ":";
    data.ForEachEntry([&](const TString& field, uintptr_t word) {
      line += std::string(" ") + field.Text() + "=" + reinterpret_cast<const TDataValue*>(word)->TextValue().Text();
    });
    fired.push_back(line);
  }
  int32_t MovieFileZoomFlag(const TString&) override { return 1; }
  // Reads the flag at the time of the call, so a test has to set it before Open, whose rescan
  // already depends on it.
  bool CategoriesOnly() const override { return categoriesOnly; }

  bool categoriesOnly = false;
  std::vector<std::string> fired;
};

// Holds the database under test together with the environment it reports to. The files a test
// needs at the start are made before Open, which scans them.
class DatabaseRoot : public DatabaseTest {
 protected:
  // The database is destroyed before the base fixture tears down its own state.
  void TearDown() override {
    database_.reset();
    DatabaseTest::TearDown();
  }

  // Builds a new database over the machine folder, replacing any earlier one, and scans it at
  // once. Files made after this are unknown to it until another rescan or LoadCategory.
  TMachineDatabase& Open() {
    database_.reset(new TMachineDatabase(TString(machine_.c_str()), environment_));
    database_->Rescan();
    return *database_;
  }

  // One field of each row of a query, in result order.
  std::vector<std::string> Column(const char* table, const char* field, const TDataValueMap& where,
                                  const char* orderBy) {
    // Names returns a list on the heap that the caller has to free, hence the unique_ptr.
    std::unique_ptr<TPtrGroup<TString>> fields(Names({field}));
    TResults results;
    database_->GetInfo(TString(table), *fields, where, TString(orderBy), &results);
    std::vector<std::string> column;
    results.ForEachEntry([&](const TString&, uintptr_t word) {
      // Numbers are turned into decimal text, so text and number columns can both be compared as
      // strings.
      const TDataValue value = reinterpret_cast<const TDataValueMap*>(word)->GetValue(field);
      column.push_back(value.IsNumber() ? std::to_string(value.NumberValue()) : value.TextValue().Text());
    });
    return column;
  }

  // Declared before database_, since members are destroyed in reverse order and the database uses
  // the environment.
  RecordingEnvironment environment_;
  std::unique_ptr<TMachineDatabase> database_;
};

TEST_F(DatabaseRoot, AnEmptyContentFolderGetsTheSevenDefaultCategories) {
  EXPECT_TRUE(MakeContentFolders(TString(machine_.c_str())));
  EXPECT_EQ(List("content\\"), (std::vector<std::string>{"Arcade\\", "Games\\", "Greetings\\", "Music\\",
                                                          "Puzzles\\", "Shows\\", "Sports\\"}));
  // Only the folders are made here. The positions file of the categories comes with a rescan, not
  // with this call.
  EXPECT_FALSE(Exists("content\\metadata.txt"));
}

TEST_F(DatabaseRoot, AContentFolderWithOnlyFilesGetsThemToo) {
  // Neither file counts as a category, not even a positions file that names some, so the defaults
  // are still made.
  MakeFile("content\\metadata.txt", "Old/ Gone\n");
  MakeFile("content\\readme.txt", "");
  EXPECT_TRUE(MakeContentFolders(TString(machine_.c_str())));
  // The seven default folders and the two files.
  EXPECT_EQ(List("content\\").size(), 9u);
}

TEST_F(DatabaseRoot, OneHandMadeCategoryIsAllThereIs) {
  MakeFolder("content\\Mine");
  // With no database passed in, this creates and scans a new one, which database_ then owns.
  TMachineDatabase* opened = OpenMachineDatabase(nullptr, TString(machine_.c_str()));
  database_.reset(opened);
  // One folder is enough to keep the default categories away.
  EXPECT_EQ(List("content\\"), (std::vector<std::string>{"metadata.txt", "Mine\\"}));
  EXPECT_EQ(Column("categories", "categoryname", TDataValueMap(), "position"), (std::vector<std::string>{"Mine"}));
  // Opening again rescans the same database.
  MakeFolder("content\\Yours");
  // The same pointer comes back, so database_ still owns it and must not be reset to it.
  EXPECT_EQ(OpenMachineDatabase(opened, TString(machine_.c_str())), opened);
  EXPECT_EQ(Column("categories", "categoryname", TDataValueMap(), "position"),
            (std::vector<std::string>{"Mine", "Yours"}));
}

TEST_F(DatabaseRoot, FindsCountsAndTellsCategories) {
  MakeTitle("Games", "Maze", Metadata({"http://site.example/maze.zcr"}));
  MakeTitle("Games", "Ball", Metadata({"http://site.example/ball.zcr"}));
  MakeTitle("Music", "Song", Metadata({"http://site.example/song.zcr"}));
  // A folder without metadata is no title: it is left out of the count below and cannot be found.
  MakeFolder("content\\Music\\NotATitle");
  TMachineDatabase& database = Open();
  EXPECT_EQ(database.CountTitles(), 3);
  EXPECT_TRUE(database.HasCategory(TString("Games")));
  // HasCategory compares the exact spelling, unlike LoadCategory in a later test.
  EXPECT_FALSE(database.HasCategory(TString("games")));

  TDiskTitle* disk = nullptr;
  TTitleCore* core = database.FindTitle(Texts({{"categoryname", "Games"}, {"moviename", "Maze"}}), &disk);
  ASSERT_NE(core, nullptr);
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(core, &disk->Core());
  EXPECT_STREQ(core->GetFolder().Text(), At("content\\Games\\Maze\\").c_str());
  // Song exists, but in Music: the title is looked for only in the category named. The failed
  // search also clears disk, which still pointed to Maze.
  EXPECT_EQ(database.FindTitle(Texts({{"categoryname", "Games"}, {"moviename", "Song"}}), &disk), nullptr);
  EXPECT_EQ(disk, nullptr);
  EXPECT_EQ(database.FindTitle(Texts({{"categoryname", "Gone"}, {"moviename", "Maze"}}), nullptr), nullptr);
  EXPECT_EQ(database.FindTitle(Texts({{"categoryname", "Music"}, {"moviename", "NotATitle"}}), nullptr), nullptr);

  auto* temporary = new TTempTitleData;
  database.AddTemporaryTitle(TString("Guide"), temporary);
  // Any pointer that is not null will do, as it is never followed. It shows that the lookup itself
  // sets disk to null for a temporary title, which has no disk title behind it.
  disk = reinterpret_cast<TDiskTitle*>(&database);
  EXPECT_EQ(database.FindTitle(Texts({{"categoryname", "tempmovies"}, {"moviename", "Guide"}}), &disk),
            temporary->GetTitleCore());
  EXPECT_EQ(disk, nullptr);
  // The temporary category is named byte for byte.
  EXPECT_EQ(database.FindTitle(Texts({{"categoryname", "TempMovies"}, {"moviename", "Guide"}}), nullptr), nullptr);
  // A second one of the same name replaces it.
  database.AddTemporaryTitle(TString("Guide"), new TTempTitleData);
  EXPECT_EQ(database.TemporaryTitles().Count(), 1);
  // Temporary titles are not part of the count, which covers the three on disk.
  EXPECT_EQ(database.CountTitles(), 3);
}

TEST_F(DatabaseRoot, LoadCategoryFindsTheRowWithoutRegardToCaseAndPlacesANewOneLast) {
  MakeTitle("Games", "Maze", Metadata({"http://site.example/maze.zcr"}));
  MakeFolder("content\\Music");
  TMachineDatabase& database = Open();
  // The first rescan found no positions file and wrote one in file-system order.
  EXPECT_EQ(ReadFile("content\\metadata.txt"), "Games/ Music\r\n");

  MakeTitle("Games", "Ball", Metadata({"http://site.example/ball.zcr"}));
  // Finds the row Games under another spelling and reads its folder again, which picks up Ball. No
  // second row appears and the name keeps its spelling.
  EXPECT_TRUE(database.LoadCategory(TString("GAMES")));
  EXPECT_EQ(Column("categories", "categoryname", TDataValueMap(), "position"),
            (std::vector<std::string>{"Games", "Music"}));
  EXPECT_EQ(Column("movies", "moviename", Texts({{"categoryname", "Games"}}), "moviename"),
            (std::vector<std::string>{"Ball", "Maze"}));

  // A category made behind the database's back comes after the others.
  MakeTitle("Arcade", "Pong", Metadata({"http://site.example/pong.zcr"}));
  // The new row takes the spelling of the folder, not of the request. It is placed third although
  // Arcade would sort first, because the known categories keep their positions.
  EXPECT_TRUE(database.LoadCategory(TString("arcade")));
  EXPECT_EQ(Column("categories", "categoryname", TDataValueMap(), "position"),
            (std::vector<std::string>{"Games", "Music", "Arcade"}));
  EXPECT_EQ(ReadFile("content\\metadata.txt"), "Games/ Music/ Arcade\r\n");
  EXPECT_EQ(database.CountTitles(), 3);

  // A category that is not there is no row; neither is a name that would
  // reach outside the content folder.
  for (const char* name : {"..", ".", "Games\\..\\..", "C:\\", "", "a/b"}) {
    // The names are refused whether they climb out with dots, name a drive, are empty or hold a
    // separator.
    EXPECT_FALSE(database.LoadCategory(TString(name))) << name;
  }
  // Had ".." been scanned as a category, its positions file would have been written here, in the
  // machine folder.
  EXPECT_FALSE(Exists("metadata.txt"));
  EXPECT_EQ(database.CountTitles(), 3);
  // A well-formed name without a folder is refused too, and it leaves neither a row nor an entry
  // in the positions file.
  EXPECT_FALSE(database.LoadCategory(TString("Nowhere")));
  EXPECT_FALSE(database.HasCategory(TString("Nowhere")));
  EXPECT_EQ(ReadFile("content\\metadata.txt"), "Games/ Music/ Arcade\r\n");
}

TEST_F(DatabaseRoot, CategoriesOnlyModeHasNoTitlesAndLeavesTheFavorites) {
  MakeTitle("Games", "Maze", Metadata({"http://site.example/maze.zcr"}));
  MakeFile("favorites.txt", "Games\\Gone");
  // Has to be set before Open, because the rescan in it decides whether titles are read.
  environment_.categoriesOnly = true;
  TMachineDatabase& database = Open();
  EXPECT_TRUE(database.HasCategory(TString("Games")));
  EXPECT_EQ(database.CountTitles(), 0);
  // The category has no title map at all, not an empty one, so callers must check for null before
  // using it.
  EXPECT_EQ(database.Categories()->Category(TString("Games"))->Titles(), nullptr);
  EXPECT_EQ(Column("movies", "moviename", TDataValueMap(), "moviename"), std::vector<std::string>{});
  EXPECT_EQ(database.FindTitle(Texts({{"categoryname", "Games"}, {"moviename", "Maze"}}), nullptr), nullptr);
  // With no titles loaded, any favorite would look as if its title were gone. The file therefore
  // has to stay byte for byte as it was.
  EXPECT_EQ(ReadFile("favorites.txt"), "Games\\Gone");
  // The titles' positions file is not read or written either.
  EXPECT_FALSE(Exists("content\\Games\\metadata.txt"));
}

TEST_F(DatabaseRoot, TheTemporaryCategoryIsRoutedByItsExactName) {
  MakeTitle("Games", "Maze", Metadata({"http://site.example/maze.zcr"}));
  TMachineDatabase& database = Open();
  TDataValueMap info = Texts({{"categoryname", "tempmovies"}, {"moviename", "Guide"},
                              {"moviepathname", "http://site.example/guide.zcr"}});
  // The table name is matched without regard to case, while the category name has to be exactly
  // "tempmovies".
  EXPECT_TRUE(database.InsertInfo(TString("Movies"), info));
  // Refused, since a temporary title needs a name.
  EXPECT_FALSE(database.InsertInfo(TString("movies"), Texts({{"categoryname", "tempmovies"}})));
  TDataValueMap zero;
  zero.SetValue(TString("categoryname"), TDataValue::Text("tempmovies"));
  // A number is not accepted as a title's name, even where the field is present.
  zero.SetValue(TString("moviename"), TDataValue::Number(0));
  EXPECT_FALSE(database.InsertInfo(TString("movies"), zero));
  EXPECT_EQ(database.TemporaryTitles().Count(), 1);

  EXPECT_EQ(Column("movies", "moviename", Texts({{"categoryname", "tempmovies"}}), ""),
            (std::vector<std::string>{"Guide"}));
  // Any other spelling is taken for an ordinary category, and there is none of that name, so the
  // result is empty.
  EXPECT_EQ(Column("movies", "moviename", Texts({{"categoryname", "TempMovies"}}), ""), std::vector<std::string>{});
  // A query that names no category covers the titles on disk and leaves the temporary one out.
  EXPECT_EQ(Column("movies", "categoryname", TDataValueMap(), ""), (std::vector<std::string>{"Games"}));
  EXPECT_FALSE(database.DeleteInfo(TString("movies"), Texts({{"categoryname", "tempmovies"}, {"moviename", "No"}})));
  EXPECT_TRUE(database.DeleteInfo(TString("movies"), Texts({{"categoryname", "tempmovies"}, {"moviename", "Guide"}})));
  // Deleting a temporary title asks no question, in contrast to a title on disk.
  EXPECT_TRUE(person_.shown.empty());
  EXPECT_EQ(database.TemporaryTitles().Count(), 0);
}

TEST_F(DatabaseRoot, ADeleteAsksFirstAndNoKeepsEverything) {
  MakeTitle("Games", "Maze", Metadata({"http://site.example/maze.zcr"}));
  MakeTitle("Games", "Ball", Metadata({"http://site.example/ball.zcr"}));
  MakeFile("favorites.txt", "Games\\Maze,\nGames\\Ball");
  TMachineDatabase& database = Open();
  const TDataValueMap maze = Texts({{"categoryname", "Games"}, {"moviename", "Maze"}});

  // The answer is queued before the call, because the delete shows its question and waits for the
  // answer inside DeleteInfo.
  person_.answers.push_back(platform::kIdNo);
  EXPECT_FALSE(database.DeleteInfo(TString("movies"), maze));
  ASSERT_EQ(person_.shown.size(), 1u);
  EXPECT_EQ(person_.shown[0].text, "Are you sure you want to delete the cartridge named Maze?");
  EXPECT_EQ(person_.shown[0].caption, "Confirm Cartridge Delete");
  EXPECT_EQ(person_.shown[0].style, platform::kMbYesNo);
  EXPECT_TRUE(Exists("content\\Games\\Maze\\metadata.txt"));
  EXPECT_EQ(database.CountTitles(), 2);
  // The callback belongs to a delete that takes place, so a refused one fires nothing.
  EXPECT_EQ(environment_.fired, std::vector<std::string>{});

  person_.answers.push_back(platform::kIdYes);
  EXPECT_TRUE(database.DeleteInfo(TString("movies"), maze));
  // The movies hear of it through the database's environment.
  EXPECT_EQ(environment_.fired, std::vector<std::string>{"delete: categoryname=Games moviename=Maze"});
  EXPECT_FALSE(Exists("content\\Games\\Maze"));
  EXPECT_EQ(database.CountTitles(), 1);
  // Maze is dropped from the positions file as well, and Ball moves up.
  EXPECT_EQ(ReadFile("content\\Games\\metadata.txt"), "Ball\r\n");
  EXPECT_EQ(ReadFile("favorites.txt"), "Games\\Ball");
  // Ball was the second favorite. With Maze gone from the list it becomes the first.
  EXPECT_EQ(database.GetFavorites()->FavoriteNumber(TString("Games"), TString("Ball")), 1);
}

TEST_F(DatabaseRoot, WhatCannotBeDeletedAsksNothing) {
  MakeTitle("Games", "Maze", Metadata({"http://site.example/maze.zcr"}, {}, {"kind=puzzle"}));
  TMachineDatabase& database = Open();
  TDataValueMap numeric;
  numeric.SetValue(TString("categoryname"), TDataValue::Text("Games"));
  numeric.SetValue(TString("moviename"), TDataValue::Number(1));
  // In turn: no title name, a number for a name, a name in the wrong case, an extra field that
  // does not match the stored kind=puzzle, and a category that does not exist. One field that
  // fails is enough to refuse the delete.
  const TDataValueMap cases[] = {
      Texts({{"categoryname", "Games"}}),
      numeric,
      Texts({{"categoryname", "Games"}, {"moviename", "maze"}}),
      Texts({{"categoryname", "Games"}, {"moviename", "Maze"}, {"kind", "arcade"}}),
      Texts({{"categoryname", "Nowhere"}, {"moviename", "Maze"}}),
  };
  for (const TDataValueMap& where : cases) EXPECT_FALSE(database.DeleteInfo(TString("movies"), where));
  // A table that is unknown, or that does not support this delete, is refused in the same quiet
  // way.
  EXPECT_FALSE(database.DeleteInfo(TString("nosuchtable"), Texts({{"categoryname", "Games"}})));
  EXPECT_FALSE(database.DeleteInfo(TString("preferences"), Texts({{"categoryname", "Games"}})));
  // The conditions are checked before the question, so nobody is asked about a delete that cannot
  // happen.
  EXPECT_TRUE(person_.shown.empty());
  EXPECT_EQ(database.CountTitles(), 1);
}

TEST_F(DatabaseRoot, DeletingACategoryTakesItsTitlesAndFavorites) {
  MakeTitle("Games", "Maze", Metadata({"http://site.example/maze.zcr"}));
  MakeTitle("MiniGames", "Dot", Metadata({"http://site.example/dot.zcr"}));
  MakeTitle("Music", "Song", Metadata({"http://site.example/song.zcr"}));
  MakeFile("favorites.txt", "Music\\Song,\nGames\\Maze,\nMiniGames\\Dot");
  TMachineDatabase& database = Open();
  person_.answers.push_back(platform::kIdYes);
  // One question covers the category and the titles in it; there is no further one for each title.
  EXPECT_TRUE(database.DeleteInfo(TString("categories"), Texts({{"categoryname", "Games"}})));
  ASSERT_EQ(person_.shown.size(), 1u);
  EXPECT_EQ(person_.shown[0].text,
            "Are you sure you want to delete the category named Games and all of the contained cartridges?");
  EXPECT_EQ(person_.shown[0].caption, "Confirm Category Delete");
  // A single callback for the category, with none for the title that went with it.
  EXPECT_EQ(environment_.fired, std::vector<std::string>{"deletecategory: categoryname=Games"});
  EXPECT_EQ(List("content\\"), (std::vector<std::string>{"metadata.txt", "MiniGames\\", "Music\\"}));
  // The remaining categories keep their order, and the file is saved without Games.
  EXPECT_EQ(ReadFile("content\\metadata.txt"), "MiniGames/ Music\r\n");
  EXPECT_EQ(ReadFile("favorites.txt"), "Music\\Song");
}

TEST_F(DatabaseRoot, MovingATitleKeepsItsPictureMemberAndFavoritesSlot) {
  MakeTitle("Games", "Maze", Metadata({"http://site.example/maze.zcr"}, {}, {"datesaved=today"}));
  MakeTitle("Games", "Ball", Metadata({"http://site.example/ball.zcr"}));
  // Music already has a Maze, so the moved title cannot keep its name there.
  MakeTitle("Music", "Maze", Metadata({"http://site.example/other.zcr"}));
  MakeFile("favorites.txt", "Games\\Ball,\nGames\\Maze");
  TMachineDatabase& database = Open();
  TDataValueMap picon;
  picon.SetValue(TString("piconmember"), TDataValue::Number(42));
  const TDataValueMap maze = Texts({{"categoryname", "Games"}, {"moviename", "Maze"}});
  // The picture member is held in memory only, so the move has to carry it over; reading the moved
  // metadata again would not bring it back.
  EXPECT_TRUE(database.SetInfo(TString("movies"), picon, maze));

  // The what map names the target category and a position there, while the where map still names
  // the title at its old place.
  TDataValueMap move = Texts({{"categoryname", "Music"}});
  move.SetValue(TString("position"), TDataValue::Number(1));
  EXPECT_TRUE(database.SetInfo(TString("movies"), move, maze));
  EXPECT_EQ(List("content\\Games\\"), (std::vector<std::string>{"Ball\\", "metadata.txt"}));
  EXPECT_EQ(List("content\\Music\\"), (std::vector<std::string>{"Maze\\", "Maze #2\\", "metadata.txt"}));
  // Moved under " #2", then put first as the what map asked.
  EXPECT_EQ(ReadFile("content\\Music\\metadata.txt"), "Maze #2/ Maze\r\n");
  // The metadata moves unchanged: the date saved is kept, and the picture member is not written
  // into it.
  EXPECT_EQ(ReadFile("content\\Music\\Maze #2\\metadata.txt"),
            Metadata({"http://site.example/maze.zcr"}, {}, {"datesaved=today"}));
  // The favorite keeps slot 2 and follows the title to its new category and its new name.
  EXPECT_EQ(database.GetFavorites()->FavoriteNumber(TString("Music"), TString("Maze #2")), 2);
  EXPECT_EQ(ReadFile("favorites.txt"), "Games\\Ball,\r\nMusic\\Maze #2");
  TTitleCore* core = database.FindTitle(Texts({{"categoryname", "Music"}, {"moviename", "Maze #2"}}), nullptr);
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->Data().GetValue("piconmember"), TDataValue::Number(42));
  // The category names where the title goes, never a new name for one.
  EXPECT_EQ(List("content\\"), (std::vector<std::string>{"Games\\", "metadata.txt", "Music\\"}));
  EXPECT_EQ(ReadFile("content\\metadata.txt"), "Games/ Music\r\n");
}

}  // namespace
}  // namespace vk
