// The system's browser control, hosted by the control container of
// atl.dll: the library is loaded by name and its two functions looked up
// once, AtlAxWinInit registers the "ATLAXWin" window class, and a window
// of that class makes the control named by its title. The browser is
// reached through the hosted control's IWebBrowserApp. The mouse watch is
// a WH_MOUSE hook for every thread of the desktop whose procedure lives in
// the module named.
#include "platform/browser_control_system.h"

#include <string>

#include "platform/win32/win32_api.h"

#include <ole2.h>
#include <exdisp.h>

namespace platform {
namespace {

using AxWinInitFunction = BOOL(WINAPI*)();
using AxGetControlFunction = HRESULT(WINAPI*)(HWND, IUnknown**);

// {0002DF05-0000-0000-C000-000000000046}
const IID kIidWebBrowserApp = {0x0002DF05, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct Container {
  bool lookedUp = false;
  AxWinInitFunction init = nullptr;
  AxGetControlFunction getControl = nullptr;
};

Container& TheContainer() {
  static Container container;
  if (!container.lookedUp) {
    container.lookedUp = true;
    if (HMODULE atl = ::LoadLibraryA("atl.dll")) {
      container.init = reinterpret_cast<AxWinInitFunction>(
          reinterpret_cast<void*>(::GetProcAddress(atl, "AtlAxWinInit")));
      container.getControl = reinterpret_cast<AxGetControlFunction>(
          reinterpret_cast<void*>(::GetProcAddress(atl, "AtlAxGetControl")));
    }
  }
  return container;
}

HWND Hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

// The browser of a container window, with a reference; null when it hosts
// none.
IWebBrowserApp* BrowserOf(WindowHandle window) {
  Container& container = TheContainer();
  if (!container.getControl || !window) return nullptr;
  IUnknown* control = nullptr;
  if (FAILED(container.getControl(Hwnd(window), &control)) || !control) return nullptr;
  void* browser = nullptr;
  const HRESULT hr = control->QueryInterface(kIidWebBrowserApp, &browser);
  control->Release();
  return SUCCEEDED(hr) ? static_cast<IWebBrowserApp*>(browser) : nullptr;
}

HHOOK gHook = nullptr;
MouseWatch gWatch = nullptr;

LRESULT CALLBACK MouseHookProcedure(int code, WPARAM message, LPARAM data) {
  if (code >= 0 && data) {
    const MOUSEHOOKSTRUCT* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(data);
    if (MouseWatch watch = gWatch) watch(reinterpret_cast<WindowHandle>(mouse->hwnd), static_cast<uint32_t>(message));
  }
  return ::CallNextHookEx(gHook, code, message, data);
}

}  // namespace

bool SystemStartBrowserContainer() {
  Container& container = TheContainer();
  return container.init && container.init() != FALSE;
}

WindowHandle SystemCreateBrowserWindow(WindowHandle parent, const char* title, uint32_t style, int32_t x, int32_t y,
                                       int32_t width, int32_t height) {
  HWND window = ::CreateWindowExA(0, "ATLAXWin", title, style, x, y, width, height, Hwnd(parent), nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
  return reinterpret_cast<WindowHandle>(window);
}

void SystemDestroyBrowserWindow(WindowHandle window) {
  if (window) ::DestroyWindow(Hwnd(window));
}

bool SystemMoveBrowserWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height) {
  return ::SetWindowPos(Hwnd(window), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

WindowHandle SystemParentWindow(WindowHandle window) {
  return reinterpret_cast<WindowHandle>(::GetParent(Hwnd(window)));
}

bool SystemBrowserLocation(WindowHandle window, char* buffer, uint32_t size) {
  if (size == 0) return false;
  buffer[0] = '\0';
  IWebBrowserApp* browser = BrowserOf(window);
  if (!browser) return false;
  BSTR location = nullptr;
  const bool ok = SUCCEEDED(browser->get_LocationURL(&location));
  if (ok && location) {
    const int n = ::WideCharToMultiByte(CP_ACP, 0, location, -1, buffer, static_cast<int>(size), nullptr, nullptr);
    // A location longer than the buffer fails the conversion: it is cut.
    if (n == 0) {
      const int whole = ::WideCharToMultiByte(CP_ACP, 0, location, -1, nullptr, 0, nullptr, nullptr);
      if (whole > 0) {
        std::string text(static_cast<size_t>(whole), '\0');
        ::WideCharToMultiByte(CP_ACP, 0, location, -1, &text[0], whole, nullptr, nullptr);
        text.copy(buffer, size - 1);
      }
    }
    buffer[size - 1] = '\0';
  }
  if (location) ::SysFreeString(location);
  browser->Release();
  return ok;
}

bool SystemNavigateBrowser(WindowHandle window, const char* address) {
  IWebBrowserApp* browser = BrowserOf(window);
  if (!browser) return false;
  const int n = ::MultiByteToWideChar(CP_ACP, 0, address, -1, nullptr, 0);
  std::wstring wide(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, address, -1, &wide[0], n);
  BSTR url = ::SysAllocString(wide.c_str());
  VARIANT none;
  ::VariantInit(&none);
  const bool ok = url && SUCCEEDED(browser->Navigate(url, &none, &none, &none, &none));
  if (url) ::SysFreeString(url);
  browser->Release();
  return ok;
}

MouseHook SystemInstallMouseWatch(MouseWatch watch, const char* moduleName) {
  if (gHook) return reinterpret_cast<MouseHook>(gHook);
  gWatch = watch;
  gHook = ::SetWindowsHookExA(WH_MOUSE, &MouseHookProcedure, ::GetModuleHandleA(moduleName), 0);
  if (!gHook) gWatch = nullptr;
  return reinterpret_cast<MouseHook>(gHook);
}

void SystemRemoveMouseWatch(MouseHook hook) {
  if (!hook || reinterpret_cast<HHOOK>(hook) != gHook) return;
  ::UnhookWindowsHookEx(gHook);
  gHook = nullptr;
  gWatch = nullptr;
}

}  // namespace platform
