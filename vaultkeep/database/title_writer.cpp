/*
 * Lays out tag text and sends it to a replacement file that takes the old one's place only on
 * commit. A caller sets the folder, opens, writes sections and items, then closes; the open file,
 * the depth and the section name are the state these calls share. TUrlWriter gathers its URLs
 * first and writes them in one go, so every AddUrl has to come before WriteUrls.
 */
#include "vaultkeep/database/title_writer.h"

#include "vaultkeep/database/file_rewrite.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/tag_file.h"

namespace vk {

TTitle2::TTitle2() : depth_(0) {}

TTitle2::~TTitle2() = default;

void TTitle2::SetFolder(const TString& folder) { folder_ = folder; }

TString TTitle2::MetadataPath() const { return folder_ + TString(kMetadataName); }

TString TTitle2::PendingMetadataPath() const { return TString(file_.temporaryPath().c_str()); }

bool TTitle2::OpenMetadata() {
  file_.Abandon();
  depth_ = 0;
  section_ = TString::Empty();
  mediaFolder_ = folder_ + TString(kMediaFolderName);
  // The media folder lies below the title folder, so making it also makes the folder the temporary
  // file needs.
  if (!MakeFolders(mediaFolder_)) return false;
  return file_.Begin(MetadataPath().Text());
}

void TTitle2::Write(const char* bytes, size_t count) { file_.Write(bytes, count); }

void TTitle2::WriteIndentation() {
  static const char kBlanks[] = "                                ";  // 8 levels
  constexpr int32_t kBlanksPerLevel = 4;
  constexpr int32_t kLevels = (sizeof(kBlanks) - 1) / kBlanksPerLevel;
  // Deep levels take several writes: depth 10 writes 32 blanks, then 8.
  for (int32_t left = depth_; left > 0; left -= kLevels) {
    int32_t levels = left < kLevels ? left : kLevels;
    Write(kBlanks, static_cast<size_t>(levels * kBlanksPerLevel));
  }
}

void TTitle2::BeginElement(const TString& name) {
  if (!IsMetadataOpen()) return;
  WriteIndentation();
  // Raised after the indentation is written, and lowered before it in EndElement, so both tags of
  // a section line up.
  ++depth_;
  section_ = LowerCase(name.Text());
  Write("<", 1);
  Write(section_);
  Write(">\n", 2);
}

void TTitle2::EndElement() {
  if (!IsMetadataOpen()) return;
  if (depth_ > 0) --depth_;
  WriteIndentation();
  Write("</", 2);
  Write(section_);
  Write(">\n", 2);
  section_ = TString::Empty();
}

void TTitle2::WriteElement(const TString& name, const TString& text) {
  if (!IsMetadataOpen()) return;
  TString lower = LowerCase(name.Text());
  if (!IsTagName(lower)) return;
  WriteIndentation();
  Write("<", 1);
  Write(lower);
  Write(">", 1);
  Write(EscapeTagText(text));
  Write("</", 2);
  Write(lower);
  Write(">\n", 2);
}

bool TTitle2::FlushMetadata() { return file_.Flush(); }

bool TTitle2::CloseMetadata() {
  // Reset even when nothing is open, so no state outlives a close.
  depth_ = 0;
  section_ = TString::Empty();
  if (!IsMetadataOpen()) return false;
  if (file_.Commit()) return true;
  LogRewriteFailure(MetadataPath(), file_.error());
  return false;
}

bool TUrlWriter::HoldsNoCase(const TString& url) const {
  bool found = false;
  // The walk has no early exit; `found` only spares the remaining comparisons. Each added URL
  // costs a pass over those held.
  urls_.ForEachEntry([&](const TString& key, uintptr_t) {
    if (!found && CompareNoCase(key.Text(), url.Text()) == 0) found = true;
  });
  return found;
}

void TUrlWriter::AddUrl(const TString& url) {
  // The base is compared with case, the held URLs without: with base "/A", a first "/a" is added,
  // a second one is not.
  if (url == base_ || HoldsNoCase(url)) return;
  urls_.Set(url, 0);
}

void TUrlWriter::WriteUrls() {
  const TString url("url");
  // Lives to the end of the function, so the closing tag follows the last URL.
  TDataScope section(writer_, TString("urls"));
  writer_->WriteElement(url, base_);
  urls_.ForEachEntry([&](const TString& key, uintptr_t) { writer_->WriteElement(url, key); });
}

}  // namespace vk
