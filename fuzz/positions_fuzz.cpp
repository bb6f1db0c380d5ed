// A folder's positions file "metadata.txt" as any program may have left
// it: the row names read from its text are non-empty, free of the
// separator and of zero bytes, trimmed (a piece is trimmed before a zero
// byte cuts it, so only in a text without one), and stand in the text in
// the order given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vaultkeep/database/position_manager.h"

namespace {

using kemfuzz::Require;

bool IsPieceSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const std::vector<std::string> names = vk::ListedRowNames(text, static_cast<int32_t>(size));

  const std::string whole(text, size);
  const char separator = whole.find('/') != std::string::npos ? '/' : ',';
  size_t separators = 0;
  for (const char c : whole) separators += c == separator;
  Require(names.size() <= separators + 1, "no more names than pieces");

  const bool hasZero = whole.find('\0') != std::string::npos;
  size_t from = 0;
  for (const std::string& name : names) {
    Require(!name.empty(), "a name is not empty");
    if (!hasZero) Require(!IsPieceSpace(name.front()) && !IsPieceSpace(name.back()), "a name is trimmed");
    Require(name.find('\0') == std::string::npos, "a name holds no zero byte");
    Require(name.find(separator) == std::string::npos, "a name holds no separator");
    const size_t at = whole.find(name, from);
    Require(at != std::string::npos, "the names stand in the text in order");
    from = at + name.size();
  }
  return 0;
}
