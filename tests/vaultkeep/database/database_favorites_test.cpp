// The favorites list: its slots, its limit, how it follows renames and
// deletions, and its file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/replacement_fault.h"
#include "tests/vaultkeep/database/database_fixture.h"
#include "tests/vaultkeep/database/metadata_fixture.h"
#include "vaultkeep/database/favorites_manager.h"
#include "vaultkeep/database/machine_database.h"

namespace vk {
namespace {

using database_testing::Texts;

// Tests the manager directly, without a TMachineDatabase. No limit is stored at the start, so
// tests that count slots call SetLimit first.
class DatabaseFavorites : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    preferences_ = new TPreferenceData(TString(machine_.c_str()));
    favorites_ = new TFavoritesManager(TString(machine_.c_str()), preferences_);
  }
  void TearDown() override {
    // The manager was given a pointer to the preferences, so it goes first. Both go before the
    // base class removes the machine folder.
    delete favorites_;
    delete preferences_;
    DatabaseTest::TearDown();
  }

  void Play(const std::string& category, const std::string& title) {
    favorites_->AddRecent(Texts({{"categoryname", category}, {"moviename", title}}));
  }
  // Setting the value does not write "preferences.txt"; the limit test relies on this where it
  // expects the file unchanged.
  void SetLimit(int32_t limit) { preferences_->SetValue(TString("maxfavorites"), TDataValue::Number(limit)); }

  // The entries by slot, from slot 1, through GetFavorite.
  std::vector<std::string> Slots() {
    // GetFavorite counts from 0 while slots count from 1, so n = 0 reads slot 1. The loop ends at
    // the first slot that GetFavorite refuses, be it empty or past the limit.
    std::vector<std::string> entries;
    TString category;
    TString title;
    for (int32_t n = 0; favorites_->GetFavorite(n, &category, &title); ++n) {
      entries.push_back(std::string(category.Text()) + "\\" + title.Text());
    }
    return entries;
  }
  int32_t Number(const char* category, const char* title) {
    // Gives the slot from 1, or 0 when the title is not in the list.
    return favorites_->FavoriteNumber(TString(category), TString(title));
  }

  TPreferenceData* preferences_ = nullptr;
  TFavoritesManager* favorites_ = nullptr;
};

TEST_F(DatabaseFavorites, ThePlayedTitleTakesSlotOne) {
  SetLimit(10);
  Play("Games", "A");
  Play("Games", "B");
  EXPECT_EQ(Number("Games", "B"), 1);
  EXPECT_EQ(Number("Games", "A"), 2);
  // A stands in slot 2 by now. Playing it again moves it to slot 1 and pushes B down, with no
  // second entry for A.
  Play("Games", "A");
  EXPECT_EQ(Slots(), (std::vector<std::string>{"Games\\A", "Games\\B"}));
  EXPECT_EQ(Number("Games", "C"), 0);
  // ",\n" between the entries (CR LF on disk), nothing after the last.
  EXPECT_EQ(ReadFile("favorites.txt"), "Games\\A,\r\nGames\\B");
}

TEST_F(DatabaseFavorites, AFourthTitleDropsTheOldestUnderALimitOfThree) {
  SetLimit(3);
  Play("Games", "A");
  Play("Games", "B");
  Play("Games", "C");
  Play("Games", "D");
  EXPECT_EQ(Slots(), (std::vector<std::string>{"Games\\D", "Games\\C", "Games\\B"}));
  EXPECT_EQ(Number("Games", "A"), 0);
}

TEST_F(DatabaseFavorites, PlayingATitleRemovesEveryEntryThatContainsIt) {
  SetLimit(10);
  Play("Puzzles", "Maze 2");
  Play("Arcade", "Ball");
  // "Puzzles\Maze" is also the beginning of "Puzzles\Maze 2", so the new entry removes the longer
  // one although that is another title. Three plays leave two entries.
  Play("Puzzles", "Maze");
  EXPECT_EQ(Slots(), (std::vector<std::string>{"Puzzles\\Maze", "Arcade\\Ball"}));
  // Containment ignores case.
  Play("PUZZLES", "maze");
  EXPECT_EQ(Slots(), (std::vector<std::string>{"PUZZLES\\maze", "Arcade\\Ball"}));
}

TEST_F(DatabaseFavorites, AMapWithoutBothNamesAddsNothing) {
  SetLimit(10);
  Play("Games", "A");
  favorites_->AddRecent(Texts({{"categoryname", "Games"}}));
  favorites_->AddRecent(Texts({{"moviename", "A"}}));
  EXPECT_EQ(Slots(), (std::vector<std::string>{"Games\\A"}));
}

