/*
 * Keeps the members of the cast libraries and converts pictures between BMP files, packed DIB
 * blocks and the in-memory Picture. Reading runs in stages: ReadDibHeader checks the sizes and
 * fills a DibLayout, DecodeRle8 unpacks run-length rows where there are some, and FillPicture
 * turns the stored rows into top-first ones. FillPicture indexes without checks, so a layout must
 * have passed ReadDibHeader first. WriteDib goes the opposite way, while ToTrueColor and ToIndexed
 * change the depth, reading their source through Picture::ColorAt.
 */
#include "host/cast.h"

#include <cstdlib>
#include <limits>

#include "frame/byte_order.h"

namespace kemhost {
namespace {

// The largest picture the cast makes or reads, in pixels on a side.
constexpr int32_t kLargestSide = 16384;

// Neither reader checks bounds; callers test the length of `bytes` before they use an offset.
uint32_t U32(const std::string& bytes, size_t at) { return kem::GetU32(reinterpret_cast<const uint8_t*>(bytes.data()) + at); }
uint32_t U16(const std::string& bytes, size_t at) { return kem::GetU16(reinterpret_cast<const uint8_t*>(bytes.data()) + at); }

// Rows are padded to whole groups of 32 bits. Three pixels at 24 bits are 72 bits: (72 + 31) / 32
// = 3 groups, so 12 bytes.
size_t RowBytes(int32_t width, int32_t bits) { return (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4; }

// The information header and colour table of a DIB at `at` (the bytes
// after a BMP's file header), read into `picture`'s size and colours.
// `pixelsAt` is where the rows begin, relative to the whole `bytes`.
struct DibLayout {
  int32_t width = 0;
  int32_t height = 0;  // positive
  // Set when the stored height is negative; the first stored row is then the top one.
  bool topDown = false;
  int32_t bits = 0;
  // 0 for plain rows, 1 for run-length coding at 8 bits; ReadDibHeader refuses other values.
  uint32_t compression = 0;
  std::vector<Rgb> colors;
  size_t pixelsAt = 0;
};

// With `pixelsFollowTable` the rows start right behind the colour table and `pixelsAt` is ignored,
// as in a packed block; otherwise `pixelsAt` comes from the BMP file header. On failure `layout`
// may be partly filled, so callers must drop it.
bool ReadDibHeader(const std::string& bytes, size_t at, size_t pixelsAt, bool pixelsFollowTable, DibLayout* layout,
                   std::string* why) {
  // The fields read below all lie within these 40 bytes, and the check also keeps bytes.size() -
  // at from wrapping in the next test.
  if (bytes.size() < at + 40) return *why = "its header is cut short", false;
  const uint32_t headerSize = U32(bytes, at);
  if (headerSize < 40 || headerSize > bytes.size() - at) return *why = "its header size does not fit", false;
  const int32_t width = static_cast<int32_t>(U32(bytes, at + 4));
  const int32_t height = static_cast<int32_t>(U32(bytes, at + 8));
  layout->bits = static_cast<int32_t>(U16(bytes, at + 14));
  layout->compression = U32(bytes, at + 16);
  uint32_t used = U32(bytes, at + 32);
  // The range is checked before the height is negated, so the most negative 32-bit value cannot
  // overflow there. It also limits the products of width and height computed later.
  if (width < 1 || width > kLargestSide || height == 0 || height < -kLargestSide || height > kLargestSide) {
    return *why = "its size is out of range", false;
  }
  layout->width = width;
  layout->topDown = height < 0;
  layout->height = height < 0 ? -height : height;
  const int32_t bits = layout->bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return *why = "its depth is not 1, 4, 8, 24 or 32", false;
  if (!(layout->compression == 0 || (layout->compression == 1 && bits == 8))) return *why = "its compression is not known", false;
  size_t tableCount = 0;
  if (bits <= 8) {
    const uint32_t most = 1u << bits;
    // A count of 0 means a full table, and a larger count than the depth can address is cut down
    // to it: at 4 bits both 0 and 300 give 16 entries.
    tableCount = used == 0 || used > most ? most : used;
  }
  const size_t tableAt = at + headerSize;
  if (tableAt + 4 * tableCount > bytes.size()) return *why = "its colour table is cut short", false;
  layout->colors.clear();
  for (size_t i = 0; i < tableCount; ++i) {
    const size_t e = tableAt + 4 * i;
    // Table entries are stored blue, green, red and a fourth byte that is not used here.
    layout->colors.push_back(Rgb{static_cast<uint8_t>(bytes[e + 2]), static_cast<uint8_t>(bytes[e + 1]),
                                 static_cast<uint8_t>(bytes[e])});
  }
  layout->pixelsAt = pixelsFollowTable ? tableAt + 4 * tableCount : pixelsAt;
  // This must come before the row check, whose subtraction would wrap if the pixels began past the
  // end.
  if (layout->pixelsAt > bytes.size()) return *why = "its pixels lie outside the file", false;
  // Only plain rows have a length known in advance; DecodeRle8 checks run-length data as it goes.
  if (layout->compression == 0 &&
      RowBytes(layout->width, bits) * static_cast<size_t>(layout->height) > bytes.size() - layout->pixelsAt) {
    return *why = "its rows are cut short", false;
  }
  return true;
}

// Expands the run-length coded rows (pairs of count and index, escapes 0 0
// end of row, 0 1 end of picture, 0 2 dx dy move, 0 n n literal indices).
bool DecodeRle8(const std::string& bytes, const DibLayout& layout, std::vector<uint8_t>* rows) {
  const size_t width = static_cast<size_t>(layout.width);
  rows->assign(width * static_cast<size_t>(layout.height), 0);
  size_t x = 0, y = 0, at = layout.pixelsAt;
  // Pixels beyond the row or the picture are dropped, yet x still advances; a run does not wrap
  // into the next row, which only an end of row or a move can reach.
  auto put = [&](uint8_t index) {
    if (x < width && y < static_cast<size_t>(layout.height)) (*rows)[y * width + x] = index;
    ++x;
  };
  while (at + 1 < bytes.size()) {
    const uint8_t count = static_cast<uint8_t>(bytes[at]);
    const uint8_t value = static_cast<uint8_t>(bytes[at + 1]);
    at += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(value);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (at + 1 >= bytes.size()) return false;
      x += static_cast<uint8_t>(bytes[at]);
      y += static_cast<uint8_t>(bytes[at + 1]);
      at += 2;
    } else {
      if (at + value > bytes.size()) return false;
      for (int i = 0; i < value; ++i) put(static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]));
      // Literal runs are padded to an even length: three indices take four bytes, so `at` moves by
      // 3 + 1.
      at += value + (value & 1);
    }
  }
  return false;
}

