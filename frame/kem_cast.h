// The host's cast, media and palette services: cast libraries and their
// members, a member's media as a memory block in a named format, and the
// host's built-in palettes. Memory blocks are handles of IKemHandleServices;
// a block the host hands out belongs to the caller, who frees it there.
//
// Block formats:
// - `winDIB`: a packed device-independent bitmap: the 40-byte information
//   header, the colour table (4 bytes an entry, blue, green, red, 0) and the
//   rows, each padded to 4 bytes, bottom-up unless the height is negative.
// - `winPALETTE`: a logical palette: 16-bit version 0x300, 16-bit count,
//   then count entries of red, green, blue and a flags byte.
#ifndef FRAME_KEM_CAST_H
#define FRAME_KEM_CAST_H

#include "frame/kem_player.h"
#include "frame/kem_unknown.h"

// A member by its cast library's number and its own, both from 1.
struct KemMemberRef {
  int32_t castLib;
  int32_t member;
};

// A palette for a conversion: a built-in palette by name, or, when
// `builtIn` is 0, the palette member `member`.
struct KemPaletteRef {
  KemSymbol builtIn;
  KemMemberRef member;
};

struct IKemMember : IKemUnknown {
  // A property such as #type, #name, #width, #text, #fileName.
  virtual KemResult KEM_CALL GetProperty(KemSymbol name, KemValue* out) = 0;
  // Sets a property; setting #fileName of a bitmap member reads its picture.
  virtual KemResult KEM_CALL SetProperty(KemSymbol name, const KemValue* value) = 0;
  virtual KemResult KEM_CALL GetRef(KemMemberRef* out) = 0;
};

struct IKemCastLib : IKemUnknown {
  // A property such as #name, #number, #pathName.
  virtual KemResult KEM_CALL GetProperty(KemSymbol name, KemValue* out) = 0;
  // Member `number` of this cast library; a failure and null for an empty slot.
  virtual KemResult KEM_CALL GetMember(int32_t number, IKemMember** out) = 0;
  // Makes a member of `type` (#bitmap, #field, #text, #palette) in slot
  // `slot`, or in the first empty slot when `slot` is 0; gives its number.
  virtual KemResult KEM_CALL NewMember(KemSymbol type, int32_t slot, int32_t* number) = 0;
};

struct IKemCastServices : IKemUnknown {
  // The member a member value (`member(n, castLib)`) names.
  virtual KemResult KEM_CALL MemberRefFromValue(const KemValue* value, KemMemberRef* out) = 0;
  // The number of the cast library a `castLib(n)` value names.
  virtual KemResult KEM_CALL CastLibFromValue(const KemValue* value, int32_t* number) = 0;
  // A member value for `ref`.
  virtual KemResult KEM_CALL MemberToValue(const KemMemberRef* ref, KemValue* out) = 0;
  // Cast library `number` of the movie.
  virtual KemResult KEM_CALL GetCastLib(IKemMovie* movie, int32_t number, IKemCastLib** out) = 0;
  // Adds an empty cast library named `name` to the movie; gives its number.
  virtual KemResult KEM_CALL AddCastLib(IKemMovie* movie, const char* name, int32_t* number) = 0;
  // Removes the movie's cast library named `name` with its members.
  virtual KemResult KEM_CALL RemoveCastLib(IKemMovie* movie, const char* name) = 0;
};
inline constexpr KemGuid IID_IKemCastServices = {0xC479AE20, 0x41B2, 0x11D0, {0x96, 0xBF, 0x00, 0x05, 0x9A, 0x80, 0xE8, 0x2F}};

struct IKemMediaServices : IKemUnknown {
  // A new block holding the member's media `kind` (#image, #palette) in
  // `format` (#winDIB, #winPALETTE).
  virtual KemResult KEM_CALL GetMedia(IKemMember* member, KemSymbol kind, KemSymbol format, void** block) = 0;
  // Replaces the member's media from a block; the caller keeps the block.
  virtual KemResult KEM_CALL SetMedia(IKemMember* member, KemSymbol kind, KemSymbol format, void* block) = 0;
  // A new `winDIB` block of `depth` bits (8 or 32) converted from `dib`:
  // 8 bits map each colour to `palette`, with error diffusion when
  // `dither` is 1; 32 bits take each pixel's colour.
  virtual KemResult KEM_CALL ConvertImage(void* dib, int32_t depth, const KemPaletteRef* palette, int32_t dither,
                                          void** converted) = 0;
  // The size in bytes of a block the service handed out.
  virtual KemResult KEM_CALL BlockSize(void* block, uint32_t* size) = 0;
};
inline constexpr KemGuid IID_IKemMediaServices = {0xAC96CFC0, 0x0045, 0x6597, {0x00, 0x00, 0x00, 0x40, 0x10, 0x50, 0x23, 0xFB}};

struct IKemPaletteServices : IKemUnknown {
  virtual KemResult KEM_CALL GetBuiltInCount(int32_t* count) = 0;
  // The name of built-in palette `index`, from 1.
  virtual KemResult KEM_CALL GetBuiltInAt(int32_t index, KemSymbol* name) = 0;
  // A new `winPALETTE` block with the built-in palette's colours.
  virtual KemResult KEM_CALL GetBuiltInPalette(KemSymbol name, void** block) = 0;
};
inline constexpr KemGuid IID_IKemPaletteServices = {0x7C29A966, 0x4150, 0x11D0, {0xAD, 0xEF, 0x00, 0x05, 0x9A, 0x80, 0xE8, 0x2F}};

#endif  // FRAME_KEM_CAST_H
