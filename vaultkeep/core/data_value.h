// TDataValue: a stored value, either a text or a 32-bit number. A number
// value's text is the marker "`@_no_string"; a value is a number exactly
// when its text is the marker (compared case-sensitively), so a text value
// made from the marker text is a number value too.
#ifndef VAULTKEEP_CORE_DATA_VALUE_H
#define VAULTKEEP_CORE_DATA_VALUE_H

#include <cstdint>
#include <cstring>

#include "vaultkeep/core/tstring.h"

class TDataValue {
 public:
  static constexpr const char kNumberMarker[] = "`@_no_string";

  // The number 0.
  TDataValue();
  // A text value: `text`, number 0.
  static TDataValue Text(const TString& text) { return TDataValue(text, 0); }
  // A number value: the marker text and `number`.
  static TDataValue Number(int32_t number);

  bool IsNumber() const {
    // Most texts differ from the marker at their first byte.
    const char* text = text_.Text();
    return text[0] == kNumberMarker[0] && std::strcmp(text, kNumberMarker) == 0;
  }
  // The text (the marker for a number value).
  const TString& TextValue() const { return text_; }
  // The number (0 for a text value).
  int32_t NumberValue() const { return number_; }

  // Equal when the texts are equal (case-sensitively) and the numbers too.
  friend bool operator==(const TDataValue& a, const TDataValue& b) {
    return a.number_ == b.number_ && a.text_ == b.text_;
  }
  friend bool operator!=(const TDataValue& a, const TDataValue& b) { return !(a == b); }

 private:
  TDataValue(const TString& text, int32_t number) : text_(text), number_(number) {}

  TString text_;
  int32_t number_;
};

#endif  // VAULTKEEP_CORE_DATA_VALUE_H
