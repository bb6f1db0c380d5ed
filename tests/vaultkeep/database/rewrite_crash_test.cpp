// The files the machine rewrites ("preferences.txt", "favorites.txt", a
// positions file and a title's "metadata.txt"), under fire: writer
// processes killed at random moments, two of them rewriting the same files
// at once, and a reader taking the files while two writers run. Every file
// must parse and hold one writer's whole content, whenever it is read.
//
// The writers are this test program started again as children (running
// the disabled RewriteChild test); each writes rounds of all four files,
// every file's content naming the writer and the round.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/support/child_process.h"
#include "tests/vaultkeep/database/database_fixture.h"
#include "vaultkeep/core/data_value.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/database/favorites_manager.h"
#include "vaultkeep/database/file_rewrite.h"
#include "vaultkeep/database/position_manager.h"
#include "vaultkeep/database/preference_data.h"
#include "vaultkeep/database/preferences_file.h"
#include "vaultkeep/database/tag_file.h"
#include "vaultkeep/database/title_metadata.h"
#include "vaultkeep/database/title_writer.h"

namespace vk {
namespace {

constexpr char kChildTest[] = "RewriteChild.DISABLED_Run";
constexpr int kRows = 6;
constexpr int kFavoritesLimit = 10;
// Long enough that a file takes more than one write to the disk.
constexpr int kPadRepeats = 80;
constexpr char kRowsFolder[] = "rows\\";
constexpr char kTitleFolder[] = "content\\Games\\Crash\\";

std::string Decimal(int n) { return std::to_string(n); }

std::string Pad(int writer, int round) {
  std::string pad;
  const std::string piece = "w" + Decimal(writer) + "r" + Decimal(round) + ";";
  for (int i = 0; i < kPadRepeats; ++i) pad += piece;
  return pad;
}

std::string RowName(int row) { return "R" + Decimal(row); }

std::string TitleName(int round) {
  char name[16];
  std::snprintf(name, sizeof name, "T%06d", round);
  return name;
}

std::string TitleUrl(int writer, int round) {
  return "http://w" + Decimal(writer) + ".example/r" + Decimal(round);
}

// ---- The writer ----------------------------------------------------------

// Writes every file the machine rewrites in one machine folder, a round at
// a time. The favorites grow by one title a round (most recent first), the
// positions move one row to the front.
class RoundWriter {
 public:
  RoundWriter(const std::string& machine, int writer)
      : machine_(machine.c_str()),
        writer_(writer),
        preferences_(machine_),
        favorites_(machine_, &preferences_),
        positions_((machine + kRowsFolder).c_str(), false) {
    title_.SetFolder((machine + kTitleFolder).c_str());
    positions_.Rescan();
  }

  // A file that cannot be replaced is logged (SetRewriteFailureLog).
  void Write(int round) {
    preferences_.SetValue(TString("maxfavorites"), TDataValue::Number(kFavoritesLimit));
    preferences_.SetValue(TString("writer"), TDataValue::Number(writer_));
    preferences_.SetValue(TString("round"), TDataValue::Number(round));
    preferences_.SetValue(TString("pad"), TDataValue::Text(TString(Pad(writer_, round).c_str())));
    preferences_.Write();

    TDataValueMap keys;
    keys.SetValue(TString("categoryname"), TDataValue::Text(TString(("W" + Decimal(writer_)).c_str())));
    keys.SetValue(TString("moviename"), TDataValue::Text(TString(TitleName(round).c_str())));
    favorites_.AddRecent(keys);

    positions_.SetPosition(TString(RowName(round % kRows).c_str()), 1);

    TPtrGroup<TString> urls;
    urls.Append(new TString(TitleUrl(writer_, round).c_str()));
    TDataValueMap parameters;
    parameters.SetValue(TString("writer"), TDataValue::Number(writer_));
    parameters.SetValue(TString("round"), TDataValue::Number(round));
    TDataValueMap data;
    data.SetValue(TString("writer"), TDataValue::Number(writer_));
    data.SetValue(TString("round"), TDataValue::Number(round));
    data.SetValue(TString("pad"), TDataValue::Text(TString(Pad(writer_, round).c_str())));
    title_.OpenMetadata();
    WriteTitleMetadata(&title_, urls, parameters, &data);
    title_.CloseMetadata();
  }

