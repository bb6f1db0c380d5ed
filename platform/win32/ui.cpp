// Message boxes: the desktop agent's when there is one, else the system's.
#include "platform/ui.h"

#include "platform/desktop_agent.h"
#include "platform/win32/win32_api.h"

namespace platform {

int32_t MessageBox(const char* text, const char* caption, uint32_t style) {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    int32_t button = 0;
    if (agent->MessageBox(text ? text : "", caption ? caption : "", style, &button) == kKemOk) return button;
    return MessageBoxDefaultButton(style);
  }
  const int answer = ::MessageBoxA(nullptr, text ? text : "", caption ? caption : "", style);
  // A box that could not be shown (no desktop) answers with its default.
  return answer != 0 ? answer : MessageBoxDefaultButton(style);
}

}  // namespace platform
