// Processes, started so that no one of ours has to wait for them.
//
// A program is not a child of the caller but of a small waiter process,
// itself orphaned at once (a double fork), so the system's own reaper
// collects the waiter in the end and nothing of the caller's code runs
// after the handle is closed: a module that starts a program and is then
// unloaded leaves no thread, timer or zombie behind.
//
//   caller --vfork--> I --raw fork--> waiter --vfork--> program (execve)
//   I exits at once (the caller reaps it); only the waiter copies the
//   caller's memory, and the program borrows the waiter's until its execve.
//
// The caller and the waiter speak over a socket pair: the waiter sends the
// program's pid and the error of its execve (0 when it runs), later how the
// program ended. The waiter then keeps the ended program unreaped, so its
// pid cannot be reused while the caller may still kill it, until the caller
// closes its end of the socket (closing the handle, or the caller's own
// end); then it reaps the program and exits.
//
// The copies make system calls only: the caller may have other threads,
// and a lock of the C library that one of them held when the waiter was
// copied stays taken in the copy.
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/named_mutex.h"
#include "platform/posix/posix_internal.h"

extern char** environ;

namespace platform {
namespace {

// What the waiter sends first.
struct Started {
  int32_t pid;
  int32_t error;  // errno of the program's start, 0 when it runs
};

// What the waiter sends when the program has ended.
struct Ended {
  int32_t how;    // CLD_EXITED, CLD_KILLED or CLD_DUMPED
  int32_t value;  // the exit status or the signal
};

struct Child {
  pid_t pid = -1;
  int waiterFd = -1;  // the caller's end of the socket pair
  int outputFd = -1;
  bool ended = false;
  Ended end{};
  bool killed = false;
  uint32_t killCode = 0;
};

Child* ChildOf(ProcessHandle handle) { return reinterpret_cast<Child*>(handle); }

// The environment with `changes` ("NAME=value") put in.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> merged;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) merged.emplace_back(*entry);
  for (const std::string& change : changes) {
    const std::string key = change.substr(0, change.find('=') + 1);
    bool replaced = false;
    for (std::string& entry : merged) {
      if (entry.compare(0, key.size(), key) == 0) {
        entry = change;
        replaced = true;
        break;
      }
    }
    if (!replaced) merged.push_back(change);
  }
  return merged;
}

uint32_t ExitCodeOf(const Child& child) {
  if (child.end.how == CLD_EXITED) return static_cast<uint32_t>(child.end.value);
  if (child.killed && child.end.value == SIGKILL) return child.killCode;
  return 128u + static_cast<uint32_t>(child.end.value);
}

// Reads or writes a whole record, going on after signals; false when the
// other end has gone or failed.
template <typename Transfer, typename Byte>
bool Whole(Transfer transfer, int fd, Byte* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = transfer(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) { return Whole(read, fd, static_cast<char*>(data), size); }

bool WriteAll(int fd, const void* data, size_t size) {
  return Whole(write, fd, static_cast<const char*>(data), size);
}

// Everything the forked copies need, made before the fork.
struct Launch {
  const char* path;
  char* const* argv;
  char* const* envp;
  int socketFd;  // the waiter's end
  int outputFd;  // the write end of the output pipe, or -1
};

// Closes every descriptor from 3 up except `keep`.
void CloseAllBut(int keep) {
  if (keep > 3) close_range(3, static_cast<unsigned int>(keep) - 1, 0);
  close_range(keep >= 3 ? static_cast<unsigned int>(keep) + 1 : 3u, ~0u, 0);
}

// The waiter: starts the program, reports on it and collects it.
[[noreturn]] void RunWaiter(const Launch& launch) {
  Started started{-1, 0};
  // The program borrows the waiter's memory until its execve (vfork): a
  // failed one leaves its error here.
  volatile int execError = 0;
  const pid_t pid = vfork();
  if (pid == 0) {
    // dup2 onto 1 clears close-on-exec for the program's copy only.
    if (launch.outputFd >= 0) dup2(launch.outputFd, 1);
    execve(launch.path, launch.argv, launch.envp);
    execError = errno;
    _exit(127);
  }
  if (pid < 0) {
    started.error = errno;
  } else {
    started.pid = static_cast<int32_t>(pid);
    started.error = execError;
  }
  // A caller that has gone must not end the waiter early. (Set after the
  // start: an ignored signal would stay ignored in the program.)
  struct sigaction ignore;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
  // The waiter holds none of the caller's files (their locks, pipes and
  // terminal) for the program's lifetime.
  CloseAllBut(launch.socketFd);
  const int nullFd = open("/dev/null", O_RDWR);
  if (nullFd >= 0) {
    for (int fd = 0; fd < 3; ++fd) {
      if (fd != nullFd && fd != launch.socketFd) dup2(nullFd, fd);
    }
    if (nullFd > 2) close(nullFd);
  }
  WriteAll(launch.socketFd, &started, sizeof started);
  if (pid < 0) _exit(1);

  if (started.error == 0) {
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    int rc;
    do {
      rc = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    } while (rc != 0 && errno == EINTR);
    const Ended ended{rc == 0 ? info.si_code : CLD_EXITED, rc == 0 ? info.si_status : 127};
    WriteAll(launch.socketFd, &ended, sizeof ended);
    // Until the caller lets go, the ended program keeps its pid.
    for (;;) {
      char byte;
      const ssize_t n = read(launch.socketFd, &byte, 1);
      if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
  }
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  _exit(0);
}

// Makes the waiter through a short-lived intermediate and gives the
// intermediate's pid (-1 on failure). The intermediate borrows the caller's
// memory (vfork) for the one call that copies it into the waiter; that raw
// fork runs no fork handlers, so the waiter, like the program it starts
// with vfork, makes only system calls.
pid_t StartWaiter(const Launch& launch) {
  const pid_t intermediate = vfork();
  if (intermediate == 0) {
    const long waiter = syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr);
    if (waiter == 0) RunWaiter(launch);
    _exit(waiter < 0 ? 1 : 0);
  }
  return intermediate;
}

uint64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// Takes the program's end from the waiter, waiting at most `timeoutMs`
// (kWaitForever: without limit); true once it has ended.
bool ReceiveEnd(Child* child, uint32_t timeoutMs, bool* failed) {
  *failed = false;
  if (child->ended) return true;
  const uint64_t deadline = timeoutMs == kWaitForever ? 0 : NowMs() + timeoutMs;
  for (;;) {
    int wait = -1;
    if (timeoutMs != kWaitForever) {
      const uint64_t now = NowMs();
      wait = now >= deadline ? 0 : static_cast<int>(deadline - now);
    }
    pollfd entry{child->waiterFd, POLLIN, 0};
    const int rc = poll(&entry, 1, wait);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0) break;
    if (rc == 0) return false;
    if (!ReadAll(child->waiterFd, &child->end, sizeof child->end)) break;
    child->ended = true;
    return true;
  }
  *failed = true;
  return false;
}

}  // namespace

