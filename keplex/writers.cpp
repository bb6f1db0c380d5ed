/*
 * Turns sizes, text and pixel rows into the bytes of written files, and reads a packed DIB's
 * header into offsets. The functions share no state and work on the caller's buffers.
 * TranslatedLength gives the byte count TranslateLineBreaks then writes for the same text and
 * mode, so both must treat each character alike. ReadDibView measures a block before its offsets
 * are used to reach colours and rows.
 */
#include "keplex/writers.h"

#include <cstdio>
#include <cstring>

#include "frame/byte_order.h"

namespace keplex {

std::string SizeText(double bytes) {
  // The negated test also catches NaN, which fails every comparison and would otherwise reach the
  // GB branch.
  if (!(bytes > 0)) bytes = 0;
  char text[64];
  if (bytes < 1024.0) {
    std::snprintf(text, sizeof text, "%d bytes", static_cast<int>(bytes));
  } else if (bytes < 1048576.0) {
    // The unit is chosen before rounding: 1536 gives "1.5 KB", and 1048575 still gives "1024.0
    // KB".
    std::snprintf(text, sizeof text, "%3.1f KB", bytes / 1024.0);
  } else if (bytes < 1073741824.0) {
    std::snprintf(text, sizeof text, "%3.2f MB", bytes / 1048576.0);
  } else {
    std::snprintf(text, sizeof text, "%3.3f GB", bytes / 1073741824.0);
  }
  return text;
}

// For a, CR, LF, b the result is 4 in win mode (1 + 2 + 0 + 1) and 3 in the others.
size_t TranslatedLength(const char* text, size_t length, int32_t mode) {
  size_t out = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\n') continue;
    out += text[i] == '\r' && mode == kLineBreakWin ? 2 : 1;
  }
  return out;
}

// `out` needs TranslatedLength bytes; no terminating NUL is written.
void TranslateLineBreaks(const char* text, size_t length, int32_t mode, char* out) {
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '\n') continue;
    if (c == '\r' && mode == kLineBreakUnix) {
      *out++ = '\n';
    } else {
      *out++ = c;
      if (c == '\r' && mode == kLineBreakWin) *out++ = '\n';
    }
  }
}

void AppendRunLengthRow(const uint8_t* row, size_t width, std::string* out) {
  size_t x = 0;
  while (x < width) {
    const uint8_t index = row[x];
    size_t run = 1;
    while (x + run < width && run < 127 && row[x + run] == index) ++run;
    // A count is at least 1, so a pair never looks like the ending (0, 0). The row 5 5 5 7 becomes
    // 3 5, 1 7, 0 0; 200 equal pixels split into runs of 127 and 73.
    out->push_back(static_cast<char>(run));
    out->push_back(static_cast<char>(index));
    x += run;
  }
  out->push_back('\0');
  out->push_back('\0');
}

void PackBgrRow(const uint8_t* from, size_t width, uint8_t* to) {
  if (width == 0) return;
  // Each pixel's four bytes go in whole, one store each, and the next
  // pixel's overwrite the unused one; the last pixel takes its three alone.
  // Four pixels a step while another follows them (the fourth one's unused
  // byte lands in that one's place): a loop of one pixel a step ran at
  // speeds that changed with where the code happened to lie.
  size_t x = 0;
  // At width 5 one step writes bytes 0 to 12, then the last pixel fills 12 to 14, ending exactly
  // at 15.
  for (; x + 4 < width; x += 4) {
    std::memcpy(to + 3 * x, from + 4 * x, 4);
    std::memcpy(to + 3 * x + 3, from + 4 * x + 4, 4);
    std::memcpy(to + 3 * x + 6, from + 4 * x + 8, 4);
    std::memcpy(to + 3 * x + 9, from + 4 * x + 12, 4);
  }
  for (; x + 1 < width; ++x) std::memcpy(to + 3 * x, from + 4 * x, 4);
  std::memcpy(to + 3 * x, from + 4 * x, 3);
}

size_t PaddedRowSize(int32_t width, int32_t bits) {
  const size_t bytes = static_cast<size_t>(width) * (bits == 24 ? 3 : 1);
  // Rounds up to 4: five 24-bit pixels take 15 bytes, padded to 16.
  return (bytes + 3) / 4 * 4;
}

std::string BmpHeaders(int32_t width, int32_t height, int32_t bits, bool runLength, uint32_t fileSize) {
  uint8_t h[54] = {};
  h[0] = 'B';
  h[1] = 'M';
  kem::PutU32(h + 2, fileSize);
  // Where the pixels start: 54 header bytes, plus 256 colours of 4 bytes at 8 bits, 54 + 1024 =
  // 1078.
  kem::PutU32(h + 10, bits == 8 ? 1078u : 54u);
  kem::PutU32(h + 14, 40);
  kem::PutU32(h + 18, static_cast<uint32_t>(width));
  kem::PutU32(h + 22, static_cast<uint32_t>(height));
  h[26] = 1;
  h[28] = static_cast<uint8_t>(bits);
  kem::PutU32(h + 30, runLength ? 1u : 0u);
  kem::PutU32(h + 38, 2834);
  kem::PutU32(h + 42, 2834);
  return std::string(reinterpret_cast<const char*>(h), sizeof h);
}

bool ReadDibView(const uint8_t* block, size_t size, DibView* out) {
  if (!block || size < 40) return false;
  const uint32_t headerSize = kem::GetU32(block);
  // This bound keeps the later `size - headerSize` from wrapping.
  if (headerSize < 40 || headerSize > size) return false;
  const int32_t width = static_cast<int32_t>(kem::GetU32(block + 4));
  const int32_t height = static_cast<int32_t>(kem::GetU32(block + 8));
  const int32_t bits = static_cast<int32_t>(kem::GetU16(block + 14));
  const uint32_t used = kem::GetU32(block + 32);
  // Sides up to 65535: a row and the whole picture stay far inside 64 bits.
  if (width < 1 || width > 65535 || height == 0 || height < -65535 || height > 65535) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  out->width = width;
  out->topDown = height < 0;
  // The range check has ruled out the one negative value that cannot be negated.
  out->height = height < 0 ? -height : height;
  out->bits = bits;
  out->compression = kem::GetU32(block + 16);
  const uint32_t most = bits <= 8 ? 1u << bits : 0u;
  // At 8 bits a count of 0 or 300 gives 256 colours, while 16 stays 16.
  out->colorCount = bits <= 8 ? (used == 0 || used > most ? most : used) : 0;
  out->colorsAt = headerSize;
  // From here a false result leaves `out` partly filled.
  if (out->colorCount * 4 > size - headerSize) return false;
  out->pixelsAt = headerSize + out->colorCount * 4;
  // Rounds the row's bits up to whole 32-bit units: 5 pixels of 4 bits are 20 bits, so 4 bytes.
  out->stride = (static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31) / 32 * 4;
  const uint64_t rows = static_cast<uint64_t>(out->stride) * static_cast<uint64_t>(out->height);
  // Only uncompressed rows have a length that follows from the sizes, so compressed data is not
  // measured.
  return out->compression != 0 || rows <= size - out->pixelsAt;
}

}  // namespace keplex