 private:
  TString machine_;
  int writer_;
  TPreferenceData preferences_;
  TFavoritesManager favorites_;
  TPositionManager positions_;
  TTitle2 title_;
};

// The files a child could not replace (its rewrite failure log).
int gChildFailures = 0;

// The child side. Role: "write:<writer>:<ms>:<flag>:<machine folder>".
// Writes one round, says ready, then writes rounds until it is killed, or
// for <ms> milliseconds when that is not 0 and ends with the number of
// files it could not replace (at most 250) as its exit code.
TEST(RewriteChild, DISABLED_Run) {
  const std::string role = kemtest::ChildRole();
  ASSERT_FALSE(role.empty());
  // The folder comes last: it holds a colon of its own.
  std::vector<std::string> f;
  size_t start = 0;
  for (int field = 0; field < 4; ++field) {
    const size_t colon = role.find(':', start);
    ASSERT_NE(colon, std::string::npos) << role;
    f.push_back(role.substr(start, colon - start));
    start = colon + 1;
  }
  f.push_back(role.substr(start));
  ASSERT_EQ(f[0], "write");
  const int writer = std::atoi(f[1].c_str());
  const uint32_t duration = static_cast<uint32_t>(std::atoi(f[2].c_str()));

  SetRewriteFailureLog([](const char*) { ++gChildFailures; });
  RoundWriter files(f[4], writer);
  files.Write(0);
  kemtest::ReadyFlag::Set(f[3]);
  const uint32_t began = platform::TickCount();
  for (int round = 1;; ++round) {
    files.Write(round);
    const uint32_t elapsed = platform::TickCount() - began;
    if (duration != 0 ? elapsed >= duration : elapsed >= kemtest::kChildLifetimeMs) break;
  }
  std::exit(std::min(gChildFailures, 250));
}

// ---- The checks ----------------------------------------------------------

// Each says what is wrong with a file, or "" when it is whole: it parses
// and everything in it comes from one round of one writer.

std::string CheckPreferences(const std::string& machine) {
  TDataValueMap values;
  if (!ReadPreferences(TString(machine.c_str()), &values)) return "preferences: missing, empty or not parsed";
  const TDataValue writer = values.GetValue("writer");
  const TDataValue round = values.GetValue("round");
  const TDataValue pad = values.GetValue("pad");
  const TDataValue limit = values.GetValue("maxfavorites");
  if (values.Count() != 4 || !writer.IsNumber() || !round.IsNumber() || !limit.IsNumber() ||
      limit.NumberValue() != kFavoritesLimit || pad.IsNumber() ||
      std::string(pad.TextValue().Text()) != Pad(writer.NumberValue(), round.NumberValue())) {
    return "preferences: mixed or incomplete";
  }
  return "";
}

std::string CheckFavorites(const std::string& machine) {
  TFileBytes bytes;
  if (!bytes.Read(TString((machine + TFavoritesManager::kFileName).c_str()))) return "favorites: missing";
  // Entries "W<writer>\T<round>", most recent first, one writer's rounds
  // counting down one by one.
  const std::string text(bytes.Data(), static_cast<size_t>(bytes.Length()));
  std::vector<std::string> entries;
  for (size_t start = 0;;) {
    const size_t comma = text.find(",\n", start);
    entries.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 2;
  }
  if (entries.size() > static_cast<size_t>(kFavoritesLimit)) return "favorites: too many entries";
  int writer = -1;
  int newest = -1;
  if (std::sscanf(entries[0].c_str(), "W%d\\T%d", &writer, &newest) != 2) return "favorites: unreadable";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] != "W" + Decimal(writer) + "\\" + TitleName(newest - static_cast<int>(i))) {
      return "favorites: mixed or incomplete";
    }
  }
  return "";
}

