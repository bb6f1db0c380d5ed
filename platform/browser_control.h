// The system's web browser control in a child window, and a watch over the
// mouse of every thread of the desktop.
//
// With a desktop agent installed each call goes to the agent first; an
// agent that does not answer leaves it to the system. Without one, Win32
// hosts the real control through the system's control container (the
// "ATLAXWin" window class of atl.dll, loaded by name) and watches the mouse
// with a hook; POSIX has no browser control: the container does not start
// and no browser window is made.
#ifndef PLATFORM_BROWSER_CONTROL_H
#define PLATFORM_BROWSER_CONTROL_H

#include <cstdint>

namespace platform {

// A window: an HWND on Win32, the agent's id when the agent made it; 0 is
// no window.
using WindowHandle = uintptr_t;

// The mouse messages, numbered as Windows numbers them.
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;
constexpr uint32_t kLeftButtonDoubleClick = 0x0203;
constexpr uint32_t kRightButtonDown = 0x0204;
constexpr uint32_t kRightButtonUp = 0x0205;
constexpr uint32_t kRightButtonDoubleClick = 0x0206;
constexpr uint32_t kMiddleButtonDown = 0x0207;
constexpr uint32_t kMiddleButtonUp = 0x0208;
constexpr uint32_t kMiddleButtonDoubleClick = 0x0209;

// The style of a visible child window (WS_CHILD | WS_VISIBLE).
constexpr uint32_t kVisibleChildStyle = 0x50000000u;

// Starts the browser control container for this module; true when browser
// windows can be made. Starting it again does no harm.
bool StartBrowserContainer();

// Makes a child window of `parent` of the container's class, with `title`
// and `style`, at x, y with the size width by height in the parent's
// client area; the container makes the browser control from the title (an
// address). 0 when it cannot be made.
WindowHandle CreateBrowserWindow(WindowHandle parent, const char* title, uint32_t style, int32_t x, int32_t y,
                                 int32_t width, int32_t height);

// Destroys a browser window and its control.
void DestroyBrowserWindow(WindowHandle window);

// Moves and sizes a window within its parent, keeping its z-order and not
// activating it. False when the window is gone.
bool MoveBrowserWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height);

// The parent of a window; 0 for a top-level window or one that is gone.
WindowHandle ParentWindow(WindowHandle window);

// The address the window's browser shows, in the ANSI code page, cut to
// size - 1 bytes and NUL-terminated. False (and an empty text) when the
// window hosts no browser.
bool BrowserLocation(WindowHandle window, char* buffer, uint32_t size);

// Navigates the window's browser to `address` (no flags, frame, post data
// or headers). False when the window hosts no browser.
bool NavigateBrowser(WindowHandle window, const char* address);

// Called with the window under the mouse and the mouse message, on
// whichever thread received the message; it must only do what is safe
// there.
using MouseWatch = void (*)(WindowHandle window, uint32_t message);

// A mouse watch, 0 for none.
using MouseHook = uintptr_t;

// Watches the mouse of every thread of the desktop with a hook whose code
// lives in `moduleName` (this module's file name, such as "Webpane.m32"):
// `watch` sees every mouse message, and the message goes on to the next
// hook. One watch per module; 0 when it cannot be installed.
MouseHook InstallMouseWatch(MouseWatch watch, const char* moduleName);

// Removes the watch; `watch` is not called after this returns on the
// calling thread.
void RemoveMouseWatch(MouseHook hook);

}  // namespace platform

#endif  // PLATFORM_BROWSER_CONTROL_H
