/*
 * Implements the script statements and functions that create, change and inspect cast members.
 * Arguments are checked first, then MemberArg resolves a member to a library and number, and the
 * work lands in the one Cast held by the host's cast service. Statements that create members
 * validate their input before NewMemberAt, because that call wipes whatever member was there.
 * Misused statements throw a ScriptError, while several reading functions answer VOID when the
 * thing asked for cannot be read.
 */
#include "host/cast_script.h"

#include <cstdio>

#include "host/host.h"
#include "host/media.h"
#include "host/script_error.h"
#include "platform/files.h"

namespace kemhost {
namespace {

// Pictures a script makes are at most this many pixels on a side.
constexpr int32_t kLargestScriptSide = 8192;

// Returns the shared Cast itself, not a copy, so changes made through it are seen by later
// statements.
Cast& CastOf(Host& host) { return host.services.cast->cast; }

// A member argument: member(n, castLib) or a number in cast library 1.
void MemberArg(const Args& args, size_t i, const std::string& what, int32_t* lib, int32_t* number) {
  if (i < args.size() && args[i].kind() == Kind::kInteger) {
    *lib = 1;
    *number = args[i].integer();
  } else if (i >= args.size() || !MemberOfValue(args[i], lib, number)) {
    throw ScriptError(what + " needs a member (member(n, castLib) or a number) as argument " + std::to_string(i + 1));
  }
  // The check follows both branches, so it covers plain numbers and member values alike. The
  // library number is not checked here; the callers look it up.
  if (*number < 1 || *number > 65535) throw ScriptError(what + ": member numbers count from 1 to 65535");
}

// The reference points into the cast's map, so it is good only until that member is erased.
Member& ExistingMember(Host& host, const Args& args, size_t i, const std::string& what) {
  int32_t lib = 0, number = 0;
  MemberArg(args, i, what, &lib, &number);
  Member* m = CastOf(host).Find(lib, number);
  if (!m) throw ScriptError(what + ": there is no member " + std::to_string(number) + " of cast library " + std::to_string(lib));
  return *m;
}

// Checks for the library first because Cast::Make would otherwise create it silently. An existing
// member of that number is emptied, so callers should finish everything that may throw before
// calling this.
Member& NewMemberAt(Host& host, const Args& args, const std::string& what, const std::string& type) {
  int32_t lib = 0, number = 0;
  MemberArg(args, 0, what, &lib, &number);
  if (!CastOf(host).Lib(lib)) throw ScriptError(what + ": there is no cast library " + std::to_string(lib));
  return CastOf(host).Make(lib, number, type);
}

int32_t Byte(const Value& v, const std::string& what) {
  if (v.kind() != Kind::kInteger || v.integer() < 0 || v.integer() > 255) {
    throw ScriptError(what + ": colour components and indices are integers 0 to 255");
  }
  return v.integer();
}

// A colour for `depth`: an index at 8 bits, [r, g, b] at 32.
Rgb ColorArg(const Value& v, int32_t depth, const std::string& what) {
  // At 8 bits the index travels in `r`, where SetPixel picks it up. This lets indices and true
  // colours share the same path through BitmapStatement.
  if (depth == 8) return Rgb{static_cast<uint8_t>(Byte(v, what)), 0, 0};
  if (v.kind() != Kind::kList || v.items().size() != 3) throw ScriptError(what + ": a colour at 32 bits is [r, g, b]");
  return Rgb{static_cast<uint8_t>(Byte(v.items()[0], what)), static_cast<uint8_t>(Byte(v.items()[1], what)),
             static_cast<uint8_t>(Byte(v.items()[2], what))};
}

// Does no bounds check; the point must lie in the picture and `pixels` must already have its full
// size.
void SetPixel(Picture& picture, int32_t x, int32_t y, const Rgb& c) {
  const size_t at = static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x);
  if (picture.depth == 8) {
    picture.pixels[at] = c.r;
  } else {
    picture.pixels[4 * at] = c.b;
    picture.pixels[4 * at + 1] = c.g;
    picture.pixels[4 * at + 2] = c.r;
    picture.pixels[4 * at + 3] = 0;
  }
}

// Blends from `from` at x = 0 to `to` at x = width - 1, adding half the divisor with the sign of
// the slope so that the division rounds to nearest. With width 3 and x = 1, 0 to 255 gives (255 +
// 1) / 2 = 128, and 255 to 0 gives 255 - 128 = 127.
uint8_t Between(uint8_t from, uint8_t to, int32_t x, int32_t width) {
  // A single column has no slope, and the division below would be by zero.
  if (width < 2) return from;
  return static_cast<uint8_t>(from + ((to - from) * x + (to > from ? (width - 1) / 2 : -(width - 1) / 2)) / (width - 1));
}

// The limit of 256 keeps each entry reachable by a one-byte index. Passing depth 32 to ColorArg
// demands the [r, g, b] form for each item.
std::vector<Rgb> ColorList(const Value& v, const std::string& what) {
  if (v.kind() != Kind::kList || v.items().empty() || v.items().size() > 256) {
    throw ScriptError(what + " needs a built-in palette's symbol or a list of 1 to 256 colours [r, g, b]");
  }
  std::vector<Rgb> colors;
  for (const Value& item : v.items()) colors.push_back(ColorArg(item, 32, what));
  return colors;
}

}  // namespace