bool StartNativeProcess(const std::string& nativePath, const std::vector<std::string>& args,
                        const ProcessOptions& options, ProcessHandle* out) {
  *out = 0;
  std::vector<std::string> argvText;
  argvText.push_back(nativePath);
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvText) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  std::vector<std::string> envText = MergedEnvironment(options.environment);
  std::vector<char*> envp;
  for (std::string& entry : envText) envp.push_back(&entry[0]);
  envp.push_back(nullptr);

  int socketFds[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, socketFds) != 0) {
    posix::SetLastError(posix::ErrorFromErrno(errno));
    return false;
  }
  int pipeFds[2] = {-1, -1};
  if (options.captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0) {
    posix::SetLastError(posix::ErrorFromErrno(errno));
    close(socketFds[0]);
    close(socketFds[1]);
    return false;
  }
  const Launch launch{nativePath.c_str(), argv.data(), envp.data(), socketFds[1], pipeFds[1]};
  const pid_t first = StartWaiter(launch);
  const int forkError = errno;
  close(socketFds[1]);
  if (pipeFds[1] >= 0) close(pipeFds[1]);
  Started started{-1, 0};
  bool ok = first > 0;
  if (ok) {
    while (waitpid(first, nullptr, 0) < 0 && errno == EINTR) {
    }
    ok = ReadAll(socketFds[0], &started, sizeof started);  // nothing: the waiter was not made
    if (!ok) started.error = EAGAIN;
  } else {
    started.error = forkError;
  }
  if (!ok || started.error != 0) {
    close(socketFds[0]);
    if (pipeFds[0] >= 0) close(pipeFds[0]);
    posix::SetLastError(posix::ErrorFromErrno(started.error));
    return false;
  }
  Child* child = new Child;
  child->pid = static_cast<pid_t>(started.pid);
  child->waiterFd = socketFds[0];
  child->outputFd = pipeFds[0];
  *out = reinterpret_cast<ProcessHandle>(child);
  return true;
}

bool StartProcess(const char* path, const std::vector<std::string>& args, const ProcessOptions& options,
                  ProcessHandle* out) {
  *out = 0;
  posix::Resolved resolved;
  if (path == nullptr || !posix::ResolveExisting(path, &resolved)) return false;
  return StartNativeProcess(resolved.native, args, options, out);
}

std::string RunningProgramPath() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

ProcessWait WaitProcess(ProcessHandle process, uint32_t timeoutMs, uint32_t* exitCode) {
  Child* child = ChildOf(process);
  if (child == nullptr) return ProcessWait::kFailed;
  bool failed = false;
  if (!ReceiveEnd(child, timeoutMs, &failed)) return failed ? ProcessWait::kFailed : ProcessWait::kTimeout;
  if (exitCode != nullptr) *exitCode = ExitCodeOf(*child);
  return ProcessWait::kExited;
}

bool KillProcess(ProcessHandle process, uint32_t exitCode) {
  Child* child = ChildOf(process);
  bool failed = false;
  if (child == nullptr || ReceiveEnd(child, 0, &failed)) {
    posix::SetLastError(kErrAccessDenied);
    return false;
  }
  if (!child->killed) {
    child->killed = true;
    child->killCode = exitCode;
  }
  // The waiter keeps the program's pid from being reused while this
  // handle is open, so the signal cannot reach another process.
  if (kill(child->pid, SIGKILL) != 0) {
    posix::SetLastError(posix::ErrorFromErrno(errno));
    return false;
  }
  return true;
}

uint32_t ReadProcessOutput(ProcessHandle process, void* buffer, uint32_t size) {
  Child* child = ChildOf(process);
  if (child == nullptr || child->outputFd < 0 || size == 0) return 0;
  ssize_t n;
  do {
    n = read(child->outputFd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n > 0 ? static_cast<uint32_t>(n) : 0;
}

void CloseProcess(ProcessHandle process) {
  Child* child = ChildOf(process);
  if (child == nullptr) return;
  if (child->outputFd >= 0) close(child->outputFd);
  // The waiter reaps the program (now or when it ends) and goes itself.
  close(child->waiterFd);
  delete child;
}

}  // namespace platform
