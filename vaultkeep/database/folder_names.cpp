/*
 * Turns free text into a folder name and finds a variant of a name that is not yet taken on disk.
 */
#include "vaultkeep/database/folder_names.h"

#include <cstring>
#include <string>

#include "vaultkeep/database/file_utils.h"

namespace vk {
namespace {

constexpr char kReplaced[] = "$/?%\"\\:*<>|";
constexpr int32_t kFirstNumber = 2;
constexpr int32_t kLastTested = 98;
constexpr int32_t kLastNumber = 99;

bool IsTrimmed(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

}  // namespace

TString SanitizeName(const TString& text) {
  std::string name = text.Text();
  for (char& c : name) {
    if (c != '\0' && std::strchr(kReplaced, c)) c = '_';
  }
  size_t first = 0;
  while (first < name.size() && IsTrimmed(name[first])) ++first;
  size_t end = name.size();
  while (end > first && IsTrimmed(name[end - 1])) --end;
  name = name.substr(first, end - first);
  // The cut comes before the last trim because it can itself leave a dot or blank at the end.
  if (name.size() > static_cast<size_t>(kMaxFolderNameLength)) name.resize(kMaxFolderNameLength);
  while (!name.empty() && (name.back() == '.' || IsTrimmed(name.back()))) name.pop_back();
  if (name.empty()) name = "_";
  return TString(name.c_str());
}

// `folder` must end in a backslash, since the name is appended directly. If "Chess" and "Chess #2"
// exist, the result is "Chess #3". Nothing is created, so the name is not reserved.
TString UniqueName(const TString& folder, const TString& name) {
  if (!PathExists(folder + name)) return name;
  for (int32_t n = kFirstNumber; n <= kLastTested; ++n) {
    const TString candidate = name + TString(" #") + TString(n);
    if (!PathExists(folder + candidate)) return candidate;
  }
  return name + TString(" #") + TString(kLastNumber);
}

}  // namespace vk
