/*
 * Answers the modules' calls on cast libraries, members and picture blocks from the one Cast that
 * CastServices holds. Library and member objects store only numbers; CastServices makes them on
 * first request and keeps them in maps, so the same number gives the same object. MediaServices
 * asks a member object for its reference, finds the member in the cast, and writes its picture or
 * palette to a handle block or parses a block into it. Pictures from files are decoded separately
 * and reach a bitmap member when its file name is set.
 */
#include "host/media.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "frame/byte_order.h"
#include "platform/files.h"

namespace kemhost {
namespace {

// A null `out` drops the result.
void Put(KemValue* out, const Value& v) {
  if (out) *out = v.ToKem();
}

// Null becomes a default Value, so callers can test its kind without a null check of their own.
Value Take(const KemValue* v) { return v ? Value::FromKem(*v) : Value(); }

// Case does not count, so a module may ask for "windib" or "winDIB".
bool Named(KemSymbol symbol, const char* name) { return EqualNoCase(SymbolNameOf(symbol), name); }

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  FILE* file = platform::OpenFile(path.c_str(), "rb");
  if (!file) return false;
  bytes->clear();
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, got);
  std::fclose(file);
  return true;
}

// `manager` has to stay the first field: the decoder knows only its address, and JpegFailed casts
// that address back to the whole struct to reach `back`.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

// The library expects error_exit not to return, and its default ends the process; the jump hands
// control back to ReadJpeg instead.
void JpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->back, 1); }
// Drops warnings and trace messages, which the library would otherwise print to stderr.
void JpegQuiet(j_common_ptr, int) {}

// Decodes a JPEG file's bytes to 32 bits. Holds nothing with a destructor
// across the decoder's calls, which may leave by a long jump; the rows go
// straight into the picture, sized before the first one.
bool ReadJpeg(const std::string& bytes, Picture* picture, std::string* why) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  // Zeroed so that the destroy call after a jump finds no memory to free if creating the decoder
  // is what failed.
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegFailed;
  errors.manager.emit_message = JpegQuiet;
  // Gives 0 when first passed and 1 when JpegFailed jumps back. It has to run before the first
  // decoder call that can fail. A late failure can leave the picture partly filled, so callers
  // should use it only on success.
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&info);
    *why = "it is no JPEG file the decoder reads";
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Set after the header is read, which picks a default, and before decompression starts, which
  // fixes the choice. The row buffer and the copy below count on three bytes a pixel.
  info.out_color_space = JCS_RGB;
  // The width limit is what keeps a row inside the fixed buffer of 16384 * 3 bytes.
  if (info.image_width < 1 || info.image_width > 16384 || info.image_height < 1 || info.image_height > 16384) {
    jpeg_destroy_decompress(&info);
    *why = "its size is out of range";
    return false;
  }
  jpeg_start_decompress(&info);
  picture->width = static_cast<int32_t>(info.output_width);
  picture->height = static_cast<int32_t>(info.output_height);
  picture->depth = 32;
  picture->colors.clear();
  // Four bytes a pixel with no padding: 640 by 480 takes 1228800 bytes. The zero fill also
  // supplies the fourth byte, which the copy never writes.
  picture->pixels.assign(static_cast<size_t>(info.output_width) * info.output_height * 4, 0);
  unsigned char row[16384 * 3];
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row};
    // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
    const size_t y = info.output_scanline;
    jpeg_read_scanlines(&info, rows, 1);
    uint8_t* out = &picture->pixels[y * info.output_width * 4];
    for (size_t x = 0; x < info.output_width; ++x) {
      // The decoder gives red, green, blue and the picture holds blue, green, red: 10, 20, 30
      // becomes 30, 20, 10, 0.
      out[4 * x] = row[3 * x + 2];
      out[4 * x + 1] = row[3 * x + 1];
      out[4 * x + 2] = row[3 * x];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

// `colors` is left untouched when the result is false. A member counts only if it exists and its
// type is "palette".
bool PaletteColors(Cast& cast, const Value& palette, std::vector<Rgb>* colors) {
  if (palette.kind() == Kind::kSymbol) {
    const BuiltInPalette* builtIn = FindBuiltInPalette(SymbolNameOf(palette.symbol()));
    if (!builtIn) return false;
    *colors = builtIn->colors;
    return true;
  }
  int32_t lib = 0, number = 0;
  if (!MemberOfValue(palette, &lib, &number)) return false;
  const Member* member = cast.Find(lib, number);
  if (!member || member->type != "palette") return false;
  *colors = member->colors;
  return true;
}

bool ReadPictureFile(const std::string& path, Picture* picture, std::string* why) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) return *why = "it cannot be read", false;
  // FF D8 is the marker that starts a JPEG stream. The casts are needed because a signed char
  // would hold 0xFF as -1 and never match. Whatever does not match goes to the BMP reader, short
  // files included.
  if (bytes.size() > 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xD8) {
    return ReadJpeg(bytes, picture, why);
  }
  return ReadBmp(bytes, picture, why);
}

