// The file selection dialog of kpimSelectFile: the system's open-file
// dialog with the module's template (1547, or 1548 when a copy is wanted)
// and the hook logic that notes files the title does not import, shows the
// size a copy will take, resolves shortcuts and refuses such files when
// confirmed.
#ifndef SANDBOX_FILE_DIALOG_H
#define SANDBOX_FILE_DIALOG_H

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/kem_dialogs.h"
#include "platform/file_dialog.h"

namespace sandbox {

// The file types a title accepts. With kInclusions the types make the
// dialog's filter and a file must match one; with kExclusions all files
// are shown and a listed type is refused; kAll accepts everything. Types
// are extensions, with or without their dot, compared without case; at
// most 25 are used.
struct FileTypes {
  enum Mode { kAll, kInclusions, kExclusions } mode = kAll;
  std::vector<std::string> types;
};

// The dialog's filter: "All files (*.*)" with "*.*", or for inclusions one
// pair per type, "BMP files (*.bmp)" with "*.bmp".
std::vector<std::pair<std::string, std::string>> FilterFor(const FileTypes& types);

// Whether the file named by `path` may be imported, by its name: never the
// preference file ("VuZeduvi Modlet.PRF", any case, anywhere in the path);
// a name without '.' always; else by its extension (after the last '.' of
// the name), against the exclusions, or against the filter's patterns (a
// pattern "*" or equal to the extension).
bool IsImportableName(std::string_view path, const FileTypes& types,
                      const std::vector<std::pair<std::string, std::string>>& filter);

// The size line of the copy template: "---" when unknown, "N bytes" below
// 1024, then "%3.1f" KB, MB or GB.
std::string CopySizeText(bool known, uint64_t size);

// The texts the hook shows.
extern const char kFileNoteUnsupported[];
extern const char kFileInfoCaption[];
extern const char kFileInfoText[];
extern const char kFileRefusedCaption[];
extern const char kFileRefusedText[];

// The hook: the user message on opening, the "More info..." box, the note
// and size for each selection, and the refusal of a file that is not
// importable. A shortcut counts as its target in both, its type judged by
// the target's long name.
class FileSelectionHook final : public platform::FileDialogHook {
 public:
  FileSelectionHook(std::string userMessage, FileTypes types, bool copy);
  void Open(platform::DialogSurface& panel) override;
  void Command(platform::DialogSurface& panel, int32_t control) override;
  void SelectionChanged(platform::DialogSurface& panel, const std::string& path) override;
  bool Confirm(const std::string& path) override;
  const std::vector<std::pair<std::string, std::string>>& filter() const { return filter_; }

 private:
  std::string userMessage_;
  FileTypes types_;
  bool copy_;
  std::vector<std::pair<std::string, std::string>> filter_;
};

// What kpimSelectFile asks the dialog.
struct FileSelection {
  std::string suggestedFolder;  // a bare drive "D:" becomes "D:\"; a missing folder gives the desktop
  std::string suggestedName;
  FileTypes types;
  std::string userMessage;
  bool copy = false;            // a copy of the file is wanted (template 1548)
};

// Shows the dialog modal to the host's window (the imbrix entry of
// kpimSelectFile): 0 with the chosen path (a chosen shortcut's target, in
// its short form), -65 when the user cancels, -142 for any other failure,
// with the dialog's extended error in *osError.
int32_t SelectFile(IKemDialogs* dialogs, const FileSelection& selection, std::string* path, uint32_t* osError);

// The folder the dialog opens in for a suggested folder.
std::string InitialFolder(const std::string& suggested);

}  // namespace sandbox

#endif  // SANDBOX_FILE_DIALOG_H