// One row of the limit test: whether a value is stored beforehand and which, the limit that must
// come back, and whether correcting it must rewrite "preferences.txt".
struct LimitCase {
  bool stored;
  TDataValue value;
  int32_t limit;
  bool rewritten;
};

TEST_F(DatabaseFavorites, TheLimitIsCorrectedStoredAndWritten) {
  // A missing value, a number below 1 and a text, even "5", all give 10. Numbers from 1 to 100
  // stay as they are, and 101 is cut to 100.
  const LimitCase cases[] = {
      {false, TDataValue(), 10, true},
      {true, TDataValue::Number(0), 10, true},
      {true, TDataValue::Number(-3), 10, true},
      {true, TDataValue::Number(1), 1, false},
      {true, TDataValue::Number(50), 50, false},
      {true, TDataValue::Number(100), 100, false},
      {true, TDataValue::Number(101), 100, true},
      {true, TDataValue::Text("5"), 10, true},
  };
  for (const LimitCase& c : cases) {
    preferences_->Clear();
    // The planted entry exists only on disk and not in the preferences in memory. A rewrite
    // therefore drops it, and its survival shows that nothing was written.
    MakeFile("preferences.txt", "<other>x</other>\n");
    if (c.stored) preferences_->SetValue(TString("maxfavorites"), c.value);
    EXPECT_EQ(favorites_->GetMaxFavorites(), c.limit);
    EXPECT_EQ(preferences_->GetValue("maxfavorites"), TDataValue::Number(c.limit));
    const std::string written = "<maxfavorites>" + std::to_string(c.limit) + "</maxfavorites>\r\n";
    EXPECT_EQ(ReadFile("preferences.txt"), c.rewritten ? written : "<other>x</other>\n") << c.limit;
  }
}

TEST_F(DatabaseFavorites, ALoweredLimitLeavesTheLaterSlotsOut) {
  SetLimit(10);
  // Titles are played from E to A because the last one played takes slot 1, which gives the order
  // A to E.
  for (const char* title : {"E", "D", "C", "B", "A"}) Play("Games", title);
  // Lowering the limit hides the slots past it at once. The next play then puts F in slot 1 and A
  // in slot 2, and B drops out of the file as well.
  SetLimit(2);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"Games\\A", "Games\\B"}));
  Play("Games", "F");
  EXPECT_EQ(Slots(), (std::vector<std::string>{"Games\\F", "Games\\A"}));
  EXPECT_EQ(Number("Games", "B"), 0);
  EXPECT_EQ(ReadFile("favorites.txt"), "Games\\F,\r\nGames\\A");
}

TEST_F(DatabaseFavorites, GetFavoriteCountsFromZeroAndStopsAtTheFirstEmptySlot) {
  SetLimit(10);
  Play("Games", "A");
  // Both texts start with other content, so the checks below show that GetFavorite replaced it.
  TString category("x");
  TString title("y");
  EXPECT_TRUE(favorites_->GetFavorite(0, &category, &title));
  EXPECT_STREQ(category.Text(), "Games");
  EXPECT_STREQ(title.Text(), "A");
  EXPECT_FALSE(favorites_->GetFavorite(1, &category, &title));
  EXPECT_FALSE(favorites_->GetFavorite(-1, &category, &title));
  EXPECT_FALSE(favorites_->GetFavorite(500, &category, &title));
}

TEST_F(DatabaseFavorites, DeletingACategoryRemovesEveryEntryThatContainsIt) {
  SetLimit(10);
  Play("MiniGames", "Y");
  Play("Music", "Z");
  Play("Games", "X");
  Play("Games", "W");
  // The slots are W, X, Z, Y at this point. With a title in the map only "Games\X" matches, and
  // the rest close up in their old order.
  favorites_->RemoveFavorites(Texts({{"categoryname", "Games"}, {"moviename", "X"}}));
  EXPECT_EQ(Slots(), (std::vector<std::string>{"Games\\W", "Music\\Z", "MiniGames\\Y"}));
  // Without a title the entry text is "Games\": MiniGames\ holds it too.
  favorites_->RemoveFavorites(Texts({{"categoryname", "Games"}}));
  EXPECT_EQ(Slots(), (std::vector<std::string>{"Music\\Z"}));
}

