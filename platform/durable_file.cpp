// The part of a file replacement both backends share: the temporary name,
// the text-mode conversion and its buffer, the order of the steps and the
// test seam. The backends make, write, flush, rename and remove the file.
#include "platform/durable_file.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

constexpr uint32_t kErrAccessDenied = 5;
constexpr uint32_t kErrFileExists = 80;
constexpr uint32_t kErrDiskFull = 112;
// Names a dead writer may have left behind are stepped over this often
// before Begin gives up.
constexpr int kNameAttempts = 64;
// Converted bytes are written out in pieces of about this size.
constexpr size_t kBufferSize = 64 * 1024;

std::atomic<uint32_t> gNextCounter(1);
std::atomic<int> gFault(static_cast<int>(ReplacementFault::kNone));

bool FaultIs(ReplacementFault fault) { return gFault.load() == static_cast<int>(fault); }

std::string TemporaryName(const std::string& target, uint32_t pid, uint32_t counter) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".~%x-%x", static_cast<unsigned>(pid), static_cast<unsigned>(counter));
  return target + suffix;
}

}  // namespace

void SetReplacementFault(ReplacementFault fault) { gFault.store(static_cast<int>(fault)); }

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::Begin(const char* target) {
  Abandon();
  failed_ = false;
  error_ = 0;
  if (FaultIs(ReplacementFault::kCreate)) return Fail(kErrAccessDenied);
  const std::string wanted = target ? target : "";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_ = TemporaryName(wanted, ProcessId(), gNextCounter.fetch_add(1));
    if (Create()) {
      target_ = wanted;
      return true;
    }
    if (error_ != kErrFileExists) break;
  }
  temporary_.clear();
  return false;
}

bool FileReplacement::WriteBuffered() {
  if (failed_ || !active()) return false;
  if (buffer_.empty()) return true;
  if (FaultIs(ReplacementFault::kWrite)) {
    failed_ = true;
    return Fail(kErrDiskFull);
  }
  if (!WriteOut(buffer_.data(), buffer_.size())) {
    failed_ = true;
    return false;
  }
  buffer_.clear();
  return true;
}

bool FileReplacement::Write(const char* bytes, size_t count) {
  if (failed_ || !active()) return false;
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] == '\n') buffer_ += '\r';
    buffer_ += bytes[i];
  }
  return buffer_.size() < kBufferSize || WriteBuffered();
}

bool FileReplacement::WriteBytes(const char* bytes, size_t count) {
  if (failed_ || !active()) return false;
  buffer_.append(bytes, count);
  return buffer_.size() < kBufferSize || WriteBuffered();
}

bool FileReplacement::Flush() { return WriteBuffered(); }

bool FileReplacement::Commit() {
  if (!active()) return false;
  bool ok = WriteBuffered();
  if (ok && FaultIs(ReplacementFault::kSync)) ok = Fail(kErrDiskFull);
  ok = ok && Sync();
  if (ok && FaultIs(ReplacementFault::kRename)) ok = Fail(kErrAccessDenied);
  ok = ok && Rename();
  if (!ok) {
    // The step that failed said why; removing the temporary file must not
    // change that.
    const uint32_t error = error_;
    Remove();
    Fail(error);
  }
  buffer_.clear();
  target_.clear();
  temporary_.clear();
  return ok;
}

void FileReplacement::Abandon() {
  if (active()) Remove();
  buffer_.clear();
  target_.clear();
  temporary_.clear();
}

bool ReplaceFileWithText(const char* target, const std::string& text) {
  FileReplacement replacement;
  return replacement.Begin(target) && replacement.Write(text) && replacement.Commit();
}

}  // namespace platform
