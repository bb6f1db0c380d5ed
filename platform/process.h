// Processes: starting a program with an argument vector (no shell is ever
// involved), waiting for it with a timeout, its exit code, killing it.
//
// POSIX hands the vector to the program as it is. Win32 joins it into a
// command line by the rules the Windows C runtime splits one with
// (BuildCommandLine), so the program's argv is again exactly the vector.
#ifndef PLATFORM_PROCESS_H
#define PLATFORM_PROCESS_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/named_mutex.h"  // kWaitForever

namespace platform {

// A started process, or 0 for none.
using ProcessHandle = uintptr_t;

struct ProcessOptions {
  // "NAME=value" entries added to (or replacing those of) the environment
  // the new process inherits.
  std::vector<std::string> environment;
  // When set, the process's standard output is a pipe read with
  // ReadProcessOutput; otherwise it inherits the caller's.
  bool captureOutput = false;
};

// Starts the program at a Windows path (mapped like every other path on
// POSIX) with `args` as its arguments after the program itself, without
// waiting for it.
bool StartProcess(const char* path, const std::vector<std::string>& args, const ProcessOptions& options,
                  ProcessHandle* out);

// The same with a path in the operating system's own spelling (a host's
// own programs).
bool StartNativeProcess(const std::string& nativePath, const std::vector<std::string>& args,
                        const ProcessOptions& options, ProcessHandle* out);

// The running program's own path, in the operating system's spelling.
std::string RunningProgramPath();

enum class ProcessWait {
  kExited,   // it has ended; the exit code is set
  kTimeout,  // still running after `timeoutMs`
  kFailed,
};

// Waits at most `timeoutMs` milliseconds (kWaitForever waits without
// limit) for the process to end. A
// process ended by KillProcess reports the code given there; on POSIX one
// ended by another signal reports 128 + the signal number.
ProcessWait WaitProcess(ProcessHandle process, uint32_t timeoutMs, uint32_t* exitCode);

// Ends the process at once (it cannot clean up). Its handles are released
// by the system. Fails with error 5 once the process has ended; while the
// handle is open its process id is not given to another process.
bool KillProcess(ProcessHandle process, uint32_t exitCode);

// Reads up to `size` bytes the process wrote to its standard output
// (started with captureOutput), waiting until some are there. 0 when the
// output is closed or on failure.
uint32_t ReadProcessOutput(ProcessHandle process, void* buffer, uint32_t size);

// Closes the handle (0 does nothing); a running process goes on, and
// nothing of the caller's waits for it, so the code that started it may be
// unloaded at once (POSIX: the process is collected by a waiter process of
// its own and leaves no zombie).
void CloseProcess(ProcessHandle process);

// The command line the Windows C runtime splits back into exactly
// `program` followed by `args`: the program in quotes, then each argument
// as it is when it is non-empty and holds no blank, tab, newline, vertical
// tab or quote, otherwise in quotes with every run of backslashes before a
// quote or the closing quote doubled and every quote written as \".
std::string BuildCommandLine(const std::string& program, const std::vector<std::string>& args);

// One argument by the same rules.
std::string QuoteArgument(const std::string& arg);

}  // namespace platform

#endif  // PLATFORM_PROCESS_H
