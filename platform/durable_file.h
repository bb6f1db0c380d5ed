// Replacing a file whole, durably: the new content goes to a temporary
// file of this writer's own beside the target, reaches the disk, and is
// renamed over the target, whose folder is flushed in turn. A reader, a
// crash, a power loss or a second writer therefore sees either the old
// file or one writer's whole new file, never a truncated or mixed one;
// when two writers replace the same file, the last complete rename wins.
//
// The temporary file is named target + ".~" + the process id and a counter
// of the process (hexadecimal, "preferences.txt.~1f3c-2"), created
// exclusively (an entry of that name, left by a writer that died, is never
// reused: the next counter is taken). A writer that is killed leaves its
// temporary file behind; the target stays as it was.
//
// Content is written in text mode, as OpenFile's text mode writes it in
// both builds: every "\n" becomes "\r\n" and nothing else changes;
// WriteBytes writes bytes unchanged for binary files.
//
// POSIX: the file is flushed with fsync before the rename and the folder
// with fsync after it. Win32: FlushFileBuffers, then MoveFileEx with
// MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH; a move refused
// because another process holds the target open for a moment (a reader)
// is tried again for up to about a quarter of a second.
#ifndef PLATFORM_DURABLE_FILE_H
#define PLATFORM_DURABLE_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class FileReplacement {
 public:
  FileReplacement() = default;
  // A replacement neither committed nor abandoned is abandoned.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Starts replacing `target` (a Windows path, which need not exist): makes
  // the temporary file beside it. False, with nothing made, when the folder
  // is missing (3) or the temporary name cannot be made there (206 when it
  // would pass 260 characters). A replacement already begun is abandoned
  // first.
  bool Begin(const char* target);

  // Appends `count` bytes in text mode. Buffered; false (and every later
  // write too) once a write has failed or when nothing is begun.
  bool Write(const char* bytes, size_t count);
  bool Write(const std::string& text) { return Write(text.data(), text.size()); }

  // Appends `count` bytes as they are (binary), buffered and failing as
  // Write does.
  bool WriteBytes(const char* bytes, size_t count);

  // Writes out what is buffered, so that the temporary file's size counts
  // everything written so far. False when a write has failed or nothing is
  // begun.
  bool Flush();

  // Flushes the temporary file to the disk, closes it and renames it over
  // the target (an existing target, found without regard to case, keeps
  // its spelling), then flushes the folder. True when the target holds
  // exactly what was written. On any failure (a write before, the flush,
  // the rename; a folder as the target fails with 5) the temporary file is
  // removed, the target is as it was, and error() tells why. Nothing is
  // begun afterwards.
  bool Commit();

  // Closes and removes the temporary file; the target stays as it was.
  // Nothing begun is nothing to do.
  void Abandon();

  bool active() const { return native_ != nullptr; }
  // The Windows paths of the target and the temporary file (empty when
  // nothing is begun).
  const std::string& target() const { return target_; }
  const std::string& temporaryPath() const { return temporary_; }
  // The Windows error number of the last failure (0 before any).
  uint32_t error() const { return error_; }

 private:
  struct Native;  // the open temporary file, per backend

  // The backend's part; each failing step sets error_ and LastError.
  // Create makes the temporary file exclusively (80 when an entry of that
  // name is there). WriteOut appends bytes as they are. Sync flushes the
  // file to the disk and closes it. Rename puts it over the target and
  // flushes the folder; Remove closes and deletes it. Both end native_.
  bool Create();
  bool WriteOut(const char* bytes, size_t count);
  bool Sync();
  bool Rename();
  void Remove();
  bool Fail(uint32_t error);
  static uint32_t ProcessId();

  bool WriteBuffered();

  Native* native_ = nullptr;
  std::string target_;
  std::string temporary_;
  std::string buffer_;  // converted bytes not yet written out
  bool failed_ = false;
  uint32_t error_ = 0;
};

// Replaces `target` with `text` (text mode) through a FileReplacement.
// True when the target holds exactly `text`; otherwise it is as it was and
// LastError tells why.
bool ReplaceFileWithText(const char* target, const std::string& text);

// A seam for tests: the step at which every replacement from now on fails,
// as a disk that is full or refuses would fail it (the error each gives is
// in brackets). kNone, the default, fails none.
enum class ReplacementFault {
  kNone,
  kCreate,  // Begin (5)
  kWrite,   // the first write that reaches the file (112)
  kSync,    // the flush to the disk in Commit (112)
  kRename,  // the rename in Commit (5)
};
void SetReplacementFault(ReplacementFault fault);

}  // namespace platform

#endif  // PLATFORM_DURABLE_FILE_H
