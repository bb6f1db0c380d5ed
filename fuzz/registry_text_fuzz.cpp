// The registry texts the machine reads back, as any program may have left
// them: a text stored under a key reads back byte for byte (GetText), its
// number is the leading decimal number by the rules of a 32-bit strtol
// (GetNumber, so both builds agree), the machine folder is any non-empty
// text, and the version text is copied into a buffer of any size without
// passing its end and always terminated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "frame/kem_title_machine.h"
#include "fuzz/fuzz_support.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/script/providers.h"

namespace {

using kemfuzz::Require;

// strtol's rules for a 32-bit long, written out: leading white space, a
// sign, decimal digits; beyond the 32-bit limits the nearest limit.
int32_t LeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > int64_t{1} << 32) value = int64_t{1} << 32;  // beyond either limit already
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kemfuzz::UseFreshRoot();
  static const vk::RegKey key = vk::CreateSubkey(vk::OpenRootKey("Software\\KemFuzz"), "value");
  static const vk::RegKey version = vk::CreateSubkey(vk::OpenSiteKey(), "zontrixversion");
  Require(!key.IsNone() && !version.IsNone(), "the fuzz keys open");

  kemfuzz::Input in(data, size);
  const uint8_t bufferSize = in.Byte();
  const std::string text = in.Text();

  Require(vk::SetText(key, text.c_str()), "a text is stored");
  TString read;
  Require(vk::GetText(key, &read), "a stored text is there");
  Require(std::string(read.Text(), static_cast<size_t>(read.Length())) == text, "a text reads back as stored");

  int32_t number = 0;
  Require(vk::GetNumber(key, &number), "a stored text has a number");
  Require(number == LeadingNumber(text), "a number is the text's leading 32-bit number");

  vk::SetMachineFolder(text.c_str());
  TString folder;
  const bool found = vk::GetMachineFolder(&folder);
  Require(found == !text.empty(), "a machine folder is any non-empty text");
  if (found) Require(std::string(folder.Text()) == text, "the machine folder reads back as stored");

  Require(vk::SetText(version, text.c_str()), "the version text is stored");
  const KemTitleMachineProviders providers = vk::MachineProviders(false);
  // Exactly the size given, so a write past it is caught.
  std::unique_ptr<char[]> buffer(new char[bufferSize == 0 ? 1 : bufferSize]);
  std::memset(buffer.get(), 'x', bufferSize == 0 ? 1 : bufferSize);
  providers.versionText(buffer.get(), bufferSize);
  if (bufferSize >= 2) {
    const void* end = std::memchr(buffer.get(), 0, bufferSize);
    Require(end != nullptr, "the version text is terminated in the buffer");
    const size_t copied = static_cast<size_t>(static_cast<const char*>(end) - buffer.get());
    Require(text.compare(0, copied, buffer.get(), copied) == 0 && copied <= text.size(),
            "the version text is a beginning of the stored text");
  }
  return 0;
}
