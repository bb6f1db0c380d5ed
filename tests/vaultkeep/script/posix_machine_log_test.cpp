// The machine log reads its folder from the registry for every write: a
// change another process or another connection commits between two writes
// sends the next one to the new folder.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "tests/support/fresh_root.h"
#include "tests/support/test_files.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/script/machine_log.h"

namespace vk {
namespace {

TEST(PosixMachineLog, EveryWriteGoesToTheFolderTheRegistryNamesAtThatMoment) {
  ASSERT_TRUE(platform::CreateFolder("C:\\LogOne"));
  ASSERT_TRUE(platform::CreateFolder("C:\\LogTwo"));
  SetMachineFolder("C:\\LogOne\\");
  LogComment("first");
  LogComment("second");

  // Another process names the other folder.
  const pid_t pid = fork();
  if (pid == 0) {
    SetMachineFolder("C:\\LogTwo\\");
    _exit(0);
  }
  int status = 0;
  ASSERT_TRUE(pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  LogComment("third");

  // Another connection of this process names the first one again.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2((kemtest::NativeRoot() + "/registry.sqlite3").c_str(), &other, SQLITE_OPEN_READWRITE,
                            nullptr),
            SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  ASSERT_EQ(sqlite3_exec(other, "UPDATE keys SET value = 'C:\\LogOne\\' WHERE folded = 'zontrixviviruzay'", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  LogComment("fourth");
  // And takes it away: nothing is written.
  ASSERT_EQ(sqlite3_exec(other, "UPDATE keys SET value = NULL WHERE folded = 'zontrixviviruzay'", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  LogComment("fifth");

  EXPECT_EQ(kemtest::ReadFile("C:\\LogOne\\MachineLog.txt"),
            "comment> first\r\ncomment> second\r\ncomment> fourth\r\n");
  EXPECT_EQ(kemtest::ReadFile("C:\\LogTwo\\MachineLog.txt"), "comment> third\r\n");
}

}  // namespace
}  // namespace vk
