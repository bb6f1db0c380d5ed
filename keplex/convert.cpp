// ConvertMember: a bitmap member's picture as the host's winDIB block of
// palette indices or colours, converted by the host through a scratch
// member when its depth is not the one asked for.
#include <cstring>

#include "frame/byte_order.h"
#include "keplex/script_object.h"
#include "keplex/writers.h"

namespace keplex {

namespace {

// WriteJpeg and WriteBmp pass these numbers on unchanged. WriteBmp also gives -289 when it cannot
// lock the finished palette, so that number alone does not tell the two apart.
constexpr int32_t kErrScratchSlot = -10;
constexpr int32_t kErrScratchCastLib = -12;
constexpr int32_t kErrScratchMember = -21;
constexpr int32_t kErrScratchCreate = -26;
constexpr int32_t kErrCastLib = -7;
constexpr int32_t kErrMember = -74;
constexpr int32_t kErrSymbol = -84;
constexpr int32_t kErrMediaAsk = -160;
constexpr int32_t kErrMediaTake = -161;
constexpr int32_t kErrConvert = -167;
constexpr int32_t kErrConvertSet = -168;
constexpr int32_t kErrConvertTake = -169;
constexpr int32_t kErrCompressed = -170;
constexpr int32_t kErrConvertNot32 = -171;
constexpr int32_t kErrConvertAsk = -172;
constexpr int32_t kErrType = -154;
constexpr int32_t kErrDepth = -277;
constexpr int32_t kErrBuiltInPalette = -281;
constexpr int32_t kErrNotPalette = -282;
constexpr int32_t kErrPaletteMemory = -288;
constexpr int32_t kErrPaletteLock = -289;
constexpr int32_t kErrConvertNot8 = -328;
constexpr int32_t kErrNoBlock = -331;
constexpr int32_t kErrNoMovie = -342;

constexpr char kScratchName[] = "kpex-cnv";
// 770 bytes: a 16-bit count, then 256 entries of red, green and blue.
constexpr uint32_t kPaletteHandleSize = 2 + 256 * 3;

}  // namespace

// Steps run only while code is 0, and what they take waits in the locals for the one clean-up at
// the end, so a new step must not return early. On 0 the caller owns out->block and out->palette
// and must free both; on an error out is empty again. The palette is null at depth 24.
int32_t KeplexObject::ConvertMember(IKemMember* member, int32_t depth, PictureBuffer* out) {
  *out = PictureBuffer{};
  KeplexServices& s = services_;
  if (depth != 8 && depth != 24) return kErrDepth;
  if (!s.media || !s.handles || !s.types) return Note(kKemNoInterface), kErrMediaAsk;
  const KemSymbol image = Symbol("image"), winDib = Symbol("winDIB");

  void* dib = nullptr;
  void* palette = nullptr;
  IKemMovie* movie = nullptr;
  IKemCastLib* scratchLib = nullptr;
  IKemMember* scratch = nullptr;
  bool scratchMade = false;
  int32_t code = 0;

  // The picture.
  if (Note(s.media->GetMedia(member, image, winDib, &dib)) != kKemOk) code = kErrMediaAsk;
  else if (!dib) code = kErrNoBlock;

  // The palette: a palette member's or a built-in one, as 256 entries.
  KemPaletteRef paletteRef{0, KemMemberRef{0, 0}};
  if (code == 0 && depth == 8) {
    void* colors = nullptr;
    if (options_.bmpPaletteIsMember) {
      paletteRef.member = options_.bmpPaletteMember;
      IKemCastLib* lib = nullptr;
      IKemMember* paletteMember = nullptr;
      if (!s.player || !s.cast || Note(s.player->GetActiveMovie(&movie)) != kKemOk || !movie) {
        code = kErrNoMovie;
      } else if (Note(s.cast->GetCastLib(movie, paletteRef.member.castLib, &lib)) != kKemOk || !lib) {
        code = kErrCastLib;
      } else if (Note(lib->GetMember(paletteRef.member.member, &paletteMember)) != kKemOk || !paletteMember) {
        code = kErrMember;
      } else {
        KemValue type{};
        KemSymbol typeSymbol = 0;
        if (Note(paletteMember->GetProperty(Symbol("type"), &type)) != kKemOk) code = kErrType;
        else if (Note(s.types->ValueToSymbol(&type, &typeSymbol)) != kKemOk) code = kErrSymbol;
        else if (typeSymbol != Symbol("palette")) code = kErrNotPalette;
        s.types->ValueRelease(&type);
        if (code == 0 && Note(s.media->GetMedia(paletteMember, Symbol("palette"), Symbol("winPALETTE"), &colors)) != kKemOk) {
          code = kErrMediaAsk;
        } else if (code == 0 && !colors) {
          code = kErrMediaTake;
        }
      }
      if (paletteMember) paletteMember->Release();
      if (lib) lib->Release();
    } else {
      paletteRef.builtIn = Symbol(options_.bmpPalette.c_str());
      if (!s.palettes || Note(s.palettes->GetBuiltInPalette(paletteRef.builtIn, &colors)) != kKemOk || !colors) {
        code = kErrBuiltInPalette;
      }
    }
    if (code == 0) {
      void* entries = nullptr;
      uint32_t colorsSize = 0;
      if (Note(s.handles->NewHandle(kPaletteHandleSize, &palette)) != kKemOk || !palette) {
        code = kErrPaletteMemory;
      } else if (Note(s.handles->LockHandle(palette, &entries)) != kKemOk || !entries) {
        code = kErrPaletteLock;
      } else {
        uint8_t* p = static_cast<uint8_t*>(entries);
        // Clearing first leaves the entries the source lacks black, while the count stays 256.
        std::memset(p, 0, kPaletteHandleSize);
        p[0] = 0x00;
        p[1] = 0x01;  // 256, little-endian
        void* from = nullptr;
        if (Note(s.media->BlockSize(colors, &colorsSize)) == kKemOk && Note(s.handles->LockHandle(colors, &from)) == kKemOk &&
            from && colorsSize >= 4) {
          const uint8_t* c = static_cast<const uint8_t*>(from);
          // A winPALETTE block holds a version word, this count, then four bytes an entry.
          size_t count = kem::GetU16(c + 2);
          if (count > 256) count = 256;
          // A block of 20 bytes that claims 256 entries gives (20 - 4) / 4 = 4.
          if (4 + 4 * count > colorsSize) count = (colorsSize - 4) / 4;  // only the entries the block holds
          // The fourth byte, the entry's flags, is dropped: entry 1 goes from offset 8 to offset
          // 5.
          for (size_t i = 0; i < count; ++i) std::memcpy(p + 2 + 3 * i, c + 4 + 4 * i, 3);
          s.handles->UnlockHandle(colors);
        }
        s.handles->UnlockHandle(palette);
      }
    }
    FreeHandle(colors);
  }

  // The block's depth must be the one asked for, else the host converts it
  // through a scratch member.
  DibView view;
  // The view is still used after the unlock: WriteJpeg and WriteBmp lock the block again and pass
  // the new address to RowFromTop together with it.
  auto lockView = [&](void* block, DibView* v) -> bool {
    uint32_t blockSize = 0;
    void* address = nullptr;
    if (Note(s.media->BlockSize(block, &blockSize)) != kKemOk) return false;
    if (Note(s.handles->LockHandle(block, &address)) != kKemOk || !address) return false;
    const bool fits = ReadDibView(static_cast<const uint8_t*>(address), blockSize, v);
    s.handles->UnlockHandle(block);
    return fits;
  };
  if (code == 0 && !lockView(dib, &view)) code = kErrNoBlock;
  // Depth 24 is asked of the host as 32 bits, since the writers expect blue, green, red and an
  // unused byte. So a 16-bit picture is converted for either depth, a 32-bit one only for depth 8.
  const int32_t wantBits = depth == 24 ? 32 : 8;
  if (code == 0 && view.bits != wantBits) {
    // A member palette has already fetched the movie; it is taken only once because the clean-up
    // releases it once.
    if (!movie && (!s.player || Note(s.player->GetActiveMovie(&movie)) != kKemOk || !movie)) code = kErrNoMovie;
    int32_t libNumber = 0, memberNumber = 0;
    if (code == 0) {
      // scratchMade is set at once, so that a failure in a later step still removes the scratch
      // cast library from the movie.
      if (!s.cast || Note(s.cast->AddCastLib(movie, kScratchName, &libNumber)) != kKemOk) code = kErrScratchSlot;
      else scratchMade = true;
    }
    if (code == 0 && (Note(s.cast->GetCastLib(movie, libNumber, &scratchLib)) != kKemOk || !scratchLib)) {
      code = kErrScratchCastLib;
    }
    if (code == 0 && Note(scratchLib->NewMember(Symbol("bitmap"), 1, &memberNumber)) != kKemOk) code = kErrScratchCreate;
    if (code == 0 && (Note(scratchLib->GetMember(memberNumber, &scratch)) != kKemOk || !scratch)) code = kErrScratchMember;
    void* converted = nullptr;
    if (code == 0) {
      // At depth 8 the host gets the same palette whose table is handed out, so that the indices
      // match it; at depth 24 a system palette is named and no dithering is asked for.
      KemPaletteRef ref = paletteRef;
      if (depth == 24) ref = KemPaletteRef{Symbol("systemWin"), KemMemberRef{0, 0}};
      if (Note(s.media->ConvertImage(dib, wantBits, &ref, depth == 8 ? options_.bmpDither : 0, &converted)) != kKemOk ||
          !converted) {
        code = kErrConvert;
      }
    }
    // The converted image is put into the scratch member and asked back as a winDIB, the form
    // lockView reads.
    if (code == 0 && Note(s.media->SetMedia(scratch, image, winDib, converted)) != kKemOk) code = kErrConvertSet;
    FreeHandle(converted);
    if (code == 0) {
      FreeHandle(dib);
      // Cleared before the next call, so that a failure there does not make the clean-up free the
      // old block again.
      dib = nullptr;
      if (Note(s.media->GetMedia(scratch, image, winDib, &dib)) != kKemOk) code = kErrConvertAsk;
      else if (!dib) code = kErrConvertTake;
    }
    if (code == 0 && !lockView(dib, &view)) code = kErrConvertTake;
    if (code == 0 && view.bits != wantBits) code = depth == 24 ? kErrConvertNot32 : kErrConvertNot8;
  }
  // The writers find a pixel at a fixed place in its row, x or 4 * x, which holds only for
  // uncompressed rows.
  if (code == 0 && view.compression != 0) code = kErrCompressed;

  // The block itself is the picture: the writers read its rows where they
  // stand, so no copy of the pixels is made here.
  if (code == 0) {
    out->block = dib;
    out->view = view;
    out->width = view.width;
    out->height = view.height;
    // The block is the caller's now; without this the clean-up would free it.
    dib = nullptr;
  }
  // Comes before the movie's release because the removal needs that movie; it names the library as
  // AddCastLib did.
  if (scratchMade) s.cast->RemoveCastLib(movie, kScratchName);
  if (scratch) scratch->Release();
  if (scratchLib) scratchLib->Release();
  if (movie) movie->Release();
  FreeHandle(dib);
  if (code != 0) {
    FreeHandle(palette);
    *out = PictureBuffer{};
    return code;
  }
  out->palette = palette;
  return 0;
}

}  // namespace keplex
