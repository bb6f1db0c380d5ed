// The byte formats Keplex writes: the size text of the export dialog, the
// line-break translation of text files, and the BMP file's headers and
// run-length rows. The writers that put them into files are the script
// object's (keplex/export.cpp); these parts need no host.
#ifndef KEPLEX_WRITERS_H
#define KEPLEX_WRITERS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace keplex {

// Line-break modes of text files.
enum LineBreakMode : int32_t { kLineBreakMac = 0, kLineBreakWin = 1, kLineBreakUnix = 2 };

// "512 bytes", "1.5 KB", "2.00 MB", "1.000 GB" for a number of bytes
// (below 0 counts as 0).
std::string SizeText(double bytes);

// The member's text (lines separated by CR) as a file's text: every LF
// dropped, then each CR kept (mac), followed by LF (win) or turned into LF
// (unix).
size_t TranslatedLength(const char* text, size_t length, int32_t mode);
void TranslateLineBreaks(const char* text, size_t length, int32_t mode, char* out);

// One row of 8-bit indices in run-length pairs (count, index), runs at most
// 127 long, ended by the pair (0, 0).
void AppendRunLengthRow(const uint8_t* row, size_t width, std::string* out);

// The 14-byte file header and 40-byte information header of a BMP file of
// `width` × `height` (rows bottom-up) at `bits` 8 or 24, uncompressed
// (compression 0) or run-length (1); `fileSize` as it is known now.
std::string BmpHeaders(int32_t width, int32_t height, int32_t bits, bool runLength, uint32_t fileSize);

// One row of `width` 32-bit pixels (blue, green, red, unused) as 3-byte
// pixels (blue, green, red): 3 × width bytes at `to`.
void PackBgrRow(const uint8_t* from, size_t width, uint8_t* to);

// Bytes of an uncompressed row, padded to a multiple of 4.
size_t PaddedRowSize(int32_t width, int32_t bits);

// A packed device-independent bitmap as a block holds it.
struct DibView {
  int32_t width = 0;
  int32_t height = 0;  // its absolute value
  bool topDown = false;
  int32_t bits = 0;
  uint32_t compression = 0;
  size_t colorsAt = 0;  // the colour table
  size_t colorCount = 0;
  size_t pixelsAt = 0;  // the first stored row
  size_t stride = 0;    // bytes of a stored row
};

// Reads the header of a DIB in a block of `size` bytes: false, before
// anything is copied, when the header, the colour table or the rows its
// sizes claim do not fit the block, or a size is out of range.
bool ReadDibView(const uint8_t* block, size_t size, DibView* out);

}  // namespace keplex

#endif  // KEPLEX_WRITERS_H
