// The guide service's answer to a ping, as any server may send it, through
// the ping answer parser. Checked: every field holds a text trimmed of tag
// white space that the answer produced (it came from the input or its
// entities), a second parse of the same answer gives the same fields, and
// an answer without a "<" sets nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "vaultkeep/guide/ping_response.h"

namespace {

using kemfuzz::Require;

const TString* const* Fields(const vk::TPingResponseParser& p) {
  static const TString* fields[10];
  const TString* all[] = {&p.nextping, &p.nextreminder, &p.guideid, &p.machineguideurl, &p.siteguideurl,
                              &p.width,    &p.height,       &p.adurl,   &p.pingurl,         &p.timeoutminutes};
  for (int i = 0; i < 10; ++i) fields[i] = all[i];
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The scheduler reads the answer as a text: it ends at its first zero.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const TString answer(bytes.c_str());

  vk::TPingResponseParser first;
  const bool ok = vk::ParsePingResponse(&first, answer);
  const TString* const* fields = Fields(first);
  std::string seen[10];
  for (int i = 0; i < 10; ++i) {
    const TString& field = *fields[i];
    seen[i] = field.Text();
    const int32_t length = field.Length();
    Require(length <= answer.Length(), "a field is no longer than the answer");
    if (length > 0) {
      Require(!vk::IsTagSpace(field.Text()[0]) && !vk::IsTagSpace(field.Text()[length - 1]), "a field is trimmed");
    }
    if (answer.Find(TString("<")) < 0) Require(length == 0, "without a tag no field is set");
  }

  vk::TPingResponseParser second;
  Require(vk::ParsePingResponse(&second, answer) == ok, "a second parse gives the same result");
  const TString* const* again = Fields(second);
  for (int i = 0; i < 10; ++i) Require(seen[i] == again[i]->Text(), "a second parse gives the same fields");
  return 0;
}