// --- Members ---

MemberObject::MemberObject(CastServices& cast, int32_t castLib, int32_t member)
    : Service(IID_IKemUnknown), cast_(cast), castLib_(castLib), member_(member) {}

// A property that does not apply to the member's type fails just as an unknown one does: asking a
// bitmap for its text is a failure, not an empty string.
KemResult KEM_CALL MemberObject::GetProperty(KemSymbol name, KemValue* out) {
  if (!out) return kHostFailure;
  *out = KemValue{0, 0, 0};
  const Member* m = cast_.cast.Find(castLib_, member_);
  if (!m) return kHostFailure;
  const std::string property = Lower(SymbolNameOf(name));
  const bool bitmap = m->type == "bitmap";
  const bool withText = m->type == "field" || m->type == "text";
  Value v;
  if (property == "type") v = Value::SymbolNamed(m->type);
  else if (property == "name") v = Value::String(m->name);
  else if (property == "number") v = Value::Integer(member_);
  else if (property == "castlibnum") v = Value::Integer(castLib_);
  else if (property == "filename") v = Value::String(m->fileName);
  else if (property == "text" && withText) v = Value::String(m->text);
  else if (property == "width" && bitmap) v = Value::Integer(m->picture.width);
  else if (property == "height" && bitmap) v = Value::Integer(m->picture.height);
  else if (property == "depth" && bitmap) v = Value::Integer(m->picture.depth);
  else if (property == "rect" && bitmap) v = Value::Rect(0, 0, m->picture.width, m->picture.height);
  else if (property == "palette" && bitmap) v = m->palette;
  else return kHostFailure;
  Put(out, v);
  return kKemOk;
}

// Properties not listed here, such as type and number, cannot be set and fail, as does a value of
// the wrong kind.
KemResult KEM_CALL MemberObject::SetProperty(KemSymbol name, const KemValue* value) {
  Member* m = cast_.cast.Find(castLib_, member_);
  if (!m) return kHostFailure;
  const std::string property = Lower(SymbolNameOf(name));
  const Value v = Take(value);
  if (property == "name" && v.kind() == Kind::kString) {
    m->name = v.text();
  } else if (property == "text" && v.kind() == Kind::kString && (m->type == "field" || m->type == "text")) {
    m->text = v.text();
  } else if (property == "filename" && v.kind() == Kind::kString) {
    // The file is read into a local picture first, so a failed read leaves both the old picture
    // and the old file name. An empty name changes only the name and keeps the picture.
    if (m->type == "bitmap" && !v.text().empty()) {
      Picture picture;
      std::string why;
      if (!ReadPictureFile(v.text(), &picture, &why)) return kHostFailure;
      m->picture = std::move(picture);
    }
    m->fileName = v.text();
  } else if (property == "palette" && m->type == "bitmap") {
    std::vector<Rgb> colors;
    if (!PaletteColors(cast_.cast, v, &colors)) return kHostFailure;
    m->palette = v;
    // An 8-bit picture gets its own copy of the colours while its pixel indexes stay, so it is
    // recoloured, not remapped. At other depths only the palette value is kept.
    if (m->picture.depth == 8) m->picture.colors = colors;
  } else {
    return kHostFailure;
  }
  return kKemOk;
}

