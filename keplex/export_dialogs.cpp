/*
 * Asks the person at the machine whether an export may go ahead, using one of four modal dialogs
 * and giving the answer as a status code. The dialog id alone selects the template, the "More
 * info..." caption and the "More info..." text, so the three lookups have to agree on what each id
 * means. AskExport joins those fixed parts with the caller's message, name, folder and size line
 * in a FileQuestionLogic, runs it, and reduces the dialog's end value to confirmed, cancelled or
 * not shown.
 */
#include "keplex/export_dialogs.h"

#include <utility>

#include "keplex/dialog_templates.h"
#include "platform/dialog.h"
#include "sandbox/dialog_templates.h"
#include "sandbox/dialogs.h"
#include "sandbox/errors.h"

namespace keplex {
namespace {

// Each control list is a macro that takes another macro as its argument; passing
// KEM_DIALOG_MODEL_CONTROL makes the list expand to DialogControl entries.
const platform::DialogControl kReplaceOutsideControls[] = {KPEX_DLG_REPLACE_OUTSIDE_CONTROLS(KEM_DIALOG_MODEL_CONTROL)};
const platform::DialogControl kCreateOutsideControls[] = {KPEX_DLG_CREATE_OUTSIDE_CONTROLS(KEM_DIALOG_MODEL_CONTROL)};
const platform::DialogControl kReplaceWithinControls[] = {KPEX_DLG_REPLACE_WITHIN_CONTROLS(KEM_DIALOG_MODEL_CONTROL)};
const platform::DialogControl kCreateWithinControls[] = {KPEX_DLG_CREATE_WITHIN_CONTROLS(KEM_DIALOG_MODEL_CONTROL)};

// Id, caption and controls of a template must come from the same dialog. The four definitions have
// the same shape, so a mixed-up name could compile and show the wrong controls.
const platform::DialogTemplate kReplaceOutside =
    sandbox::TemplateOf(KPEX_DLG_REPLACE_OUTSIDE, KPEX_DLG_REPLACE_OUTSIDE_CAPTION, kReplaceOutsideControls);
const platform::DialogTemplate kCreateOutside =
    sandbox::TemplateOf(KPEX_DLG_CREATE_OUTSIDE, KPEX_DLG_CREATE_OUTSIDE_CAPTION, kCreateOutsideControls);
const platform::DialogTemplate kReplaceWithin =
    sandbox::TemplateOf(KPEX_DLG_REPLACE_WITHIN, KPEX_DLG_REPLACE_WITHIN_CAPTION, kReplaceWithinControls);
const platform::DialogTemplate kCreateWithin =
    sandbox::TemplateOf(KPEX_DLG_CREATE_WITHIN, KPEX_DLG_CREATE_WITHIN_CAPTION, kCreateWithinControls);

const char kReplaceCaption[] = "Corvane export replace info";
const char kCreateCaption[] = "Corvane export file info";

// Within the media folders.
const char kMediaReplaceText[] =
    "The exported file may be readable by this\r"
    "or other Corvane titles without any further\r"
    "permission from you, and may be uploaded to\r"
    "the Internet. Replacing the existing file in\r"
    "this location may also affect the operation\r"
    "of other Corvane titles on your machine.\r"
    "\r"
    "If you would like to keep the information in\r"
    "this file private, or if you are not sure how\r"
    "replacing a file in this location might affect\r"
    "other Corvane titles, it might be safer to\r"
    "cancel this operation.";
// Adjacent literals join into one string and each line ends in a lone carriage return, so the "\r"
// by itself gives the blank line between the paragraphs.
const char kMediaCreateText[] =
    "The exported file may be readable by this\r"
    "or other Corvane titles without any further\r"
    "permission from you, and may be uploaded to\r"
    "the Internet. Creating the file in this location\r"
    "may also affect the operation of other Corvane\r"
    "titles on your machine.\r"
    "\r"
    "If you would like to keep the information in\r"
    "this file private, or if you are not sure how\r"
    "creating a file in this location might affect\r"
    "other Corvane titles, it might be safer to\r"
    "cancel this operation.";
// Outside them.
const char kOutsideCreateText[] =
    "The exported file will be readable by this\r"
    "Corvane title, but other Corvane titles\r"
    "will need further permission from you to access\r"
    "this file. However, this title may upload the file\r"
    "to the Internet. Creating the file in this location\r"
    "may also affect the operation of other software\r"
    "on your machine.\r"
    "\r"
    "If you would like to keep the information in\r"
    "this file private, or if you are not sure how\r"
    "creating a file in this location might affect\r"
    "other software on your machine, it might be safer\r"
    "to cancel this operation.";
const char kOutsideReplaceText[] =
    "The exported file will be readable by this\r"
    "Corvane title, but other Corvane titles\r"
    "will need further permission from you to access\r"
    "this file. However, this title may upload the file\r"
    "to the Internet. Replacing the file in this location\r"
    "may also affect the operation of other software\r"
    "on your machine.\r"
    "\r"
    "If you would like to keep the information in\r"
    "this file private, or if you are not sure how\r"
    "replacing a file in this location might affect\r"
    "other software on your machine, it might be safer\r"
    "to cancel this operation.";

// The result refers to a constant of this module, so callers may hold it without owning it.
const platform::DialogTemplate& TemplateFor(ExportDialog dialog) {
  switch (dialog) {
    case kDialogReplaceOutside:
      return kReplaceOutside;
    case kDialogCreateOutside:
      return kCreateOutside;
    case kDialogReplaceWithin:
      return kReplaceWithin;
    case kDialogCreateWithin:
      // Breaks to the return below the switch, so a value outside the enum also gets this template
      // instead of running off the end of the function.
      break;
  }
  return kCreateWithin;
}

}  // namespace

const char* ExportInfoCaption(ExportDialog dialog) {
  // The caption depends only on replace or create, not on the place: 1549 and 1552 give the
  // replace caption, 1550 and 1553 the create one.
  return dialog == kDialogReplaceOutside || dialog == kDialogReplaceWithin ? kReplaceCaption : kCreateCaption;
}

// Pairs the ids as TemplateFor does and has the same fallback, create within a media folder. A new
// dialog id needs a case in both switches and a look at the caption test.
const char* ExportInfoText(ExportDialog dialog) {
  switch (dialog) {
    case kDialogReplaceOutside:
      return kOutsideReplaceText;
    case kDialogCreateOutside:
      return kOutsideCreateText;
    case kDialogReplaceWithin:
      return kMediaReplaceText;
    case kDialogCreateWithin:
      break;
  }
  return kMediaCreateText;
}

int32_t ExportDialogs::AskExport(ExportDialog dialog, const std::string& message, const std::string& name,
                                 const std::string& folder, const std::string& sizeLine) {
  // Without the host's service the answer is "cannot be shown", not "cancelled", so the caller can
  // tell a missing dialog from a refusal.
  if (!dialogs_) return sandbox::kErrSpaceDialog;
  const sandbox::FileQuestionLogic::Texts texts{KEM_ID_MESSAGE, KPEX_ID_MORE_INFO, ExportInfoCaption(dialog),
                                                ExportInfoText(dialog)};
  sandbox::FileQuestionLogic logic(texts, message, {{KEM_ID_FILE_NAME, name}, {KPEX_ID_SIZE_LINE, sizeLine}}, folder);
  const int32_t end = platform::RunModalDialog(dialogs_, TemplateFor(dialog), logic);
  // Tested before the comparison with 1; otherwise a dialog that failed to run would be reported
  // as cancelled by the person.
  if (end < 0) return sandbox::kErrSpaceDialog;
  // Only an end value of 1 confirms. Any other non-negative value, 0 or 2 for example, counts as a
  // cancel.
  return end == 1 ? 0 : sandbox::kErrSpaceCancelled;
}

}  // namespace keplex
