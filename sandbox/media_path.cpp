/*
 * Turns path text into the fixed-size record, takes it apart again, and decides whether it may
 * name a file. MakeMediaPath and RecheckMediaPath end in the same private validity step, which
 * starts from valid and lets the length rules and the safety check only clear the flag. Validity
 * is thus kept apart from the return code: kOk means a record was built, and the caller still has
 * to look at valid. The part readers and the safety check test IsWellFormed before using the
 * offsets.
 */
#include "sandbox/media_path.h"

#include <cstring>
#include <initializer_list>

#include "sandbox/errors.h"
#include "frame/byte_order.h"

namespace sandbox {

namespace {

// Maps ASCII letters only and ignores the locale, so bytes outside a-z, such as those of
// multi-byte characters, have to match exactly.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// Gives kMaxPath when no zero byte is found. IsWellFormed counts on this: its length < kMaxPath
// test is what turns away an unterminated path.
size_t PathLength(const MediaPath& record) {
  const void* end = std::memchr(record.path, 0, kMaxPath);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - record.path) : kMaxPath;
}

// The name as the file system sees it: trailing dots and blanks dropped.
std::string_view StripTrailingDotsAndBlanks(std::string_view name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  return name;
}

// Whether one path component names a device: the part before its first
// dot, trailing blanks dropped, is a device name.
bool IsDeviceName(std::string_view component) {
  // With no dot, find gives npos and the whole component is the base. "NUL .txt" is cut to "NUL ",
  // then to "NUL", and so counts as a device.
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices) {
    if (EqualIgnoringCase(base, device)) return true;
  }
  // Exactly one digit from 1 to 9 may follow: "com1" matches, while "COM0" and "COM10" are
  // ordinary names.
  if (base.size() == 4 && base[3] >= '1' && base[3] <= '9' &&
      (EqualIgnoringCase(base.substr(0, 3), "COM") || EqualIgnoringCase(base.substr(0, 3), "LPT"))) {
    return true;
  }
  return false;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Makes `record` valid or not from its parts, as MakeMediaPath step 2 and
// the safety check say.
void ComputeValid(MediaPath* record, size_t folderLength, size_t relativeLength, size_t nameLength,
                  bool allowEmptyName) {
  // The offsets and path must already be in the record, because CheckPathSafety reads them from
  // there and not from the lengths passed in. The shortest folder that passes is a drive root such
  // as "C:\", with 3 characters; "C:" or an empty folder does not.
  record->valid = 1;
  if (folderLength < 3 || relativeLength == 1 || (nameLength == 0 && !allowEmptyName)) {
    record->valid = 0;
  }
  CheckPathSafety(record);
}

}  // namespace

void StoreMediaPath(const MediaPath& record, uint8_t out[kMediaPathSize]) {
  out[0] = record.readGrant;
  out[1] = record.writeGrant;
  out[2] = record.valid;
  out[3] = record.placeFlags;
  kem::PutU32(out + 4, record.folderLength);
  kem::PutU32(out + 8, record.nameOffset);
  std::memcpy(out + 12, record.path, kMaxPath);
}

void LoadMediaPath(const uint8_t in[kMediaPathSize], MediaPath* record) {
  record->readGrant = in[0];
  record->writeGrant = in[1];
  record->valid = in[2];
  record->placeFlags = in[3];
  record->folderLength = kem::GetU32(in + 4);
  record->nameOffset = kem::GetU32(in + 8);
  std::memcpy(record->path, in + 12, kMaxPath);
}

// Each later subtraction of offsets relies on this order; without it the unsigned differences
// could wrap and a part could reach beyond the array.
bool IsWellFormed(const MediaPath& record) {
  const size_t length = PathLength(record);
  return length < kMaxPath && record.folderLength <= record.nameOffset && record.nameOffset <= length;
}

std::string FullPath(const MediaPath& record) {
  return IsWellFormed(record) ? std::string(record.path, PathLength(record)) : std::string();
}

std::string FolderPart(const MediaPath& record) {
  return IsWellFormed(record) ? std::string(record.path, record.folderLength) : std::string();
}

std::string RelativePart(const MediaPath& record) {
  if (!IsWellFormed(record)) return std::string();
  return std::string(record.path + record.folderLength, record.nameOffset - record.folderLength);
}

std::string FileName(const MediaPath& record) {
  if (!IsWellFormed(record)) return std::string();
  return std::string(record.path + record.nameOffset, PathLength(record) - record.nameOffset);
}

int32_t MakeMediaPath(std::string_view folder, std::string_view relative, std::string_view name,
                      bool allowEmptyName, MediaPath* out) {
  // The 1 is the terminator, so the three parts may hold 259 bytes together. This has to come
  // before the copies, which do no bounds check of their own.
  if (folder.size() + relative.size() + name.size() + 1 > kMaxPath) return kErrTextTooLong;
  // The record's path ends at its first zero byte: a part holding one
  // would leave the offsets past the path's end.
  for (std::string_view part : {folder, relative, name}) {
    if (part.find('\0') != std::string_view::npos) return kErrBuildFailed;
  }
  // Clearing the whole record supplies the path's terminator as well as the zero grants, so the
  // copies below need not write one.
  std::memset(out, 0, sizeof *out);
  char* at = out->path;
  std::memcpy(at, folder.data(), folder.size());
  at += folder.size();
  // Each character is replaced by one character, so the offsets can be computed from the input
  // sizes. A relative part "a:b/" is stored as "a\b\"; folder and name are copied unchanged.
  for (char c : relative) *at++ = (c == '/' || c == ':') ? '\\' : c;
  std::memcpy(at, name.data(), name.size());
  out->folderLength = static_cast<uint32_t>(folder.size());
  out->nameOffset = static_cast<uint32_t>(folder.size() + relative.size());
  ComputeValid(out, folder.size(), relative.size(), name.size(), allowEmptyName);
  return kOk;
}

