// The positions file and the position arithmetic of one folder's rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/replacement_fault.h"
#include "tests/vaultkeep/database/database_fixture.h"
#include "tests/vaultkeep/database/metadata_fixture.h"
#include "vaultkeep/database/position_manager.h"

namespace vk {
namespace {

// Runs a TPositionManager against real folders under "rows" and checks two results apart: the
// order it holds in memory, read through Order, and the text of "metadata.txt", read through File.
// A test makes the row folders and perhaps a positions file, builds a manager and calls Rescan
// before it asks for positions or changes them. Moves, renames and removals then have to show up
// in both places. The two can part when the file cannot be replaced, so the later tests make that
// happen and check memory and disk separately.
class DatabasePositions : public DatabaseTest {
 protected:
  // The base set-up comes first and "rows" is made after it, so a manager has a folder to scan
  // even before a test adds rows.
  void SetUp() override {
    DatabaseTest::SetUp();
    MakeFolder("rows");
  }

  // A name may itself hold a backslash, which makes a folder inside a row: "Odd\\metadata.txt"
  // puts a folder where a row's metadata file would be.
  void MakeRows(const std::vector<std::string>& names) {
    for (const std::string& name : names) MakeFolder("rows\\" + name);
  }

  // Returns a new manager that has not scanned yet, so the caller must call Rescan before the
  // positions mean anything. The path ends in a backslash.
  TPositionManager Manager(bool rowsNeedMetadata = false) {
    return TPositionManager(TString(At("rows\\").c_str()), rowsNeedMetadata);
  }

  // The rows in position order, checking the positions run 1, 2, 3, ...
  static std::vector<std::string> Order(const TPositionManager& manager) {
    // One empty slot for each entry. A position that is out of range or taken twice leaves a slot
    // empty, so the comparison in the test fails: with positions 1, 3 and 4 for three rows, 4 is
    // dropped and the second slot stays "".
    std::vector<std::string> names(static_cast<size_t>(manager.Positions().Count()));
    manager.Positions().ForEachEntry([&](const TString& name, uintptr_t) {
      const int32_t position = manager.GetPosition(name);
      // Guards the index below: position 0 or one past the count would write outside the vector.
      if (position >= 1 && position <= static_cast<int32_t>(names.size())) {
        names[static_cast<size_t>(position - 1)] = name.Text();
      }
    });
    return names;
  }

