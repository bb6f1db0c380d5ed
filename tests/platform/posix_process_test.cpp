// A program whose handle is closed while it runs: it goes on, and the
// process that started it is left with nothing running on its behalf (no
// thread waiting for the program, no child to collect), so a module that
// started it can be unloaded at once.
#include <dirent.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/platform/queue_objects_child.h"

namespace {

constexpr char kChildTest[] = "QueueObjectsChild.DISABLED_Run";

size_t ThreadCount() {
  size_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) {
      if (entry->d_name[0] != '.') ++count;
    }
    closedir(tasks);
  }
  return count;
}

// True when this process has no child at all, ended or running.
bool HasNoChild() {
  int status = 0;
  return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

class PosixProcessTest : public queuetest::FreshRootTest {};

TEST_F(PosixProcessTest, AProgramClosedWhileRunningGoesOnAndLeavesNothingBehind) {
  const std::string mark = "kemtest-closed-program-mark";  // no drive: the role's fields split at ':'
  ASSERT_TRUE(HasNoChild());
  const size_t threads = ThreadCount();
  platform::ProcessHandle child = queuetest::StartChild(kChildTest, "mark-later:300:" + mark);
  ASSERT_NE(child, 0u);
  platform::CloseProcess(child);
  EXPECT_EQ(ThreadCount(), threads);
  EXPECT_TRUE(HasNoChild());

  // It was not ended by the close: it makes its mark.
  bool marked = false;
  for (uint32_t waited = 0; !marked && waited < queuetest::kChildPatienceMs; waited += 20) {
    marked = platform::Exists(mark.c_str());
    if (!marked) platform::SleepMilliseconds(20);
  }
  EXPECT_TRUE(marked);
  EXPECT_TRUE(HasNoChild());
}

}  // namespace
