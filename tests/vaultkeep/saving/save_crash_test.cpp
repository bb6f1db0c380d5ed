// Completing saves under fire: a writer process completes staged titles
// into a category and rewrites the metadata of saved titles, and is killed
// at a random moment, round after round. After every kill each title must
// be either still staged or whole in its category, every "metadata.txt"
// under "content" must parse, and a rescan must show every title that
// reached its category.
//
// The writer is this test program started again as a child (running the
// disabled SaveCrashChild test).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/database/database_environment.h"
#include "vaultkeep/database/disk_title.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/database/title_metadata.h"
#include "vaultkeep/saving/save_application.h"

namespace vk {
namespace {

constexpr char kChildTest[] = "SaveCrashChild.DISABLED_Run";
constexpr char kCategory[] = "Games";
// Media files of each staged title, and their size: enough that a copy
// would take several writes.
constexpr int kMediaFiles = 4;
constexpr size_t kMediaBytes = 8192;

std::string MediaName(int file) { return "m" + std::to_string(file) + ".bin"; }

std::string MediaBytes(const std::string& title, int file) {
  std::string bytes;
  const std::string piece = title + "/" + std::to_string(file) + ";";
  while (bytes.size() < kMediaBytes) bytes += piece;
  bytes.resize(kMediaBytes);
  return bytes;
}

std::string Metadata(const std::string& title) {
  return "<urls><url>http://www.site.example/" + title + "/movie.zcr</url></urls>\n<parameters><kpremote>kptitle='" +
         title + "' kpcategory='Games'</kpremote></parameters>\n<misc><name>" + title + "</name></misc>\n";
}

// ---- The writer ----------------------------------------------------------

std::vector<std::string> FolderNames(const TString& folder) {
  std::vector<std::string> names;
  TString name;
  for (int32_t i = 0;; ++i) {
    const uint32_t entry = DirEntry(folder, i, &name);
    if (entry == 0) break;
    if (entry & kDirEntryFolder) names.push_back(name.Text());
  }
  EndDirWalk();
  return names;
}

// Rewrites the metadata of the titles this writer saved, as a title update
// or a setting does.
void RewriteSavedTitles(const TString& machine, const std::vector<std::string>& names) {
  const TString category = machine + TString("content\\") + TString(kCategory) + '\\';
  for (const std::string& name : names) {
    TDiskTitle title(category + TString(name.c_str()) + '\\', DetachedEnvironment());
    if (!title.LoadMetadata()) continue;
    title.Core().Data().SetValue(TString("rewritten"), TDataValue::Text(TString("yes")));
    if (!title.OpenMetadata()) continue;
    title.WriteMetadata();
    title.CloseMetadata();
  }
}

// Role: "save:<ready flag>:<finish>:<machine folder>". Completes every
// staged title, rewriting the saved ones after each, then (unless told to
// finish) goes on rewriting until it is killed.
TEST(SaveCrashChild, DISABLED_Run) {
  const std::string role = kemtest::ChildRole();
  ASSERT_FALSE(role.empty());
  std::vector<std::string> f;
  size_t start = 0;
  for (int field = 0; field < 3; ++field) {
    const size_t colon = role.find(':', start);
    ASSERT_NE(colon, std::string::npos) << role;
    f.push_back(role.substr(start, colon - start));
    start = colon + 1;
  }
  f.push_back(role.substr(start));
  ASSERT_EQ(f[0], "save");
  const bool finish = f[2] == "1";
  const TString machine(f[3].c_str());

  kemtest::ReadyFlag::Set(f[1]);
  std::vector<std::string> completed;
  for (const std::string& name : FolderNames(StagingFolder(machine))) {
    CompleteStagedTitle(machine, TString(name.c_str()), TString(name.c_str()), TString(kCategory), nullptr,
                        DetachedEnvironment(), [](const TString&) { return true; });
    if (finish) continue;
    completed.push_back(name);
    RewriteSavedTitles(machine, completed);
  }
  if (finish) std::exit(0);
  const auto began = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - began < std::chrono::milliseconds(kemtest::kChildLifetimeMs)) {
    RewriteSavedTitles(machine, completed);
  }
  std::exit(0);
}

// ---- The parent side -----------------------------------------------------

class SaveCrash : public kemtest::ScratchFolder {
 protected:
  void Stage(const std::string& title) {
    const std::string folder = "staging\\" + title + "\\";
    MakeFile(folder + "metadata.txt", Metadata(title));
    MakeFile(folder + "__zontrix_package__.txt", "<package><url>extra.gif</url></package>");
    MakeFile(folder + "consumed", "");
    for (int file = 0; file < kMediaFiles; ++file) {
      MakeFile(folder + "zkpMedia\\" + MediaName(file), MediaBytes(title, file));
    }
  }

