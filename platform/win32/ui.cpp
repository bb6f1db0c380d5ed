// The system's message box on Win32.
#include "platform/ui_system.h"

#include "platform/ui.h"
#include "platform/win32/win32_api.h"

namespace platform {

int32_t SystemMessageBox(const char* text, const char* caption, uint32_t style) {
  const int answer = ::MessageBoxA(nullptr, text, caption, style);
  // A box that could not be shown (no desktop) answers with its default.
  return answer != 0 ? answer : MessageBoxDefaultButton(style);
}

}  // namespace platform
