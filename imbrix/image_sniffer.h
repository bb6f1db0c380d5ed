// The width, height and colour depth of an image file, from its header
// alone: BMP and GIF by their signatures, PICT and JPEG by the extension of
// the file's name (case ignored). JPEG headers are read by libjpeg's
// decompressor; no pixels are decoded. Values are reported as the header
// holds them (a top-down BMP's height is negative); nothing is allocated
// from them, and libjpeg refuses dimensions above 65500.
#ifndef IMBRIX_IMAGE_SNIFFER_H
#define IMBRIX_IMAGE_SNIFFER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace imbrix {

enum ImageSniffError : int32_t {
  kErrImageOpen = -257,     // the file cannot be opened for binary reading
  kErrImageSeek = -297,     // the file cannot be rewound
  kErrImageNoHeader = -336, // the file has fewer than 2 bytes
  kErrImageUnknown = -337,  // not a BMP, PICT, GIF or JPEG, or a damaged JPEG
};

struct ImageDimensions {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;  // bits per pixel
};

// The bytes of one image file, read in order from the current position.
class ImageInput {
 public:
  virtual ~ImageInput() = default;
  // Copies up to `size` bytes to `buffer` and gives how many it copied;
  // fewer only at the end of the file or on a read error.
  virtual size_t Read(void* buffer, size_t size) = 0;
  // Moves back to the first byte; false when the input cannot.
  virtual bool Rewind() = 0;
};

// An open stdio file (platform::OpenFile with "rb"), which the caller
// closes.
class FileImageInput : public ImageInput {
 public:
  explicit FileImageInput(FILE* file) : file_(file) {}
  size_t Read(void* buffer, size_t size) override;
  bool Rewind() override;

 private:
  FILE* file_;
};

// Bytes in memory, which must outlive the input.
class MemoryImageInput : public ImageInput {
 public:
  MemoryImageInput(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  size_t Read(void* buffer, size_t size) override;
  bool Rewind() override;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

// Reads the dimensions of the image in `input`, positioned at its first
// byte, whose file is called `name` (only its ending counts). In order: a
// file of fewer than 2 bytes fails with -336; "BM" and 52 more bytes is a
// BMP (width and height the signed 32-bit little-endian values at offsets
// 18 and 22, depth the 16-bit one at 28); a name ending in ".pct", ".pict"
// or ".pic" with 522 bytes is a PICT (width right - left and height bottom -
// top of the signed 16-bit big-endian frame at offset 514, depth 32);
// "GIF87a" or "GIF89a" and 5 more bytes is a GIF (16-bit little-endian
// width and height at offset 6, depth one more than bits 4-6 of byte 10);
// a name ending in ".jpg", ".jpeg" or ".jfif" whose JPEG header libjpeg
// reads gives its width, height and 8 bits per colour component. Anything
// else fails with -337; a rewind between the steps that fails gives -297.
// *out is set only on success.
int32_t SniffImage(ImageInput& input, std::string_view name, ImageDimensions* out);

// Opens the file at `path` for binary reading (-257 when it does not open,
// with the system's error number in *osError), sniffs it by the name
// `path` ends with, and closes it.
int32_t SniffImageFile(const char* path, ImageDimensions* out, uint32_t* osError = nullptr);

}  // namespace imbrix

#endif  // IMBRIX_IMAGE_SNIFFER_H
