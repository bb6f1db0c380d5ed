// Starting the reminder program.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/host_support.h"
#include "tests/vaultkeep/database/database_fixture.h"
#include "vaultkeep/database/reminder.h"
#include "vaultkeep/desktop/reg_store.h"

namespace vk {
namespace {

class DatabaseReminder : public DatabaseTest {};

TEST_F(DatabaseReminder, AMissingProgramIsNotStarted) {
  EXPECT_FALSE(StartReminder());
  // A folder of that name is no program either.
  MakeFolder("ZxReminder.exe");
  EXPECT_FALSE(StartReminder());
}

TEST_F(DatabaseReminder, TheProgramInTheMachineFolderStartsWithGo) {
  // The reference reminder program sits beside the modules, a folder next
  // to this test's own.
  std::string folder = platform::ExecutableFolder();
  const char separator = folder.empty() ? '/' : folder.back();
  const std::string program = folder + ".." + separator + "modules" + separator + "ZxReminder.exe";
  // The build makes it: a missing one is a failure, not a reason to skip.
  ASSERT_TRUE(platform::InstallCompanion(program, At("ZxReminder.exe").c_str()))
      << "no reference reminder program at " << program;
  ASSERT_TRUE(StartReminder());
  // It writes "ZxReminder.txt" beside itself as it starts.
  std::string record;
  for (int i = 0; i < 200 && record.find('\n') == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    record = ReadFile("ZxReminder.txt");
  }
  EXPECT_EQ(record.substr(0, record.find_first_of("\r\n")), "started go");
}

TEST_F(DatabaseReminder, WithoutAMachineFolderNothingStarts) {
  SetMachineFolder("");
  EXPECT_FALSE(StartReminder());
}

}  // namespace
}  // namespace vk
