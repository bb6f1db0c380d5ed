// Windows-1252 text on a UTF-8 system: conversion both ways and the case
// mapping Windows applies to names in that code page.
#include "platform/posix/posix_internal.h"

#include <algorithm>

namespace platform {
namespace posix {
namespace {

// 0x80-0x9F; the rest of the code page is Latin-1.
constexpr uint32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Three bytes are the longest form needed, because the only values passed here come from
// Cp1252ToUnicode, whose highest is 0x2122. For example 0x20AC, byte 0x80 in the code page,
// becomes E2 82 AC.
void AppendUtf8(uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The Windows-1252 byte of a code point, or -1.
int FromUnicode(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  // Code points 0x80 to 0x9F are not taken as they stand: the table decides. U+0081 is in it and
  // gives byte 0x81, while U+0080 is not and gives -1.
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == cp) return 0x80 + i;
  }
  return -1;
}

// Decodes one UTF-8 sequence at text[*i]; -1 for a malformed one.
int64_t DecodeUtf8(const std::string& text, size_t* i) {
  // Plain char may be signed, and a negative value would break the range tests and shifts below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(*i);
  if (b0 < 0x80) {
    ++*i;
    return b0;
  }
  int length = 0;
  uint32_t cp = 0;
  // The smallest code point that needs this length. Anything lower is an overlong form: C0 80
  // decodes to 0, below 0x80, and is refused.
  uint32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    return -1;
  }
  // Checked before any continuation byte is read, so a sequence cut off by the end of the text is
  // malformed. `*i` moves only on success and stays at the bad sequence otherwise.
  if (*i + length > text.size()) return -1;
  for (int k = 1; k < length; ++k) {
    const unsigned char b = byte(*i + k);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Surrogate halves and values above 0x10FFFF are not characters, even when their bytes are well
  // formed.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  *i += length;
  return cp;
}

}  // namespace

uint32_t Cp1252ToUnicode(unsigned char c) {
  return (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : c;
}

// Appends to what `out` already holds. It cannot fail, since each of the 256 bytes has a code
// point.
void AppendUtf8Name(const std::string& text, std::string* out) {
  size_t ascii = 0;
  while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
  // ASCII is the same in both: copied at once up to the first other byte.
  out->append(text, 0, ascii);
  for (size_t i = ascii; i < text.size(); ++i) AppendUtf8(Cp1252ToUnicode(static_cast<unsigned char>(text[i])), out);
}

std::string Cp1252ToUtf8(const std::string& text) {
  std::string out;
  // A guess that spares most reallocations: a byte from 0x80 up grows to two or three, so the
  // string may still have to grow.
  out.reserve(text.size() + 8);
  AppendUtf8Name(text, &out);
  return out;
}

// False when the text is malformed or holds a character outside the code page. `*out` is then
// unchanged, because the result is built apart and moved in only at the end.
bool Utf8ToCp1252(const std::string& utf8, std::string* out) {
  // ASCII is the same in both.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    *out = utf8;
    return true;
  }
  std::string result;
  result.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const int64_t cp = DecodeUtf8(utf8, &i);
    if (cp < 0) return false;
    const int c = FromUnicode(static_cast<uint32_t>(cp));
    if (c < 0) return false;
    result.push_back(static_cast<char>(c));
  }
  *out = std::move(result);
  return true;
}

unsigned char Cp1252Upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  // The accented letters lie 0x20 apart, so 0xE9 becomes 0xC9. 0xF7 is the division sign, not a
  // letter, and 0xFF is left out because its capital is 0x9F, not 0xDF.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
  }
}

unsigned char Cp1252Lower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  // 0xD7 is the multiplication sign. 0xDF, the sharp s, has no capital in the code page, so both
  // mappings leave it alone.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}

// Maps byte for byte, so the length and the position of each character stay the same.
std::string Cp1252UpperText(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Cp1252Upper(static_cast<unsigned char>(c)));
  return out;
}

std::string Cp1252LowerText(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Cp1252Lower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace posix
}  // namespace platform
