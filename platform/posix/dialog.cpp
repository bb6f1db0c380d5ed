// Dialogs on POSIX, where there is no dialog manager: a model of the
// dialog made from its template texts, on which the logic runs exactly as
// on the real dialog, and which the desktop agent (the person) sees and
// uses through the dialog view.
#include "platform/dialog.h"

#include <cstdio>

#include "platform/desktop_agent.h"
#include "platform/posix/dialog_model.h"
#include "platform/posix/posix_internal.h"

namespace platform {

int32_t RunModalDialog(IKemDialogs* service, const DialogTemplate& dialog, DialogLogic& logic) {
  uintptr_t parent = 0, token = 0;
  if (!service || service->GetParentWindow(&parent) != kKemOk) return -1;
  if (service->BeginModal(&token) != kKemOk) return -1;
  posix::ModelDialog model(dialog, logic);
  model.Open();
  IKemDesktopAgent* agent = DesktopAgent();
  if (!model.ended() && !(agent && agent->AnswerDialog(dialog.resourceId, &model) == kKemOk)) {
    // Nobody answers: the dialog is shown on standard error and cancelled.
    std::fprintf(stderr, "%s\n(cancelled)\n", posix::Cp1252ToUtf8(model.Describe().c_str()).c_str());
  }
  const int32_t value = model.ended() ? model.value() : 0;
  service->EndModal(token);
  return value;
}

}  // namespace platform
