// The question Keplex puts to the person at the machine before writing a
// file the title has no grant for: the export dialog, one of four chosen by
// whether the file exists and whether it lies in a media folder. The
// dialogs are the module's resources; until the host's dialog service runs
// them the question cannot be shown.
#ifndef KEPLEX_EXPORT_QUESTION_H
#define KEPLEX_EXPORT_QUESTION_H

#include <cstdint>
#include <string>

#include "sandbox/errors.h"

namespace keplex {

// The four export dialogs by resource id.
enum ExportDialog : int32_t {
  kDialogReplaceOutside = 1549,
  kDialogCreateOutside = 1550,
  kDialogReplaceWithin = 1552,
  kDialogCreateWithin = 1553,
};

// The dialog for a destination that exists or not, outside the media
// folders or in one.
inline ExportDialog ChooseExportDialog(bool exists, bool outsideMedia) {
  if (exists) return outsideMedia ? kDialogReplaceOutside : kDialogReplaceWithin;
  return outsideMedia ? kDialogCreateOutside : kDialogCreateWithin;
}

class ExportQuestion {
 public:
  // Shows `dialog` with the user message (empty: the dialog's own text),
  // the file name, its folder and the size line: 0 when the person
  // confirms, -41 on any other answer, -39 when it cannot be shown.
  virtual int32_t AskExport(ExportDialog dialog, const std::string& message, const std::string& name,
                            const std::string& folder, const std::string& sizeLine) = 0;

 protected:
  ~ExportQuestion() = default;
};

// The question that cannot be shown: -39.
class UnshownExportQuestion final : public ExportQuestion {
 public:
  int32_t AskExport(ExportDialog, const std::string&, const std::string&, const std::string&,
                    const std::string&) override {
    return sandbox::kErrSpaceDialog;
  }
};

}  // namespace keplex

#endif  // KEPLEX_EXPORT_QUESTION_H