// The picture's rows (top first) from the DIB's stored rows.
void FillPicture(const std::string& bytes, const DibLayout& layout, const std::vector<uint8_t>* decoded,
                 Picture* picture) {
  picture->width = layout.width;
  picture->height = layout.height;
  picture->depth = layout.bits <= 8 ? 8 : 32;
  picture->colors = layout.colors;
  const size_t width = static_cast<size_t>(layout.width);
  picture->pixels.assign(width * static_cast<size_t>(layout.height) * (picture->depth == 8 ? 1 : 4), 0);
  const size_t stride = RowBytes(layout.width, layout.bits);
  for (int32_t y = 0; y < layout.height; ++y) {
    // Bottom-up data is flipped here: with a height of 3, row 0 of the picture comes from stored
    // row 2.
    const int32_t stored = layout.topDown ? y : layout.height - 1 - y;
    uint8_t* out = &picture->pixels[static_cast<size_t>(y) * width * (picture->depth == 8 ? 1 : 4)];
    if (decoded) {
      const uint8_t* in = &(*decoded)[static_cast<size_t>(stored) * width];
      std::copy(in, in + width, out);
      continue;
    }
    const uint8_t* in = reinterpret_cast<const uint8_t*>(bytes.data()) + layout.pixelsAt + static_cast<size_t>(stored) * stride;
    for (size_t x = 0; x < width; ++x) {
      switch (layout.bits) {
        case 1:
          // The leftmost pixel sits in the highest bit, so x = 0 shifts by 7 and x = 7 by 0.
          out[x] = static_cast<uint8_t>(in[x / 8] >> (7 - x % 8) & 1);
          break;
        case 4:
          // Even pixels take the high half of the byte, odd ones the low half.
          out[x] = static_cast<uint8_t>(in[x / 2] >> (x % 2 ? 0 : 4) & 0x0F);
          break;
        case 8:
          out[x] = in[x];
          break;
        case 24:
          out[4 * x] = in[3 * x];
          out[4 * x + 1] = in[3 * x + 1];
          out[4 * x + 2] = in[3 * x + 2];
          break;
        default:
          // The fourth stored byte is not copied, so it stays 0 from the assign above, as Picture
          // requires.
          out[4 * x] = in[4 * x];
          out[4 * x + 1] = in[4 * x + 1];
          out[4 * x + 2] = in[4 * x + 2];
          break;
      }
    }
  }
}

