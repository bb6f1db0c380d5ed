// The sandbox's questions to the user: the import permission dialog, the
// create and replace outside dialogs, the more disk space dialog and their
// "More info..." boxes. Each is a dialog resource of the module (the
// templates are sandbox/dialog_templates.h), shown modal to the host's
// window through the host's dialog service, with the behaviour below in
// both builds.
#ifndef SANDBOX_DIALOGS_H
#define SANDBOX_DIALOGS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/kem_dialogs.h"
#include "platform/dialog.h"
#include "sandbox/allowance.h"

namespace sandbox {

// The control kinds of the template lists (sandbox/dialog_templates.h).
namespace dialog_kind {
constexpr int32_t kDEFBUTTON = kKemControlButton;
constexpr int32_t kBUTTON = kKemControlButton;
constexpr int32_t kLTEXT = kKemControlStatic;
constexpr int32_t kRTEXT = kKemControlStatic;
constexpr int32_t kCTEXT = kKemControlStatic;
constexpr int32_t kEDIT = kKemControlEdit;
constexpr int32_t kDROPLIST = kKemControlList;
}  // namespace dialog_kind

// Turns a template list into the rows of a platform::DialogTemplate:
//   const platform::DialogControl rows[] = {LIST(KEM_DIALOG_MODEL_CONTROL)};
#define KEM_DIALOG_MODEL_CONTROL(kind, id, text, x, y, w, h) {id, ::sandbox::dialog_kind::k##kind, text},

template <size_t N>
constexpr platform::DialogTemplate TemplateOf(int32_t id, const char* caption, const platform::DialogControl (&c)[N]) {
  return platform::DialogTemplate{id, caption, c, N};
}

// The templates of the four dialogs (ids 1549, 1550, 1551, 1552).
const platform::DialogTemplate& ImportDialogTemplate();
const platform::DialogTemplate& SpaceDialogTemplate();
const platform::DialogTemplate& CreateOutsideDialogTemplate();
const platform::DialogTemplate& ReplaceOutsideDialogTemplate();

// The folder list's entries: the pieces of `folder` between backslashes,
// the empty ones left out, in order (the drive first).
std::vector<std::string> FolderPieces(std::string_view folder);

// The space dialog's reading of its edit text: true with the amount when
// the text is not empty, holds only digits and at most one '.', and reads
// (as a C float) as a number of at least 0.
bool ReadSpaceAmount(std::string_view text, double* megabytes);

// A dialog that shows a file and its folder and asks to go on: on opening
// a non-empty user message replaces the message control's text, each fill
// (control, text) is set and the folder list (1005) gets the folder's
// pieces with the first selected, which stays selected whatever the person
// picks; button 1 ends it with 1, button 2 with 0, the "More info..."
// control shows its box and leaves it open. The import dialogs and the
// export dialogs of the media modules are all of this kind.
class FileQuestionLogic final : public platform::DialogLogic {
 public:
  struct Texts {
    int32_t messageControl;        // the control a non-empty user message replaces, 0 for none
    int32_t moreInfoControl;
    const char* moreInfoCaption;
    const char* moreInfoText;      // lines separated by carriage returns
  };
  FileQuestionLogic(const Texts& texts, std::string userMessage, std::vector<std::pair<int32_t, std::string>> fills,
                    std::string folder);
  void Open(platform::DialogSurface& dialog) override;
  void Command(platform::DialogSurface& dialog, int32_t control, int32_t notification) override;

 private:
  Texts texts_;
  std::string userMessage_;
  std::vector<std::pair<int32_t, std::string>> fills_;
  std::string folder_;
};

// The more disk space dialog: the edit starts with the default amount
// ("%1.2f"); every 100 ms tick and every command checks the edit, showing
// the "Use disk space" button for a valid amount and clearing the edit and
// hiding the button otherwise.
class SpaceLogic final : public platform::DialogLogic {
 public:
  explicit SpaceLogic(double defaultMegabytes) : default_(defaultMegabytes) {}
  void Open(platform::DialogSurface& dialog) override;
  void Command(platform::DialogSurface& dialog, int32_t control, int32_t notification) override;
  void Timer(platform::DialogSurface& dialog, int32_t timer) override;
  // The amount of the last check (0 when it failed).
  double megabytes() const { return amount_; }

  static constexpr int32_t kCheckTimer = 1;
  static constexpr uint32_t kCheckMs = 100;

 private:
  void Check(platform::DialogSurface& dialog);
  double default_;
  double amount_ = 0;
};

// The texts of the three "More info..." boxes.
extern const char kImportInfoCaption[];
extern const char kImportInfoText[];
extern const char kCreateInfoCaption[];
extern const char kCreateInfoText[];
extern const char kReplaceInfoCaption[];
extern const char kReplaceInfoText[];

// Asks before a file the user has not granted is read: 0 when the user
// imports, -41 when they cancel, -39 when the dialog cannot be shown. An
// empty `userMessage` keeps the dialog's own text.
int32_t AskToImport(IKemDialogs* dialogs, std::string_view userMessage, std::string_view fileName,
                    std::string_view folder);

// Asks before a copy is placed outside the media folders: the replace
// dialog when the destination exists, else the create dialog. 0, -41 or
// -39 as AskToImport.
int32_t AskToPlaceOutside(IKemDialogs* dialogs, bool destinationExists, std::string_view fileName,
                          std::string_view folder);

// The more disk space dialog as the allowance's question (AskForMoreSpace,
// sandbox/allowance.h).
class SpaceDialog final : public SpaceQuestion {
 public:
  explicit SpaceDialog(IKemDialogs* dialogs) : dialogs_(dialogs) {}
  int32_t AskForMegabytes(double defaultMegabytes, double* megabytes) override;

 private:
  IKemDialogs* dialogs_;
};

}  // namespace sandbox

#endif  // SANDBOX_DIALOGS_H
