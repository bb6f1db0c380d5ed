// The foreground window and the internet connection attempt on Win32.
#include "platform/desktop_state_system.h"

#include "platform/win32/win32_api.h"

namespace platform {

bool SystemForegroundBelongsToOtherProcess() {
  HWND window = ::GetForegroundWindow();
  if (!window) return false;
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  return process != 0 && process != ::GetCurrentProcessId();
}

bool SystemAttemptInternetConnection() {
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
