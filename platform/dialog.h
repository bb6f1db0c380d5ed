// Modal dialogs made from a module's dialog resources. A dialog's
// behaviour is portable code (a DialogLogic) written against an abstract
// control surface; each backend runs it: Win32 has the system's dialog
// manager create the real dialog from the module's resource, through the
// host's dialog service, with the logic as its dialog procedure; POSIX runs
// the logic against a model of the dialog made from the same template
// texts, which the desktop agent answers.
#ifndef PLATFORM_DIALOG_H
#define PLATFORM_DIALOG_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/kem_dialogs.h"

namespace platform {

// Notification codes a logic's Command receives (Windows numbers).
constexpr int32_t kButtonClicked = 0;      // a button was pressed
constexpr int32_t kListSelectionChange = 1;  // a drop-down list's selection changed
constexpr int32_t kEditChange = 0x300;     // an edit's text changed

// One control of a dialog template: its id (-1 unnumbered), kind
// (kKemControl...) and the text the template gives it.
struct DialogControl {
  int32_t id;
  int32_t kind;
  const char* text;
};

// The texts of a dialog resource: what POSIX's model shows, in the same
// order as the resource's controls.
struct DialogTemplate {
  int32_t resourceId;
  const char* caption;
  const DialogControl* controls;
  size_t count;
};

// The controls of a shown dialog, as its logic changes them.
class DialogSurface {
 public:
  virtual void SetText(int32_t id, const std::string& text) = 0;
  // The control's text, at most `limit` characters.
  virtual std::string Text(int32_t id, size_t limit) = 0;
  virtual void ClearList(int32_t id) = 0;
  virtual void AddListEntry(int32_t id, const std::string& text) = 0;
  // Selects entry `entry` (from 0) without notifying the logic.
  virtual void SelectListEntry(int32_t id, int32_t entry) = 0;
  virtual void Show(int32_t id, bool visible) = 0;
  // Timer `timer` ticks every `ms` milliseconds until stopped.
  virtual void StartTimer(int32_t timer, uint32_t ms) = 0;
  virtual void StopTimer(int32_t timer) = 0;
  // Ends the dialog with `value` once the logic returns.
  virtual void End(int32_t value) = 0;

 protected:
  ~DialogSurface() = default;
};

// What a dialog does.
class DialogLogic {
 public:
  // The dialog is made and not yet shown.
  virtual void Open(DialogSurface& dialog) = 0;
  // Control `control` sent `notification` (a button press, an edit's
  // change, a list's new selection).
  virtual void Command(DialogSurface& dialog, int32_t control, int32_t notification) = 0;
  virtual void Timer(DialogSurface& dialog, int32_t timer) { (void)dialog, (void)timer; }

 protected:
  ~DialogLogic() = default;
};

// Shows `dialog` modal to the host's window through `service`: its parent
// window, its modal bracket and (Win32) its dialog manager run. Gives the
// end value, or -1 when the dialog cannot be shown (no service, no parent
// window, a resource that does not load, no display). On POSIX the desktop
// agent answers the model; without an agent the dialog's texts go to
// standard error and it ends with 0, as a cancel.
int32_t RunModalDialog(IKemDialogs* service, const DialogTemplate& dialog, DialogLogic& logic);

}  // namespace platform

#endif  // PLATFORM_DIALOG_H
