// The system's open-file dialog in its explorer style, extended with a
// child template of the module's resources and a hook: the module's
// portable hook logic fills the template's controls, hears of every new
// selection and may refuse a confirmed file. Win32 runs the system's
// dialog; POSIX has none, and the desktop agent plays the person choosing
// a file, over a model of the template.
#ifndef PLATFORM_FILE_DIALOG_H
#define PLATFORM_FILE_DIALOG_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/kem_dialogs.h"
#include "platform/dialog.h"

namespace platform {

// What the module does in the dialog.
class FileDialogHook {
 public:
  // The template is made (not yet shown).
  virtual void Open(DialogSurface& panel) = 0;
  // A button of the template was pressed.
  virtual void Command(DialogSurface& panel, int32_t control) = 0;
  // The selection or the folder changed: `path` is the selected path (up
  // to 400 characters; empty when nothing is selected).
  virtual void SelectionChanged(DialogSurface& panel, const std::string& path) = 0;
  // The person confirmed `path`: false keeps the dialog open.
  virtual bool Confirm(const std::string& path) = 0;

 protected:
  ~FileDialogHook() = default;
};

struct OpenFileRequest {
  std::string title;
  // Description and patterns ("*.bmp;*.dib") pairs; the first is shown.
  std::vector<std::pair<std::string, std::string>> filter;
  std::string fileName;        // starts the file name box
  std::string initialFolder;   // an existing folder
  const DialogTemplate* panel;  // the module's child template (its id and texts)
};

constexpr int32_t kOpenFileChosen = 0;
constexpr int32_t kOpenFileCancelled = 1;
constexpr int32_t kOpenFileFailed = -1;

// Runs the dialog modal to the host's window through `service` (its parent
// window and modal bracket), the read-only box hidden, path and file
// required to exist. kOpenFileChosen with *path; kOpenFileCancelled;
// kOpenFileFailed with the dialog's extended error in *extendedError (POSIX
// without an agent that plays it: failed, error 0).
int32_t RunOpenFileDialog(IKemDialogs* service, const OpenFileRequest& request, FileDialogHook& hook,
                          std::string* path, uint32_t* extendedError);

// The user's desktop folder, where the dialog opens when the suggested
// folder does not exist (POSIX: "C:\windows\Desktop"), without a trailing
// backslash.
std::string DesktopFolder();

// The target of the shell shortcut file `link` in its short form (and, when
// `longTarget` is given, in its long form), resolved without user interface
// and updating the link; false when it cannot be resolved (always on POSIX,
// which has no shell links).
bool ResolveShortcut(const std::string& link, std::string* target, std::string* longTarget = nullptr);

// Whether the system has shell shortcut files (POSIX has none).
bool HasShortcuts();

// Saves the shell shortcut file `link` (replacing one there) pointing at
// `target`, through the shell's link object; false when it cannot be made
// (always on POSIX).
bool MakeShortcut(const std::string& link, const std::string& target);

}  // namespace platform

#endif  // PLATFORM_FILE_DIALOG_H
