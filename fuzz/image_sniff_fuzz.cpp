// Image sniffing over arbitrary file bytes, in memory. The first byte picks
// the file's name from one of every ending the sniffer tells apart (and
// none); the rest is the file. Memory always rewinds, so every result is
// success, "no header" (fewer than 2 bytes, and only then) or "unknown".
#include <cstddef>
#include <cstdint>

#include "imbrix/image_sniffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  struct Name {
    const char* text;
    bool jpeg;
  };
  static const Name kNames[] = {{"f.jpg", true},  {"f.JPEG", true}, {"f.jfif", true}, {"f.pct", false},
                                {"f.PICT", false}, {"f.pic", false}, {"f.bmp", false}, {"f", false}};
  if (size == 0) return 0;
  const Name& name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
  const uint8_t* file = data + 1;
  const size_t fileSize = size - 1;

  imbrix::MemoryImageInput input(file, fileSize);
  imbrix::ImageDimensions out{-1, -1, -1};
  const int32_t result = imbrix::SniffImage(input, name.text, &out);
  if ((result == imbrix::kErrImageNoHeader) != (fileSize < 2)) __builtin_trap();
  if (result != 0 && result != imbrix::kErrImageNoHeader && result != imbrix::kErrImageUnknown) __builtin_trap();
  if (result != 0 && (out.width != -1 || out.height != -1 || out.depth != -1)) __builtin_trap();
  // Under a JPEG name, a success on a file beginning FF D8 is libjpeg's,
  // within its limits.
  if (result == 0 && name.jpeg && file[0] == 0xFF && file[1] == 0xD8 &&
      (out.width < 1 || out.width > 65500 || out.height < 1 || out.height > 65500 || out.depth < 8 ||
       out.depth > 80 || out.depth % 8 != 0)) {
    __builtin_trap();
  }
  return 0;
}
