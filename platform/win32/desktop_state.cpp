// The foreground window and the internet connection attempt on Win32,
// unless a desktop agent answers.
#include "platform/desktop_agent.h"
#include "platform/foreground.h"
#include "platform/internet.h"
#include "platform/win32/win32_api.h"

namespace platform {

bool ForegroundBelongsToOtherProcess() {
  int32_t other = 0;
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    if (agent->ForegroundIsOtherProcess(&other) == kKemOk) return other != 0;
  }
  HWND window = ::GetForegroundWindow();
  if (!window) return false;
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  return process != 0 && process != ::GetCurrentProcessId();
}

bool AttemptInternetConnection() {
  uint32_t result = 1;
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    if (agent->AttemptInternetConnection(&result) == kKemOk) return result == 0;
  }
  // The internet library is loaded only for the attempt.
  HMODULE wininet = ::LoadLibraryA("wininet.dll");
  if (!wininet) return false;
  using AttemptConnect = DWORD(WINAPI*)(DWORD);
  auto attempt = reinterpret_cast<AttemptConnect>(reinterpret_cast<void*>(::GetProcAddress(wininet, "InternetAttemptConnect")));
  const bool connected = attempt && attempt(0) == ERROR_SUCCESS;
  ::FreeLibrary(wininet);
  return connected;
}

}  // namespace platform
