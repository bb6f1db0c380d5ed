// The questions Imbrix puts to the person at the machine, as the sandbox's
// dialogs shown through the host's dialog service: the import permission,
// the copy outside the media folders and the "more disk space" amount.
// Without a dialog service a question cannot be shown (-39).
#ifndef IMBRIX_QUESTIONS_H
#define IMBRIX_QUESTIONS_H

#include <cstdint>
#include <string>

#include "frame/kem_dialogs.h"
#include "frame/kem_host.h"
#include "sandbox/allowance.h"
#include "sandbox/dialogs.h"

namespace imbrix {

class HostQuestions final : public sandbox::SpaceQuestion {
 public:
  // The host callback is read from the instance's header at each question.
  explicit HostQuestions(const KemInstanceHeader* header) : header_(header) {}

  // 0 when the person imports, -41 when they decline, -39 when the
  // dialog cannot be shown.
  int32_t AskImportPermission(const std::string& message, const std::string& name, const std::string& folder) {
    Service dialogs(header_->callback);
    return sandbox::AskToImport(dialogs.get(), message, name, folder);
  }

  // The create or the replace dialog, by whether the destination exists.
  int32_t AskToPlaceOutside(bool exists, const std::string& name, const std::string& folder) {
    Service dialogs(header_->callback);
    return sandbox::AskToPlaceOutside(dialogs.get(), exists, name, folder);
  }

  int32_t AskForMegabytes(double defaultMegabytes, double* megabytes) override {
    Service dialogs(header_->callback);
    sandbox::SpaceDialog dialog(dialogs.get());
    return dialog.AskForMegabytes(defaultMegabytes, megabytes);
  }

 private:
  // The host's dialog service for one question.
  class Service {
   public:
    explicit Service(IKemHostCallback* callback) : p_(KemQuery<IKemDialogs>(callback, IID_IKemDialogs)) {}
    ~Service() { KemReleaseAndClear(p_); }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    IKemDialogs* get() const { return p_; }

   private:
    IKemDialogs* p_;
  };

  const KemInstanceHeader* header_;
};

}  // namespace imbrix

#endif  // IMBRIX_QUESTIONS_H
