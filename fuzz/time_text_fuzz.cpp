// Time texts as a guide answer may carry them, through ParseTime, and the
// instants the scheduler stores, through FormatTime. Checked: any text of
// any length parses without overflow (the sanitizers watch the arithmetic);
// a text that is not 24 characters long gives 0; a text in the canonical
// form (every field in its range) formats back to itself in its own zone;
// and FormatTime of an instant of the years 1 to 9999 in a whole-minute
// zone less than 100 hours from UTC is a 24-character text that parses
// back to the instant.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"
#include "vaultkeep/guide/time_text.h"

namespace {

using kemfuzz::Require;

bool Digits(const std::string& t, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

int Number(const std::string& t, size_t from, size_t count) { return std::stoi(t.substr(from, count)); }

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Whether `t` is a time text as FormatTime writes one.
bool Canonical(const std::string& t) {
  if (t.size() != 24 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':') return false;
  if (t[19] != '+' && t[19] != '-') return false;
  if (!Digits(t, 0, 4) || !Digits(t, 5, 2) || !Digits(t, 8, 2) || !Digits(t, 11, 2) || !Digits(t, 14, 2) ||
      !Digits(t, 17, 2) || !Digits(t, 20, 4)) {
    return false;
  }
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int year = Number(t, 0, 4);
  const int month = Number(t, 5, 2);
  const int day = Number(t, 8, 2);
  if (month < 1 || month > 12 || day < 1) return false;
  if (day > kDays[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0)) return false;
  if (Number(t, 11, 2) > 23 || Number(t, 14, 2) > 59 || Number(t, 17, 2) > 59 || Number(t, 22, 2) > 59) return false;
  // "-0000" reads back as "+0000".
  return !(t[19] == '-' && Number(t, 20, 4) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kemfuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  if (mode & 1) {
    // An instant and an offset from the input, kept within the form.
    const uint64_t raw = (static_cast<uint64_t>(in.Word()) << 32) | in.Word();
    const int64_t first = -62135596800;  // 0001-01-01 UTC
    const int64_t span = 315537897600;   // to 10000-01-01 UTC
    const int32_t minutes = static_cast<int32_t>(in.Word() % 11999) - 5999;  // within +-99:59
    const int32_t offset = minutes * 60;
    int64_t time = first + static_cast<int64_t>(raw % static_cast<uint64_t>(span));
    // The text shows local time: keep that inside the years 1 to 9999 too.
    if (time + offset < first) time -= offset;
    if (time + offset >= first + span) time -= offset;
    const TString text = vk::FormatTime(time, offset);
    Require(text.Length() == vk::kTimeTextLength, "a time text is 24 characters long");
    Require(vk::ParseTime(text) == time, "ParseTime undoes FormatTime");
    return 0;
  }
  const std::string bytes = in.Rest();
  TString text;
  text.Assign(bytes.data(), static_cast<int32_t>(bytes.size()));
  const int64_t time = vk::ParseTime(text);
  if (text.Length() != vk::kTimeTextLength) Require(time == 0, "another length gives 0");
  if (Canonical(bytes)) {
    const int32_t sign = bytes[19] == '-' ? -1 : 1;
    const int32_t offset = sign * (Number(bytes, 20, 2) * 3600 + Number(bytes, 22, 2) * 60);
    Require(std::string(vk::FormatTime(time, offset).Text()) == bytes, "a canonical text formats back to itself");
  }
  return 0;
}
