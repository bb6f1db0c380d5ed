// The names of category and title folders: sanitising and numbering.
#include <gtest/gtest.h>

#include <string>

#include "tests/vaultkeep/database/database_fixture.h"
#include "vaultkeep/database/folder_names.h"

namespace vk {
namespace {

struct NameCase {
  const char* text;
  const char* name;
};

TEST(DatabaseSanitizeName, ReplacesTrimsAndCuts) {
  const NameCase cases[] = {
      {"Games", "Games"},
      {"a/b", "a_b"},
      {"My:Games", "My_Games"},
      {"$/?%\"\\:*<>|", "___________"},
      {"  \t Puzzles \r\n", "Puzzles"},
      {"", "_"},
      {" \t\r\n", "_"},
      {"inner  blanks stay", "inner  blanks stay"},
      {"a,b", "a,b"},
      // Cut to the first 40 characters.
      {"0123456789012345678901234567890123456789XYZ", "0123456789012345678901234567890123456789"},
      // What the file system would drop from a folder's name goes too.
      {"Movies...", "Movies"},
      {"..", "_"},
      {"0123456789012345678901234567890123456 89", "0123456789012345678901234567890123456 89"},
      {"012345678901234567890123456789012345678 9", "012345678901234567890123456789012345678"},
  };
  for (const NameCase& c : cases) EXPECT_STREQ(SanitizeName(TString(c.text)).Text(), c.name) << c.text;
}

class DatabaseUniqueName : public DatabaseTest {};

TEST_F(DatabaseUniqueName, NumbersFromTwoAndGivesNinetyNineWhenAllAreTaken) {
  const TString folder(machine_.c_str());
  EXPECT_STREQ(UniqueName(folder, TString("Maze")).Text(), "Maze");
  MakeFolder("Maze");
  EXPECT_STREQ(UniqueName(folder, TString("Maze")).Text(), "Maze #2");
  // Existence is tested without regard to case, files count too.
  EXPECT_STREQ(UniqueName(folder, TString("MAZE")).Text(), "MAZE #2");
  MakeFile("Maze #2", "a file");
  EXPECT_STREQ(UniqueName(folder, TString("Maze")).Text(), "Maze #3");
  for (int n = 3; n <= 98; ++n) MakeFolder("Maze #" + std::to_string(n));
  EXPECT_STREQ(UniqueName(folder, TString("Maze")).Text(), "Maze #99");
  // 99 is given without a test: it may exist already.
  MakeFolder("Maze #99");
  EXPECT_STREQ(UniqueName(folder, TString("Maze")).Text(), "Maze #99");
}

}  // namespace
}  // namespace vk