int Clamp(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Compares squared distances, which order the same way as real ones and need no root. The strict
// comparison lets the lowest index win a tie, and an exact match ends the search. An empty table
// gives 0, so a caller that looks the colour up must rule that out.
size_t Nearest(const std::vector<Rgb>& colors, int r, int g, int b) {
  size_t best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (size_t i = 0; i < colors.size(); ++i) {
    const int dr = r - colors[i].r, dg = g - colors[i].g, db = b - colors[i].b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  return best;
}

}  // namespace

// The point is not checked, so callers must keep it inside the picture. An index beyond a short
// colour table gives a default Rgb instead of reading past the table.
Rgb Picture::ColorAt(int32_t x, int32_t y) const {
  const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  if (depth == 8) {
    const uint8_t index = pixels[at];
    return index < colors.size() ? colors[index] : Rgb{};
  }
  return Rgb{pixels[4 * at + 2], pixels[4 * at + 1], pixels[4 * at]};
}

// Indexing the map creates library 1, so it exists before any script statement runs.
Cast::Cast() { libs[1].name = "Internal"; }

// Unlike indexing `libs`, this does not create a library that is absent; it returns null.
CastLib* Cast::Lib(int32_t number) {
  auto found = libs.find(number);
  return found == libs.end() ? nullptr : &found->second;
}

Member* Cast::Find(int32_t castLib, int32_t member) {
  CastLib* lib = Lib(castLib);
  if (!lib) return nullptr;
  auto found = lib->members.find(member);
  return found == lib->members.end() ? nullptr : &found->second;
}

// Indexing creates the library too when it is absent, so callers that want an error must ask Lib
// first. An existing member is reset in place: its name, text and picture are lost, but its
// address stays the same.
Member& Cast::Make(int32_t castLib, int32_t member, const std::string& type) {
  Member& made = libs[castLib].members[member];
  made = Member();
  made.type = type;
  if (type == "bitmap") made.palette = Value::SymbolNamed("systemWin");
  return made;
}

Value MemberValue(int32_t castLib, int32_t member) { return Value::Member(castLib, member); }
Value CastLibValue(int32_t castLib) { return Value::CastLib(castLib); }

// Leaves both outputs untouched when the value is not a member.
bool MemberOfValue(const Value& value, int32_t* castLib, int32_t* member) {
  if (value.kind() != Kind::kMember) return false;
  *castLib = value.castLibNumber();
  *member = value.memberNumber();
  return true;
}

bool ReadBmp(const std::string& bytes, Picture* picture, std::string* why) {
  if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') return *why = "it is no BMP file", false;
  DibLayout layout;
  // The DIB header follows the 14 bytes of the file header, whose field at offset 10 gives the
  // start of the pixels counted from the start of the file.
  if (!ReadDibHeader(bytes, 14, U32(bytes, 10), false, &layout, why)) return false;
  std::vector<uint8_t> decoded;
  if (layout.compression == 1) {
    if (!DecodeRle8(bytes, layout, &decoded)) return *why = "its run-length rows do not end", false;
  }
  FillPicture(bytes, layout, layout.compression == 1 ? &decoded : nullptr, picture);
  return true;
}

// The total is the 40-byte header, 1024 bytes of colour table at 8 bits, and the padded rows. A 3
// by 2 picture at 8 bits takes 40 + 1024 + 4 * 2 = 1072 bytes.
size_t DibSize(const Picture& picture) {
  const int32_t bits = picture.depth == 8 ? 8 : 32;
  return 40 + (bits == 8 ? 1024 : 0) + RowBytes(picture.width, bits) * static_cast<size_t>(picture.height);
}

// The caller must supply DibSize(picture) bytes. The header and table are zeroed first, so header
// fields not set below, including the compression, and table entries beyond the picture's own
// colours read as 0.
void WriteDib(const Picture& picture, uint8_t* out) {
  const int32_t bits = picture.depth == 8 ? 8 : 32;
  const size_t tableCount = bits == 8 ? 256 : 0;
  const size_t stride = RowBytes(picture.width, bits);
  const size_t pixelsAt = 40 + 4 * tableCount;
  std::fill(out, out + pixelsAt, 0);
  kem::PutU32(out, 40);
  kem::PutU32(out + 4, static_cast<uint32_t>(picture.width));
  // A positive height declares bottom-up rows, which matches the reversed row order in the loop
  // below.
  kem::PutU32(out + 8, static_cast<uint32_t>(picture.height));
  out[12] = 1;
  out[14] = static_cast<uint8_t>(bits);
  kem::PutU32(out + 20, static_cast<uint32_t>(stride * static_cast<size_t>(picture.height)));
  kem::PutU32(out + 24, 2834);
  kem::PutU32(out + 28, 2834);
  kem::PutU32(out + 32, static_cast<uint32_t>(tableCount));
  for (size_t i = 0; i < tableCount && i < picture.colors.size(); ++i) {
    out[40 + 4 * i] = picture.colors[i].b;
    out[41 + 4 * i] = picture.colors[i].g;
    out[42 + 4 * i] = picture.colors[i].r;
  }
  const size_t width = static_cast<size_t>(picture.width);
  const size_t rowBytes = width * (bits == 8 ? 1 : 4);
  for (int32_t y = 0; y < picture.height; ++y) {
    const uint8_t* in = &picture.pixels[static_cast<size_t>(y) * rowBytes];
    uint8_t* row = out + pixelsAt + static_cast<size_t>(picture.height - 1 - y) * stride;
    std::copy(in, in + rowBytes, row);
    // Clears the padding so that no earlier contents of `out` remain in the block.
    std::fill(row + rowBytes, row + stride, 0);
  }
}

std::string DibBytes(const Picture& picture) {
  std::string bytes(DibSize(picture), '\0');
  WriteDib(picture, reinterpret_cast<uint8_t*>(&bytes[0]));
  return bytes;
}

bool ParseDib(const std::string& bytes, Picture* picture) {
  DibLayout layout;
  std::string why;
  // Run-length blocks are refused because FillPicture is called without decoded rows here.
  if (!ReadDibHeader(bytes, 0, 0, true, &layout, &why) || layout.compression != 0) return false;
  FillPicture(bytes, layout, nullptr, picture);
  return true;
}

Picture ToTrueColor(const Picture& picture) {
  // A 32-bit picture is returned as a plain copy.
  if (picture.depth == 32) return picture;
  Picture out;
  out.width = picture.width;
  out.height = picture.height;
  out.depth = 32;
  out.pixels.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4, 0);
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      const Rgb c = picture.ColorAt(x, y);
      uint8_t* p = &out.pixels[4 * (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x))];
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  }
  return out;
}