// Answers from the stored numbers without a lookup, so it succeeds even when the member is gone;
// users of the reference must look it up themselves.
KemResult KEM_CALL MemberObject::GetRef(KemMemberRef* out) {
  if (!out) return kHostFailure;
  *out = KemMemberRef{castLib_, member_};
  return kKemOk;
}

// --- Cast libraries ---

CastLibObject::CastLibObject(CastServices& cast, World& world, int32_t number)
    : Service(IID_IKemUnknown), cast_(cast), world_(world), number_(number) {}

KemResult KEM_CALL CastLibObject::GetProperty(KemSymbol name, KemValue* out) {
  if (!out) return kHostFailure;
  *out = KemValue{0, 0, 0};
  const CastLib* lib = cast_.cast.Lib(number_);
  if (!lib) return kHostFailure;
  const std::string property = Lower(SymbolNameOf(name));
  if (property == "name") {
    Put(out, Value::String(lib->name));
  } else if (property == "number") {
    Put(out, Value::Integer(number_));
  } else if (property == "pathname") {
    std::string path = lib->pathName;
    // With no active movie the path stays empty and the call still succeeds.
    if (path.empty()) {
      // The internal cast is stored in the movie's own file.
      auto movie = world_.movies.find(world_.activeMovie);
      if (movie != world_.movies.end()) path = movie->second->path;
    }
    Put(out, Value::String(path));
  } else {
    return kHostFailure;
  }
  return kKemOk;
}

KemResult KEM_CALL CastLibObject::GetMember(int32_t number, IKemMember** out) {
  if (!out) return kHostFailure;
  *out = nullptr;
  // Checked first so that no object is made for an empty slot.
  if (!cast_.cast.Find(number_, number)) return kHostFailure;
  MemberObject* member = cast_.MemberObjectFor(number_, number);
  // The added reference is the caller's; the object itself belongs to the map in CastServices.
  member->AddRef();
  *out = member;
  return kKemOk;
}

KemResult KEM_CALL CastLibObject::NewMember(KemSymbol type, int32_t slot, int32_t* number) {
  CastLib* lib = cast_.cast.Lib(number_);
  const std::string kind = Lower(SymbolNameOf(type));
  if (!lib || !(kind == "bitmap" || kind == "field" || kind == "text" || kind == "palette") || slot < 0 || slot > 65535) {
    return kHostFailure;
  }
  // Slot 0 asks for the lowest free number from 1: with 1, 2 and 4 taken, the new member gets 3.
  if (slot == 0) {
    slot = 1;
    while (lib->members.count(slot)) ++slot;
  }
  cast_.cast.Make(number_, slot, kind);
  if (number) *number = slot;
  return kKemOk;
}

// --- The cast service ---

CastServices::CastServices(World& w) : Service(IID_IKemCastServices), world(w) {}

// Nothing in this class erases an entry, so the returned pointer stays good as long as the
// CastServices does.
MemberObject* CastServices::MemberObjectFor(int32_t castLib, int32_t member) {
  auto& slot = members_[{castLib, member}];
  if (!slot) slot = std::make_unique<MemberObject>(*this, castLib, member);
  return slot.get();
}

// Reads the reference out of the value without consulting the cast, so the member it names may not
// exist.
KemResult KEM_CALL CastServices::MemberRefFromValue(const KemValue* value, KemMemberRef* out) {
  if (!out) return kHostFailure;
  *out = KemMemberRef{0, 0};
  int32_t lib = 0, number = 0;
  if (!MemberOfValue(Take(value), &lib, &number)) return kHostFailure;
  *out = KemMemberRef{lib, number};
  return kKemOk;
}

