// Processes: posix_spawn with the argument vector as given.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/named_mutex.h"
#include "platform/posix/posix_internal.h"

extern char** environ;

namespace platform {
namespace {

struct Child {
  pid_t pid = -1;
  int outputFd = -1;
  bool reaped = false;
  int status = 0;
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
  if (WIFEXITED(child.status)) return static_cast<uint32_t>(WEXITSTATUS(child.status));
  if (WIFSIGNALED(child.status)) {
    if (child.killed && WTERMSIG(child.status) == SIGKILL) return child.killCode;
    return 128u + static_cast<uint32_t>(WTERMSIG(child.status));
  }
  return 0;
}

// Reaps the child when it has ended; true then.
bool Reap(Child* child, bool block) {
  if (child->reaped) return true;
  int status = 0;
  pid_t rc;
  do {
    rc = waitpid(child->pid, &status, block ? 0 : WNOHANG);
  } while (rc < 0 && errno == EINTR);
  if (rc == child->pid) {
    child->reaped = true;
    child->status = status;
    return true;
  }
  return false;
}

uint64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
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

  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.captureOutput) {
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      posix::SetLastError(posix::ErrorFromErrno(errno));
      return false;
    }
    // dup2 onto 1 clears close-on-exec for the child's copy only.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  }
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, nativePath.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (pipeFds[1] >= 0) close(pipeFds[1]);
  if (rc != 0) {
    if (pipeFds[0] >= 0) close(pipeFds[0]);
    posix::SetLastError(posix::ErrorFromErrno(rc));
    return false;
  }
  Child* child = new Child;
  child->pid = pid;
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
  if (timeoutMs == kWaitForever) {
    if (!Reap(child, true)) return ProcessWait::kFailed;
  } else {
    const uint64_t deadline = NowMs() + timeoutMs;
    uint32_t pauseUs = 100;
    while (!Reap(child, false)) {
      if (NowMs() >= deadline) return ProcessWait::kTimeout;
      usleep(pauseUs);
      if (pauseUs < 5000) pauseUs *= 2;
    }
  }
  if (exitCode != nullptr) *exitCode = ExitCodeOf(*child);
  return ProcessWait::kExited;
}

bool KillProcess(ProcessHandle process, uint32_t exitCode) {
  Child* child = ChildOf(process);
  if (child == nullptr || child->reaped) {
    posix::SetLastError(kErrAccessDenied);
    return false;
  }
  if (!child->killed) {
    child->killed = true;
    child->killCode = exitCode;
  }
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
  if (!Reap(child, false)) {
    // Still running: someone must collect its exit, or it stays a zombie.
    const pid_t pid = child->pid;
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  delete child;
}

}  // namespace platform
