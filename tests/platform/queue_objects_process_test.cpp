// Named objects across processes (a holder killed at any moment releases
// its handles; a mutex it owned is abandoned), and the process calls
// themselves: argument vectors, exit codes, timeouts, killing, output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/named_mutex.h"
#include "platform/process.h"
#include "platform/shared_memory.h"
#include "tests/support/child_process.h"

namespace {

using platform::MutexHandle;
using platform::MutexWait;
using platform::SharedMemoryHandle;

using platform::kErrFileNotFound;
// Starts further copies of this test program as children and checks what the parent sees when they
// run, exit or are killed. A role string tells the child which branch of the disabled test to
// take, and kChildTest is the filter name that selects that test. Where timing matters, the child
// sets a ready flag once its objects exist and the parent waits for that flag before it probes or
// kills. The child's own assertions reach the parent through its exit code, so an expected zero
// also means that the child's checks passed. The last test starts no process and compares quoted
// arguments with a table.
constexpr char kChildTest[] = "QueueObjectsChild.DISABLED_Run";

// Writes two lowercase digits for each byte, high half first, so "a b" becomes "612062". Going
// through unsigned char keeps bytes from 0x80 up in the range 0 to 15 after the shift; 0xE9 gives
// "e9". The result has no colon, so it can stand as one field of a role.
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Reverses Hex pair by pair, and an empty field gives an empty string. The i + 1 bound means a
// digit left over at the end is ignored, and std::stoi throws if a pair does not start with a hex
// digit.
std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// The child side. Roles:
//   hold-mutex:<mutex>:<flag>     acquires the mutex, says ready, lingers
//   make-objects:<prefix>:<flag>  makes mutex <prefix>m and mapping
//                                 <prefix>s (bytes 1..16), says ready and
//                                 lingers, or with "exit" as a fourth
//                                 field ends without closing them
//   exit:<code>                   ends at once with that code
//   args:<hex>...                 checks that its arguments after the
//                                 test's own flags are the hex ones
//   print:<text>                  writes the text to standard output
//   mark-later:<ms>:<path>        sleeps that long, then makes the file
//                                 <path> (Windows path)
//   churn:<prefix>:<flag>         creates, takes, maps, opens and closes
//                                 <prefix>m and <prefix>s without end,
//                                 saying ready after the first round
TEST(QueueObjectsChild, DISABLED_Run) {
  const std::string role = kemtest::ChildRole();
  // The DISABLED_ prefix keeps this test out of ordinary runs. If it is run by hand without a
  // role, it stops here, before f[0] is read.
  ASSERT_FALSE(role.empty());
  const std::vector<std::string> f = kemtest::Fields(role);
  if (f[0] == "hold-mutex") {
    MutexHandle mutex = 0;
    // Opens and does not create, so the parent must have made the mutex before it starts this
    // child. The parent's handle also keeps the mutex in being after the child dies.
    ASSERT_TRUE(platform::OpenNamedMutex(f[1].c_str(), &mutex));
    ASSERT_EQ(platform::WaitNamedMutex(mutex, 0), MutexWait::kAcquired);
    // Set only after the wait has succeeded, so a parent that has seen the flag can count on the
    // mutex being owned.
    kemtest::ReadyFlag::Set(f[2]);
    kemtest::Linger();
  } else if (f[0] == "make-objects") {
    MutexHandle mutex = 0;
    SharedMemoryHandle mapping = 0;
    // The child owns the mutex from its creation and does not release it, so its end has to clean
    // up an owned mutex and not just an open one.
    ASSERT_TRUE(platform::CreateNamedMutex((f[1] + "m").c_str(), true, &mutex));
    ASSERT_TRUE(platform::CreateSharedMemory((f[1] + "s").c_str(), 16, &mapping));
    auto* view = static_cast<unsigned char*>(platform::MapSharedMemory(mapping, 16));
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 16; ++i) view[i] = static_cast<unsigned char>(i + 1);
    kemtest::ReadyFlag::Set(f[2]);
    // std::exit does not unwind this function, and neither handle nor the view has been given back
    // by this point. Status 0 is reached only after each assertion above has passed.
    if (f.size() > 3 && f[3] == "exit") std::exit(0);
    kemtest::Linger();
  } else if (f[0] == "exit") {
    std::exit(std::atoi(f[1].c_str()));
  } else if (f[0] == "args") {
    // GetArgvs returns the command line as GoogleTest first received it, with its own flags still
    // in place.
    const std::vector<std::string> argv = ::testing::internal::GetArgvs();
    const size_t expected = f.size() - 1;
    // At least four entries must come before the tested arguments: the program name and three
    // flags. The loop then counts from the end, so further leading flags do no harm. With 20
    // entries and 16 expected, argument 0 is argv[4].
    ASSERT_GE(argv.size(), expected + 4);
    for (size_t i = 0; i < expected; ++i) {
      EXPECT_EQ(argv[argv.size() - expected + i], Unhex(f[1 + i])) << "argument " << i;
    }
  } else if (f[0] == "churn") {
    const std::string mutexName = f[1] + "m";
    const std::string mappingName = f[1] + "s";
    // The bound is far more than the parent lets run, since it kills the child a few milliseconds
    // after the ready flag. It also means that a forgotten child ends by itself.
    for (uint32_t round = 0; round < 1000000; ++round) {
      MutexHandle mutex = 0;
      MutexHandle again = 0;
      SharedMemoryHandle mapping = 0;
      SharedMemoryHandle opened = 0;
      ASSERT_TRUE(platform::CreateNamedMutex(mutexName.c_str(), false, &mutex));
      const MutexWait wait = platform::WaitNamedMutex(mutex, 10000);
      // Both results make this thread the owner, so the round can go on after either one.
      ASSERT_TRUE(wait == MutexWait::kAcquired || wait == MutexWait::kAbandoned);
      ASSERT_TRUE(platform::CreateSharedMemory(mappingName.c_str(), 64, &mapping));
      auto* view = static_cast<unsigned char*>(platform::MapSharedMemory(mapping, 64));
      ASSERT_NE(view, nullptr);
      // The remainder keeps the index inside the 64-byte view: round 130 writes byte 2. The stored
      // value is the low eight bits of the round, so round 300 stores 44.
      view[round % 64] = static_cast<unsigned char>(round);
      ASSERT_TRUE(platform::OpenNamedMutex(mutexName.c_str(), &again));
      ASSERT_TRUE(platform::OpenSharedMemory(mappingName.c_str(), &opened));
      platform::CloseSharedMemory(opened);
      platform::CloseNamedMutex(again);
      platform::UnmapSharedMemory(view);
      platform::CloseSharedMemory(mapping);
      // The release has to come before the close, because closing a handle does not give up
      // ownership.
      ASSERT_TRUE(platform::ReleaseNamedMutex(mutex));
      platform::CloseNamedMutex(mutex);
      // Set after a whole round, so the parent knows that each call has worked once before it
      // starts to aim its kill.
      if (round == 0) kemtest::ReadyFlag::Set(f[2]);
    }
  } else if (f[0] == "mark-later") {
    platform::SleepMilliseconds(static_cast<uint32_t>(std::atoi(f[1].c_str())));
    std::FILE* mark = platform::OpenFile(f[2].c_str(), "wb");
    ASSERT_NE(mark, nullptr);
    std::fclose(mark);
  } else if (f[0] == "print") {
    std::fputs(f[1].c_str(), stdout);
    // Sends the text on at once and does not leave it in the stdio buffer until the process ends.
    std::fflush(stdout);
  } else {
    // A misspelt role makes the child fail, where it would otherwise pass without having done
    // anything.
    FAIL() << "unknown role " << role;
  }
}

