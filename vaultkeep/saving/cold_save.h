// The cold save's context: a title that plays in a web page is described by
// one parameter text, name='value' pairs separated by white space, which
// the page's script collects from the page's embedding parameters.
#ifndef VAULTKEEP_SAVING_COLD_SAVE_H
#define VAULTKEEP_SAVING_COLD_SAVE_H

#include <cstdint>
#include <string>

#include "frame/kem_save_source.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/saving/save_module.h"

namespace vk {

// The next parameter of `text`: leading white space is skipped (a text of
// white space alone has none); the name runs to the first "=" or white
// space (false when that is the end, or when the name is empty); the value
// is GetParameter (text, name); *rest is the text after the second single
// quote counted from the end of the name (false when there is none).
// The outputs are set only when the answer is true.
bool NextParameter(const TString& text, TString* name, TString* value, TString* rest);

// The context a cold save hands to the save module.
class TColdSaveContext {
 public:
  // Reads the parameter text: valid when "src", "width", "height",
  // "kppicon" and "kpsendurl" are all there (GetParameter). The block holds
  // every parameter in text order up to the first malformed one, "width"
  // and "height" (any case) under "kpwidth" and "kpheight", the six remote
  // attributes (kppicon, kpsendurl, kppackage, kpcategory, kptotalsize,
  // kptitle, any case) left out; then "kpremote" with those as
  // name='value' each followed by a line feed and sixteen blanks, under
  // their names as written; then the closing empty text.
  explicit TColdSaveContext(const TString& text);
  virtual ~TColdSaveContext() = default;
  TColdSaveContext(const TColdSaveContext&) = delete;
  TColdSaveContext& operator=(const TColdSaveContext&) = delete;

  bool IsValid() const { return valid_; }
  const TString& MovieUrl() const { return movieUrl_; }
  const TString& SendUrl() const { return sendUrl_; }
  // The block's bytes; its length counts every byte, the last zero too.
  const char* Block() const { return block_.data(); }
  uint32_t BlockLength() const { return static_cast<uint32_t>(block_.size()); }

  // What the context answers through the save source. A text is copied
  // with at most size - 2 characters and a zero at position size - 1.
  // GetSendUrl: the send URL, 1. GetParameterBlock: min(size, length)
  // bytes of the block, 1. GetFileCount: 1. GetFileUrl: for index 0 the
  // movie URL, 1; otherwise 0.
  int32_t GetSendUrl(char* buffer, uint32_t size) const;
  int32_t GetParameterBlock(void* buffer, uint32_t size) const;
  int32_t GetFileCount() const { return 1; }
  int32_t GetFileUrl(int32_t index, char* buffer, uint32_t size) const;

 private:
  TString movieUrl_;
  TString sendUrl_;
  std::string block_;
  bool valid_ = false;
};

// The table of the cold-save context: entries 1, 2, 8 and 9 answer as the
// context's operations above, 3 QueryMovie gives 1, 4 CopyCachedFile and
// 5-7 give 0.
const SaveSourceFuncs* ColdSaveSource();

// A cold save: Do builds the context from the page's parameter text and,
// when it is valid, calls the save module's save entry with it.
class TDoColdSave : public TDoSave {
 public:
  explicit TDoColdSave(const TString& text) : text_(text) {}
  // False, without calling the module, when the context is not valid.
  bool Do(const ZxSaveModuleFuncs* module) override;

 private:
  TString text_;
};

}  // namespace vk

#endif  // VAULTKEEP_SAVING_COLD_SAVE_H
