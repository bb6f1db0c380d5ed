// DDE requests and program starts: the desktop agent's answer when it gives
// one, else the system's.
#include "platform/browser_launch.h"

#include "platform/browser_launch_system.h"
#include "platform/desktop_agent.h"
#include "platform/process.h"

namespace platform {

uint32_t SendDdeRequests(const std::string& service, const std::vector<DdeRequestItem>& requests,
                         uint32_t timeoutMs) {
  IKemDesktopAgent* agent = DesktopAgent();
  // An empty list goes straight to the system, since the loop would never ask the agent. The agent
  // is given no time limit; `timeoutMs` counts only on the system's path.
  if (!agent || requests.empty()) return SystemSendDdeRequests(service, requests, timeoutMs);
  uint32_t succeeded = 0;
  for (const DdeRequestItem& request : requests) {
    int32_t accepted = 0;
    const KemResult r = agent->DdeRequest(service.c_str(), request.topic.c_str(), request.item.c_str(), &accepted);
    // The system takes over only while nothing has succeeded, because it starts again from the
    // first request. After one success, the same result just ends the loop with the count so far.
    if (r == kKemAgentNotImplemented && succeeded == 0) return SystemSendDdeRequests(service, requests, timeoutMs);
    if (r != kKemOk || !accepted) break;
    ++succeeded;
  }
  return succeeded;
}

bool StartProgramWithArgument(const char* path, const std::string& argument) {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    int32_t started = 0;
    const KemResult r = agent->StartProgram(path, argument.c_str(), &started);
    // Success needs both a completed call and a nonzero `started`.
    if (r != kKemAgentNotImplemented) return r == kKemOk && started != 0;
  }
  ProcessHandle process = 0;
  if (!StartProcess(path, {argument}, ProcessOptions(), &process)) return false;
  // The handle is given up at once, as nothing here waits for the program.
  CloseProcess(process);
  return true;
}

}  // namespace platform
