// Processes on the Windows API: CreateProcessA with a command line the C
// runtime splits back into the argument vector.
#include "platform/process.h"

#include "platform/win32/win32_api.h"

#include <cctype>
#include <cstring>

#include "platform/named_mutex.h"

namespace platform {
namespace {

// What a ProcessHandle points to. It owns both handles until CloseProcess; output is the read end
// of the child's pipe, or null when the output is not captured.
struct Child {
  HANDLE process = nullptr;
  HANDLE output = nullptr;
};

Child* ChildOf(ProcessHandle handle) { return reinterpret_cast<Child*>(handle); }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts keep bytes above 0x7F from reaching toupper as negative values, for which its
    // behavior is undefined.
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string NameOf(const std::string& entry) {
  // "=C:=C:\dir" entries name a drive's folder; their name starts after
  // the leading "=".
  const size_t equals = entry.find('=', 1);
  // "PATH=C:\bin" gives "PATH" and "=C:=C:\dir" gives "=C:". With no later "=", find gives npos
  // and the whole entry is the name.
  return entry.substr(0, equals);
}

// The environment block with `changes` put in (names compare without
// regard to case, as Windows keeps them), or empty when there are none.
std::string EnvironmentBlock(const std::vector<std::string>& changes) {
  // StartNativeProcess turns the empty string into a null pointer, which lets the child inherit
  // this process's environment.
  if (changes.empty()) return std::string();
  std::vector<std::string> entries;
  char* strings = GetEnvironmentStringsA();
  if (strings != nullptr) {
    // The block is a run of zero-terminated strings closed by an empty one, so each step skips the
    // text and its zero.
    for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) entries.emplace_back(entry);
    FreeEnvironmentStringsA(strings);
  }
  for (const std::string& change : changes) {
    bool replaced = false;
    for (std::string& entry : entries) {
      if (SameName(NameOf(entry), NameOf(change))) {
        // The change takes the old entry's place whole, name and value. Changes go in one after
        // another, so of two with the same name the later one wins.
        entry = change;
        replaced = true;
        break;
      }
    }
    if (!replaced) entries.push_back(change);
  }
  std::string block;
  for (const std::string& entry : entries) {
    block += entry;
    block += '\0';
  }
  // A second zero ends the block: "A=1" and "B=2" become "A=1\0B=2\0\0".
  block += '\0';
  return block;
}

}  // namespace

bool StartNativeProcess(const std::string& nativePath, const std::vector<std::string>& args,
                        const ProcessOptions& options, ProcessHandle* out) {
  *out = 0;
  std::string commandLine = BuildCommandLine(nativePath, args);
  std::string environment = EnvironmentBlock(options.environment);
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (options.captureOutput) {
    SECURITY_ATTRIBUTES inheritable;
    ZeroMemory(&inheritable, sizeof inheritable);
    inheritable.nLength = sizeof inheritable;
    inheritable.bInheritHandle = TRUE;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return false;
    // CreatePipe made both ends inheritable. The read end is taken back so that the child gets
    // just the write end; a child holding a read end would keep the pipe open after this side
    // closes its own.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    startup.dwFlags = STARTF_USESTDHANDLES;
    // STARTF_USESTDHANDLES applies to all three streams, so input and error are handed on
    // explicitly while output goes to the pipe.
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION info;
  ZeroMemory(&info, sizeof info);
  // Handles are inherited only when capturing, since the pipe's write end has to reach the child.
  const BOOL started = CreateProcessA(nativePath.c_str(), &commandLine[0], nullptr, nullptr,
                                      options.captureOutput ? TRUE : FALSE, 0,
                                      environment.empty() ? nullptr : &environment[0], nullptr, &startup, &info);
  // Kept now because the CloseHandle calls below may change the last error the caller is to see.
  const DWORD error = GetLastError();
  // The parent's copy of the write end must go, on success too: while it stays open,
  // ReadProcessOutput would never see the end of the pipe after the child exits.
  if (writeEnd != nullptr) CloseHandle(writeEnd);
  if (!started) {
    if (readEnd != nullptr) CloseHandle(readEnd);
    SetLastError(error);
    return false;
  }
  // Nothing here uses the thread handle; the process handle passes to the Child, which
  // CloseProcess frees.
  CloseHandle(info.hThread);
  Child* child = new Child;
  child->process = info.hProcess;
  child->output = readEnd;
  *out = reinterpret_cast<ProcessHandle>(child);
  return true;
}

bool StartProcess(const char* path, const std::vector<std::string>& args, const ProcessOptions& options,
                  ProcessHandle* out) {
  *out = 0;
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return StartNativeProcess(path, args, options, out);
}

std::string RunningProgramPath() {
  char buffer[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  // A path that does not fit is cut and the call returns the full buffer size, so n >= sizeof
  // buffer means a truncated path. It gives an empty string, as a failure does.
  if (n == 0 || n >= sizeof buffer) return std::string();
  return std::string(buffer, n);
}

ProcessWait WaitProcess(ProcessHandle process, uint32_t timeoutMs, uint32_t* exitCode) {
  Child* child = ChildOf(process);
  if (child == nullptr) return ProcessWait::kFailed;
  switch (WaitForSingleObject(child->process, timeoutMs == kWaitForever ? INFINITE : timeoutMs)) {
    case WAIT_OBJECT_0:
      break;
    case WAIT_TIMEOUT:
      return ProcessWait::kTimeout;
    default:
      return ProcessWait::kFailed;
  }
  DWORD code = 0;
  // Asked only once the wait has seen the exit, because a process still running would report
  // STILL_ACTIVE as its code.
  if (!GetExitCodeProcess(child->process, &code)) return ProcessWait::kFailed;
  if (exitCode != nullptr) *exitCode = code;
  return ProcessWait::kExited;
}

bool KillProcess(ProcessHandle process, uint32_t exitCode) {
  Child* child = ChildOf(process);
  // TerminateProcess only starts the ending and may return before the process is gone; WaitProcess
  // tells when it is.
  return child != nullptr && TerminateProcess(child->process, exitCode) != 0;
}

uint32_t ReadProcessOutput(ProcessHandle process, void* buffer, uint32_t size) {
  Child* child = ChildOf(process);
  if (child == nullptr || child->output == nullptr || size == 0) return 0;
  DWORD n = 0;
  // Blocks until the child writes something. Once every write end is closed and the pipe is
  // drained, ReadFile fails, so 0 stands for the end of output as well as for an error.
  if (!ReadFile(child->output, buffer, size, &n, nullptr)) return 0;
  return n;
}

void CloseProcess(ProcessHandle process) {
  Child* child = ChildOf(process);
  if (child == nullptr) return;
  // Closing the handles does not end the child; it runs on unless KillProcess was called. The
  // ProcessHandle is dangling after this.
  if (child->output != nullptr) CloseHandle(child->output);
  CloseHandle(child->process);
  delete child;
}

}  // namespace platform
