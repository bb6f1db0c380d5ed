// Dialogs on Win32: the host's dialog service has the system's dialog
// manager make the dialog from this module's resource; the procedure below
// turns its messages into the portable logic's calls and the logic's
// changes into messages to the controls.
#include "platform/dialog.h"

#include <vector>

#include "platform/win32/win32_api.h"

namespace platform {
namespace {

// The module this code is linked into: its resources hold the templates.
HMODULE ThisModule() {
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

intptr_t KEM_CALL LogicProcedure(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  HWND dialog = reinterpret_cast<HWND>(window);
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    WindowSurface surface(dialog);
    reinterpret_cast<DialogLogic*>(lParam)->Open(surface);
    return TRUE;
  }
  auto* logic = reinterpret_cast<DialogLogic*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  if (!logic) return FALSE;
  WindowSurface surface(dialog);
  switch (message) {
    case WM_COMMAND:
      logic->Command(surface, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_TIMER:
      logic->Timer(surface, static_cast<int32_t>(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int32_t RunModalDialog(IKemDialogs* service, const DialogTemplate& dialog, DialogLogic& logic) {
  uintptr_t parent = 0, token = 0;
  if (!service || service->GetParentWindow(&parent) != kKemOk) return -1;
  if (service->BeginModal(&token) != kKemOk) return -1;
  intptr_t value = -1;
  if (service->RunDialog(ThisModule(), dialog.resourceId, &LogicProcedure, reinterpret_cast<intptr_t>(&logic),
                         &value) != kKemOk) {
    value = -1;
  }
  service->EndModal(token);
  return static_cast<int32_t>(value);
}

}  // namespace platform