// `colors` may hold at most 256 entries, since each index is stored in one byte. Without colours
// the result keeps the picture's size with every index 0.
Picture ToIndexed(const Picture& picture, const std::vector<Rgb>& colors, bool dither) {
  Picture out;
  out.width = picture.width;
  out.height = picture.height;
  out.depth = 8;
  out.colors = colors;
  const size_t width = static_cast<size_t>(picture.width);
  out.pixels.assign(width * static_cast<size_t>(picture.height), 0);
  if (colors.empty()) return out;
  // Errors carried to this row and the next, per component, with one
  // spare column on each side.
  std::vector<int> thisRow((width + 2) * 3, 0), nextRow((width + 2) * 3, 0);
  for (int32_t y = 0; y < picture.height; ++y) {
    std::fill(nextRow.begin(), nextRow.end(), 0);
    for (size_t x = 0; x < width; ++x) {
      const Rgb c = picture.ColorAt(static_cast<int32_t>(x), y);
      int want[3] = {c.r, c.g, c.b};
      if (dither) {
        // The carried errors are kept in sixteenths and divided only when used. Clamping keeps the
        // wanted colour within 0 to 255, so errors cannot build up without limit.
        for (int k = 0; k < 3; ++k) want[k] = Clamp(want[k] + thisRow[(x + 1) * 3 + static_cast<size_t>(k)] / 16);
      }
      const size_t index = Nearest(colors, want[0], want[1], want[2]);
      out.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(index);
      if (!dither) continue;
      const int got[3] = {colors[index].r, colors[index].g, colors[index].b};
      for (int k = 0; k < 3; ++k) {
        // An error of 20 adds 140 to the right, then 60, 100 and 20 below left, below and below
        // right: 320 in all, which is 20 * 16. The spare columns take what falls off either edge.
        const int error = want[k] - got[k];
        const size_t at = (x + 1) * 3 + static_cast<size_t>(k);
        thisRow[at + 3] += error * 7;
        nextRow[at - 3] += error * 3;
        nextRow[at] += error * 5;
        nextRow[at + 3] += error;
      }
    }
    // The errors gathered for the next row become the current ones; the old buffer is cleared at
    // the top of the loop.
    std::swap(thisRow, nextRow);
  }
  return out;
}

}  // namespace kemhost