KemResult KEM_CALL CastServices::CastLibFromValue(const KemValue* value, int32_t* number) {
  if (!number) return kHostFailure;
  const Value v = Take(value);
  *number = 0;
  if (v.kind() != Kind::kCastLib) return kHostFailure;
  *number = v.castLibNumber();
  return kKemOk;
}

KemResult KEM_CALL CastServices::MemberToValue(const KemMemberRef* ref, KemValue* out) {
  if (!ref || !out) return kHostFailure;
  Put(out, MemberValue(ref->castLib, ref->member));
  return kKemOk;
}

KemResult KEM_CALL CastServices::GetCastLib(IKemMovie*, int32_t number, IKemCastLib** out) {
  if (!out) return kHostFailure;
  *out = nullptr;
  // Tested before the map, so a removed library fails even though its object is still held. If
  // AddCastLib gives the number out again, that same object serves the new library.
  if (!cast.Lib(number)) return kHostFailure;
  auto& slot = libs_[number];
  if (!slot) slot = std::make_unique<CastLibObject>(*this, world, number);
  slot->AddRef();
  *out = slot.get();
  return kKemOk;
}

KemResult KEM_CALL CastServices::AddCastLib(IKemMovie*, const char* name, int32_t* number) {
  if (!name) return kHostFailure;
  int32_t next = 1;
  while (cast.libs.count(next)) ++next;
  cast.libs[next].name = name;
  if (number) *number = next;
  world.Record(MakeEvent("addcastlib", {Value::String(name), Value::Integer(next)}));
  return kKemOk;
}

KemResult KEM_CALL CastServices::RemoveCastLib(IKemMovie*, const char* name) {
  if (!name) return kHostFailure;
  for (auto it = cast.libs.begin(); it != cast.libs.end(); ++it) {
    // Library 1 cannot be removed, even when its name matches. Of several others with the same
    // name, only the first found goes.
    if (it->first != 1 && EqualNoCase(it->second.name, name)) {
      // Recorded before the erase, which makes `it` invalid.
      world.Record(MakeEvent("removecastlib", {Value::String(name), Value::Integer(it->first)}));
      cast.libs.erase(it);
      return kKemOk;
    }
  }
  return kHostFailure;
}

// --- The media service ---

MediaServices::MediaServices(CastServices& cast, HandleServices& handles)
    : Service(IID_IKemMediaServices), cast_(cast), handles_(handles) {}

// Goes through GetRef instead of casting to MemberObject, and the fresh lookup gives null for a
// member that has since been removed.
Member* MediaServices::MemberOf(IKemMember* member) {
  KemMemberRef ref{0, 0};
  if (!member || member->GetRef(&ref) != kKemOk) return nullptr;
  return cast_.cast.Find(ref.castLib, ref.member);
}

