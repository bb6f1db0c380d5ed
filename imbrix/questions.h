// The questions Imbrix puts to the person at the machine: the import
// permission and the "more disk space" amount. The dialogs that ask them
// are the module's; until the host's dialog service runs them, a question
// cannot be shown.
#ifndef IMBRIX_QUESTIONS_H
#define IMBRIX_QUESTIONS_H

#include <cstdint>
#include <string>

#include "sandbox/allowance.h"
#include "sandbox/errors.h"

namespace imbrix {

class ImportQuestions : public sandbox::SpaceQuestion {
 public:
  // Asks whether the title may read the file `name` in `folder`, showing
  // `message` when it is not empty: 0 when the person confirms, -41 on any
  // other answer, -39 when the question cannot be shown.
  virtual int32_t AskImportPermission(const std::string& message, const std::string& name,
                                      const std::string& folder) = 0;

 protected:
  ~ImportQuestions() = default;
};

// Questions that cannot be shown: every one gives -39.
class UnshownQuestions final : public ImportQuestions {
 public:
  int32_t AskImportPermission(const std::string&, const std::string&, const std::string&) override {
    return sandbox::kErrSpaceDialog;
  }
  int32_t AskForMegabytes(double, double*) override { return sandbox::kErrSpaceDialog; }
};

}  // namespace imbrix

#endif  // IMBRIX_QUESTIONS_H