std::string CheckPositions(const std::string& machine) {
  TFileBytes bytes;
  if (!bytes.Read(TString((machine + kRowsFolder + TPositionManager::kFileName).c_str()))) return "positions: missing";
  std::string text(bytes.Data(), static_cast<size_t>(bytes.Length()));
  if (text.empty() || text.back() != '\n') return "positions: not ended";
  text.pop_back();
  std::vector<std::string> names;
  for (size_t start = 0;;) {
    const size_t separator = text.find("/ ", start);
    names.push_back(text.substr(start, separator - start));
    if (separator == std::string::npos) break;
    start = separator + 2;
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> rows;
  for (int row = 0; row < kRows; ++row) rows.push_back(RowName(row));
  return names == rows ? "" : "positions: not every row once";
}

std::string CheckTitle(const std::string& machine) {
  TDataValueMap data;
  TDataValueMap parameters;
  TPtrGroup<TString> urls;
  TTitleMetadataReader reader(&data, &parameters, &urls);
  if (!reader.LoadMetadata(TString((machine + kTitleFolder).c_str()))) return "metadata: not parsed";
  const std::string writer = data.GetValue("writer").TextValue().Text();
  const std::string round = data.GetValue("round").TextValue().Text();
  const std::string pad = data.GetValue("pad").TextValue().Text();
  const int w = std::atoi(writer.c_str());
  const int r = std::atoi(round.c_str());
  if (urls.Count() != 1 || std::string(urls.At(0)->Text()) != TitleUrl(w, r) || parameters.Count() != 2 ||
      std::string(parameters.GetValue("writer").TextValue().Text()) != writer ||
      std::string(parameters.GetValue("round").TextValue().Text()) != round || data.Count() != 4 ||
      pad != Pad(w, r) || Decimal(w) != writer || Decimal(r) != round) {
    return "metadata: mixed or incomplete";
  }
  return "";
}

// What is wrong with each file of the folder (nothing when all are whole).
std::vector<std::string> CheckFiles(const std::string& machine) {
  std::vector<std::string> problems;
  for (const std::string& problem :
       {CheckPreferences(machine), CheckFavorites(machine), CheckPositions(machine), CheckTitle(machine)}) {
    if (!problem.empty()) problems.push_back(problem);
  }
  return problems;
}
constexpr int kFilesPerFolder = 4;

// ---- The parent side -----------------------------------------------------

class RewriteCrash : public DatabaseTest {
 protected:
  // A machine folder below this test's, with the rows of its positions
  // file and its title's folder.
  std::string MakeMachine(const std::string& name) {
    for (int row = 0; row < kRows; ++row) MakeFolder(name + "\\" + kRowsFolder + RowName(row));
    MakeFolder(name + "\\" + kTitleFolder);
    return At(name + "\\");
  }

  struct Child {
    platform::ProcessHandle process = 0;
    std::unique_ptr<kemtest::ReadyFlag> ready;
  };

  // Starts writer `writer` on `machine` (it is ready once it has written
  // its first round).
  void Start(int writer, uint32_t durationMs, const std::string& machine, Child* child) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    child->ready.reset(new kemtest::ReadyFlag(std::string("kemq.") + info->name() + ".w" + Decimal(writer)));
    const std::string role = "write:" + Decimal(writer) + ":" + Decimal(static_cast<int>(durationMs)) + ":" +
                             child->ready->name() + ":" + machine;
    child->process = kemtest::StartChild(kChildTest, role);
  }
  static bool Ready(Child* child) { return child->process != 0 && child->ready->WaitFor(child->process); }

  // Checks every file of the machines, counting the files and the damaged
  // ones; `when` goes with each failure.
  void Check(const std::vector<std::string>& machines, const std::string& when, int* checked, int* damaged) {
    for (const std::string& machine : machines) {
      const std::vector<std::string> problems = CheckFiles(machine);
      *checked += kFilesPerFolder;
      *damaged += static_cast<int>(problems.size());
      for (const std::string& problem : problems) {
        if (*damaged <= 10) ADD_FAILURE() << when << ", " << machine << ": " << problem;
      }
    }
  }

  // The temporary files writers left behind in a machine's folders.
  int Leftovers(const std::string& machine) {
    int count = 0;
    for (const std::string& file : {std::string("preferences.txt"), std::string("favorites.txt"),
                                    kRowsFolder + std::string("metadata.txt"), kTitleFolder + std::string("metadata.txt")}) {
      platform::FolderSearch search;
      if (!search.First((machine + file + ".~*").c_str())) continue;
      do {
        ++count;
      } while (search.Next());
    }
    return count;
  }
};

