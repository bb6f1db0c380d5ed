#include "vaultkeep/saving/cold_save.h"

#include <cstring>

#include "vaultkeep/database/parameter_text.h"

namespace vk {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Parameters the machine reads back from the title's "kpremote".
constexpr const char* kRemoteAttributes[] = {"kppicon",    "kpsendurl",   "kppackage",
                                             "kpcategory", "kptotalsize", "kptitle"};

// The separator after each remote attribute.
constexpr char kRemoteSeparator[] = "\n                ";

bool IsRemoteAttribute(const TString& name) {
  for (const char* attribute : kRemoteAttributes) {
    if (CompareNoCase(name.Text(), attribute) == 0) return true;
  }
  return false;
}

// The name a parameter is stored under in the block.
const char* BlockName(const TString& name) {
  if (CompareNoCase(name.Text(), "width") == 0) return "kpwidth";
  if (CompareNoCase(name.Text(), "height") == 0) return "kpheight";
  return name.Text();
}

void AppendText(std::string* block, const char* text) {
  block->append(text);
  block->push_back('\0');
}

}  // namespace

bool NextParameter(const TString& text, TString* name, TString* value, TString* rest) {
  const char* start = text.Text();
  const char* p = start;
  while (IsSpace(*p)) ++p;
  if (*p == '\0') return false;
  const char* nameStart = p;
  while (*p != '\0' && *p != '=' && !IsSpace(*p)) ++p;
  if (*p == '\0' || p == nameStart) return false;
  TString foundName;
  foundName.Assign(nameStart, static_cast<int32_t>(p - nameStart));
  TString foundValue;
  if (!GetParameter(text, foundName, &foundValue)) return false;
  const char* open = std::strchr(p, '\'');
  const char* close = open ? std::strchr(open + 1, '\'') : nullptr;
  if (!close) return false;
  *name = foundName;
  *value = foundValue;
  *rest = TString(close + 1);
  return true;
}

TColdSaveContext::TColdSaveContext(const TString& text) {
  TString width;
  TString height;
  TString picon;
  valid_ = GetParameter(text, TString("src"), &movieUrl_) && GetParameter(text, TString("width"), &width) &&
           GetParameter(text, TString("height"), &height) && GetParameter(text, TString("kppicon"), &picon) &&
           GetParameter(text, TString("kpsendurl"), &sendUrl_);

  std::string remote;
  TString rest = text;
  TString name;
  TString value;
  while (NextParameter(rest, &name, &value, &rest)) {
    if (IsRemoteAttribute(name)) {
      remote.append(name.Text()).append("='").append(value.Text()).append("'").append(kRemoteSeparator);
    } else {
      AppendText(&block_, BlockName(name));
      AppendText(&block_, value.Text());
    }
  }
  AppendText(&block_, "kpremote");
  AppendText(&block_, remote.c_str());
  block_.push_back('\0');
}

int32_t TColdSaveContext::GetSendUrl(char* buffer, int32_t size) const {
  CopyTextToBuffer(sendUrl_, buffer, size);
  return 1;
}

int32_t TColdSaveContext::GetParameterBlock(char* buffer, int32_t size) const {
  if (size > 0 && buffer) {
    const size_t count = static_cast<uint32_t>(size) < BlockLength() ? static_cast<size_t>(size) : block_.size();
    std::memcpy(buffer, block_.data(), count);
  }
  return 1;
}

int32_t TColdSaveContext::GetFileUrl(int32_t index, char* buffer, int32_t size) const {
  if (index != 0) return 0;
  CopyTextToBuffer(movieUrl_, buffer, size);
  return 1;
}

void CopyTextToBuffer(const TString& text, char* buffer, int32_t size) {
  if (!buffer || size < 1) return;
  int32_t count = text.Length();
  if (count > size - 2) count = size - 2 < 0 ? 0 : size - 2;
  std::memcpy(buffer, text.Text(), static_cast<size_t>(count));
  buffer[count] = '\0';
  buffer[size - 1] = '\0';
}

}  // namespace vk