  // What is wrong with the title in `folder` (ending in a backslash): its
  // metadata must parse and name it, every media file must be whole.
  static std::string Whole(const std::string& folder, const std::string& title) {
    TDataValueMap data;
    TDataValueMap parameters;
    TPtrGroup<TString> urls;
    TTitleMetadataReader reader(&data, &parameters, &urls);
    if (!reader.LoadMetadata(TString(folder.c_str()))) return "metadata does not parse";
    if (std::string(data.GetValue("name").TextValue().Text()) != title) return "metadata names another title";
    if (urls.Count() < 1 || std::string(urls.At(0)->Text()) != "http://www.site.example/" + title + "/movie.zcr") {
      return "metadata lost its first URL";
    }
    for (int file = 0; file < kMediaFiles; ++file) {
      if (kemtest::ReadFile(folder + "zkpMedia\\" + MediaName(file)) != MediaBytes(title, file)) {
        return "media file " + MediaName(file) + " missing or damaged";
      }
    }
    return "";
  }

  void Start(const std::string& flagName, bool finish, platform::ProcessHandle* child,
             std::unique_ptr<kemtest::ReadyFlag>* ready) {
    ready->reset(new kemtest::ReadyFlag(flagName));
    const std::string role = "save:" + (*ready)->name() + ":" + (finish ? "1" : "0") + ":" + path_;
    *child = kemtest::StartChild(kChildTest, role);
  }
};

// Rounds of a writer killed 0 to 12 ms after it starts its work, with six
// new titles staged before each round. Every staged title is checked after
// each kill: it is in exactly one place, whole; and every title that
// reached the category stays there and is found by a rescan. A last writer
// that is not killed completes what is left.
TEST_F(SaveCrash, WritersKilledWhileCompletingSavesLeaveEveryTitleWhole) {
  constexpr int kRounds = 60;
  constexpr int kTitlesPerRound = 6;
  const unsigned seed = 20261223;
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMs(0, 12);
  MakeFolder(std::string("content\\") + kCategory);

  std::vector<std::string> titles;
  std::set<std::string> saved;
  int kills = 0;
  int checked = 0;
  int damaged = 0;
  int metadataFiles = 0;
  int savedBeforeKills = 0;
  // Titles a kill caught after their metadata was rewritten and before
  // their folder moved.
  std::set<std::string> sealedButStaged;
  auto report = [&](const std::string& when, const std::string& problem) {
    ++damaged;
    if (damaged <= 10) ADD_FAILURE() << when << ": " << problem;
  };
  auto checkAll = [&](const std::string& when) {
    const std::string category = At(std::string("content\\") + kCategory + "\\");
    for (const std::string& title : titles) {
      const bool staged = kemtest::IsFolder(At("staging\\" + title));
      const bool inCategory = kemtest::IsFolder(category + title);
      ++checked;
      if (staged == inCategory) {
        report(when, title + (staged ? " is in both places" : " is nowhere"));
        continue;
      }
      if (staged && !kemtest::IsFile(At("staging\\" + title + "\\__zontrix_package__.txt"))) {
        sealedButStaged.insert(title);
      }
      if (inCategory) {
        ++metadataFiles;
        saved.insert(title);
      } else if (saved.count(title)) {
        report(when, title + " left its category");
      }
      const std::string problem = Whole(inCategory ? category + title + "\\" : At("staging\\" + title + "\\"), title);
      if (!problem.empty()) report(when, title + ": " + problem);
    }
    // Nothing else stands in the category, and a rescan finds every title.
    for (const std::string& name : kemtest::List(category + "*")) {
      if (name == "." || name == ".." || !kemtest::IsFolder(category + name)) continue;
      if (!saved.count(name)) report(when, "a folder " + name + " stands in the category");
    }
    TMachineDatabase database(TString(path_.c_str()));
    database.Rescan();
    if (database.CountTitles() != static_cast<int32_t>(saved.size())) {
      report(when, "the rescan shows " + std::to_string(database.CountTitles()) + " titles, not " +
                       std::to_string(saved.size()));
    }
  };

  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kTitlesPerRound; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "T%03d-%d", round, i);
      titles.push_back(name);
      Stage(name);
    }
    platform::ProcessHandle child = 0;
    std::unique_ptr<kemtest::ReadyFlag> ready;
    Start("kemq.savecrash.r" + std::to_string(round), false, &child, &ready);
    ASSERT_NE(child, 0u);
    ASSERT_TRUE(ready->WaitFor(child));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    kemtest::KillChild(child);
    ++kills;
    const size_t before = saved.size();
    checkAll("round " + std::to_string(round));
    savedBeforeKills += static_cast<int>(saved.size() - before);
  }

  platform::ProcessHandle child = 0;
  std::unique_ptr<kemtest::ReadyFlag> ready;
  Start("kemq.savecrash.finish", true, &child, &ready);
  ASSERT_TRUE(ready->WaitFor(child));
  EXPECT_EQ(kemtest::FinishChild(child), 0u);
  checkAll("after the last writer");
  EXPECT_EQ(saved.size(), titles.size());

  std::printf(
      "save crash (seed %u): %d rounds, %d kills; %d titles saved by killed writers, %zu by the last; %d "
      "title checks (%d of a title in its category), %zu titles caught between rewrite and move, %d damaged\n",
      seed, kRounds, kills, savedBeforeKills, titles.size() - static_cast<size_t>(savedBeforeKills), checked,
      metadataFiles, sealedButStaged.size(), damaged);
  EXPECT_EQ(kills, kRounds);
  EXPECT_EQ(damaged, 0);
}

}  // namespace
}  // namespace vk