// Rounds of eight writers, two on each of four machine folders: once all
// have written their first round, they are killed one by one in a random
// order, each 0 to 5 ms after the one before, while this process reads
// every file over and over; after the round every file is checked again.
TEST_F(RewriteCrash, WritersKilledAtRandomMomentsLeaveEveryFileWhole) {
  constexpr int kFolders = 4;
  constexpr int kWritersPerFolder = 2;
  constexpr int kRounds = 25;
  const unsigned seed = 20261223;
  std::mt19937 random(seed);
  std::uniform_int_distribution<uint32_t> delay(0, 5);

  std::vector<std::string> machines;
  for (int folder = 0; folder < kFolders; ++folder) machines.push_back(MakeMachine("m" + Decimal(folder)));

  int kills = 0;
  int checked = 0;
  int damaged = 0;
  int readsWhileWriting = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string when = "round " + Decimal(round);
    std::vector<Child> children(kFolders * kWritersPerFolder);
    {
      // Started side by side: under Wine a start takes tens of milliseconds.
      std::vector<std::thread> starters;
      for (size_t i = 0; i < children.size(); ++i) {
        starters.emplace_back([&, i] {
          Start(round * static_cast<int>(children.size()) + static_cast<int>(i) + 1, 0, machines[i % kFolders],
                &children[i]);
        });
      }
      for (std::thread& t : starters) t.join();
    }
    bool ready = true;
    for (Child& child : children) ready = Ready(&child) && ready;
    if (!ready) {
      for (Child& child : children) {
        platform::KillProcess(child.process, 77);
        kemtest::FinishChild(child.process);
      }
      FAIL() << when << ": a writer never wrote its first round";
    }
    std::shuffle(children.begin(), children.end(), random);
    for (Child& child : children) {
      // The tick count is the stand-in person's here: a clock of its own.
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay(random));
      do {
        Check(machines, when + ", writers running", &readsWhileWriting, &damaged);
      } while (std::chrono::steady_clock::now() < until);
      kemtest::KillChild(child.process);
      ++kills;
    }
    Check(machines, when + ", writers killed", &checked, &damaged);
  }
  int leftovers = 0;
  for (const std::string& machine : machines) leftovers += Leftovers(machine);
  std::printf(
      "rewrite crash (seed %u): %d kills; %d files checked after the kills and %d read while writers ran, %d "
      "damaged; %d temporary files left by killed writers\n",
      seed, kills, checked, readsWhileWriting, damaged, leftovers);
  EXPECT_EQ(kills, kFolders * kWritersPerFolder * kRounds);
  EXPECT_EQ(damaged, 0);
}

// Two writers rewrite the same files for a second while this process reads
// them over and over: every read finds a whole file of one writer, and
// every file each writer writes replaces the one before.
TEST_F(RewriteCrash, ReadsTakenWhileTwoWritersRewriteTheSameFilesAreWhole) {
  constexpr uint32_t kWritingMs = 1000;
  const std::string machine = MakeMachine("shared");
  Child first;
  Child second;
  Start(1, kWritingMs, machine, &first);
  Start(2, kWritingMs, machine, &second);
  ASSERT_TRUE(Ready(&first));
  ASSERT_TRUE(Ready(&second));

  int reads = 0;
  int bad = 0;
  auto running = [](const Child& child) {
    uint32_t code = 0;
    return platform::WaitProcess(child.process, 0, &code) == platform::ProcessWait::kTimeout;
  };
  while (running(first) || running(second)) Check({machine}, "while writing", &reads, &bad);
  const uint32_t firstFailed = kemtest::FinishChild(first.process);
  const uint32_t secondFailed = kemtest::FinishChild(second.process);
  std::printf("two writers: %d reads, %d bad; files the writers could not replace: %u and %u\n", reads, bad,
              firstFailed, secondFailed);
  EXPECT_EQ(bad, 0);
  EXPECT_TRUE(CheckFiles(machine).empty());
  // A reader or the other writer holding a file for a moment loses no write.
  EXPECT_EQ(firstFailed, 0u);
  EXPECT_EQ(secondFailed, 0u);
}

}  // namespace
}  // namespace vk
