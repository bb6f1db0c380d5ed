// The host's dialog service and the person who answers dialogs. Modules
// show their dialogs modal to the stage window; on Win32 the system's
// dialog manager makes them from the module's resources, on POSIX the
// module's platform layer plays them and the desktop agent hands them
// here. Either way the person is the same: the next queued answer for the
// dialog's resource id (`answer dialog ID action...`) is carried out on
// the dialog's controls, and what the dialog showed is recorded.
#ifndef HOST_DIALOG_SERVICE_H
#define HOST_DIALOG_SERVICE_H

#include <deque>
#include <string>
#include <vector>

#include "frame/kem_dialogs.h"
#include "host/values.h"
#include "host/world.h"

namespace kemhost {

class DesktopWindows;

// One thing the person does in a dialog.
struct DialogAction {
  enum Kind { kClick, kType, kSelect, kWait, kLook } kind;
  int32_t control = 0;  // the control, or the milliseconds of a wait
  int32_t entry = 0;    // a list entry, from 1
  std::string text;
};

struct DialogAnswer {
  int32_t resourceId;
  std::vector<DialogAction> actions;
};

class DialogService final : public IKemDialogs {
 public:
  DialogService(World& world, const DesktopWindows& windows);
  KemResult KEM_CALL QueryInterface(const KemGuid* iid, void** out) override;
  uint32_t KEM_CALL AddRef() override { return ++refs_; }
  uint32_t KEM_CALL Release() override { return refs_ > 0 ? --refs_ : 0; }
  void* Give();

  // The stage window when it is the system's (Win32, once a drawing showed
  // it), else 0: the desktop.
  KemResult KEM_CALL GetParentWindow(uintptr_t* window) override;
  // Modal brackets nest; EndModal takes the innermost token.
  KemResult KEM_CALL BeginModal(uintptr_t* token) override;
  // Win32: the system's dialog manager; POSIX: -1 (no dialog manager).
  KemResult KEM_CALL RunDialog(void* module, int32_t resourceId, KemDialogProc procedure, intptr_t parameter,
                               intptr_t* endValue) override;
  KemResult KEM_CALL EndModal(uintptr_t token) override;

  // The person at dialog `resourceId`: records [#dialog, ID, "caption",
  // [controls]] (each control [id, "text", visible], a list also with its
  // entries), then carries out the next answer. `look` records
  // [#dialogshows, ID, [controls]]. Without an answer, or with one for
  // another dialog, the person presses Cancel ([#unanswered, ID]; the
  // second is a script error); an action the dialog does not allow is a
  // script error too.
  void Answer(int32_t resourceId, IKemDialogView& view);

  // The person at the open-file dialog the platform plays (POSIX): records
  // [#openfile, "title", "folder", "file name", [panel controls]], then for
  // each queued choice selects the path ([#openfileshows, [panel
  // controls]]) and confirms it; a refused one ([#openfilerefused,
  // "path"]) takes the next choice; a click presses the panel's button and
  // takes the next. `cancel`, or no choice left ([#unanswered, "title"]),
  // cancels.
  void AnswerOpenFile(const char* title, const char* folder, const char* fileName, IKemOpenFileDialog& dialog);

  std::deque<DialogAnswer> answers;
  // `answer openfile "path"`, `answer openfile click CTL` (a button of the
  // module's panel: click set), `answer openfile cancel` (neither).
  struct OpenFileAnswer {
    std::string path;
    int32_t click = 0;
  };
  std::deque<OpenFileAnswer> openFileAnswers;

 private:
  Value Controls(IKemDialogView& view) const;
  World& world_;
  const DesktopWindows& windows_;
  std::vector<uintptr_t> modal_;
  uintptr_t nextToken_ = 1;
  uint32_t refs_ = 0;
};

}  // namespace kemhost

#endif  // HOST_DIALOG_SERVICE_H
