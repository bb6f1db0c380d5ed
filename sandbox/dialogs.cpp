/*
 * Runs the sandbox's modal questions and turns each dialog's end value into a result code. A
 * caller such as AskToImport builds a logic object on its own stack, passes it with one of the
 * constant templates to platform::RunModalDialog, and sends the returned value through AnswerOf.
 * FileQuestionLogic shows what it was constructed with, so its answer is the end value alone.
 * SpaceLogic also keeps the amount of its last check, which SpaceDialog reads once the dialog has
 * ended.
 */
#include "sandbox/dialogs.h"

#include <cstdio>
#include <utility>

#include "platform/ui.h"
#include "sandbox/dialog_templates.h"
#include "sandbox/errors.h"

namespace sandbox {
namespace {

// KEM_DIALOG_MODEL_CONTROL keeps a row's id, kind and text and drops its position and size.
// TemplateOf takes the row count from the array's type, so a row added to a list needs no count
// changed here.
const platform::DialogControl kImportControls[] = {KEM_DLG_IMPORT_CONTROLS(KEM_DIALOG_MODEL_CONTROL)};
const platform::DialogControl kSpaceControls[] = {KEM_DLG_SPACE_CONTROLS(KEM_DIALOG_MODEL_CONTROL)};
const platform::DialogControl kCreateControls[] = {KEM_DLG_CREATE_CONTROLS(KEM_DIALOG_MODEL_CONTROL)};
const platform::DialogControl kReplaceControls[] = {KEM_DLG_REPLACE_CONTROLS(KEM_DIALOG_MODEL_CONTROL)};

const platform::DialogTemplate kImport = TemplateOf(KEM_DLG_IMPORT, KEM_DLG_IMPORT_CAPTION, kImportControls);
const platform::DialogTemplate kSpace = TemplateOf(KEM_DLG_SPACE, KEM_DLG_SPACE_CAPTION, kSpaceControls);
const platform::DialogTemplate kCreate = TemplateOf(KEM_DLG_CREATE, KEM_DLG_CREATE_CAPTION, kCreateControls);
const platform::DialogTemplate kReplace = TemplateOf(KEM_DLG_REPLACE, KEM_DLG_REPLACE_CAPTION, kReplaceControls);

// What a dialog's end value means to its caller.
int32_t AnswerOf(int32_t endValue) {
  // Negative values mean the dialog itself failed, so they are sorted out before the answers. Of
  // the rest, 1 alone is a yes: 1 gives 0, 0 gives -41, a stray 2 also gives -41, and -5 gives
  // -39.
  if (endValue < 0) return kErrSpaceDialog;
  return endValue == 1 ? 0 : kErrSpaceCancelled;
}

}  // namespace

const char kImportInfoCaption[] = "Corvane import information";
const char kImportInfoText[] =
    "Imported files may be accessible to other\r"
    "Corvane titles, and may be uploaded\r"
    "to the Internet.\r"
    "\r"
    "If you would like to keep the information in\r"
    "this file private, it might be safer to\r"
    "cancel this operation.";
const char kCreateInfoCaption[] = "Corvane file copy creation info";
const char kCreateInfoText[] =
    "The copy of the file you selected will be\r"
    "available to this Corvane title, but other\r"
    "Corvane titles will require your permission\r"
    "to access the file. However, this title may\r"
    "upload the file to the Internet. The creation\r"
    "of the file in this location may also affect\r"
    "other software on your machine.\r"
    "\r"
    "If you would like to keep the information in\r"
    "this file private, or if you are not sure how\r"
    "creating a file in this location might affect\r"
    "your machine, it might be safer to cancel this\r"
    "operation.";
const char kReplaceInfoCaption[] = "Corvane file copy replacement info";
const char kReplaceInfoText[] =
    "The copy of the file you selected will be\r"
    "available to this Corvane title, but other\r"
    "Corvane titles will require your permission\r"
    "to access the file. However, this title may\r"
    "upload the file to the Internet. Replacing the\r"
    "file that is currently in this location may also\r"
    "affect other software on your machine.\r"
    "\r"
    "If you would like to keep the information in\r"
    "this file private, or if you are not sure how\r"
    "replacing a file in this location might affect\r"
    "your machine, it might be safer to cancel this\r"
    "operation.";

// These hand out references to the constants above, so nothing is copied and the caller has
// nothing to free.
const platform::DialogTemplate& ImportDialogTemplate() { return kImport; }
const platform::DialogTemplate& SpaceDialogTemplate() { return kSpace; }
const platform::DialogTemplate& CreateOutsideDialogTemplate() { return kCreate; }
const platform::DialogTemplate& ReplaceOutsideDialogTemplate() { return kReplace; }

// "C:\Media\\Clips\" gives "C:", "Media" and "Clips": the doubled and the trailing backslash each
// leave an empty piece, which is dropped.
std::vector<std::string> FolderPieces(std::string_view folder) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= folder.size()) {
    size_t end = folder.find('\\', start);
    // The last piece has no backslash after it and runs to the end of the text. That puts start at
    // size() + 1 below, which ends the loop; an empty folder makes one such pass and adds nothing.
    if (end == std::string_view::npos) end = folder.size();
    if (end > start) pieces.emplace_back(folder.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// Leaves *megabytes untouched on failure. The character test comes before sscanf because %f by
// itself also takes signs, exponents, "inf" and "nan", and stops quietly at trailing letters.
bool ReadSpaceAmount(std::string_view text, double* megabytes) {
  if (text.empty()) return false;
  int dots = 0;
  for (char c : text) {
    if (c == '.') ++dots;
    else if (c < '0' || c > '9') return false;
  }
  if (dots > 1) return false;
  // sscanf needs a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  float amount = 0;
  // A lone "." passes the character test and is refused here, as sscanf finds no number in it. The
  // comparison is written as a negation so that a NaN would fail it too.
  if (std::sscanf(copy.c_str(), " %f", &amount) != 1 || !(amount >= 0)) return false;
  *megabytes = amount;
  return true;
}

FileQuestionLogic::FileQuestionLogic(const Texts& texts, std::string userMessage,
                                     std::vector<std::pair<int32_t, std::string>> fills, std::string folder)
    : texts_(texts), userMessage_(std::move(userMessage)), fills_(std::move(fills)), folder_(std::move(folder)) {}

void FileQuestionLogic::Open(platform::DialogSurface& dialog) {
  // The message goes in before the fills, so a fill that names the same control would replace it.
  if (texts_.messageControl && !userMessage_.empty()) dialog.SetText(texts_.messageControl, userMessage_);
  for (const auto& fill : fills_) dialog.SetText(fill.first, fill.second);
  // Emptied first, so that entries already in the list do not stay in front of this folder's
  // pieces.
  dialog.ClearList(KEM_ID_FOLDER_LIST);
  for (const std::string& piece : FolderPieces(folder_)) dialog.AddListEntry(KEM_ID_FOLDER_LIST, piece);
  dialog.SelectListEntry(KEM_ID_FOLDER_LIST, 0);
}

void FileQuestionLogic::Command(platform::DialogSurface& dialog, int32_t control, int32_t notification) {
  // The list is dealt with first and returns, so its notifications do not reach the button tests
  // below.
  if (control == KEM_ID_FOLDER_LIST) {
    // The list only shows the path: a chosen entry goes back to the first.
    if (notification == platform::kListSelectionChange) dialog.SelectListEntry(KEM_ID_FOLDER_LIST, 0);
    return;
  }
  if (notification != platform::kButtonClicked) return;
  // The end values are the ones AnswerOf reads: 1 becomes success, 0 becomes the cancel code.
  if (control == KEM_ID_CONFIRM) dialog.End(1);
  else if (control == KEM_ID_CANCEL) dialog.End(0);
  else if (control == texts_.moreInfoControl) platform::MessageBox(texts_.moreInfoText, texts_.moreInfoCaption, platform::kMbOk);
}

void SpaceLogic::Open(platform::DialogSurface& dialog) {
  char text[64];
  // Two decimals, so 1.5 shows as "1.50". snprintf cuts a very large default to the buffer instead
  // of writing past it.
  std::snprintf(text, sizeof text, "%1.2f", default_);
  dialog.SetText(KEM_ID_AMOUNT, text);
  // The button is shown before any check has run; amount_ is still 0 here and gets its first value
  // from Check.
  dialog.Show(KEM_ID_CONFIRM, true);
  dialog.StartTimer(kCheckTimer, kCheckMs);
}

// The one place that sets amount_ once the dialog runs, keeping it in step with the button. "12.5"
// stores 12.5 and shows the button; "12a" stores 0, empties the edit and hides the button.
void SpaceLogic::Check(platform::DialogSurface& dialog) {
  const std::string text = dialog.Text(KEM_ID_AMOUNT, 100);
  double amount = 0;
  if (ReadSpaceAmount(text, &amount)) {
    amount_ = amount;
    dialog.Show(KEM_ID_CONFIRM, true);
    return;
  }
  amount_ = 0;
  // Clearing the edit is itself a change the edit reports: only a text
  // that is there is cleared.
  if (!text.empty()) dialog.SetText(KEM_ID_AMOUNT, "");
  dialog.Show(KEM_ID_CONFIRM, false);
}

void SpaceLogic::Command(platform::DialogSurface& dialog, int32_t control, int32_t notification) {
  if (notification == platform::kButtonClicked && control == KEM_ID_CONFIRM) {
    // The timer is stopped before the dialog ends. The check that follows reads the edit as it
    // stands at the click, since the last tick may be up to 100 ms old. End(1) does not depend on
    // its outcome: after a failed check megabytes() is 0.
    dialog.StopTimer(kCheckTimer);
    Check(dialog);
    dialog.End(1);
  } else if (notification == platform::kButtonClicked && control == KEM_ID_CANCEL) {
    dialog.StopTimer(kCheckTimer);
    dialog.End(0);
  } else {
    Check(dialog);
  }
}

void SpaceLogic::Timer(platform::DialogSurface& dialog, int32_t timer) {
  // Ticks of other timers are ignored.
  if (timer == kCheckTimer) Check(dialog);
}

int32_t AskToImport(IKemDialogs* dialogs, std::string_view userMessage, std::string_view fileName,
                    std::string_view folder) {
  // The views are copied into strings because the logic object keeps its texts for as long as the
  // dialog runs.
  FileQuestionLogic logic({KEM_ID_MESSAGE, KEM_ID_MORE_INFO, kImportInfoCaption, kImportInfoText},
                          std::string(userMessage), {{KEM_ID_FILE_NAME, std::string(fileName)}}, std::string(folder));
  return AnswerOf(platform::RunModalDialog(dialogs, kImport, logic));
}

int32_t AskToPlaceOutside(IKemDialogs* dialogs, bool destinationExists, std::string_view fileName,
                          std::string_view folder) {
  // No message control and an empty message, so the template's own wording stays.
  // destinationExists picks the info text here and the template below; the two choices must agree,
  // or "More info..." would describe the other operation.
  const FileQuestionLogic::Texts texts = destinationExists
                                             ? FileQuestionLogic::Texts{0, KEM_ID_MORE_INFO, kReplaceInfoCaption, kReplaceInfoText}
                                             : FileQuestionLogic::Texts{0, KEM_ID_MORE_INFO, kCreateInfoCaption, kCreateInfoText};
  FileQuestionLogic logic(texts, std::string(), {{KEM_ID_FILE_NAME, std::string(fileName)}}, std::string(folder));
  return AnswerOf(platform::RunModalDialog(dialogs, destinationExists ? kReplace : kCreate, logic));
}

// *megabytes is written on success alone and may be null. The amount is what the edit's text reads
// as, not the default passed in: a default of 1.239 is shown as "1.24", and confirming it
// unchanged returns about 1.24.
int32_t SpaceDialog::AskForMegabytes(double defaultMegabytes, double* megabytes) {
  SpaceLogic logic(defaultMegabytes);
  const int32_t answer = AnswerOf(platform::RunModalDialog(dialogs_, kSpace, logic));
  if (answer == 0 && megabytes) *megabytes = logic.megabytes();
  return answer;
}

}  // namespace sandbox