// castlib N "name" ["pathName"]
void CastLibStatement(Host& host, const std::string& name, const Args& args, bool) {
  const int32_t number = IntegerArg(args, 0, name);
  if (number < 1 || number > 65535) throw ScriptError("castlib: cast library numbers count from 1 to 65535");
  // Indexing creates the library if needed. A number already in use keeps its members and only
  // gets a new name and path.
  CastLib& lib = CastOf(host).libs[number];
  lib.name = StringArg(args, 1, name);
  // Leaving the path out clears an earlier one, which marks the library as internal to the movie.
  lib.pathName = args.size() > 2 ? StringArg(args, 2, name) : std::string();
}

// bitmap M W H DEPTH solid COLOR / gradient FROM TO; bitmap M "file.bmp"
void BitmapStatement(Host& host, const std::string& name, const Args& args, bool) {
  // Two arguments can only be the file form, as the drawn forms need at least six.
  if (args.size() == 2) {
    const std::string& path = StringArg(args, 1, name);
    Picture picture;
    std::string why;
    if (!ReadPictureFile(path, &picture, &why)) throw ScriptError("bitmap: \"" + path + "\" cannot be read: " + why);
    // The member is replaced only after the file has been read, so a bad path leaves the old
    // member intact.
    Member& m = NewMemberAt(host, args, name, "bitmap");
    m.picture = std::move(picture);
    m.fileName = path;
    return;
  }
  const char* usage = "bitmap: M W H DEPTH solid COLOR, M W H DEPTH gradient FROM TO, or M \"file.bmp\"";
  if (args.size() < 6) throw ScriptError(usage);
  const int32_t width = IntegerArg(args, 1, name);
  const int32_t height = IntegerArg(args, 2, name);
  const int32_t depth = IntegerArg(args, 3, name);
  const std::string how = WordArg(args, 4);
  if (width < 1 || height < 1 || width > kLargestScriptSide || height > kLargestScriptSide) {
    throw ScriptError("bitmap: width and height are 1 to 8192");
  }
  if (depth != 8 && depth != 32) throw ScriptError("bitmap: the depth is 8 or 32");
  // Ties the word to its exact argument count, which also guarantees that args[6] exists when a
  // gradient reads it.
  if (!((how == "solid" && args.size() == 6) || (how == "gradient" && args.size() == 7))) throw ScriptError(usage);
  const Rgb from = ColorArg(args[5], depth, name);
  // A solid fill is treated as a gradient between two equal colours, so one loop serves both.
  const Rgb to = how == "gradient" ? ColorArg(args[6], depth, name) : from;
  // The sizes and colours are checked by now, so a bad colour does not cost the script its
  // existing member.
  Member& m = NewMemberAt(host, args, name, "bitmap");
  Picture& p = m.picture;
  p.width = width;
  p.height = height;
  p.depth = depth;
  p.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * (depth == 8 ? 1 : 4), 0);
  // Cast::Make has set the member's palette to systemWin, so the table copied here agrees with it.
  if (depth == 8) p.colors = FindBuiltInPalette("systemWin")->colors;
  for (int32_t x = 0; x < width; ++x) {
    // The colour depends on x alone, so it is worked out once per column. At 8 bits this blends
    // the index numbers, not the colours they stand for: from 10 to 20 over 11 columns, x = 3
    // gives index 13.
    const Rgb c{Between(from.r, to.r, x, width), Between(from.g, to.g, x, width), Between(from.b, to.b, x, width)};
    for (int32_t y = 0; y < height; ++y) SetPixel(p, x, y, c);
  }
}

