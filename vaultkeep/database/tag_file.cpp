#include "vaultkeep/database/tag_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/files.h"
#include "vaultkeep/core/core_alloc.h"

namespace vk {
namespace {

constexpr uint32_t kErrSharingViolation = 32;
// How long a file refused that way is tried again: about a quarter of a
// second.
constexpr int kOpenAttempts = 125;
constexpr uint32_t kOpenPauseMs = 2;

}  // namespace

TFileBytes::~TFileBytes() { Drop(); }

void TFileBytes::Drop() {
  std::free(data_);
  data_ = nullptr;
  length_ = 0;
}

bool TFileBytes::Read(const TString& path) {
  Drop();
  FILE* file = platform::OpenFile(path.Text(), "r");
  // On Windows a file that another process is renaming over refuses to
  // open for a moment: it is not missing, so it is tried again.
  for (int attempt = 1; !file && platform::LastError() == kErrSharingViolation && attempt < kOpenAttempts;
       ++attempt) {
    platform::SleepMilliseconds(kOpenPauseMs);
    file = platform::OpenFile(path.Text(), "r");
  }
  if (!file) return false;
  bool read = false;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    auto end = std::ftell(file);
    // The buffer's size is checked before it is allocated: a length that
    // does not fit 32 bits (with its extra byte) is refused.
    if (end >= 0 && end < INT32_MAX && std::fseek(file, 0, SEEK_SET) == 0) {
      size_t size = static_cast<size_t>(end);
      data_ = static_cast<char*>(CoreAllocate(size + 1));
      if (data_) {
        size_t got = size > 0 ? std::fread(data_, 1, size, file) : 0;
        data_[got] = '\0';
        length_ = static_cast<int32_t>(got);
        read = true;
      }
    }
  }
  std::fclose(file);
  return read;
}

namespace {

void AppendChars(TString* out, const char* chars) {
  for (const char* p = chars; *p; ++p) out->Append(*p);
}

}  // namespace

bool IsTagName(const TString& name) {
  if (!name.IsValid() || name.Length() == 0) return false;
  for (const char* p = name.Text(); *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F || c == ' ' || c == '<' || c == '>' || c == '/' || c == '&') return false;
  }
  return true;
}

TString EscapeTagText(const TString& text) {
  const char* in = text.Text();
  // Most texts need no escape: share them as they are.
  if (!std::strpbrk(in, "&<>\"'")) return text;
  TString out;
  for (const char* p = in; *p; ++p) {
    switch (*p) {
      case '&': AppendChars(&out, "&amp;"); break;
      case '>': AppendChars(&out, "&gt;"); break;
      case '<': AppendChars(&out, "&lt;"); break;
      case '"': AppendChars(&out, "&quot;"); break;
      case '\'': AppendChars(&out, "&apos;"); break;
      default: out.Append(*p); break;
    }
  }
  return out;
}

}  // namespace vk
