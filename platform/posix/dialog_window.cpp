// POSIX has no dialog manager: module dialogs are models the platform
// makes inside the module (platform/dialog.h).
#include "platform/dialog_window.h"

namespace platform {

intptr_t RunResourceDialog(void*, int32_t, uintptr_t, KemDialogProc, intptr_t,
                           const std::function<void(IKemDialogView&)>&) {
  return -1;
}

void WatchOpenFileDialog(const std::function<void(const char*, const char*, const char*, IKemOpenFileDialog&)>&) {}

}  // namespace platform
