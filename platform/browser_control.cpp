// The browser control: each call goes to the desktop agent first; an agent
// that does not answer (or none) leaves it to the system.
#include "platform/browser_control.h"

#include "platform/browser_control_system.h"
#include "platform/desktop_agent.h"

namespace platform {
namespace {

// The module's watch, called by the agent's trampoline below.
MouseWatch gAgentWatch = nullptr;

// Copies the pointer once, so the test and the call use the same value. A message that comes while
// no watch is set is dropped.
void KEM_CALL AgentWatchTrampoline(uintptr_t window, uint32_t message) {
  if (MouseWatch watch = gAgentWatch) watch(window, message);
}

// True when `result` is the agent's own answer, not "the agent does not do
// this".
bool Answered(KemResult result) { return result != kKemAgentNotImplemented; }

// The agent takes edges, not sizes: x 10, y 20, width 300, height 200 becomes 10, 20, 310, 220.
KemRect Bounds(int32_t x, int32_t y, int32_t width, int32_t height) {
  return KemRect{x, y, x + width, y + height};
}

}  // namespace

bool StartBrowserContainer() {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    const KemResult r = agent->BrowserStartContainer();
    // A failure is an answer too: it is returned as false, and the system is not tried after it.
    if (Answered(r)) return r == kKemOk;
  }
  return SystemStartBrowserContainer();
}

WindowHandle CreateBrowserWindow(WindowHandle parent, const char* title, uint32_t style, int32_t x, int32_t y,
                                 int32_t width, int32_t height) {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    const KemRect bounds = Bounds(x, y, width, height);
    uintptr_t window = 0;
    const KemResult r = agent->BrowserCreateWindow(parent, title, style, &bounds, &window);
    // A failed answer gives 0 whatever the agent left in `window`.
    if (Answered(r)) return r == kKemOk ? window : 0;
  }
  return SystemCreateBrowserWindow(parent, title, style, x, y, width, height);
}

void DestroyBrowserWindow(WindowHandle window) {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    // Even a failed answer ends the call, so the system is not handed a window the agent has dealt
    // with.
    if (Answered(agent->BrowserDestroyWindow(window))) return;
  }
  SystemDestroyBrowserWindow(window);
}

bool MoveBrowserWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    const KemRect bounds = Bounds(x, y, width, height);
    const KemResult r = agent->BrowserMoveWindow(window, &bounds);
    if (Answered(r)) return r == kKemOk;
  }
  return SystemMoveBrowserWindow(window, x, y, width, height);
}

WindowHandle ParentWindow(WindowHandle window) {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    uintptr_t parent = 0;
    const KemResult r = agent->WindowParent(window, &parent);
    // A failed lookup gives 0, the same result as a window without a parent.
    if (Answered(r)) return r == kKemOk ? parent : 0;
  }
  return SystemParentWindow(window);
}

bool BrowserLocation(WindowHandle window, char* buffer, uint32_t size) {
  // With no bytes there is no room even for the terminating NUL, so nothing may be written.
  if (size == 0) return false;
  buffer[0] = '\0';
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    const KemResult r = agent->BrowserGetLocation(window, buffer, size);
    if (Answered(r)) {
      // Ends the text inside the buffer however much the agent wrote; the next line then empties
      // it on failure, so no partial address is left.
      buffer[size - 1] = '\0';
      if (r != kKemOk) buffer[0] = '\0';
      return r == kKemOk;
    }
  }
  return SystemBrowserLocation(window, buffer, size);
}

bool NavigateBrowser(WindowHandle window, const char* address) {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    const KemResult r = agent->BrowserNavigate(window, address);
    if (Answered(r)) return r == kKemOk;
  }
  return SystemNavigateBrowser(window, address);
}

MouseHook InstallMouseWatch(MouseWatch watch, const char* moduleName) {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    // Set before the hook is installed, so that the first message already finds the watch. The
    // single slot means a new install replaces the earlier watch, and a failed one leaves none.
    gAgentWatch = watch;
    uintptr_t hook = 0;
    const KemResult r = agent->MouseWatchInstall(&AgentWatchTrampoline, moduleName, &hook);
    if (Answered(r)) {
      if (r != kKemOk) gAgentWatch = nullptr;
      return r == kKemOk ? hook : 0;
    }
    // The system's hook is given `watch` directly, so the trampoline's slot must not keep it.
    gAgentWatch = nullptr;
  }
  return SystemInstallMouseWatch(watch, moduleName);
}

void RemoveMouseWatch(MouseHook hook) {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    // The hook goes first and the slot is cleared after it. Any answer clears the slot, even a
    // failure, so the trampoline then has nothing to call.
    if (Answered(agent->MouseWatchRemove(hook))) {
      gAgentWatch = nullptr;
      return;
    }
  }
  SystemRemoveMouseWatch(hook);
}

}  // namespace platform
