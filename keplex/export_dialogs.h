// The export question as the module's four dialog resources, run through
// the host's dialog service (sandbox/dialogs.h gives their behaviour).
#ifndef KEPLEX_EXPORT_DIALOGS_H
#define KEPLEX_EXPORT_DIALOGS_H

#include <string>

#include "frame/kem_dialogs.h"
#include "keplex/export_question.h"

namespace keplex {

// The "More info..." caption and text of each export dialog.
const char* ExportInfoCaption(ExportDialog dialog);
const char* ExportInfoText(ExportDialog dialog);

class ExportDialogs final : public ExportQuestion {
 public:
  // `dialogs` may be null: the question then cannot be shown.
  explicit ExportDialogs(IKemDialogs* dialogs) : dialogs_(dialogs) {}
  int32_t AskExport(ExportDialog dialog, const std::string& message, const std::string& name,
                    const std::string& folder, const std::string& sizeLine) override;

 private:
  IKemDialogs* dialogs_;
};

}  // namespace keplex

#endif  // KEPLEX_EXPORT_DIALOGS_H
