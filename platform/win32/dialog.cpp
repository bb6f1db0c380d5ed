// Dialogs on Win32: the host's dialog service has the system's dialog
// manager make the dialog from this module's resource; the procedure below
// turns its messages into the portable logic's calls and the logic's
// changes into messages to the controls.
#include "platform/dialog.h"

#include "platform/win32/dialog_surface.h"

namespace platform {
namespace {

intptr_t KEM_CALL LogicProcedure(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  HWND dialog = reinterpret_cast<HWND>(window);
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    win32::WindowSurface surface(dialog);
    reinterpret_cast<DialogLogic*>(lParam)->Open(surface);
    return TRUE;
  }
  auto* logic = reinterpret_cast<DialogLogic*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  if (!logic) return FALSE;
  win32::WindowSurface surface(dialog);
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
  if (service->RunDialog(win32::ThisModule(), dialog.resourceId, &LogicProcedure, reinterpret_cast<intptr_t>(&logic),
                         &value) != kKemOk) {
    value = -1;
  }
  service->EndModal(token);
  return static_cast<int32_t>(value);
}

}  // namespace platform
