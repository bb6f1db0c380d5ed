// What the Win32 backend's dialogs share: the module the code is linked
// into (whose resources hold the templates) and the control surface over a
// dialog window's controls. Private to platform/win32/.
#ifndef PLATFORM_WIN32_DIALOG_SURFACE_H
#define PLATFORM_WIN32_DIALOG_SURFACE_H

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/win32/win32_api.h"

namespace platform {
namespace win32 {

// The module this code is linked into: its resources hold the templates.
inline HMODULE ThisModule() {
  HMODULE module = nullptr;
  ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &module);
  return module;
}

class WindowSurface final : public DialogSurface {
 public:
  explicit WindowSurface(HWND dialog) : dialog_(dialog) {}

  void SetText(int32_t id, const std::string& text) override { ::SetDlgItemTextA(dialog_, id, text.c_str()); }
  std::string Text(int32_t id, size_t limit) override {
    std::vector<char> buffer(limit + 1, '\0');
    const UINT n = ::GetDlgItemTextA(dialog_, id, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data(), n);
  }
  void ClearList(int32_t id) override { ::SendDlgItemMessageA(dialog_, id, CB_RESETCONTENT, 0, 0); }
  void AddListEntry(int32_t id, const std::string& text) override {
    ::SendDlgItemMessageA(dialog_, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  void SelectListEntry(int32_t id, int32_t entry) override {
    ::SendDlgItemMessageA(dialog_, id, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  }
  void Show(int32_t id, bool visible) override {
    if (HWND control = ::GetDlgItem(dialog_, id)) ::ShowWindow(control, visible ? SW_SHOW : SW_HIDE);
  }
  void StartTimer(int32_t timer, uint32_t ms) override { ::SetTimer(dialog_, static_cast<UINT_PTR>(timer), ms, nullptr); }
  void StopTimer(int32_t timer) override { ::KillTimer(dialog_, static_cast<UINT_PTR>(timer)); }
  void End(int32_t value) override { ::EndDialog(dialog_, value); }

 private:
  HWND dialog_;
};

}  // namespace win32
}  // namespace platform

#endif  // PLATFORM_WIN32_DIALOG_SURFACE_H
