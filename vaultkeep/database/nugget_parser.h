// The nugget layer: a parse target that turns the tag reader's raw events
// into calls carrying a trimmed element name, the base of the machine's
// tag-file readers (title metadata, package files, preferences, the guide's
// ping answer).
#ifndef VAULTKEEP_DATABASE_NUGGET_PARSER_H
#define VAULTKEEP_DATABASE_NUGGET_PARSER_H

#include <cstdint>

#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/micro_xml.h"

namespace vk {

class TNuggetParser : public TMicroXmlParserTarget {
 public:
  TNuggetParser() = default;
  TNuggetParser(const TNuggetParser&) = delete;
  TNuggetParser& operator=(const TNuggetParser&) = delete;

  // The current element name becomes the trimmed name, then
  // OnElementStart / OnElementEnd.
  void StartElement(const char* name, int32_t length) override;
  void EndElement(const char* name, int32_t length) override;
  // OnElementText with the trimmed text.
  void Characters(const char* text, int32_t length) override;
  // A parse error ends the parse; the layer itself does nothing more.
  void ParseError() override;

  virtual ~TNuggetParser() = default;

  // The element last started or ended (trimmed).
  const TString& ElementName() const { return element_; }
  // Whether the current element name equals `name` without regard to case.
  bool IsElement(const char* name) const;

  // Parses `length` bytes into this target (white-space texts skipped, a
  // wrong closing tag an error). True when no error ended the parse.
  bool ParseBytes(const char* input, int32_t length);
  // Reads the file whole (ReadWholeFile) and parses it. False when the
  // file gives nothing or the parse failed.
  bool ParseFile(const TString& path);

 protected:
  virtual void OnElementStart() {}
  virtual void OnElementEnd() {}
  virtual void OnElementText(const TString& text) { (void)text; }

 private:
  TString element_;
  TString text_;  // reused for every text
};

// Trims tag-file white space (tab, line feed, carriage return, blank) from
// both ends of [*text, *text + *length).
void TrimTagSpace(const char** text, int32_t* length);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_NUGGET_PARSER_H
