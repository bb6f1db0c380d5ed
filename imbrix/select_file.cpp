// kpimSelectFile: the person picks a file in the file selection dialog;
// the title gets it as an obscured path with its size and, when asked
// for, a copy of it in a folder the title names.
#include <string>

#include "frame/kem_values.h"
#include "imbrix/host_refs.h"
#include "imbrix/script_object.h"
#include "sandbox/disk_space.h"
#include "sandbox/errors.h"
#include "sandbox/file_dialog.h"
#include "sandbox/folders.h"
#include "sandbox/media_path.h"
#include "sandbox/obscured_path.h"

namespace imbrix {

namespace {

using sandbox::ScriptCall;

constexpr size_t kPathArgumentLength = 680;
constexpr size_t kMessageLength = 255;
constexpr size_t kMostTypes = 25;
constexpr int32_t kErrMessageText = -62;
constexpr int32_t kErrPathText = -178;
constexpr int32_t kErrObscureResult = -320;

// A value's text, or a symbol's name.
std::string EntryText(ScriptCall& call, const KemValue* value) {
  KemSymbol symbol = 0;
  char text[261] = {};
  if (call.types()->ValueToSymbol(value, &symbol) == kKemOk &&
      call.types()->SymbolToString(symbol, text, sizeof text) == kKemOk && text[0]) {
    return text;
  }
  text[0] = '\0';
  call.types()->ValueToString(value, text, sizeof text);
  return text;
}

bool EqualNoCase(const std::string& a, const char* b) {
  return sandbox::HasPrefixIgnoringCase(a, b) && a.size() == std::char_traits<char>::length(b);
}

// The file type list: empty (or no list) allows every file; its first
// element #inclusions or #exclusions says what the types after it are; a
// list that begins with neither names the types to include.
sandbox::FileTypes ReadFileTypes(ScriptCall& call, const KemValue* list) {
  sandbox::FileTypes types;
  Held<IKemListServices> lists(KemQuery<IKemListServices>(call.callback(), IID_IKemListServices));
  int32_t count = 0;
  if (!list || !lists || lists->Count(list, &count) != kKemOk || count < 1) return types;
  int32_t first = 1;
  types.mode = sandbox::FileTypes::kInclusions;
  for (int32_t i = 1; i <= count && types.types.size() < kMostTypes; ++i) {
    KemValue item{};
    if (lists->GetAt(list, i, &item) != kKemOk) continue;  // items stay the list's own
    const std::string text = EntryText(call, &item);
    if (i == first && EqualNoCase(text, "inclusions")) continue;
    if (i == first && EqualNoCase(text, "exclusions")) {
      types.mode = sandbox::FileTypes::kExclusions;
      continue;
    }
    if (!text.empty()) types.types.push_back(text);
  }
  if (types.types.empty() && types.mode == sandbox::FileTypes::kInclusions) types.mode = sandbox::FileTypes::kAll;
  return types;
}

int32_t ResolveTexts(const std::string& folder, const std::string& relative, const sandbox::PathKeys& keys,
                     bool allowEmptyName, sandbox::MediaPath* record, uint32_t* osError) {
  std::string cache;
  const int32_t code = sandbox::GetCacheFolder(&cache, osError);
  if (code != sandbox::kOk) return code;
  if (sandbox::ResolvePathArguments(folder, relative, keys, std::string_view(cache), allowEmptyName, record) !=
      sandbox::kOk) {
    return sandbox::kErrResolveFailed;
  }
  return sandbox::kOk;
}

}  // namespace

int32_t ImbrixObject::SelectFile(ScriptCall& call) {
  if (call.argCount() != 7) return sandbox::kErrArgumentCount;
  std::string suggestedFolder, suggestedName, message, copyFolder, copyName;
  if (!call.Text(1, kPathArgumentLength, &suggestedFolder) || !call.Text(2, kPathArgumentLength, &suggestedName) ||
      !call.Text(5, kPathArgumentLength, &copyFolder) || !call.Text(6, kPathArgumentLength, &copyName)) {
    return kErrPathText;
  }
  if (!call.Text(4, kMessageLength, &message)) return kErrMessageText;

  // The suggestion only says where the dialog opens; one that may not be
  // used opens it on the desktop.
  sandbox::FileSelection selection;
  sandbox::MediaPath suggested;
  int32_t code = ResolveTexts(suggestedFolder, suggestedName, state_.keys, true, &suggested, &state_.lastOSError);
  if (code != sandbox::kOk) return code;
  if (suggested.valid) {
    selection.suggestedFolder = sandbox::FolderPart(suggested) + sandbox::RelativePart(suggested);
    selection.suggestedName = sandbox::FileName(suggested);
  }
  selection.types = ReadFileTypes(call, call.Arg(3));
  selection.userMessage = message;

  const bool copy = !copyFolder.empty();
  sandbox::MediaPath copyRecord;
  if (copy) {
    code = ResolveTexts(copyFolder, copyName, state_.keys, false, &copyRecord, &state_.lastOSError);
    if (code != sandbox::kOk) return code;
    if (!copyRecord.valid) return sandbox::kErrNotAcceptable;
  }
  selection.copy = copy;

  std::string chosen;
  Held<IKemDialogs> dialogs(KemQuery<IKemDialogs>(call.callback(), IID_IKemDialogs));
  code = sandbox::SelectFile(dialogs.get(), selection, &chosen, &state_.lastOSError);
  if (code != sandbox::kOk) return code;

  // The person chose the file: reading it is granted in this run.
  const uint8_t granted = sandbox::kGranted | sandbox::kGrantedThisRun;
  std::string obscured;
  if (sandbox::ObscureFullPath(chosen, granted, 0, state_.keys, &obscured) != sandbox::kOk) return kErrObscureResult;
  sandbox::SpaceFigures figures;
  code = sandbox::CopyIntoSandbox(chosen, "", *this, state_.keys.settings, &figures, &state_.lastOSError);
  if (code != sandbox::kOk) return code;

  std::string copyObscured;
  if (copy) {
    const std::string destination = sandbox::FullPath(copyRecord);
    if (!(copyRecord.placeFlags & sandbox::kInMediaFolder)) {
      sandbox::SpaceFigures existing;
      uint32_t ignored = 0;
      const bool exists = sandbox::MeasurePath(destination, false, &existing, &ignored) == sandbox::kOk;
      code = questions_.AskToPlaceOutside(exists, sandbox::FileName(copyRecord),
                                          sandbox::FolderPart(copyRecord) + sandbox::RelativePart(copyRecord));
      if (code != sandbox::kOk) return code;
    }
    if (sandbox::ObscureFullPath(destination, granted, granted, state_.keys, &copyObscured) != sandbox::kOk) {
      return kErrObscureResult;
    }
    sandbox::SpaceFigures copied;
    code = sandbox::CopyIntoSandbox(chosen, destination, *this, state_.keys.settings, &copied, &state_.lastOSError);
    if (code != sandbox::kOk) return code;
  }

  sandbox::ResultList list(call, sandbox::kErrResultList);
  list.AddText(obscured, kResultItemCodes);
  if (figures.size <= 2147483647.0) list.AddInteger(static_cast<int32_t>(figures.size), kResultItemCodes);
  else list.AddFloat(figures.size, kResultItemCodes);
  if (copy) list.AddText(copyObscured, kResultItemCodes);
  return list.Give();
}

}  // namespace imbrix
