/*
 * Runs the system's open-file dialog with an extra panel and decides which files may be imported.
 * SelectFile builds a FileSelectionHook, takes the dialog's filter from it and hands both to
 * platform::RunOpenFileDialog. The hook judges a file in SelectionChanged, for the panel's note
 * and size, and again in Confirm. Both refuse the preference file first, then resolve a shortcut
 * with StandingFor and ask IsImportableName, so the note and the final decision follow the same
 * rules.
 */
#include "sandbox/file_dialog.h"

#include <cctype>
#include <cstdio>

#include "platform/files.h"
#include "platform/ui.h"
#include "sandbox/dialog_templates.h"
#include "sandbox/dialogs.h"

namespace sandbox {
namespace {

// Limits the inclusions in FilterFor and the exclusions in IsImportableName alike; types past this
// count have no effect.
constexpr size_t kMostTypes = 25;
constexpr int32_t kErrSelectCancelled = -65;
constexpr int32_t kErrSelectFailed = -142;

const platform::DialogControl kFileControls[] = {KEM_DLG_FILE_CONTROLS(KEM_DIALOG_MODEL_CONTROL)};
const platform::DialogControl kFileCopyControls[] = {KEM_DLG_FILE_COPY_CONTROLS(KEM_DIALOG_MODEL_CONTROL)};
const platform::DialogTemplate kFilePanel = TemplateOf(KEM_DLG_FILE, "", kFileControls);
const platform::DialogTemplate kFileCopyPanel = TemplateOf(KEM_DLG_FILE_COPY, "", kFileCopyControls);

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast matters: tolower is undefined for the negative values that a plain char can hold.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// A type without its dot.
std::string_view Bare(std::string_view type) { return !type.empty() && type[0] == '.' ? type.substr(1) : type; }

// The name part of a path.
std::string_view NameOf(std::string_view path) {
  // The colon counts as a separator too, so "C:notes.txt" gives "notes.txt".
  const size_t slash = path.find_last_of("\\/:");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The path is lowered first, so the literal must stay in lower case. It is looked for in the whole
// path, not just in the name part.
bool IsPreferenceFile(std::string_view path) { return Lower(path).find("vuzeduvi modlet.prf") != std::string::npos; }

// What a selected path stands for: a shortcut ("*.lnk") that resolves, its
// target (the short form to open, the long one to judge its type by); any
// other path, itself.
struct Standing {
  std::string path;
  std::string name;
};

Standing StandingFor(const std::string& selected) {
  const std::string_view name = NameOf(selected);
  Standing file{selected, selected};
  // The length test guards the substr, whose start would wrap for a name shorter than four
  // characters.
  if (name.size() >= 4 && Lower(name.substr(name.size() - 4)) == ".lnk") {
    std::string target, longTarget;
    // A shortcut that does not resolve stands for itself, so it is judged by the extension "lnk".
    if (platform::ResolveShortcut(selected, &target, &longTarget)) file = Standing{target, longTarget};
  }
  return file;
}

}  // namespace

const char kFileNoteUnsupported[] = "(This Corvane movie does not import this type of file.)";
const char kFileInfoCaption[] = "Corvane import information";
const char kFileInfoText[] =
    "Imported files may be accessible to other\r"
    "Corvane movies, and may be uploaded\r"
    "to the Internet.\r"
    "\r"
    "If you are importing a file which you would\r"
    "like to keep private, it might be safer to\r"
    "cancel this operation.";
const char kFileRefusedCaption[] = "Import not supported!";
const char kFileRefusedText[] =
    "This Corvane movie does not support\r"
    "this type of file for import.!";

// Builds (label, pattern) pairs: the inclusion ".Txt" gives "TXT files (*.txt)" with "*.txt". The
// result serves the dialog and, for inclusions, the type test in IsImportableName.
std::vector<std::pair<std::string, std::string>> FilterFor(const FileTypes& types) {
  std::vector<std::pair<std::string, std::string>> filter;
  if (types.mode == FileTypes::kInclusions) {
    for (size_t i = 0; i < types.types.size() && i < kMostTypes; ++i) {
      const std::string type(Bare(types.types[i]));
      if (type.empty()) continue;
      filter.emplace_back(Upper(type) + " files (*." + Lower(type) + ")", "*." + Lower(type));
    }
  }
  // Reached with no usable inclusion or in another mode. With exclusions the dialog therefore
  // lists every file, and the excluded types are refused when selected or confirmed.
  if (filter.empty()) filter.emplace_back("All files (*.*)", "*.*");
  return filter;
}

bool IsImportableName(std::string_view path, const FileTypes& types,
                      const std::vector<std::pair<std::string, std::string>>& filter) {
  if (IsPreferenceFile(path)) return false;
  const std::string_view name = NameOf(path);
  const size_t dot = name.rfind('.');
  // A name without a dot has no type to judge and is accepted in either mode.
  if (dot == std::string_view::npos) return true;
  // The last dot counts, so "a.tar.gz" is judged as "gz".
  const std::string extension = Lower(name.substr(dot + 1));
  if (types.mode == FileTypes::kExclusions) {
    for (size_t i = 0; i < types.types.size() && i < kMostTypes; ++i) {
      if (Lower(Bare(types.types[i])) == extension) return false;
    }
    return true;
  }
  // Each pattern's part between its '.' and the next ';' (or the end).
  for (const auto& entry : filter) {
    const std::string& patterns = entry.second;
    // Walks the patterns between semicolons: "*.jpg;*.jpeg" is compared as "jpg" and then "jpeg".
    // The "*.*" of the all-files entry leaves "*", which accepts any extension.
    for (size_t start = 0; start < patterns.size();) {
      size_t end = patterns.find(';', start);
      if (end == std::string::npos) end = patterns.size();
      const std::string_view pattern(patterns.data() + start, end - start);
      const size_t patternDot = pattern.find('.');
      const std::string part = Lower(patternDot == std::string_view::npos ? pattern : pattern.substr(patternDot + 1));
      if (part == "*" || part == extension) return true;
      start = end + 1;
    }
  }
  return false;
}

std::string CopySizeText(bool known, uint64_t size) {
  if (!known) return "---";
  char text[64];
  if (size < 1024) {
    // The cast to long loses nothing, as size is below 1024 here.
    std::snprintf(text, sizeof text, "%ld bytes", static_cast<long>(size));
  } else if (size < 1048576) {
    std::snprintf(text, sizeof text, "%3.1f KB", static_cast<double>(size) / 1024);
  } else if (size < 1073741824) {
    std::snprintf(text, sizeof text, "%3.1f MB", static_cast<double>(size) / 1048576);
  } else {
    std::snprintf(text, sizeof text, "%3.1f GB", static_cast<double>(size) / 1073741824);
  }
  return text;
}

// FilterFor reads the member types_, because the parameter has been moved from by then. Members
// are initialised in the order the class declares them, so types_ has to be declared before
// filter_.
FileSelectionHook::FileSelectionHook(std::string userMessage, FileTypes types, bool copy)
    : userMessage_(std::move(userMessage)), types_(std::move(types)), copy_(copy), filter_(FilterFor(types_)) {}

void FileSelectionHook::Open(platform::DialogSurface& panel) {
  if (!userMessage_.empty()) panel.SetText(KEM_ID_FILE_MESSAGE, userMessage_);
}

void FileSelectionHook::Command(platform::DialogSurface&, int32_t control) {
  if (control == KEM_ID_FILE_MORE_INFO) platform::MessageBox(kFileInfoText, kFileInfoCaption, platform::kMbOk);
}

void FileSelectionHook::SelectionChanged(platform::DialogSurface& panel, const std::string& selected) {
  // Tested on the path as selected, before a shortcut is followed. IsImportableName repeats the
  // test on the target's name, so a shortcut to the preference file is refused as well.
  bool importable = !IsPreferenceFile(selected);
  uint64_t size = 0;
  bool known = false;
  if (importable) {
    // A shortcut stands for its target: its name and size.
    const Standing file = StandingFor(selected);
    uint32_t attributes = 0;
    // The tests run left to right: a missing file or a folder stops before the size is asked for,
    // and known stays false.
    known = platform::GetAttributes(file.path.c_str(), &attributes) && !(attributes & platform::kAttrFolder) &&
            platform::GetFileSize(file.path.c_str(), &size);
    importable = IsImportableName(file.name, types_, filter_);
  }
  panel.SetText(KEM_ID_FILE_NOTE, importable ? " " : kFileNoteUnsupported);
  // The size is shown for the copy dialog alone, and a refused file gets "---" even when its size
  // was read.
  if (copy_) panel.SetText(KEM_ID_FILE_SIZE, CopySizeText(known && importable, size));
}

bool FileSelectionHook::Confirm(const std::string& path) {
  // The system's dialog may hand over a shortcut itself: it is judged as
  // its target, as its selection was.
  if (!IsPreferenceFile(path) && IsImportableName(StandingFor(path).name, types_, filter_)) return true;
  // The user is told why before false goes back to the dialog.
  platform::MessageBox(kFileRefusedText, kFileRefusedCaption, platform::kMbOk);
  return false;
}

std::string InitialFolder(const std::string& suggested) {
  std::string folder = suggested;
  // On Windows "C:" alone means the current folder of that drive; the backslash makes it the
  // drive's root.
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';
  uint32_t attributes = 0;
  // An empty, missing or non-folder suggestion falls through to the desktop.
  if (!folder.empty() && platform::GetAttributes(folder.c_str(), &attributes) && (attributes & platform::kAttrFolder)) {
    return folder;
  }
  return platform::DesktopFolder();
}

int32_t SelectFile(IKemDialogs* dialogs, const FileSelection& selection, std::string* path, uint32_t* osError) {
  // Built before the request, which takes its filter from the hook, so the types offered are the
  // ones tested later.
  FileSelectionHook hook(selection.userMessage, selection.types, selection.copy);
  platform::OpenFileRequest request;
  request.title = selection.copy ? "Copy and import a file into Corvane?" : "Import a file into Corvane?";
  request.filter = hook.filter();
  request.fileName = selection.suggestedName;
  request.initialFolder = InitialFolder(selection.suggestedFolder);
  request.panel = selection.copy ? &kFileCopyPanel : &kFilePanel;
  uint32_t error = 0;
  const int32_t result = platform::RunOpenFileDialog(dialogs, request, hook, path, &error);
  // Copied whatever the outcome; it stays 0 unless the dialog call sets it.
  if (osError) *osError = error;
  if (result == platform::kOpenFileChosen) {
    // A confirmed shortcut gives its target.
    if (path) *path = StandingFor(*path).path;
    // Confirm judged the target's long form, while *path receives the short form, the one meant
    // for opening. A path that is no shortcut comes back unchanged.
    return 0;
  }
  // Results other than chosen and cancelled all count as a failed dialog.
  return result == platform::kOpenFileCancelled ? kErrSelectCancelled : kErrSelectFailed;
}

}  // namespace sandbox
