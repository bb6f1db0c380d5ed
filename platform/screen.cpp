// Screen geometry: each query goes to the desktop agent first; an agent
// that does not answer (or none) leaves it to the system.
#include "platform/screen.h"

#include "platform/desktop_agent.h"
#include "platform/screen_system.h"

namespace platform {
namespace {

ScreenRect FromKem(const KemRect& r) {
  ScreenRect s;
  s.left = r.left;
  s.top = r.top;
  s.right = r.right;
  s.bottom = r.bottom;
  return s;
}

// The agent's monitor count: -1 when it simulates a system without monitor
// enumeration. False when there is no agent or it does not answer.
bool AgentMonitorCount(int32_t* count) {
  IKemDesktopAgent* agent = DesktopAgent();
  return agent && agent->GetMonitorCount(count) == kKemOk;
}

}  // namespace

ScreenRect WorkArea() {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    KemRect area{};
    if (agent->GetWorkArea(&area) == kKemOk) return FromKem(area);
  }
  return SystemWorkArea();
}

bool AutoHideBarOn(ScreenEdge edge) {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    int32_t present = 0;
    if (agent->GetAutoHideBar(static_cast<int32_t>(edge), &present) == kKemOk) return present != 0;
  }
  return SystemAutoHideBarOn(edge);
}

bool CanEnumerateMonitors() {
  int32_t count = 0;
  if (AgentMonitorCount(&count)) return count >= 0;
  return SystemCanEnumerateMonitors();
}

int32_t EnumerateMonitors(ScreenRect* bounds, int32_t capacity) {
  int32_t count = 0;
  if (AgentMonitorCount(&count)) {
    IKemDesktopAgent* agent = DesktopAgent();
    int32_t filled = 0;
    for (int32_t i = 0; i < count && filled < capacity; ++i) {
      KemRect r{};
      if (agent->GetMonitorBounds(i, &r) != kKemOk) break;
      bounds[filled++] = FromKem(r);
    }
    return filled;
  }
  return SystemEnumerateMonitors(bounds, capacity);
}

}  // namespace platform
