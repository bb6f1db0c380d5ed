// The system's screen geometry: the work area from SystemParametersInfo,
// the shell's auto-hide bars and the monitors through EnumDisplayMonitors,
// looked up by name because older systems lack it.
#include "platform/screen_system.h"

#include "platform/win32/win32_api.h"

#include <shellapi.h>

namespace platform {
namespace {

ScreenRect FromRect(const RECT& r) {
  ScreenRect s;
  s.left = static_cast<int32_t>(r.left);
  s.top = static_cast<int32_t>(r.top);
  s.right = static_cast<int32_t>(r.right);
  s.bottom = static_cast<int32_t>(r.bottom);
  return s;
}

using EnumMonitorsFunction = BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);

// The system's monitor enumeration, looked up once in the user32.dll that
// every Windows program has loaded; null on systems without it.
EnumMonitorsFunction MonitorEnumeration() {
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

ScreenRect SystemWorkArea() {
  RECT area{};
  if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) return ScreenRect();
  return FromRect(area);
}

bool SystemAutoHideBarOn(ScreenEdge edge) {
  // ScreenEdge numbers the edges as ABE_LEFT, ABE_TOP, ABE_RIGHT, ABE_BOTTOM.
  APPBARDATA bar{};
  bar.cbSize = sizeof bar;
  bar.uEdge = static_cast<UINT>(edge);
  return ::SHAppBarMessage(ABM_GETAUTOHIDEBAR, &bar) != 0;
}

bool SystemCanEnumerateMonitors() { return MonitorEnumeration() != nullptr; }

int32_t SystemEnumerateMonitors(ScreenRect* bounds, int32_t capacity) {
  EnumMonitorsFunction enumerate = MonitorEnumeration();
  if (!enumerate || capacity < 1) return 0;
  MonitorArray array{bounds, capacity, 0};
  enumerate(nullptr, nullptr, &StoreMonitor, reinterpret_cast<LPARAM>(&array));
  return array.filled;
}

}  // namespace platform