  // The text comes back with its line ends, which lets a test tell a file the manager saved,
  // ending in CR LF, from one it wrote itself with a bare LF or none.
  std::string File() const { return ReadFile("rows\\metadata.txt"); }
};

TEST_F(DatabasePositions, AFolderWithoutAFileGetsTheFileSystemOrder) {
  // Made out of order, so the sorted result cannot come from the order of creation.
  MakeRows({"Gamma", "Alpha", "Beta"});
  MakeFile("rows\\note.txt", "not a row");
  TPositionManager manager = Manager();
  manager.Rescan();
  EXPECT_EQ(Order(manager), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  // "/ " between the names, one line end after them (CR LF on disk).
  EXPECT_EQ(File(), "Alpha/ Beta/ Gamma\r\n");
}

TEST_F(DatabasePositions, AFileThatListsExactlyTheRowsIsLeftAsItIs) {
  MakeRows({"Alpha", "Beta", "Gamma"});
  // The blanks and the tab around the names are trimmed, and the slash at the end adds no empty
  // name. The three rows are each listed once, so there is nothing to correct, and the uneven
  // spacing must survive the rescan.
  MakeFile("rows\\metadata.txt", " Gamma/Alpha /\tBeta/");
  TPositionManager manager = Manager();
  manager.Rescan();
  EXPECT_EQ(Order(manager), (std::vector<std::string>{"Gamma", "Alpha", "Beta"}));
  EXPECT_EQ(File(), " Gamma/Alpha /\tBeta/");
  EXPECT_EQ(manager.GetPosition(TString("Beta")), 3);
  // Positions start at 1, which leaves 0 free to mean that the name is not in the list.
  EXPECT_EQ(manager.GetPosition(TString("Nope")), 0);
}

TEST_F(DatabasePositions, CommasSeparateNamesUntilTheNextSave) {
  MakeRows({"Alpha", "Beta", "Gamma"});
  // The comma before the line end and the line end itself together separate Beta from Alpha
  // without an empty name between them.
  MakeFile("rows\\metadata.txt", "Gamma, Beta,\r\nAlpha\r\n");
  TPositionManager manager = Manager();
  manager.Rescan();
  EXPECT_EQ(Order(manager), (std::vector<std::string>{"Gamma", "Beta", "Alpha"}));
  EXPECT_EQ(File(), "Gamma, Beta,\r\nAlpha\r\n");
  // The move saves the whole list, not just the moved name, so the commas give way to "/ "
  // throughout.
  manager.SetPosition(TString("Alpha"), 1);
  EXPECT_EQ(File(), "Alpha/ Gamma/ Beta\r\n");
}

TEST_F(DatabasePositions, MissingTwiceListedAndNewRowsRewriteTheFile) {
  MakeRows({"Alpha", "Beta", "Gamma", ".hidden"});
  // Gone has no folder and takes no position, so the file gives Beta 1, Alpha 2 and then Beta 3.
  // With .hidden at 4 and Gamma at 5, position 1 is empty; closing the gap gives Alpha 1, Beta 2,
  // .hidden 3, Gamma 4.
  MakeFile("rows\\metadata.txt", "Beta/ Gone/ Alpha/ Beta\n");
  TPositionManager manager = Manager();
  manager.Rescan();
  // Beta took 1 and then 3; the rows not listed follow in file-system
  // order (".hidden" before "Alpha"), hidden folders counting like any.
  EXPECT_EQ(Order(manager), (std::vector<std::string>{"Alpha", "Beta", ".hidden", "Gamma"}));
  EXPECT_EQ(File(), "Alpha/ Beta/ .hidden/ Gamma\r\n");
}

TEST_F(DatabasePositions, RowsThatNeedMetadataSkipFoldersWithoutIt) {
  // An empty metadata file is enough to make Maze a row: its presence counts, not its content.
  MakeFile("rows\\Maze\\metadata.txt", "");
  // Empty has no metadata at all, and Odd has a folder of that name, which does not count as the
  // file.
  MakeRows({"Empty", "Odd", "Odd\\metadata.txt"});
  MakeFile("rows\\Ball\\metadata.txt", "<urls></urls>");
  TPositionManager manager = Manager(true);
  manager.Rescan();
  EXPECT_EQ(Order(manager), (std::vector<std::string>{"Ball", "Maze"}));
}

// One move from the starting order Alpha, Beta, Gamma: the row, the position asked for and the
// order expected afterwards.
struct MoveCase {
  const char* name;
  int32_t position;
  std::vector<std::string> order;
};

TEST_F(DatabasePositions, SetPositionPutsTheRowBeforeTheOneThatHeldIt) {
  // The position refers to the list before the row is taken out. Alpha to 3 goes before Gamma,
  // which held 3, and so ends up second; Alpha to 2 goes before Beta and changes nothing. Anything
  // past the last row means the end, up to the largest int32_t, and 0 or less means the front.
  // Delta is in neither the list nor the folder and is inserted all the same.
  const MoveCase cases[] = {
      {"Gamma", 1, {"Gamma", "Alpha", "Beta"}},
      {"Alpha", 3, {"Beta", "Alpha", "Gamma"}},
      {"Alpha", 2, {"Alpha", "Beta", "Gamma"}},
      {"Alpha", 4, {"Beta", "Gamma", "Alpha"}},
      {"Beta", 2147483647, {"Alpha", "Gamma", "Beta"}},
      {"Gamma", 0, {"Gamma", "Alpha", "Beta"}},
      {"Beta", -7, {"Beta", "Alpha", "Gamma"}},
      {"Delta", 2, {"Alpha", "Delta", "Beta", "Gamma"}},
  };
  MakeRows({"Alpha", "Beta", "Gamma"});
  for (const MoveCase& c : cases) {
    TPositionManager manager = Manager();
    // The move of the case before was saved to this file, so the starting order is written again
    // before the new manager scans it.
    MakeFile("rows\\metadata.txt", "Alpha/ Beta/ Gamma\n");
    manager.Rescan();
    manager.SetPosition(TString(c.name), c.position);
    EXPECT_EQ(Order(manager), c.order) << c.name << " to " << c.position;
  }
}

TEST_F(DatabasePositions, SetPositionToOneMakesTheLastRowFirstOnDisk) {
  MakeRows({"Alpha", "Beta", "Gamma"});
  TPositionManager manager = Manager();
  manager.Rescan();
  // There was no file at first; the rescan wrote one in file-system order, and this move has to
  // replace it.
  manager.SetPosition(TString("Gamma"), 1);
  EXPECT_EQ(File(), "Gamma/ Alpha/ Beta\r\n");
}

TEST_F(DatabasePositions, RenameSanitisesNumbersOrTakesACaseChangeAsItIs) {
  MakeRows({"Alpha", "Beta", "Gamma"});
  TPositionManager manager = Manager();
  manager.Rescan();
  TString name;

  // Only the case differs, so the name already there is the row's own and does not count as taken.
  // No number is added.
  ASSERT_TRUE(manager.Rename(TString("Alpha"), TString("ALPHA"), &name));
  EXPECT_STREQ(name.Text(), "ALPHA");
  // A slash separates names in the positions file, so a row saved as "a/b" would read back as two.
  // It becomes "_", and the out parameter reports the name really used.
  ASSERT_TRUE(manager.Rename(TString("Beta"), TString("a/b"), &name));
  EXPECT_STREQ(name.Text(), "a_b");
  // ALPHA now belongs to another row, so this one gets the first free number, " #2".
  ASSERT_TRUE(manager.Rename(TString("Gamma"), TString("ALPHA"), &name));
  EXPECT_STREQ(name.Text(), "ALPHA #2");
  // The listing compares upper-case forms: "_" comes after "L".
  EXPECT_EQ(List("rows\\"), (std::vector<std::string>{"ALPHA\\", "ALPHA #2\\", "a_b\\", "metadata.txt"}));
  // Each name kept its place.
  EXPECT_EQ(Order(manager), (std::vector<std::string>{"ALPHA", "a_b", "ALPHA #2"}));
  EXPECT_EQ(File(), "ALPHA/ a_b/ ALPHA #2\r\n");
}

TEST_F(DatabasePositions, ARequestThatSanitisesToTheOldNameKeepsIt) {
  MakeRows({"Alpha", "Beta"});
  MakeFile("rows\\metadata.txt", "Beta/Alpha");
  TPositionManager manager = Manager();
  manager.Rescan();
  TString name;
  // Trimming the blanks and the tab gives "Alpha" again. That is a success with no work to do, and
  // the name is still reported.
  ASSERT_TRUE(manager.Rename(TString("Alpha"), TString("  Alpha\t"), &name));
  EXPECT_STREQ(name.Text(), "Alpha");
  ASSERT_TRUE(manager.Rename(TString("Alpha"), TString("Alpha"), &name));
  EXPECT_STREQ(name.Text(), "Alpha");
  // Nothing was renamed, so nothing was written.
  EXPECT_EQ(File(), "Beta/Alpha");
  EXPECT_EQ(List("rows\\"), (std::vector<std::string>{"Alpha\\", "Beta\\", "metadata.txt"}));
}

TEST_F(DatabasePositions, ARefusedRenameChangesNothing) {
  MakeRows({"Alpha"});
  TPositionManager manager = Manager();
  manager.Rescan();
  // Written after the rescan and with a bare LF, so that any save by the failing rename would show
  // as CR LF.
  MakeFile("rows\\metadata.txt", "Alpha\n");
  // A marker value: a refused rename must leave the caller's string alone.
  TString name("untouched");
  EXPECT_FALSE(manager.Rename(TString("Gone"), TString("Other"), &name));
  EXPECT_STREQ(name.Text(), "untouched");
  EXPECT_EQ(manager.GetPosition(TString("Alpha")), 1);
  EXPECT_FALSE(manager.HasName(TString("Other")));
  EXPECT_EQ(File(), "Alpha\n");
}

TEST_F(DatabasePositions, RemoveDropsTheNameAndSaves) {
  MakeRows({"Alpha", "Beta", "Gamma"});
  TPositionManager manager = Manager();
  manager.Rescan();
  // Only the list entry goes. The Beta folder is still on disk, as the listing below shows.
  manager.Remove(TString("Beta"));
  EXPECT_EQ(Order(manager), (std::vector<std::string>{"Alpha", "Gamma"}));
  EXPECT_EQ(File(), "Alpha/ Gamma\r\n");
  // No file is left beside it.
  EXPECT_EQ(List("rows\\"), (std::vector<std::string>{"Alpha\\", "Beta\\", "Gamma\\", "metadata.txt"}));
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// The positions file is written beside the old one and renamed over it: a
// write that cannot happen leaves the old file whole.
TEST_F(DatabasePositions, AFileThatCannotBeWrittenStaysWholeAndTheOrderIsRenumbered) {
  MakeRows({"Alpha", "Beta"});
  // Gone has no folder, so the rescan has a correction to save and runs into the refused rename.
  MakeFile("rows\\metadata.txt", "Beta/ Alpha/ Gone\n");
  // The rename over the old file is refused.
  kemtest::ScopedReplacementFault fault(platform::ReplacementFault::kRename);
  // Collects the lines logged for failed rewrites. Take also empties the collection, which is why
  // the second check below expects one line again and not two.
  metadata_testing::RewriteFailureLines log;
  const std::string failed = "could not replace " + At("rows\\metadata.txt") + " (error 5)";
  TPositionManager manager = Manager();
  manager.Rescan();
  EXPECT_EQ(Order(manager), (std::vector<std::string>{"Beta", "Alpha"}));
  EXPECT_EQ(File(), "Beta/ Alpha/ Gone\n");
  EXPECT_EQ(log.Take(), (std::vector<std::string>{failed}));
  // The move succeeds in memory and returns true although its save fails, so the return value does
  // not tell whether the file was written.
  EXPECT_TRUE(manager.SetPosition(TString("Alpha"), 1));
  EXPECT_EQ(Order(manager), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(File(), "Beta/ Alpha/ Gone\n");
  // The copy written beside the old file must be gone again after the failure.
  EXPECT_EQ(List("rows\\"), (std::vector<std::string>{"Alpha\\", "Beta\\", "metadata.txt"}));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{failed}));
}

// A rescan takes the folder and the file as they are now, whatever changed
// since the rescans before it found them the same twice.
TEST_F(DatabasePositions, ARescanFollowsEveryChangeSinceTheLastOne) {
  using Names = std::vector<std::string>;
  // Each case in a folder of its own, given to its change.
  struct Case {
    const char* name;
    std::function<void(const std::string& folder, TPositionManager*)> change;
    Names order;
    std::string file;
  };
  // The first two changes keep the length of the file or of the name, so a rescan that compared
  // only sizes or counts would miss them.
  const Case cases[] = {
      {"nothing", [](const std::string&, TPositionManager*) {}, {"Gamma", "Alpha", "Beta"},
       "Gamma/ Alpha/ Beta\n"},
      {"the file reordered, as long as before",
       [this](const std::string& folder, TPositionManager*) {
         MakeFile(folder + "metadata.txt", "Beta/ Alpha/ Gamma\n");
       },
       {"Beta", "Alpha", "Gamma"}, "Beta/ Alpha/ Gamma\n"},
      {"a folder renamed on disk to a name as long",
       [this](const std::string& folder, TPositionManager*) {
         // The file still lists Beta, which is gone, and not Betb. Beta is dropped, Betb joins at
         // the end, and the corrected list is saved, hence CR LF in the expected text.
         EXPECT_TRUE(platform::MoveEntry(At(folder + "Beta").c_str(), At(folder + "Betb").c_str()));
       },
       {"Gamma", "Alpha", "Betb"}, "Gamma/ Alpha/ Betb\r\n"},
      {"the order changed in memory, the file not rewritten",
       [](const std::string&, TPositionManager* manager) {
         // The fault lasts only until the lambda returns, so the rescan that follows meets a
         // normal disk. Memory then says Alpha, Gamma, Beta while the file still says Gamma,
         // Alpha, Beta, and the file wins.
         kemtest::ScopedReplacementFault fault(platform::ReplacementFault::kRename);
         metadata_testing::RewriteFailureLines log;
         manager->SetPosition(TString("Alpha"), 1);
         EXPECT_EQ(Order(*manager), (Names{"Alpha", "Gamma", "Beta"}));
       },
       {"Gamma", "Alpha", "Beta"}, "Gamma/ Alpha/ Beta\n"},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = "case" + std::to_string(++made) + "\\";
    for (const char* row : {"Alpha", "Beta", "Gamma"}) MakeFolder(folder + row);
    MakeFile(folder + "metadata.txt", "Gamma/ Alpha/ Beta\n");
    TPositionManager manager(TString(At(folder).c_str()), false);
    manager.Rescan();
    manager.Rescan();
    EXPECT_EQ(Order(manager), (Names{"Gamma", "Alpha", "Beta"}));
    c.change(folder, &manager);
    manager.Rescan();
    EXPECT_EQ(Order(manager), c.order);
    EXPECT_EQ(ReadFile(folder + "metadata.txt"), c.file);
    // A further rescan with nothing changed must keep the order, also where the one before it
    // rewrote the file.
    manager.Rescan();
    EXPECT_EQ(Order(manager), c.order);
  }
}

// Positions asked for in name order, against it and after each kind of
// change follow the latest order; a name is found only as spelled.
TEST_F(DatabasePositions, LookupsFollowEveryChange) {
  // Sorted without regard to case. A byte order would put Beta first, as capitals come before
  // small letters.
  MakeRows({"alpha", "Beta", "gamma"});
  TPositionManager manager = Manager();
  manager.Rescan();
  struct Case {
    const char* name;
    int32_t position;
  };
  const auto expect = [&](const std::vector<Case>& cases, const char* when) {
    for (const Case& c : cases) EXPECT_EQ(manager.GetPosition(TString(c.name)), c.position) << when << ": " << c.name;
  };
  expect({{"alpha", 1}, {"Beta", 2}, {"gamma", 3}}, "in name order");
  expect({{"gamma", 3}, {"Beta", 2}, {"alpha", 1}, {"beta", 0}, {"delta", 0}}, "against it");
  // Gamma takes 1 and pushes alpha to 2 and Beta to 3. A lookup that kept its earlier answers
  // would still give 3 for gamma.
  manager.SetPosition(TString("gamma"), 1);
  expect({{"alpha", 2}, {"Beta", 3}, {"gamma", 1}}, "after a move");
  // The rows after the removed one move up, so Beta goes from 3 to 2, and the removed name answers
  // 0.
  manager.Remove(TString("alpha"));
  expect({{"alpha", 0}, {"Beta", 2}, {"gamma", 1}}, "after a removal");
  TString renamed;
  ASSERT_TRUE(manager.Rename(TString("Beta"), TString("Delta"), &renamed));
  expect({{"Beta", 0}, {"Delta", 2}, {"gamma", 1}}, "after a rename");
}

}  // namespace
}  // namespace vk
