// Message boxes: the desktop agent answers when there is one, else the
// system shows the box; and the button sets both backends share.
#include "platform/ui.h"

#include "platform/desktop_agent.h"
#include "platform/ui_system.h"

namespace platform {

int32_t MessageBox(const char* text, const char* caption, uint32_t style) {
  text = text ? text : "";
  caption = caption ? caption : "";
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    int32_t button = 0;
    if (agent->MessageBox(text, caption, style, &button) == kKemOk) return button;
    return MessageBoxDefaultButton(style);
  }
  return SystemMessageBox(text, caption, style);
}

int32_t MessageBoxButtons(uint32_t style, int32_t ids[3]) {
  switch (style & 0x0F) {
    case kMbOkCancel: ids[0] = kIdOk, ids[1] = kIdCancel; return 2;
    case kMbAbortRetryIgnore: ids[0] = kIdAbort, ids[1] = kIdRetry, ids[2] = kIdIgnore; return 3;
    case kMbYesNoCancel: ids[0] = kIdYes, ids[1] = kIdNo, ids[2] = kIdCancel; return 3;
    case kMbYesNo: ids[0] = kIdYes, ids[1] = kIdNo; return 2;
    case kMbRetryCancel: ids[0] = kIdRetry, ids[1] = kIdCancel; return 2;
    case kMbCancelTryContinue: ids[0] = kIdCancel, ids[1] = kIdTryAgain, ids[2] = kIdContinue; return 3;
    default: ids[0] = kIdOk; return 1;
  }
}

int32_t MessageBoxDefaultButton(uint32_t style) {
  int32_t ids[3] = {0, 0, 0};
  const int32_t count = MessageBoxButtons(style, ids);
  const uint32_t which = (style >> 8) & 0x0F;  // 0: first, 1: second, 2: third
  return which < static_cast<uint32_t>(count) ? ids[which] : ids[0];
}

}  // namespace platform
