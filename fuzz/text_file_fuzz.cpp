// Text-mode files as every tag-file reader reads them (TFileBytes): any
// bytes on disk read back with "\r\n" turned into "\n", a lone "\r" kept,
// and nothing from a Ctrl-Z on; and any text written in text mode lands
// with every "\n" as "\r\n" and reads back as it was written (up to a
// Ctrl-Z). Inputs longer than the stream's read-ahead cross its
// boundaries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/files.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/tag_file.h"

namespace {

using kemfuzz::Require;

constexpr char kPath[] = "C:\\fuzz text.txt";

// What the Windows C runtime's text mode reads from `raw`.
std::string TextModeRead(const std::string& raw) {
  std::string text;
  for (size_t i = 0; i < raw.size() && raw[i] != 0x1A; ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

void WriteFile(const std::string& bytes, const char* mode) {
  FILE* file = platform::OpenFile(kPath, mode);
  Require(file != nullptr, "the file opens for writing");
  Require(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "the file is written");
  Require(std::fclose(file) == 0, "the file closes");
}

std::string ReadWhole(const char* mode) {
  FILE* file = platform::OpenFile(kPath, mode);
  Require(file != nullptr, "the file opens for reading");
  std::string bytes;
  char chunk[1000];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
  std::fclose(file);
  return bytes;
}

std::string Read(const TString& path) {
  vk::TFileBytes bytes;
  Require(bytes.Read(path), "the file reads");
  Require(bytes.Data()[bytes.Length()] == '\0', "a zero byte follows what was read");
  return std::string(bytes.Data(), static_cast<size_t>(bytes.Length()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kemfuzz::UseFreshRoot();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const TString path(kPath);

  WriteFile(input, "wb");
  Require(Read(path) == TextModeRead(input), "bytes on disk read back as text mode gives them");

  WriteFile(input, "w");
  std::string expected;
  for (const char c : input) {
    if (c == '\n') expected += '\r';
    expected += c;
  }
  Require(ReadWhole("rb") == expected, "a text written in text mode lands with CR LF");
  Require(Read(path) == input.substr(0, input.find('\x1A')), "a text written in text mode reads back");
  return 0;
}
