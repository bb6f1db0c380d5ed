// The stage window: a plain overlapped window of a class registered once
// per process, sized so that its client area is the stage.
#include "platform/stage_window.h"

#include "platform/win32/win32_api.h"

namespace platform {
namespace {

const char kStageClass[] = "KemStageWindow";

bool RegisterStageClass() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = ::DefWindowProcA;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kStageClass;
  registered = ::RegisterClassA(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return registered;
}

}  // namespace

WindowHandle CreateStageWindow(const char* title, int32_t width, int32_t height) {
  if (!RegisterStageClass()) return 0;
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE;
  RECT frame = {0, 0, width, height};
  ::AdjustWindowRect(&frame, style, FALSE);
  HWND window = ::CreateWindowExA(0, kStageClass, title, style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
  return reinterpret_cast<WindowHandle>(window);
}

void DestroyStageWindow(WindowHandle window) {
  if (window) ::DestroyWindow(reinterpret_cast<HWND>(window));
}

}  // namespace platform
