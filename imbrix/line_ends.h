// The line ends of an imported text: every carriage return followed by a
// line feed, and every lone line feed, becomes one carriage return.
#ifndef IMBRIX_LINE_ENDS_H
#define IMBRIX_LINE_ENDS_H

#include <cstddef>

namespace imbrix {

// Rewrites the `size` bytes of `text` in place and gives their new count
// (never more than `size`).
inline size_t ToCarriageReturns(char* text, size_t size) {
  size_t out = 0;
  for (size_t i = 0; i < size; ++i) {
    if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n') ++i;
    text[out++] = text[i] == '\n' ? '\r' : text[i];
  }
  return out;
}

}  // namespace imbrix

#endif  // IMBRIX_LINE_ENDS_H
