#include "vaultkeep/database/tag_file.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/files.h"

namespace vk {
namespace {

constexpr uint32_t kErrSharingViolation = 32;
// How long a file refused that way is tried again: about a quarter of a
// second.
constexpr int kOpenAttempts = 125;
constexpr uint32_t kOpenPauseMs = 2;

}  // namespace

bool TFileBytes::Read(const TString& path) { return RetryRefused(platform::ReadTextFile(path.Text(), &text_), path); }

bool TFileBytes::ReadBelow(platform::SubfolderFiles& files, const TString& folder, const std::string& subfolder,
                           const char* name, bool* isFile) {
  const bool read = files.ReadText(subfolder, name, &text_, isFile);
  if (read || !*isFile || platform::LastError() != kErrSharingViolation) return read;
  return RetryRefused(read, folder + TString(subfolder.c_str()) + TString("\\") + TString(name));
}

bool TFileBytes::RetryRefused(bool read, const TString& path) {
  // On Windows a file that another process is renaming over refuses to
  // open for a moment: it is not missing, so it is tried again.
  for (int attempt = 1; !read && platform::LastError() == kErrSharingViolation && attempt < kOpenAttempts;
       ++attempt) {
    platform::SleepMilliseconds(kOpenPauseMs);
    read = platform::ReadTextFile(path.Text(), &text_);
  }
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