class CrossProcessTest : public kemtest::FreshRootTest {};

TEST_F(CrossProcessTest, AMutexHeldByAKilledProcessIsAbandoned) {
  const std::string name = UniqueName("m");
  MutexHandle mutex = 0;
  ASSERT_TRUE(platform::CreateNamedMutex(name.c_str(), false, &mutex));
  kemtest::ReadyFlag ready(UniqueName("ready"));
  platform::ProcessHandle child = kemtest::StartChild(kChildTest, "hold-mutex:" + name + ":" + ready.name());
  ASSERT_NE(child, 0u);
  ASSERT_TRUE(ready.WaitFor(child));
  // The child owns the mutex, so both the immediate poll and the short wait must give up. A
  // success here would mean that ownership is not seen across processes.
  EXPECT_EQ(platform::WaitNamedMutex(mutex, 0), MutexWait::kTimeout);
  EXPECT_EQ(platform::WaitNamedMutex(mutex, 50), MutexWait::kTimeout);
  kemtest::KillChild(child);

  // The timeout leaves room for the system to notice the death. kAbandoned also hands over
  // ownership, so the next wait is a recursive one: the count goes to 1, then 2, two releases
  // bring it back to 0, and the third release fails.
  EXPECT_EQ(platform::WaitNamedMutex(mutex, 5000), MutexWait::kAbandoned);
  EXPECT_EQ(platform::WaitNamedMutex(mutex, 0), MutexWait::kAcquired);
  EXPECT_TRUE(platform::ReleaseNamedMutex(mutex));
  EXPECT_TRUE(platform::ReleaseNamedMutex(mutex));
  EXPECT_FALSE(platform::ReleaseNamedMutex(mutex));
  // Abandonment is reported once.
  EXPECT_EQ(platform::WaitNamedMutex(mutex, 0), MutexWait::kAcquired);
  EXPECT_TRUE(platform::ReleaseNamedMutex(mutex));
  platform::CloseNamedMutex(mutex);
}

