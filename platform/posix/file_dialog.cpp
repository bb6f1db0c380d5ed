// The open-file dialog on POSIX, which has no such dialog: the desktop
// agent plays the person choosing a file, over a model of the module's
// template; the module's hook hears of each selection and confirmation as
// it does from the system's dialog.
#include "platform/file_dialog.h"

#include "platform/desktop_agent.h"
#include "platform/files.h"
#include "platform/posix/dialog_model.h"

namespace platform {
namespace {

// The template's buttons go to the hook.
class PanelLogic final : public DialogLogic {
 public:
  explicit PanelLogic(FileDialogHook& hook) : hook_(hook) {}
  void Open(DialogSurface& dialog) override { hook_.Open(dialog); }
  void Command(DialogSurface& dialog, int32_t control, int32_t notification) override {
    if (notification == kButtonClicked) hook_.Command(dialog, control);
  }

 private:
  FileDialogHook& hook_;
};

const DialogTemplate kNoPanel = {0, "", nullptr, 0};

class PlayedDialog final : public IKemOpenFileDialog {
 public:
  PlayedDialog(const OpenFileRequest& request, FileDialogHook& hook)
      : hook_(hook), logic_(hook), panel_(request.panel ? *request.panel : kNoPanel, logic_) {
    panel_.Open();
    // The dialog opens on its folder with the suggested name selected, and
    // tells the hook so, as the system's does.
    std::string start = request.initialFolder;
    if (!start.empty() && start.back() != '\\') start += '\\';
    hook_.SelectionChanged(panel_, (start + request.fileName).substr(0, 400));
  }
  IKemDialogView* KEM_CALL Panel() override { return &panel_; }
  KemResult KEM_CALL Select(const char* path) override {
    if (over_) return kFailure;
    hook_.SelectionChanged(panel_, std::string(path ? path : "").substr(0, 400));
    return kKemOk;
  }
  // The system's checks come first: the path must name an existing file.
  KemResult KEM_CALL Confirm(const char* path, int32_t* accepted) override {
    if (over_ || !path || !accepted) return kFailure;
    uint32_t attributes = 0;
    *accepted = 0;
    if (!GetAttributes(path, &attributes) || (attributes & kAttrFolder)) return kKemOk;
    if (!hook_.Confirm(path)) return kKemOk;
    *accepted = 1;
    over_ = true;
    chosen_ = path;
    return kKemOk;
  }
  KemResult KEM_CALL Cancel() override {
    over_ = true;
    return kKemOk;
  }
  bool over() const { return over_; }
  const std::string& chosen() const { return chosen_; }

 private:
  static constexpr KemResult kFailure = static_cast<KemResult>(0x80004005u);
  FileDialogHook& hook_;
  PanelLogic logic_;
  posix::ModelDialog panel_;
  bool over_ = false;
  std::string chosen_;
};

}  // namespace

int32_t RunOpenFileDialog(IKemDialogs* service, const OpenFileRequest& request, FileDialogHook& hook,
                          std::string* path, uint32_t* extendedError) {
  if (extendedError) *extendedError = 0;
  uintptr_t parent = 0, token = 0;
  if (!service || service->GetParentWindow(&parent) != kKemOk || service->BeginModal(&token) != kKemOk) {
    return kOpenFileFailed;
  }
  PlayedDialog dialog(request, hook);
  IKemDesktopAgent* agent = DesktopAgent();
  int32_t result = kOpenFileFailed;
  // The folder as the system's dialog reports it: no trailing backslash
  // but a root's.
  std::string folder = request.initialFolder;
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  if (agent && agent->AnswerOpenFile(request.title.c_str(), folder.c_str(), request.fileName.c_str(), &dialog) == kKemOk) {
    result = dialog.chosen().empty() ? kOpenFileCancelled : kOpenFileChosen;
    if (result == kOpenFileChosen && path) *path = dialog.chosen();
  }
  service->EndModal(token);
  return result;
}

std::string DesktopFolder() { return "C:\\windows\\Desktop"; }

bool ResolveShortcut(const std::string&, std::string*, std::string*) { return false; }

bool HasShortcuts() { return false; }

bool MakeShortcut(const std::string&, const std::string&) { return false; }

}  // namespace platform
