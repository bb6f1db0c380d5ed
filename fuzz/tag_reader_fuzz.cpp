// The tag reader's engine over any bytes, with both of its options. The
// target checks what the reader promises its receiver: names lie in the
// input and hold no white space, every end closes the innermost element
// with the start's own name, nesting stays within the cursor stack, an
// error comes once and last, and a parse without one closes what it
// opened. A second run on the same engine must give the same events.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vaultkeep/database/micro_xml.h"

namespace {

using kemfuzz::Require;

class Recorder : public vk::TMicroXmlParserTarget {
 public:
  Recorder(const char* input, int32_t length, bool skipWhiteSpace)
      : input_(input), length_(length), skipWhiteSpace_(skipWhiteSpace) {}

  // Starts afresh for another input.
  void Reset(const char* input, int32_t length) {
    input_ = input;
    length_ = length;
    open_.clear();
    errors_ = 0;
    log_.clear();
  }

  void StartElement(const char* name, int32_t length) override {
    Require(!errors_, "no event after the error");
    Require(length > 0 && InInput(name, length), "an element name lies in the input");
    for (int32_t i = 0; i < length; ++i) {
      Require(!vk::IsTagSpace(name[i]) && name[i] != '>', "an element name holds no white space or >");
    }
    open_.push_back({name, length});
    Require(open_.size() <= static_cast<size_t>(vk::TMicroXmlParser::kMaxDepth), "nesting within the stack");
    Log('S', name, length);
  }
  void EndElement(const char* name, int32_t length) override {
    Require(!errors_, "no event after the error");
    Require(!open_.empty(), "an end has an element to close");
    Require(open_.back().name == name && open_.back().length == length, "an end names the innermost start");
    open_.pop_back();
    Log('E', name, length);
  }
  void Characters(const char* text, int32_t length) override {
    Require(!errors_, "no event after the error");
    Require(length >= 0, "a text length is not negative");
    if (skipWhiteSpace_) {
      bool blank = true;
      for (int32_t i = 0; i < length; ++i) blank = blank && vk::IsTagSpace(text[i]);
      Require(!blank, "white-space texts are skipped");
    }
    if (InInput(text, length)) {
      for (int32_t i = 0; i < length; ++i) Require(text[i] != '<', "a raw text stops at <");
    }
    Log('T', text, length);
  }
  void ParseError() override {
    Require(!errors_, "one error at most");
    ++errors_;
    log_ += 'X';
  }

  int errors() const { return errors_; }
  size_t open() const { return open_.size(); }
  const std::string& log() const { return log_; }

 private:
  struct Open {
    const char* name;
    int32_t length;
  };
  bool InInput(const char* p, int32_t length) const {
    return p >= input_ && p <= input_ + length_ && length <= input_ + length_ - p;
  }
  void Log(char kind, const char* text, int32_t length) {
    log_ += kind;
    log_.append(text, static_cast<size_t>(length));
    log_ += '\0';
  }

  const char* input_;
  int32_t length_;
  bool skipWhiteSpace_;
  std::vector<Open> open_;
  int errors_ = 0;
  std::string log_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kemfuzz::Input in(data, size);
  const uint8_t options = in.Byte();
  const bool skipWhiteSpace = (options & 1) != 0;
  const bool tolerate = (options & 2) != 0;
  const char* text = in.Here();
  const int32_t length = static_cast<int32_t>(in.Left());

  Recorder first(text, length, skipWhiteSpace);
  vk::TMicroXmlParser parser(&first, skipWhiteSpace, tolerate);
  const bool ok = parser.Parse(text, length);
  Require(ok == (first.errors() == 0), "the result tells whether an error came");
  if (ok) Require(first.open() == 0, "a parse without an error closes every element");

  // The engine reuses its buffers: a second run must not see the first.
  static const char kWarmUp[] = "<a><b>x &amp; y</b>";
  const int32_t warmUpLength = static_cast<int32_t>(sizeof kWarmUp - 1);
  Recorder second(kWarmUp, warmUpLength, skipWhiteSpace);
  vk::TMicroXmlParser again(&second, skipWhiteSpace, tolerate);
  again.Parse(kWarmUp, warmUpLength);
  second.Reset(text, length);
  Require(again.Parse(text, length) == ok, "a reused engine gives the same result");
  Require(second.log() == first.log(), "a reused engine gives the same events");
  return 0;
}
