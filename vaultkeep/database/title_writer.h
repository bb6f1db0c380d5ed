// The tag writer of a title's "metadata.txt": sections of one level, each
// holding items, written with four blanks of indentation per level and
// names in lower case.
//
// The file is replaced whole: OpenMetadata starts a temporary file of this
// writer's own beside the old one (platform::FileReplacement) and
// CloseMetadata flushes it to the disk and renames it over "metadata.txt",
// so neither a crash, a failed write nor a second writer leaves a truncated
// or mixed metadata file.
#ifndef VAULTKEEP_DATABASE_TITLE_WRITER_H
#define VAULTKEEP_DATABASE_TITLE_WRITER_H

#include <cstddef>
#include <cstdint>

#include "platform/durable_file.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/core/tstring.h"

namespace vk {

class TTitle2 {
 public:
  // The metadata file's name in the title folder.
  static constexpr const char kMetadataName[] = "metadata.txt";
  // The title's media folder below its folder (with its backslash).
  static constexpr const char kMediaFolderName[] = "zkpmedia\\";

  TTitle2();
  TTitle2(const TTitle2&) = delete;
  TTitle2& operator=(const TTitle2&) = delete;
  // A file still open is dropped: the old "metadata.txt" stays.
  virtual ~TTitle2();

  // The media folder becomes the title folder + "zkpmedia\" and is made
  // with every missing parent; then the pending file (a temporary file
  // beside title folder + "metadata.txt", PendingMetadataPath) is made for
  // writing in text mode. False, with nothing open, when either fails. A
  // file already open is dropped first.
  virtual bool OpenMetadata();
  // Sets the title folder (ending in a backslash).
  virtual void SetFolder(const TString& folder);

  // Writes the indentation and "<name>\n" with the name in lower case, and
  // makes it the open section; the depth grows by one.
  void BeginElement(const TString& name);
  // The depth shrinks by one; writes the indentation and "</section>\n"
  // with the open section's name, then forgets it. Only one section name is
  // remembered, so sections do not nest: an inner EndElement leaves the
  // outer one with an empty name ("</>").
  void EndElement();
  // Writes the indentation and "<name>text</name>\n" with the name in lower
  // case and the text escaped (EscapeTagText). An item whose name cannot
  // stand as a tag name (IsTagName) would not read back, and would take the
  // items after it along: it is skipped.
  void WriteElement(const TString& name, const TString& text);
  // The three write nothing when no file is open.

  // Writes out what is buffered, so that the pending file's size on disk
  // counts everything written so far. False when nothing is open or the
  // write failed.
  bool FlushMetadata();
  // Flushes the pending file to the disk, closes it and renames it over
  // "metadata.txt". True when the new file replaced the old one. False when
  // nothing was open, or a write, the flush or the rename failed: then the
  // pending file is deleted, the old "metadata.txt" stays as it was, and
  // the failure is logged (LogRewriteFailure).
  bool CloseMetadata();

  bool IsMetadataOpen() const { return file_.active(); }
  const TString& Folder() const { return folder_; }
  const TString& MediaFolder() const { return mediaFolder_; }
  // Title folder + "metadata.txt", and the pending file beside it while one
  // is open (else empty).
  TString MetadataPath() const;
  TString PendingMetadataPath() const;

 private:
  void WriteIndentation();
  void Write(const char* bytes, size_t count);
  void Write(const TString& text) { Write(text.Text(), static_cast<size_t>(text.Length())); }

  int32_t depth_;
  platform::FileReplacement file_;
  TString folder_;
  TString mediaFolder_;
  TString section_;
};

// Ends a section when it goes: BeginElement (name) when made, EndElement
// when destroyed.
class TDataScope {
 public:
  TDataScope(TTitle2* writer, const TString& name) : writer_(writer) { writer_->BeginElement(name); }
  TDataScope(const TDataScope&) = delete;
  TDataScope& operator=(const TDataScope&) = delete;
  ~TDataScope() { writer_->EndElement(); }

 private:
  TTitle2* writer_;
};

// Writes the "urls" section: the base URL first, then every further URL
// once, in ascending order without regard to case. URLs that differ only
// in case count as one (the first added is kept); a URL equal to the base,
// byte for byte, is not added again.
class TUrlWriter {
 public:
  TUrlWriter(TTitle2* writer, const TString& baseUrl) : writer_(writer), base_(baseUrl) {}
  TUrlWriter(const TUrlWriter&) = delete;
  TUrlWriter& operator=(const TUrlWriter&) = delete;

  void AddUrl(const TString& url);
  void WriteUrls();

 private:
  bool HoldsNoCase(const TString& url) const;

  TTitle2* writer_;
  TString base_;
  TMap urls_;  // keys only
};

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_TITLE_WRITER_H
