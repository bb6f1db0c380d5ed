/*
 * Collects the texts of known elements while the base parser walks the answer. ParsePingResponse
 * starts the walk, and OnElementText copies a text into the field named like its element.
 */
#include "vaultkeep/guide/ping_response.h"

namespace vk {

void TPingResponseParser::OnElementText(const TString& text) {
  // The text is already trimmed by the nugget layer.
  struct Field {
    const char* name;
    TString TPingResponseParser::*value;
  };
  static const Field kFields[] = {
      {"nextping", &TPingResponseParser::nextping},
      {"nextreminder", &TPingResponseParser::nextreminder},
      {"guideid", &TPingResponseParser::guideid},
      {"machineguideurl", &TPingResponseParser::machineguideurl},
      {"siteguideurl", &TPingResponseParser::siteguideurl},
      {"width", &TPingResponseParser::width},
      {"height", &TPingResponseParser::height},
      {"adurl", &TPingResponseParser::adurl},
      {"pingurl", &TPingResponseParser::pingurl},
      {"timeoutminutes", &TPingResponseParser::timeoutminutes},
  };
  for (const Field& field : kFields) {
    // The names in the table differ, so a text fills at most one field; adding a field takes a new
    // row and a new member.
    if (IsElement(field.name)) this->*field.value = text;
  }
}

bool ParsePingResponse(TPingResponseParser* parser, const TString& answer) {
  return parser->ParseBytes(answer.Text(), answer.Length());
}

}  // namespace vk
