// Nothing a module starts or opens outlives it: a program whose handle is
// closed while it runs goes on with nothing of the starter's waiting for
// it (no thread, no child to collect; the waiter that collects it leaves
// the program as the caller started it), and a host that loads, uses and
// unloads a module again and again keeps no descriptor of it (its registry
// connection, its named objects' files).
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "tests/platform/platform_test_support.h"
#include "tests/support/child_process.h"

namespace {

constexpr char kChildTest[] = "QueueObjectsChild.DISABLED_Run";

// The entries of a /proc folder of this process (its threads, its open
// descriptors).
size_t EntriesIn(const char* folder) {
  size_t count = 0;
  if (DIR* entries = opendir(folder)) {
    while (const dirent* entry = readdir(entries)) {
      if (entry->d_name[0] != '.') ++count;
    }
    closedir(entries);
  }
  return count;
}

size_t ThreadCount() { return EntriesIn("/proc/self/task"); }
size_t OpenDescriptors() { return EntriesIn("/proc/self/fd") - 1; }  // less the listing's own

// True when this process has no child at all, ended or running.
bool HasNoChild() {
  int status = 0;
  return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

class ClosedProgramTest : public kemtest::FreshRootTest {};

TEST_F(ClosedProgramTest, AProgramClosedWhileRunningGoesOnAndLeavesNothingBehind) {
  const std::string mark = "kemtest-closed-program-mark";  // no drive: the role's fields split at ':'
  ASSERT_TRUE(HasNoChild());
  const size_t threads = ThreadCount();
  platform::ProcessHandle child = kemtest::StartChild(kChildTest, "mark-later:300:" + mark);
  ASSERT_NE(child, 0u);
  platform::CloseProcess(child);
  EXPECT_EQ(ThreadCount(), threads);
  EXPECT_TRUE(HasNoChild());

  // It was not ended by the close: it makes its mark.
  bool marked = false;
  for (uint32_t waited = 0; !marked && waited < kemtest::kChildPatienceMs; waited += 20) {
    marked = platform::Exists(mark.c_str());
    if (!marked) platform::SleepMilliseconds(20);
  }
  EXPECT_TRUE(marked);
  EXPECT_TRUE(HasNoChild());
}

// The program is started as by the caller itself: with the signal
// dispositions the caller has, however its waiter treats them.
TEST(PosixStartedProgram, DISABLED_HasTheDefaultSigpipe) {
  struct sigaction current;
  ASSERT_EQ(sigaction(SIGPIPE, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST_F(ClosedProgramTest, TheProgramKeepsTheCallersSignalDispositions) {
  struct sigaction current;
  ASSERT_EQ(sigaction(SIGPIPE, nullptr, &current), 0);
  ASSERT_EQ(current.sa_handler, SIG_DFL);
  platform::ProcessHandle child = kemtest::StartChild("PosixStartedProgram.DISABLED_HasTheDefaultSigpipe", "-");
  ASSERT_NE(child, 0u);
  EXPECT_EQ(kemtest::FinishChild(child), 0u);
}

using UsePlatformFn = int (*)(const char* key, const char* object);

class ModuleEndTest : public kemtest::RegistryTest {
 protected:
  // Loads the module, lets it use the platform and unloads it.
  void Cycle() {
    void* module = platform::LoadNativeLibrary(KEM_PLATFORM_USER_MODULE);
    ASSERT_NE(module, nullptr) << KEM_PLATFORM_USER_MODULE;
    auto use = reinterpret_cast<UsePlatformFn>(platform::GetSymbol(module, "UsePlatform"));
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use((keyPath_ + "\\module").c_str(), kemtest::TestName().c_str()), 1);
    platform::FreeLibrary(module);
  }
};

TEST_F(ModuleEndTest, LoadingAndUnloadingAModuleKeepsNoDescriptorOfIt) {
  // The database library keeps one descriptor of a closed connection for
  // reuse while this process's own connection holds its lock on the file:
  // one cycle first, so that it is counted in both figures.
  Cycle();
  const size_t before = OpenDescriptors();
  for (int cycle = 0; cycle < 40; ++cycle) Cycle();
  EXPECT_EQ(OpenDescriptors(), before);
  // It worked on this process's registry, which the next reader sees.
  platform::RegHandle key = 0;
  EXPECT_TRUE(platform::RegOpenKey(key_, "module", &key));
  std::string value;
  EXPECT_TRUE(platform::RegGetDefaultText(key, &value));
  EXPECT_EQ(value, "used");
  platform::RegCloseKey(key);
}

}  // namespace
