// Titles whose names differ only in case, made natively side by side: new
// rows go into the title table in the order of the positions (which
// decides their order among keys equal without regard to case), as the
// positions stand once the rescan has read the positions file.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/fresh_root.h"
#include "tests/support/test_files.h"
#include "tests/vaultkeep/database/database_fixture.h"
#include "vaultkeep/database/machine_database.h"

namespace vk {
namespace {

using kemtest::NativeRoot;

class DatabaseCaseTwins : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(NativeRoot().empty());
    MakeFolder("content\\Games");
    const std::string games = NativeRoot() + "/drive_c/vk_database_tests/" + kemtest::TestName() + "/content/Games/";
    for (const char* name : {"Foo", "foo"}) {
      ASSERT_EQ(mkdir((games + name).c_str(), 0777), 0) << name;
      std::ofstream(games + name + "/metadata.txt") << "<misc><kind>" << name << "</kind></misc>";
    }
  }
  std::vector<std::string> Titles(TMachineDatabase& database) {
    std::vector<std::string> names;
    for (const TDataSetMap::TRowEntry& entry : database.Categories()->Category(TString("Games"))->Titles()->RowsInOrder()) {
      names.push_back(entry.key.Text());
    }
    return names;
  }
};

TEST_F(DatabaseCaseTwins, NewRowsFollowThePositionsTheRescanEndsWith) {
  struct Case {
    const char* positions;
    std::vector<std::string> titles;
  };
  // The listing gives "Foo" before "foo". A file that lists exactly the
  // titles leaves the positions in listing order; one that must be
  // rewritten puts them in the order it gives.
  const Case cases[] = {
      {"foo/ Foo\n", {"Foo", "foo"}},
      {"foo/ Gone/ Foo\n", {"foo", "Foo"}},
  };
  for (const Case& c : cases) {
    MakeFile("content\\Games\\metadata.txt", c.positions);
    TMachineDatabase database{TString(machine_.c_str())};
    database.Rescan();
    EXPECT_EQ(Titles(database), c.titles) << c.positions;
    database.Rescan();
    EXPECT_EQ(Titles(database), c.titles) << c.positions;
  }
}

}  // namespace
}  // namespace vk