TEST_F(CrossProcessTest, ObjectsOfAKilledProcessNoLongerOpen) {
  // An empty suffix gives a bare prefix. Parent and child both append "m" and "s" to it, so they
  // arrive at the same two names.
  const std::string prefix = UniqueName("");
  kemtest::ReadyFlag ready(UniqueName("ready"));
  platform::ProcessHandle child = kemtest::StartChild(kChildTest, "make-objects:" + prefix + ":" + ready.name());
  ASSERT_NE(child, 0u);
  ASSERT_TRUE(ready.WaitFor(child));

  // While the child lives its objects open, and what it wrote is there.
  SharedMemoryHandle mapping = 0;
  ASSERT_TRUE(platform::OpenSharedMemory((prefix + "s").c_str(), &mapping));
  auto* view = static_cast<unsigned char*>(platform::MapSharedMemory(mapping, 16));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view[0], 1);
  EXPECT_EQ(view[15], 16);
  platform::UnmapSharedMemory(view);
  // The parent must close its own handles before the kill. One left open would keep the object
  // alive, and the opens below would succeed.
  platform::CloseSharedMemory(mapping);
  MutexHandle mutex = 0;
  ASSERT_TRUE(platform::OpenNamedMutex((prefix + "m").c_str(), &mutex));
  platform::CloseNamedMutex(mutex);

  kemtest::KillChild(child);
  // There is no timeout here, so the test relies on the child being gone when KillChild returns.
  EXPECT_FALSE(platform::OpenSharedMemory((prefix + "s").c_str(), &mapping));
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);
  EXPECT_FALSE(platform::OpenNamedMutex((prefix + "m").c_str(), &mutex));
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);
  // Made again, the mapping is new (zero) and the mutex free.
  bool existed = true;
  ASSERT_TRUE(platform::CreateSharedMemory((prefix + "s").c_str(), 16, &mapping, &existed));
  // existed starts as true, so a call that did not write it would fail this check.
  EXPECT_FALSE(existed);
  view = static_cast<unsigned char*>(platform::MapSharedMemory(mapping, 16));
  ASSERT_NE(view, nullptr);
  // The child had written 1 to this byte, so a zero shows fresh memory.
  EXPECT_EQ(view[0], 0);
  platform::UnmapSharedMemory(view);
  platform::CloseSharedMemory(mapping);
  ASSERT_TRUE(platform::CreateNamedMutex((prefix + "m").c_str(), false, &mutex, &existed));
  EXPECT_FALSE(existed);
  // The dead child owned the old mutex. Getting kAcquired and not kAbandoned shows that none of
  // that state was carried over.
  EXPECT_EQ(platform::WaitNamedMutex(mutex, 0), MutexWait::kAcquired);
  EXPECT_TRUE(platform::ReleaseNamedMutex(mutex));
  platform::CloseNamedMutex(mutex);
}

