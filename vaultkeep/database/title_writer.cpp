#include "vaultkeep/database/title_writer.h"

#include "platform/files.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/tag_file.h"

namespace vk {

TTitle2::TTitle2() : depth_(0), file_(nullptr), writeFailed_(false) {}

TTitle2::~TTitle2() { DropFile(); }

void TTitle2::SetFolder(const TString& folder) { folder_ = folder; }

TString TTitle2::MetadataPath() const { return folder_ + TString(kMetadataName); }

TString TTitle2::PendingMetadataPath() const { return MetadataPath() + TString(kPendingSuffix); }

bool TTitle2::OpenMetadata() {
  DropFile();
  mediaFolder_ = folder_ + TString(kMediaFolderName);
  if (!MakeFolders(mediaFolder_)) return false;
  file_ = platform::OpenFile(PendingMetadataPath().Text(), "w");
  depth_ = 0;
  section_ = TString::Empty();
  writeFailed_ = false;
  return file_ != nullptr;
}

void TTitle2::DropFile() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  platform::DeleteFile(PendingMetadataPath().Text());
}

void TTitle2::Write(const char* bytes, size_t count) {
  if (count > 0 && std::fwrite(bytes, 1, count, file_) != count) writeFailed_ = true;
}

void TTitle2::WriteIndentation() {
  static const char kBlanks[] = "                                ";  // 8 levels
  constexpr int32_t kBlanksPerLevel = 4;
  constexpr int32_t kLevels = (sizeof(kBlanks) - 1) / kBlanksPerLevel;
  for (int32_t left = depth_; left > 0; left -= kLevels) {
    int32_t levels = left < kLevels ? left : kLevels;
    Write(kBlanks, static_cast<size_t>(levels * kBlanksPerLevel));
  }
}

void TTitle2::BeginElement(const TString& name) {
  if (!file_) return;
  WriteIndentation();
  ++depth_;
  section_ = LowerCase(name.Text());
  Write("<", 1);
  Write(section_);
  Write(">\n", 2);
}

void TTitle2::EndElement() {
  if (!file_) return;
  if (depth_ > 0) --depth_;
  WriteIndentation();
  Write("</", 2);
  Write(section_);
  Write(">\n", 2);
  section_ = TString::Empty();
}

void TTitle2::WriteElement(const TString& name, const TString& text) {
  if (!file_) return;
  TString lower = LowerCase(name.Text());
  WriteIndentation();
  Write("<", 1);
  Write(lower);
  Write(">", 1);
  Write(EscapeTagText(text));
  Write("</", 2);
  Write(lower);
  Write(">\n", 2);
}

bool TTitle2::FlushMetadata() {
  if (!file_) return false;
  if (std::fflush(file_) != 0) writeFailed_ = true;
  return !writeFailed_;
}

bool TTitle2::CloseMetadata() {
  if (!file_) return false;
  bool ok = !writeFailed_ && std::fflush(file_) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  depth_ = 0;
  section_ = TString::Empty();
  TString pending = PendingMetadataPath();
  if (ok) ok = platform::ReplaceFile(pending.Text(), MetadataPath().Text());
  if (!ok) platform::DeleteFile(pending.Text());
  return ok;
}

bool TUrlWriter::HoldsNoCase(const TString& url) const {
  bool found = false;
  urls_.ForEachEntry([&](const TString& key, uintptr_t) {
    if (!found && CompareNoCase(key.Text(), url.Text()) == 0) found = true;
  });
  return found;
}

void TUrlWriter::AddUrl(const TString& url) {
  if (url == base_ || HoldsNoCase(url)) return;
  urls_.Set(url, 0);
}

void TUrlWriter::WriteUrls() {
  const TString url("url");
  TDataScope section(writer_, TString("urls"));
  writer_->WriteElement(url, base_);
  urls_.ForEachEntry([&](const TString& key, uintptr_t) { writer_->WriteElement(url, key); });
}

}  // namespace vk