bool IsPathSafe(std::string_view path, std::string_view name) {
  if (name.find('\\') != std::string_view::npos) return false;
  if (!path.empty() && (path[0] == '\\' || path[0] == '.')) return false;
  // Looks for two dots anywhere, not just for a parent component, so a harmless name like "a..b"
  // is refused too.
  if (path.find("..") != std::string_view::npos) return false;
  if (EqualIgnoringCase(StripTrailingDotsAndBlanks(name), kPreferenceFileName)) return false;
  // A drive letter's colon is the only one a path may hold.
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != ':') continue;
    const char drive = Upper(path[0]);
    // In "C:\a.txt" the colon is at index 1 after a letter and passes; in "a.txt:s" it is at index
    // 5 and the path is refused.
    if (i != 1 || drive < 'A' || drive > 'Z') return false;
  }
  size_t start = 0;
  // Runs up to and including path.size(), where the component is merely empty; end + 1 then ends
  // the loop. For "C:\nul.txt" the drive is blanked and "nul.txt" is tested, which refuses the
  // path.
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view component = path.substr(start, end - start);
    if (start == 0 && component.size() == 2 && component[1] == ':') component = {};
    if (!component.empty() && IsDeviceName(component)) return false;
    start = end + 1;
  }
  return true;
}

void CheckPathSafety(MediaPath* record) {
  // Must come first: string_view's substr throws when nameOffset lies past the end of the path.
  if (!IsWellFormed(*record)) {
    record->valid = 0;
    return;
  }
  const size_t length = PathLength(*record);
  const std::string_view path(record->path, length);
  if (!IsPathSafe(path, path.substr(record->nameOffset))) record->valid = 0;
}

void RecheckMediaPath(MediaPath* record, bool allowEmptyName) {
  if (!IsWellFormed(*record)) {
    record->valid = 0;
    return;
  }
  // Rewrites in place without changing the length, so both offsets stay right. Grants and
  // placeFlags are left as they were.
  for (uint32_t i = record->folderLength; i < record->nameOffset; ++i) {
    if (record->path[i] == '/' || record->path[i] == ':') record->path[i] = '\\';
  }
  ComputeValid(record, record->folderLength, record->nameOffset - record->folderLength,
               PathLength(*record) - record->nameOffset, allowEmptyName);
}

// A relative-form text leaves the folder part empty, so its record comes out with valid 0 although
// the call gives kOk. It is meant to be joined to a folder by CombinePathArguments, which computes
// valid again.
int32_t ReadPlainArgument(std::string_view text, MediaPath* out) {
  const bool relativeForm = text.size() >= 3 && text[0] == '@';
  // This limit leaves no room for the terminator: a plain text of exactly 260 characters passes
  // here and then fails in MakeMediaPath, giving kErrBuildFailed.
  if (text.size() > kMaxPath + (relativeForm ? 2 : 0)) return kErrTextTooLong;
  std::string folder;
  std::string relative;
  std::string_view name = text;
  if (relativeForm) {
    // Skips "@" and the character after it, whatever that is. "@:sub/a.txt" leaves "sub/a.txt",
    // which splits at index 3 into the relative part "sub\" and the name "a.txt".
    const std::string_view rest = text.substr(2);
    const size_t split = rest.find_last_of(":\\/");
    name = rest;
    if (split != std::string_view::npos) {
      if (split == 0) return kErrLeadingSeparator;
      relative.assign(rest.substr(0, split)).push_back('\\');
      name = rest.substr(split + 1);
    }
  } else {
    // Only a backslash splits this form. "C:\m\a.txt" gives the folder "C:\m\" and the name
    // "a.txt".
    const size_t split = text.find_last_of('\\');
    if (split != std::string_view::npos) {
      if (split == 0) return kErrLeadingSeparator;
      folder.assign(text.substr(0, split)).push_back('\\');
      name = text.substr(split + 1);
    }
  }
  if (MakeMediaPath(folder, relative, name, true, out) != kOk) return kErrBuildFailed;
  return kOk;
}

int32_t ContainsIgnoringCase(std::string_view text, std::string_view part) {
  // Longer than any record's path, so the cut never affects a search in one.
  constexpr size_t kLongest = 599;
  text = text.substr(0, kLongest);
  part = part.substr(0, kLongest);
  if (part.size() > text.size()) return -1;
  for (size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (EqualIgnoringCase(text.substr(at, part.size()), part)) return static_cast<int32_t>(at);
  }
  return -1;
}

bool HasSuffixIgnoringCase(std::string_view text, std::string_view suffix) {
  // The size test has to stand first, since it keeps the subtraction from wrapping.
  return suffix.size() <= text.size() && EqualIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

bool HasPrefixIgnoringCase(std::string_view text, std::string_view prefix) {
  return prefix.size() <= text.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace sandbox