TEST_F(CrossProcessTest, AProcessThatEndsWithoutClosingReleasesItsObjects) {
  const std::string prefix = UniqueName("");
  kemtest::ReadyFlag ready(UniqueName("ready"));
  platform::ProcessHandle child =
      kemtest::StartChild(kChildTest, "make-objects:" + prefix + ":" + ready.name() + ":exit");
  ASSERT_NE(child, 0u);
  // No wait for the ready flag is needed. Exit code 0 shows that the child did make both objects,
  // without which the failed opens below would prove nothing.
  EXPECT_EQ(kemtest::FinishChild(child), 0u);
  SharedMemoryHandle mapping = 0;
  EXPECT_FALSE(platform::OpenSharedMemory((prefix + "s").c_str(), &mapping));
  EXPECT_EQ(platform::LastError(), kErrFileNotFound);
  MutexHandle mutex = 0;
  EXPECT_FALSE(platform::OpenNamedMutex((prefix + "m").c_str(), &mutex));
}

TEST_F(CrossProcessTest, AHolderKilledAtAnyMomentLeavesNothingStuck) {
  const std::string prefix = UniqueName("");
  for (uint32_t round = 0; round < 8; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    // Each round has a flag name of its own, so a flag set by an earlier child cannot be taken for
    // this one's.
    kemtest::ReadyFlag ready(UniqueName("ready") + std::to_string(round));
    platform::ProcessHandle child = kemtest::StartChild(kChildTest, "churn:" + prefix + ":" + ready.name());
    ASSERT_NE(child, 0u);
    ASSERT_TRUE(ready.WaitFor(child));
    // The delay grows from 0 to 21 ms over the eight rounds, so the kills fall at different points
    // of the child's loop.
    platform::SleepMilliseconds(round * 3);
    kemtest::KillChild(child);

    // Whatever the child was doing, the names work as for a first user.
    MutexHandle mutex = 0;
    bool existed = true;
    ASSERT_TRUE(platform::CreateNamedMutex((prefix + "m").c_str(), false, &mutex, &existed));
    // The parent holds no handle while the child runs, so the child's handles were the only ones
    // and nothing may be left under the name.
    EXPECT_FALSE(existed);
    const MutexWait wait = platform::WaitNamedMutex(mutex, 5000);
    EXPECT_TRUE(wait == MutexWait::kAcquired || wait == MutexWait::kAbandoned);
    EXPECT_TRUE(platform::ReleaseNamedMutex(mutex));
    SharedMemoryHandle mapping = 0;
    EXPECT_FALSE(platform::OpenSharedMemory((prefix + "s").c_str(), &mapping));
    EXPECT_EQ(platform::LastError(), kErrFileNotFound);
    ASSERT_TRUE(platform::CreateSharedMemory((prefix + "s").c_str(), 64, &mapping, &existed));
    EXPECT_FALSE(existed);
    platform::CloseSharedMemory(mapping);
    // With both handles closed the names are free again, which the next round needs for its own
    // checks that nothing existed.
    platform::CloseNamedMutex(mutex);
  }
}

class ProcessTest : public kemtest::FreshRootTest {};

TEST_F(ProcessTest, ExitCodesTimeoutsAndKilling) {
  platform::ProcessHandle child = kemtest::StartChild(kChildTest, "exit:7");
  ASSERT_NE(child, 0u);
  EXPECT_EQ(kemtest::FinishChild(child), 7u);

  // A child that lingers (it waits for a ready flag nobody reads).
  kemtest::ReadyFlag ready(UniqueName("ready"));
  MutexHandle mutex = 0;
  // The child only opens the mutex, so it is made here first. UniqueName is called again for the
  // child's role and must give the same text for the same suffix.
  ASSERT_TRUE(platform::CreateNamedMutex(UniqueName("m").c_str(), false, &mutex));
  child = kemtest::StartChild(kChildTest, "hold-mutex:" + UniqueName("m") + ":" + ready.name());
  ASSERT_NE(child, 0u);
  uint32_t code = 0;
  // A zero timeout only polls. The result is the same whether the child is still starting or
  // already lingering, so this needs no wait for the ready flag.
  EXPECT_EQ(platform::WaitProcess(child, 0, &code), platform::ProcessWait::kTimeout);
  EXPECT_EQ(platform::WaitProcess(child, 30, &code), platform::ProcessWait::kTimeout);
  // The code given to the kill is the one that WaitProcess must report as the exit code below.
  EXPECT_TRUE(platform::KillProcess(child, 42));
  EXPECT_EQ(platform::WaitProcess(child, kemtest::kChildPatienceMs, &code), platform::ProcessWait::kExited);
  EXPECT_EQ(code, 42u);
  platform::CloseProcess(child);
  platform::CloseNamedMutex(mutex);

  // Starting a program that does not exist must fail in the call itself and leave the handle zero,
  // not yield a child that fails later.
  EXPECT_FALSE(platform::StartNativeProcess(platform::RunningProgramPath() + ".missing", {}, {}, &child));
  EXPECT_EQ(child, 0u);
}