// pixel M X Y COLOR
void PixelStatement(Host& host, const std::string& name, const Args& args, bool) {
  Member& m = ExistingMember(host, args, 0, name);
  if (m.type != "bitmap") throw ScriptError("pixel: the member is no bitmap");
  const int32_t x = IntegerArg(args, 1, name), y = IntegerArg(args, 2, name);
  if (x < 0 || y < 0 || x >= m.picture.width || y >= m.picture.height) throw ScriptError("pixel: the point lies outside the picture");
  // The member's own depth decides the form of the colour: an index at 8 bits, a list at 32.
  SetPixel(m.picture, x, y, ColorArg(args[3], m.picture.depth, name));
}

// field M "text"
void FieldStatement(Host& host, const std::string& name, const Args& args, bool) {
  // The text is fetched before the member is made, so an argument of the wrong kind leaves the old
  // member alone. TextMemberStatement keeps the same order.
  const std::string& text = StringArg(args, 1, name);
  NewMemberAt(host, args, name, "field").text = text;
}

// textmember M "text"
void TextMemberStatement(Host& host, const std::string& name, const Args& args, bool) {
  const std::string& text = StringArg(args, 1, name);
  NewMemberAt(host, args, name, "text").text = text;
}

// palette M #builtIn / palette M [[r, g, b], ...]
void PaletteStatement(Host& host, const std::string& name, const Args& args, bool) {
  // The colours are gathered in a local first, so an unknown symbol or a malformed list throws
  // before the member is replaced.
  std::vector<Rgb> colors;
  if (args[1].kind() == Kind::kSymbol) {
    const BuiltInPalette* builtIn = FindBuiltInPalette(SymbolNameOf(args[1].symbol()));
    if (!builtIn) throw ScriptError("palette: #" + SymbolNameOf(args[1].symbol()) + " is no built-in palette");
    colors = builtIn->colors;
  } else {
    colors = ColorList(args[1], name);
  }
  NewMemberAt(host, args, name, "palette").colors = std::move(colors);
}

// setmember M #property value: as a module sets it
void SetMemberStatement(Host& host, const std::string& name, const Args& args, bool) {
  int32_t lib = 0, number = 0;
  MemberArg(args, 0, name, &lib, &number);
  const Value& property = KindArg(args, 1, Kind::kSymbol, "a symbol", name);
  // Goes through the member object instead of writing the Member directly, so a refusal by
  // SetProperty reaches the script as an error.
  MemberObject* object = host.services.cast->MemberObjectFor(lib, number);
  const KemValue value = args[2].Lend();
  if (object->SetProperty(property.symbol(), &value) != kKemOk) {
    throw ScriptError("setmember: member " + std::to_string(number) + " of cast library " + std::to_string(lib) +
                      " does not take #" + SymbolNameOf(property.symbol()) + " = " + Literal(args[2]));
  }
}

// erase M
void EraseStatement(Host& host, const std::string& name, const Args& args, bool) {
  int32_t lib = 0, number = 0;
  MemberArg(args, 0, name, &lib, &number);
  // Erasing from an unknown library, or a number that is not in use, does nothing and raises no
  // error.
  if (CastLib* castLib = CastOf(host).Lib(lib)) castLib->members.erase(number);
}

// mediafault truncate
void MediaFaultStatement(Host& host, const std::string&, const Args& args, bool) {
  if (WordArg(args, 0) != "truncate") throw ScriptError("mediafault: truncate");
  // This only raises a flag in the media service; no data is changed by the statement itself.
  host.services.media->truncateNextDib = true;
}

// member(n), member(n, castLib) with castLib a number or castLib(c)
Value MemberFunction(Host&, const std::string& name, Args& args) {
  // Builds the value without looking into the cast, so a script can name a member before it
  // exists. Both numbers are limited to 65535 because they share one data word, 16 bits each.
  const int32_t number = IntegerArg(args, 0, name);
  int32_t lib = 1;
  if (args.size() > 1) lib = args[1].kind() == Kind::kCastLib ? args[1].castLibNumber() : IntegerArg(args, 1, name);
  if (number < 1 || number > 65535 || lib < 1 || lib > 65535) throw ScriptError("member: numbers count from 1 to 65535");
  return MemberValue(lib, number);
}

Value CastLibFunction(Host&, const std::string& name, Args& args) {
  const int32_t number = IntegerArg(args, 0, name);
  if (number < 1 || number > 65535) throw ScriptError("castLib: numbers count from 1 to 65535");
  return CastLibValue(number);
}

