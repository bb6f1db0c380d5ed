// The guide service's answer to a ping: nested tags whose elements named
// like one of the fields below (without regard to case, at any depth, in
// any order) carry that field's value; other elements are ignored.
#ifndef VAULTKEEP_GUIDE_PING_RESPONSE_H
#define VAULTKEEP_GUIDE_PING_RESPONSE_H

#include <cstdint>

#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/nugget_parser.h"

namespace vk {

class TPingResponseParser : public TNuggetParser {
 public:
  TPingResponseParser() = default;
  ~TPingResponseParser() override = default;

  // Each field is empty until an element of its name gives it a text; a
  // later text replaces an earlier one.
  TString nextping;
  TString nextreminder;
  TString guideid;
  TString machineguideurl;
  TString siteguideurl;
  TString width;
  TString height;
  TString adurl;
  TString pingurl;
  TString timeoutminutes;

 protected:
  void OnElementText(const TString& text) override;
};

// Fills the parser's fields from the answer through the tag reader (texts
// of white space alone skipped, a wrong closing tag an error, nesting
// beyond the reader's stack an error). What was read before an error stays.
// True when the answer parsed without an error.
bool ParsePingResponse(TPingResponseParser* parser, const TString& answer);

}  // namespace vk

#endif  // VAULTKEEP_GUIDE_PING_RESPONSE_H
