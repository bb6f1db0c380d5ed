/*
 * Turns the tag reader's raw events into hook calls: names and texts are trimmed and copied into
 * members before OnElementStart, OnElementEnd or OnElementText runs.
 */
#include "vaultkeep/database/nugget_parser.h"

#include <cstring>

#include "vaultkeep/database/tag_file.h"

namespace vk {

void TrimTagSpace(const char** text, int32_t* length) {
  const char* start = *text;
  int32_t count = *length;
  while (count > 0 && IsTagSpace(start[0])) {
    ++start;
    --count;
  }
  while (count > 0 && IsTagSpace(start[count - 1])) --count;
  *text = start;
  *length = count;
}

void TNuggetParser::StartElement(const char* name, int32_t length) {
  TrimTagSpace(&name, &length);
  element_.Assign(name, length);
  OnElementStart();
}

void TNuggetParser::EndElement(const char* name, int32_t length) {
  TrimTagSpace(&name, &length);
  // Mostly the element that just started ends: its name is there already.
  if (element_.Length() != length || std::memcmp(element_.Text(), name, static_cast<size_t>(length)) != 0) {
    // With b nested in a, the name is still "b" when a ends, so it changes back here.
    element_.Assign(name, length);
  }
  OnElementEnd();
}

void TNuggetParser::Characters(const char* text, int32_t length) {
  TrimTagSpace(&text, &length);
  text_.Assign(text, length);
  // Text that follows a nested element's end arrives while ElementName still gives that nested
  // element, not its parent.
  OnElementText(text_);
}

void TNuggetParser::ParseError() {}

bool TNuggetParser::IsElement(const char* name) const { return CompareNoCase(element_.Text(), name) == 0; }

bool TNuggetParser::ParseBytes(const char* input, int32_t length) {
  TMicroXmlParser parser(this);
  return parser.Parse(input, length);
}

bool TNuggetParser::ParseFile(const TString& path) {
  TFileBytes bytes;
  if (!bytes.Read(path)) return false;
  // The reader works directly on these bytes, so they must outlive the parse.
  return ParseBytes(bytes.Data(), bytes.Length());
}

}  // namespace vk