KemResult KEM_CALL MediaServices::GetMedia(IKemMember* member, KemSymbol kind, KemSymbol format, void** block) {
  if (!block) return kHostFailure;
  *block = nullptr;
  Member* m = MemberOf(member);
  if (!m) return kHostFailure;
  std::string bytes;
  if (m->type == "bitmap" && Named(kind, "image") && Named(format, "winDIB")) {
    if (m->picture.width < 1 || m->picture.height < 1) return kHostFailure;
    // Written straight into the handle: a picture is the largest block
    // the host hands out, and WriteDib writes each of its bytes, so the
    // handle is not cleared first.
    const size_t size = DibSize(m->picture);
    void* address = nullptr;
    // Handle sizes are 32-bit, so a larger picture is reported as out of memory before the cast
    // could cut its size short.
    if (size > 0xFFFFFFFFu || !(*block = handles_.NewUnclearedHandle(static_cast<uint32_t>(size)))) {
      *block = nullptr;
      return kKemOutOfMemory;
    }
    handles_.LockHandle(*block, &address);
    WriteDib(m->picture, static_cast<uint8_t*>(address));
    // Works once: the flag is cleared as it is used. The change follows WriteDib, which would
    // overwrite it, and puts four times the height in the header's height field at offset 8, so a
    // picture of 10 rows claims 40 while the block keeps its size.
    if (truncateNextDib) {
      truncateNextDib = false;
      kem::PutU32(static_cast<uint8_t*>(address) + 8, static_cast<uint32_t>(m->picture.height) * 4);
    }
    handles_.UnlockHandle(*block);
    return kKemOk;
  } else if (m->type == "palette" && Named(kind, "palette") && Named(format, "winPALETTE")) {
    bytes = WinPaletteBytes(m->colors);
  } else {
    return kHostFailure;
  }
  *block = NewHandleWith(handles_, bytes);
  return *block ? kKemOk : kKemOutOfMemory;
}

// Both branches parse into a local first and move the result in only on success, so a block that
// cannot be parsed leaves the member as it was.
KemResult KEM_CALL MediaServices::SetMedia(IKemMember* member, KemSymbol kind, KemSymbol format, void* block) {
  Member* m = MemberOf(member);
  std::string bytes;
  if (!m || !HandleBytes(handles_, block, &bytes)) return kHostFailure;
  if (m->type == "bitmap" && Named(kind, "image") && Named(format, "winDIB")) {
    Picture picture;
    if (!ParseDib(bytes, &picture)) return kHostFailure;
    m->picture = std::move(picture);
    return kKemOk;
  }
  if (m->type == "palette" && Named(kind, "palette") && Named(format, "winPALETTE")) {
    std::vector<Rgb> colors;
    if (!ParseWinPalette(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &colors)) return kHostFailure;
    m->colors = std::move(colors);
    return kKemOk;
  }
  return kHostFailure;
}

KemResult KEM_CALL MediaServices::ConvertImage(void* dib, int32_t depth, const KemPaletteRef* palette, int32_t dither,
                                               void** converted) {
  if (!converted) return kHostFailure;
  *converted = nullptr;
  std::string bytes;
  Picture picture;
  if (!HandleBytes(handles_, dib, &bytes) || !ParseDib(bytes, &picture)) return kHostFailure;
  Value paletteValue;
  // A built-in palette symbol, when not zero, wins over the member reference.
  if (palette) {
    paletteValue = palette->builtIn ? Value::Symbol(palette->builtIn)
                                    : MemberValue(palette->member.castLib, palette->member.member);
  }
  // Recorded before the depth and palette are checked, so a conversion refused for either still
  // shows as an event; one whose source block cannot be parsed does not.
  cast_.world.Record(MakeEvent("convertimage", {Value::Integer(depth), paletteValue, Value::Integer(dither)}));
  Picture out;
  // Going to 32 bits ignores the palette and the dither setting.
  if (depth == 32) {
    out = ToTrueColor(picture);
  } else if (depth == 8) {
    std::vector<Rgb> colors;
    // An empty palette is refused because an indexed picture needs at least one colour to map to.
    // Only a `dither` of exactly 1 turns dithering on.
    if (!PaletteColors(cast_.cast, paletteValue, &colors) || colors.empty()) return kHostFailure;
    out = ToIndexed(picture, colors, dither == 1);
  } else {
    return kHostFailure;
  }
  *converted = NewHandleWith(handles_, DibBytes(out));
  return *converted ? kKemOk : kKemOutOfMemory;
}

KemResult KEM_CALL MediaServices::BlockSize(void* block, uint32_t* size) {
  if (!size) return kHostFailure;
  *size = 0;
  // Works for a handle whatever its contents, since the size comes from the handle service and no
  // header is read.
  return handles_.SizeOf(block, size) ? kKemOk : kHostFailure;
}

}  // namespace kemhost
