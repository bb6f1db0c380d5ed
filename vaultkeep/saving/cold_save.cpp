/*
 * Turns the name='value' text of a title in a web page into what a save module reads through a
 * table of callbacks. TDoColdSave builds a TColdSaveContext, whose constructor walks the text with
 * NextParameter and packs the pairs into one block of zero-terminated texts. The module then gets
 * the static table together with the context's address, and the Cold functions cast that address
 * back to reach the context's methods.
 */
#include "vaultkeep/saving/cold_save.h"

#include <cstring>

#include "vaultkeep/database/parameter_text.h"
#include "vaultkeep/saving/save_source.h"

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

const TColdSaveContext* ContextOf(void* context) { return static_cast<const TColdSaveContext*>(context); }

int32_t KEM_CALL ColdGetSendUrl(void* context, char* buffer, uint32_t size) {
  return ContextOf(context)->GetSendUrl(buffer, size);
}
int32_t KEM_CALL ColdGetParameterBlock(void* context, void* buffer, uint32_t size) {
  return ContextOf(context)->GetParameterBlock(buffer, size);
}
int32_t KEM_CALL ColdQueryMovie(void*, int32_t) { return 1; }
int32_t KEM_CALL ColdCopyCachedFile(void*, const char*, const char*) { return 0; }
int32_t KEM_CALL ColdGetFileCount(void* context) { return ContextOf(context)->GetFileCount(); }
int32_t KEM_CALL ColdGetFileUrl(void* context, int32_t index, char* buffer, uint32_t size) {
  return ContextOf(context)->GetFileUrl(index, buffer, size);
}

// The entries are filled by position, so their order must match the fields of SaveSourceFuncs. The
// same table serves every cold save, since what differs lies in the context passed beside it.
const SaveSourceFuncs kColdSaveSource = {
    static_cast<uint32_t>(sizeof(SaveSourceFuncs)),
    kSaveSourceVersion,
    0,
    &ColdGetSendUrl,
    &ColdGetParameterBlock,
    &ColdQueryMovie,
    &ColdCopyCachedFile,
    &SaveSourceNothing,
    &SaveSourceNothingOfThree,
    &SaveSourceNothing,
    &ColdGetFileCount,
    &ColdGetFileUrl,
};

void CopyText(const TString& text, char* buffer, uint32_t size) {
  CopySaveText(text.Text(), static_cast<size_t>(text.Length()), buffer, size);
}

}  // namespace

// Works on local copies and writes the outputs after the last check, so a failed call leaves them
// alone. For src='a' width='320' the scan for the name stops at the first "=", the quotes around a
// are found from there, and *rest begins with the blank before width.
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
  // The search starts at the end of the name, so a quote inside the name is not taken for the
  // opening one.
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
  // The chain stops at the first parameter that is missing and leaves the later ones unread, so
  // sendUrl_ is filled only if the four before it were found. Width, height and picon are checked
  // for presence alone; their values reach the block through the loop below.
  valid_ = GetParameter(text, TString("src"), &movieUrl_) && GetParameter(text, TString("width"), &width) &&
           GetParameter(text, TString("height"), &height) && GetParameter(text, TString("kppicon"), &picon) &&
           GetParameter(text, TString("kpsendurl"), &sendUrl_);

  std::string remote;
  TString rest = text;
  TString name;
  TString value;
  // The variable rest is both input and output here. That works because NextParameter constructs
  // the remaining text from the old one before it assigns *rest, its last step.
  while (NextParameter(rest, &name, &value, &rest)) {
    if (IsRemoteAttribute(name)) {
      remote.append(name.Text()).append("='").append(value.Text()).append("'").append(kRemoteSeparator);
    } else {
      AppendText(&block_, BlockName(name));
      AppendText(&block_, value.Text());
    }
  }
  // Written even when no remote attribute was found, with an empty value then. For width='320'
  // alone the block is kpwidth, 320, kpremote and an empty text, each ended by a zero, and then
  // the closing zero.
  AppendText(&block_, "kpremote");
  AppendText(&block_, remote.c_str());
  block_.push_back('\0');
}

int32_t TColdSaveContext::GetSendUrl(char* buffer, uint32_t size) const {
  CopyText(sendUrl_, buffer, size);
  return 1;
}

int32_t TColdSaveContext::GetParameterBlock(void* buffer, uint32_t size) const {
  // A buffer smaller than the block receives only its beginning, without the closing zeros, and
  // the answer is still 1.
  if (buffer) std::memcpy(buffer, block_.data(), size < BlockLength() ? size : BlockLength());
  return 1;
}

int32_t TColdSaveContext::GetFileUrl(int32_t index, char* buffer, uint32_t size) const {
  if (index != 0) return 0;
  CopyText(movieUrl_, buffer, size);
  return 1;
}

const SaveSourceFuncs* ColdSaveSource() { return &kColdSaveSource; }

bool TDoColdSave::Do(const ZxSaveModuleFuncs* module) {
  TColdSaveContext context(text_);
  if (!context.IsValid()) return false;
  // The context lives in this call's frame, so the address handed over is good only until Do
  // returns. A module without a save entry still gives true.
  if (module->save) module->save(ColdSaveSource(), &context);
  return true;
}

}  // namespace vk
