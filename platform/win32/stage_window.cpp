// The stage window: a plain overlapped window of a class registered once
// per process, sized so that its client area is the stage.
#include "platform/stage_window.h"

#include "platform/win32/win32_api.h"

namespace platform {
namespace {

const char kStageClass[] = "KemStageWindow";

// Success is remembered; after a failure the next call tries again.
bool RegisterStageClass() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = ::DefWindowProcA;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kStageClass;
  // A class that already exists under this name counts as registered, so window creation can go
  // ahead.
  registered = ::RegisterClassA(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return registered;
}

HWND Hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

// The input flags of a button's press and release, by the press message.
struct ButtonInput {
  // The base of the button's three messages. InputsOf counts on release being press + 1 and
  // double-click press + 2, as Windows numbers them: WM_LBUTTONDOWN is 0x0201, then 0x0202 and
  // 0x0203.
  uint32_t press;
  DWORD down;
  DWORD up;
};
const ButtonInput kButtons[] = {
    {kLeftButtonDown, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
    {kRightButtonDown, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP},
    {kMiddleButtonDown, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP},
};

void AddInput(std::vector<INPUT>* inputs, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  inputs->push_back(input);
}

// The inputs of a mouse message: press and release, twice for a
// double-click, the release alone, or a move.
std::vector<INPUT> InputsOf(uint32_t message) {
  std::vector<INPUT> inputs;
  for (const ButtonInput& b : kButtons) {
    if (message == b.press || message == b.press + 2) {
      // A press message yields a full click of two inputs, down and up; a double-click yields
      // four.
      const int presses = message == b.press ? 1 : 2;
      for (int i = 0; i < presses; ++i) {
        AddInput(&inputs, b.down);
        AddInput(&inputs, b.up);
      }
    } else if (message == b.press + 1) {
      AddInput(&inputs, b.up);
    }
  }
  // The move has no distance, so the cursor stays where SendStageMouse put it.
  if (message == kMouseMove) AddInput(&inputs, MOUSEEVENTF_MOVE);
  return inputs;
}

// EnumChildWindows also reaches children of children, so the recorded parent may be another child
// rather than the stage.
BOOL CALLBACK AddChild(HWND window, LPARAM context) {
  auto* children = reinterpret_cast<std::vector<StageChild>*>(context);
  StageChild child = {};
  child.window = reinterpret_cast<WindowHandle>(window);
  HWND parent = ::GetParent(window);
  child.parent = reinterpret_cast<WindowHandle>(parent);
  char text[256] = "";
  ::GetClassNameA(window, text, sizeof text);
  child.className = text;
  // Cleared so that the class name cannot pass for the title if the next call writes nothing.
  text[0] = '\0';
  ::GetWindowTextA(window, text, sizeof text);
  child.title = text;
  RECT r = {};
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  // The two corners are now in the parent's client coordinates: with that area's origin at screen
  // (100, 50), a child at (110, 70) to (160, 90) gives 10, 20, 60, 40.
  child.bounds[0] = r.left;
  child.bounds[1] = r.top;
  child.bounds[2] = r.right;
  child.bounds[3] = r.bottom;
  children->push_back(child);
  return TRUE;
}

}  // namespace

WindowHandle CreateStageWindow(const char* title, int32_t width, int32_t height) {
  if (!RegisterStageClass()) return 0;
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE;
  RECT frame = {0, 0, width, height};
  ::AdjustWindowRect(&frame, style, FALSE);
  // AdjustWindowRect moved the corners outward, so the outer size is the difference. With 8-pixel
  // borders and 31 pixels on top, a 640 x 480 client makes {-8, -31, 648, 488}, a window of 656 x
  // 519.
  HWND window = ::CreateWindowExA(0, kStageClass, title, style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
  return reinterpret_cast<WindowHandle>(window);
}

void DestroyStageWindow(WindowHandle window) {
  if (window) ::DestroyWindow(reinterpret_cast<HWND>(window));
}

void PumpWindowMessages(uint32_t ms) {
  // The unsigned difference of ticks stays right when the counter wraps: from 0xFFFFFFF0 to 0x10
  // is 32 ms. The test comes last, so even ms = 0 handles the waiting messages once.
  const DWORD start = ::GetTickCount();
  do {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::Sleep(5);
  } while (::GetTickCount() - start < ms);
}

bool SendStageMouse(WindowHandle stage, int32_t x, int32_t y, uint32_t message) {
  POINT p = {x, y};
  // The point comes in the stage's client coordinates, while SetCursorPos takes screen ones.
  if (!::ClientToScreen(Hwnd(stage), &p) || !::SetCursorPos(p.x, p.y)) return false;
  // Lets this thread's windows handle the cursor's arrival before any button input follows.
  PumpWindowMessages(20);
  std::vector<INPUT> inputs = InputsOf(message);
  // A message with no inputs only moves the cursor and still gives true, as 0 sent matches 0
  // wanted.
  const UINT sent = inputs.empty() ? 0 : ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  // SendInput only queues the inputs; pumping here gives the windows time to act on them before
  // the caller looks at the result.
  PumpWindowMessages(100);
  return sent == inputs.size();
}

std::vector<StageChild> StageChildren(WindowHandle stage) {
  std::vector<StageChild> children;
  // The check matters because a null parent would make EnumChildWindows list the top-level windows
  // instead. The callback has run for the last child when the call returns, so a pointer to the
  // local vector is enough.
  if (stage) ::EnumChildWindows(Hwnd(stage), &AddChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

}  // namespace platform
