// Reading a tag file whole, and what the tag writers share: the names they
// may write and the escaping of texts.
#ifndef VAULTKEEP_DATABASE_TAG_FILE_H
#define VAULTKEEP_DATABASE_TAG_FILE_H

#include <cstdint>
#include <string>

#include "vaultkeep/core/tstring.h"

namespace platform {
class SubfolderFiles;
}  // namespace platform

namespace vk {

// A file's bytes, read whole in text mode (so CR LF comes in as LF, as the
// C runtime gives it), followed by a zero byte.
class TFileBytes {
 public:
  TFileBytes() = default;
  TFileBytes(const TFileBytes&) = delete;
  TFileBytes& operator=(const TFileBytes&) = delete;

  // Reads the file at `path` whole as a text-mode read gives it
  // (platform::ReadTextFile), a zero byte after it. False, holding
  // nothing, when the file cannot be opened or read, is too large for a
  // 32-bit length, or the memory cannot be had. A file that refuses to
  // open because another process is replacing it (a sharing violation, 32)
  // is tried again for a moment.
  bool Read(const TString& path);
  // Reads `name` in the subfolder `subfolder` of the folder `files` reads
  // below (`folder`, its path, ending in a backslash) as Read reads that
  // path. *isFile (set in every case) says whether the path names an
  // entry that is not a folder; when it does not, nothing is read.
  bool ReadBelow(platform::SubfolderFiles& files, const TString& folder, const std::string& subfolder,
                 const char* name, bool* isFile);

  // Holds `length` bytes copied from `bytes`, as if a read had given them.
  void Assign(const char* bytes, int32_t length) { text_.assign(bytes, static_cast<size_t>(length)); }

  // The bytes read (a zero byte follows them); "" before a successful Read.
  const char* Data() const { return text_.c_str(); }
  // How many bytes were read (text mode may give fewer than the file holds).
  int32_t Length() const { return static_cast<int32_t>(text_.size()); }

 private:
  // Reads the path again while it refuses to open because another process
  // is replacing it; `read` is the first attempt's answer.
  bool RetryRefused(bool read, const TString& path);

  std::string text_;
};

// Whether `name` can stand as a tag name, so that a tag file holding it
// reads back whole: false when it is empty or holds white space (tab, line
// feed, carriage return, blank), "<", ">", "/", "&" or another control
// character (below 0x20, or 0x7F). No writer of the machine's tag files
// writes, and SetInfo stores, no preference or item whose name fails this.
bool IsTagName(const TString& name);

// `text` escaped for a tag file: every "&" becomes "&amp;" first (so
// nothing is escaped twice), then ">" "&gt;", "<" "&lt;", '"' "&quot;" and
// "'" "&apos;".
TString EscapeTagText(const TString& text);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_TAG_FILE_H
