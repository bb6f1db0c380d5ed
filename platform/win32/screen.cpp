// Screen geometry: the desktop agent's when it answers, else the system's:
// the work area from SystemParametersInfo, the shell's auto-hide bars and
// the monitors through EnumDisplayMonitors, looked up by name because
// older systems lack it.
#include "platform/screen.h"

#include "platform/desktop_agent.h"
#include "platform/win32/win32_api.h"

#include <shellapi.h>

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

ScreenRect FromRect(const RECT& r) {
  ScreenRect s;
  s.left = static_cast<int32_t>(r.left);
  s.top = static_cast<int32_t>(r.top);
  s.right = static_cast<int32_t>(r.right);
  s.bottom = static_cast<int32_t>(r.bottom);
  return s;
}

bool AgentMonitorCount(int32_t* count) {
  IKemDesktopAgent* agent = DesktopAgent();
  return agent && agent->GetMonitorCount(count) == kKemOk;
}

using EnumMonitorsFunction = BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);

// The system's monitor enumeration, looked up once in the user32.dll that
// every Windows program has loaded; null on systems without it.
EnumMonitorsFunction SystemEnumMonitors() {
  static bool lookedUp = false;
  static EnumMonitorsFunction function = nullptr;
  if (!lookedUp) {
    lookedUp = true;
    if (HMODULE user32 = ::GetModuleHandleA("user32.dll")) {
      FARPROC found = ::GetProcAddress(user32, "EnumDisplayMonitors");
      if (found) function = reinterpret_cast<EnumMonitorsFunction>(reinterpret_cast<void*>(found));
    }
  }
  return function;
}

struct MonitorArray {
  ScreenRect* bounds;
  int32_t capacity;
  int32_t filled;
};

BOOL CALLBACK StoreMonitor(HMONITOR, HDC, LPRECT rect, LPARAM data) {
  auto* array = reinterpret_cast<MonitorArray*>(data);
  if (array->filled < array->capacity && rect) array->bounds[array->filled++] = FromRect(*rect);
  return array->filled < array->capacity ? TRUE : FALSE;  // a full array ends the enumeration
}

}  // namespace

ScreenRect WorkArea() {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    KemRect area{};
    if (agent->GetWorkArea(&area) == kKemOk) return FromKem(area);
  }
  RECT area{};
  if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) return ScreenRect();
  return FromRect(area);
}

bool AutoHideBarOn(ScreenEdge edge) {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    int32_t present = 0;
    if (agent->GetAutoHideBar(static_cast<int32_t>(edge), &present) == kKemOk) return present != 0;
  }
  // ScreenEdge numbers the edges as ABE_LEFT, ABE_TOP, ABE_RIGHT, ABE_BOTTOM.
  APPBARDATA bar{};
  bar.cbSize = sizeof bar;
  bar.uEdge = static_cast<UINT>(edge);
  return ::SHAppBarMessage(ABM_GETAUTOHIDEBAR, &bar) != 0;
}

bool CanEnumerateMonitors() {
  int32_t count = 0;
  if (AgentMonitorCount(&count)) return count >= 0;
  return SystemEnumMonitors() != nullptr;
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
  EnumMonitorsFunction enumerate = SystemEnumMonitors();
  if (!enumerate || capacity < 1) return 0;
  MonitorArray array{bounds, capacity, 0};
  enumerate(nullptr, nullptr, &StoreMonitor, reinterpret_cast<LPARAM>(&array));
  return array.filled;
}

}  // namespace platform
