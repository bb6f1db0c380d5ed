// kemhost's cast: cast libraries of numbered members, shared by the
// world's movies. Bitmap members hold their pixels (8 bits: palette
// indices with a colour table; 32 bits: blue, green, red, 0), field and text
// members their text, palette members their colours. Also the picture
// formats the cast reads and hands out: BMP files and `winDIB` blocks.
#ifndef HOST_CAST_H
#define HOST_CAST_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/palettes.h"
#include "host/values.h"

namespace kemhost {

// A picture: rows from the top, 8 bits (indices into `colors`) or 32 bits
// (4 bytes a pixel: blue, green, red, 0) deep.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 32;
  std::vector<uint8_t> pixels;
  std::vector<Rgb> colors;  // depth 8: the colour table, up to 256 entries

  // The colour of pixel (x, y).
  Rgb ColorAt(int32_t x, int32_t y) const;
};

struct Member {
  std::string type;  // "bitmap", "field", "text", "palette"
  std::string name;
  std::string fileName;
  std::string text;             // field and text members
  Picture picture;              // bitmap members
  Value palette;                // bitmap members: a built-in palette's symbol or a palette member
  std::vector<Rgb> colors;      // palette members
};

struct CastLib {
  std::string name;
  std::string pathName;  // empty: the movie's own (the internal cast)
  std::map<int32_t, Member> members;
};

// Cast libraries by number; number 1, "Internal", is always there.
struct Cast {
  Cast();
  std::map<int32_t, CastLib> libs;

  CastLib* Lib(int32_t number);
  Member* Find(int32_t castLib, int32_t member);
  // Makes (or replaces) the member with an empty one of `type`.
  Member& Make(int32_t castLib, int32_t member, const std::string& type);
};

// Member values: `member(n, castLib)` as a non-heap value whose data word
// holds both numbers (castLib in the high 16 bits). Cast library values
// likewise, `castLib(n)`.
Value MemberValue(int32_t castLib, int32_t member);
Value CastLibValue(int32_t castLib);
bool MemberOfValue(const Value& value, int32_t* castLib, int32_t* member);

// A picture read from a BMP file's bytes (1, 4, 8, 24 or 32 bits,
// uncompressed or run-length coded at 8 bits); false for anything else,
// with the reason in *why.
bool ReadBmp(const std::string& bytes, Picture* picture, std::string* why);

// The picture as a packed `winDIB` block: bottom-up rows, 8 bits with a
// colour table of 256 entries, or 32 bits.
std::string DibBytes(const Picture& picture);
// The size of that block, and the block written into `out` (that many bytes).
size_t DibSize(const Picture& picture);
void WriteDib(const Picture& picture, uint8_t* out);
// A picture from a packed `winDIB` block (8, 24 or 32 bits, uncompressed);
// false when its sizes do not fit the block.
bool ParseDib(const std::string& bytes, Picture* picture);

// `picture` converted to 32 bits.
Picture ToTrueColor(const Picture& picture);
// `picture` mapped to `colors` at 8 bits: each pixel the nearest colour
// (red, green and blue distance), with Floyd-Steinberg error diffusion
// when `dither` is set.
Picture ToIndexed(const Picture& picture, const std::vector<Rgb>& colors, bool dither);

}  // namespace kemhost

#endif  // HOST_CAST_H