// memberprop(M, #property): as a module reads it; VOID when it cannot
Value MemberPropFunction(Host& host, const std::string& name, Args& args) {
  int32_t lib = 0, number = 0;
  MemberArg(args, 0, name, &lib, &number);
  const Value& property = KindArg(args, 1, Kind::kSymbol, "a symbol", name);
  // `out` is adopted only when GetProperty succeeds; after a failure it is left alone and VOID is
  // returned.
  KemValue out{0, 0, 0};
  if (host.services.cast->MemberObjectFor(lib, number)->GetProperty(property.symbol(), &out) != kKemOk) return Value();
  return Value::Adopt(out);
}

// castlibprop(castLib(n) or n, #property)
Value CastLibPropFunction(Host& host, const std::string& name, Args& args) {
  const int32_t number = args[0].kind() == Kind::kCastLib ? args[0].castLibNumber() : IntegerArg(args, 0, name);
  const Value& property = KindArg(args, 1, Kind::kSymbol, "a symbol", name);
  IKemCastLib* lib = nullptr;
  if (host.services.cast->GetCastLib(nullptr, number, &lib) != kKemOk) return Value();
  KemValue out{0, 0, 0};
  const KemResult got = lib->GetProperty(property.symbol(), &out);
  // Releases the reference from GetCastLib before the result is examined, so success and failure
  // both give it back.
  lib->Release();
  return got == kKemOk ? Value::Adopt(out) : Value();
}

// pixel(M, x, y): the index at 8 bits, [r, g, b] at 32
Value PixelFunction(Host& host, const std::string& name, Args& args) {
  // A missing member still throws here, whereas a member that is no bitmap or a point outside the
  // picture gives VOID. PixelStatement throws in those cases.
  const Member& m = ExistingMember(host, args, 0, name);
  const int32_t x = IntegerArg(args, 1, name), y = IntegerArg(args, 2, name);
  if (m.type != "bitmap" || x < 0 || y < 0 || x >= m.picture.width || y >= m.picture.height) return Value();
  if (m.picture.depth == 8) {
    return Value::Integer(m.picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(m.picture.width) + static_cast<size_t>(x)]);
  }
  const Rgb c = m.picture.ColorAt(x, y);
  Value list = Value::NewList();
  for (int v : {c.r, c.g, c.b}) list.items().push_back(Value::Integer(v));
  return list;
}

// palettecolor(#builtIn or a palette member, index from 0): [r, g, b]
Value PaletteColorFunction(Host& host, const std::string& name, Args& args) {
  std::vector<Rgb> colors;
  const int32_t index = IntegerArg(args, 1, name);
  // A palette that cannot be resolved and an index outside its table both give VOID. The negative
  // test must precede the cast to size_t, which would turn -1 into a huge number.
  if (!PaletteColors(CastOf(host), args[0], &colors) || index < 0 || static_cast<size_t>(index) >= colors.size()) {
    return Value();
  }
  Value list = Value::NewList();
  for (int v : {colors[static_cast<size_t>(index)].r, colors[static_cast<size_t>(index)].g, colors[static_cast<size_t>(index)].b}) {
    list.items().push_back(Value::Integer(v));
  }
  return list;
}

// filebytes("path"), filebytes("path", from, count): the file's bytes as
// integers, from offset `from` (0 is the first byte); VOID when it cannot be read
Value FileBytesFunction(Host&, const std::string& name, Args& args) {
  const std::string& path = StringArg(args, 0, name);
  const int32_t from = args.size() > 1 ? IntegerArg(args, 1, name) : 0;
  // The default is the largest 32-bit integer, which in effect means up to the end of the file.
  const int32_t count = args.size() > 2 ? IntegerArg(args, 2, name) : 2147483647;
  if (from < 0 || count < 0) throw ScriptError("filebytes: the offset and the count cannot be negative");
  FILE* file = platform::OpenFile(path.c_str(), "rb");
  // After this point no script error is raised, so the fclose below is reached on the normal way
  // out.
  if (!file) return Value();
  Value list = Value::NewList();
  int c;
  // Bytes before `from` are read and dropped one by one, so a large offset costs as much as
  // reading that far. With from = 2 and count = 3, bytes 2, 3 and 4 are kept and the loop stops
  // once `at` reaches 5. An offset past the end gives an empty list, not VOID.
  for (int32_t at = 0; (c = std::fgetc(file)) != EOF;) {
    if (at >= from && at - from < count) list.items().push_back(Value::Integer(c));
    if (++at - from >= count) break;
  }
  std::fclose(file);
  return list;
}

}  // namespace kemhost
