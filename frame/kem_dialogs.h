// The host's dialog service, and the view of a shown dialog that the
// desktop agent answers.
#ifndef FRAME_KEM_DIALOGS_H
#define FRAME_KEM_DIALOGS_H

#include "frame/kem_unknown.h"

// A dialog procedure as the system's dialog manager calls it: the dialog
// window, the message, its two words; non-zero when the message was
// handled.
using KemDialogProc = intptr_t(KEM_CALL*)(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The host's dialogs: every dialog a module shows is modal to the host's
// window, bracketed by BeginModal and EndModal.
struct IKemDialogs : IKemUnknown {
  // The window a module's dialogs and boxes belong to.
  virtual KemResult KEM_CALL GetParentWindow(uintptr_t* window) = 0;
  // The host stops its own work until EndModal with the token.
  virtual KemResult KEM_CALL BeginModal(uintptr_t* token) = 0;
  // Creates dialog resource `resourceId` of `module` (the module's
  // library handle) owned by the parent window, with `procedure` called
  // with `parameter` as its initialisation word, and waits for it to end:
  // *endValue is what the procedure ended it with, -1 when it could not be
  // made.
  virtual KemResult KEM_CALL RunDialog(void* module, int32_t resourceId, KemDialogProc procedure, intptr_t parameter,
                                       intptr_t* endValue) = 0;
  virtual KemResult KEM_CALL EndModal(uintptr_t token) = 0;
};
inline constexpr KemGuid IID_IKemDialogs = {0xD9088161, 0x32BF, 0x11D0, {0x81, 0x51, 0x00, 0xAA, 0x00, 0x5F, 0x3C, 0x08}};

// The kinds of controls a dialog view shows.
constexpr int32_t kKemControlButton = 1;
constexpr int32_t kKemControlStatic = 2;
constexpr int32_t kKemControlEdit = 3;
constexpr int32_t kKemControlList = 4;  // a drop-down list

// A dialog while it is shown, as the person at the machine sees and uses
// it: a real dialog window on Win32, the platform's model of it on POSIX.
// Not reference-counted: it lives while the dialog is shown. Controls are
// numbered from 0 in the dialog's order; texts are cut to fit the buffer
// and NUL-terminated.
struct IKemDialogView {
  virtual KemResult KEM_CALL Caption(char* buffer, uint32_t size) = 0;
  virtual int32_t KEM_CALL ControlCount() = 0;
  // Control `index`: its id (-1 for an unnumbered one), kind, whether it
  // is visible and enabled, its list's entry count and selection (from 0,
  // -1 for none; 0 entries for anything but a list).
  virtual KemResult KEM_CALL ControlInfo(int32_t index, int32_t* id, int32_t* kind, int32_t* visible,
                                         int32_t* enabled, int32_t* entries, int32_t* selected) = 0;
  virtual KemResult KEM_CALL ControlText(int32_t index, char* buffer, uint32_t size) = 0;
  virtual KemResult KEM_CALL EntryText(int32_t index, int32_t entry, char* buffer, uint32_t size) = 0;
  // What a person does, each fails when the control `id` is not there, or
  // is hidden or disabled: replaces an edit's text as typing would; presses
  // a button; chooses list entry `entry` (from 0).
  virtual KemResult KEM_CALL Type(int32_t id, const char* text) = 0;
  virtual KemResult KEM_CALL Click(int32_t id) = 0;
  virtual KemResult KEM_CALL Select(int32_t id, int32_t entry) = 0;
  // Lets `ms` milliseconds of the dialog's timers pass.
  virtual KemResult KEM_CALL Wait(uint32_t ms) = 0;
  // 1 once the dialog has ended, else 0.
  virtual int32_t KEM_CALL Ended() = 0;
};

// The system's open-file dialog as the platform plays it where the system
// has none (POSIX): the module's template panel and the person's choice.
// Not reference-counted: it lives while the dialog is shown.
struct IKemOpenFileDialog {
  // The module's template inside the dialog.
  virtual IKemDialogView* KEM_CALL Panel() = 0;
  // The person selects `path` in the dialog's list (the module hears of it).
  virtual KemResult KEM_CALL Select(const char* path) = 0;
  // The person confirms `path`: *accepted 1 when the dialog ends with it, 0
  // when it stays open (the file does not exist, or the module refused it).
  virtual KemResult KEM_CALL Confirm(const char* path, int32_t* accepted) = 0;
  // The person cancels; the dialog ends.
  virtual KemResult KEM_CALL Cancel() = 0;
};

#endif  // FRAME_KEM_DIALOGS_H