TEST_F(ProcessTest, ArgumentsArriveExactlyAsGiven) {
  // Chosen to strain quoting: an empty argument, each kind of white space, quotes, backslashes
  // before a quote or at the end, leading dashes that could pass for flags, and a byte outside
  // ASCII.
  const std::vector<std::string> args = {"plain",      "",           "two words",      "-dash",
                                         "--double",   "tab\there",  "trailing\\",     "space trailing\\",
                                         "a\"quote",   "\"",         "back\\\"slash",  "\\\\server\\share\\",
                                         "new\nline",  "x\\\\ y\\\\", "vertical\vtab", "caf\xE9"};
  std::string role = "args";
  // The same arguments travel twice, as hex in the role and raw on the command line, and the child
  // compares the two. The empty one becomes an empty field between two colons.
  for (const std::string& arg : args) role += ":" + Hex(arg);
  platform::ProcessHandle child = kemtest::StartChild(kChildTest, role, args);
  ASSERT_NE(child, 0u);
  EXPECT_EQ(kemtest::FinishChild(child), 0u);
}

TEST_F(ProcessTest, OutputCanBeRead) {
  platform::ProcessOptions options;
  options.captureOutput = true;
  // The role travels in an environment variable, so it takes up no place on the command line.
  options.environment = {std::string(kemtest::kRoleVariable) + "=print:hello from the child"};
  platform::ProcessHandle child = 0;
  ASSERT_TRUE(platform::StartNativeProcess(
      platform::RunningProgramPath(),
      {std::string("--gtest_filter=") + kChildTest, "--gtest_also_run_disabled_tests", "--gtest_brief=1"}, options,
      &child));
  // Output is read to its end before the wait for the exit, the order that keeps a child from
  // blocking on a full pipe.
  std::string output;
  char buffer[256];
  uint32_t got;
  while ((got = platform::ReadProcessOutput(child, buffer, sizeof buffer)) > 0) output.append(buffer, got);
  EXPECT_EQ(kemtest::FinishChild(child), 0u);
  // A search and not an equality, because GoogleTest may print lines of its own around the text.
  EXPECT_NE(output.find("hello from the child"), std::string::npos) << output;
}

// What the C runtime reads back from each quoted argument, worked out by
// its splitting rules.
TEST(CommandLineTest, ArgumentsAreQuotedByTheRuntimeRules) {
  struct Case {
    const char* arg;
    const char* quoted;
  };
  // Only an empty argument, white space or a quote calls for surrounding quotes. Backslashes
  // matter only before a quote: n of them become 2n + 1 before a quote in the text, and 2n before
  // the closing one. So one gives three, two give five, and two at the end of a quoted argument
  // give four.
  const Case cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"-flag", "-flag"},
      {"two words", "\"two words\""},
      {"tab\there", "\"tab\there\""},
      {"new\nline", "\"new\nline\""},
      {"v\vt", "\"v\vt\""},
      {"C:\\dir\\", "C:\\dir\\"},                 // no quote follows: as it is
      {"C:\\my dir\\", "\"C:\\my dir\\\\\""},     // the run before the closing quote doubled
      {"x\\\\ y\\\\", "\"x\\\\ y\\\\\\\\\""},     // inner run kept, final run doubled
      {"say \"hi\"", "\"say \\\"hi\\\"\""},       // each quote as \"
      {"\"", "\"\\\"\""},                         //
      {"a\\\"b", "\"a\\\\\\\"b\""},               // one backslash before a quote: three
      {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},         // two: five
      {"\\\\server\\share", "\\\\server\\share"}, // backslashes alone stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    EXPECT_EQ(platform::QuoteArgument(c.arg), c.quoted);
  }
  // The program path is quoted like any argument, and single spaces join the parts. The empty
  // argument must appear as a pair of quotes, or the child would receive one argument fewer.
  EXPECT_EQ(platform::BuildCommandLine("C:\\Program Files\\x.exe", {"a", "", "b c"}),
            "\"C:\\Program Files\\x.exe\" a \"\" \"b c\"");
}

}  // namespace