TEST_F(DatabaseFavorites, RenamesKeepTheSlot) {
  SetLimit(10);
  Play("Games", "C");
  Play("Music", "B");
  Play("Games", "A");
  // A title can change its category and its name in one step. "Music\B" sits in slot 2 and becomes
  // "Games\B #2" there, without moving to the front as a play would.
  favorites_->RenameTitle(TString("Music"), TString("B"), TString("Games"), TString("B #2"));
  EXPECT_EQ(Slots(), (std::vector<std::string>{"Games\\A", "Games\\B #2", "Games\\C"}));
  // The old category is matched without regard to case, so "GAMES" finds all three "Games"
  // entries.
  favorites_->RenameCategory(TString("GAMES"), TString("Arcade"));
  EXPECT_EQ(Slots(), (std::vector<std::string>{"Arcade\\A", "Arcade\\B #2", "Arcade\\C"}));
  EXPECT_EQ(Number("Arcade", "B #2"), 2);
  EXPECT_EQ(ReadFile("favorites.txt"), "Arcade\\A,\r\nArcade\\B #2,\r\nArcade\\C");
}

TEST_F(DatabaseFavorites, RenamingWhatIsNotThereWritesNothing) {
  SetLimit(10);
  Play("Games", "A");
  // The manager would not write this text itself, so any save during the two renames would show.
  MakeFile("favorites.txt", "kept as it is");
  favorites_->RenameTitle(TString("Games"), TString("Nope"), TString("Games"), TString("Other"));
  favorites_->RenameCategory(TString("Music"), TString("Sounds"));
  EXPECT_EQ(ReadFile("favorites.txt"), "kept as it is");
  EXPECT_EQ(Slots(), (std::vector<std::string>{"Games\\A"}));
}

// "favorites.txt" is written beside the old file and renamed over it: when
// that cannot happen the old file stays whole and the slots still change.
TEST_F(DatabaseFavorites, AFileThatCannotBeWrittenStaysWhole) {
  SetLimit(10);
  Play("Games", "A");
  metadata_testing::RewriteFailureLines log;
  {
    // The fault lasts only for this block, so only the play of B meets it.
    kemtest::ScopedReplacementFault fault(platform::ReplacementFault::kCreate);
    Play("Games", "B");
  }
  EXPECT_EQ(ReadFile("favorites.txt"), "Games\\A");
  // The folder must hold the old file alone, with no half-written file left beside it.
  EXPECT_EQ(List(""), (std::vector<std::string>{"favorites.txt"}));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"could not replace " + At("favorites.txt") + " (error 5)"}));
  EXPECT_EQ(Number("Games", "B"), 1);
  EXPECT_EQ(Number("Games", "A"), 2);
}

// Loading is tested through a whole database, since a listed title counts only if its folder is
// found.
class DatabaseFavoritesLoad : public DatabaseTest {};

TEST_F(DatabaseFavoritesLoad, KeepsTheTitlesThatAreThereInFileOrderUpToTheLimit) {
  MakeTitle("Games", "Maze", "");
  MakeTitle("Games", "Ball", "");
  MakeTitle("Games", "a,b", "");
  MakeTitle("Music", "Song", "");
  MakeTitle("Music", "Tune", "");
  MakeFile("preferences.txt", "<maxfavorites>3</maxfavorites>\n");
  // The text is split at commas, blanks and line ends around names are dropped, and empty pieces
  // are skipped. "Games\a,b" falls into "Games\a" and "b", neither of which is a title. Song, Maze
  // and Ball fill the three slots, so Tune is left out.
  MakeFile("favorites.txt", " Music \\ Song ,\nGames\\Gone,Games\\a,b,\n\nGames\\Maze,Games\\Ball,Music\\Tune");
  TMachineDatabase database(TString(machine_.c_str()));
  database.Rescan();
  TFavoritesManager* favorites = database.GetFavorites();
  // A deleted title goes; a name with a comma is split and found no more;
  // the fourth title found is past the limit.
  EXPECT_EQ(favorites->FavoriteNumber(TString("Music"), TString("Song")), 1);
  EXPECT_EQ(favorites->FavoriteNumber(TString("Games"), TString("Maze")), 2);
  EXPECT_EQ(favorites->FavoriteNumber(TString("Games"), TString("Ball")), 3);
  EXPECT_EQ(favorites->FavoriteNumber(TString("Music"), TString("Tune")), 0);
  EXPECT_EQ(favorites->FavoriteNumber(TString("Games"), TString("a,b")), 0);
  // Loading also writes the list back, now without the entries that were dropped.
  EXPECT_EQ(ReadFile("favorites.txt"), "Music\\Song,\r\nGames\\Maze,\r\nGames\\Ball");
}

TEST_F(DatabaseFavoritesLoad, AMissingFileBecomesAnEmptyOne) {
  MakeFolder("content");
  TMachineDatabase database(TString(machine_.c_str()));
  database.Rescan();
  // ReadFile gives "<missing>" for a file that is not there, so an empty text proves that the file
  // was made.
  EXPECT_EQ(ReadFile("favorites.txt"), "");
  EXPECT_EQ(database.GetFavorites()->Index().Count(), 0);
}

}  // namespace
}  // namespace vk
