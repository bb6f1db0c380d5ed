// The player: its movies, global handlers and properties.
#ifndef FRAME_KEM_PLAYER_H
#define FRAME_KEM_PLAYER_H

#include "frame/kem_unknown.h"

struct IKemMovieStage;
struct IKemNetwork;

// A movie of the player, handed out with a reference.
struct IKemMovie : IKemUnknown {
  // A movie property such as #pathName.
  virtual KemResult KEM_CALL GetProperty(KemSymbol name, KemValue* out) = 0;
  // Calls the movie's handler `name`; `result` may be null. The handler
  // "do" with one text argument runs that text as a statement.
  virtual KemResult KEM_CALL CallHandler(KemSymbol name, int32_t argCount, const KemValue* args, KemValue* result) = 0;
  // The movie's stage sub-object (frame/kem_download_cache.h), with a
  // reference; a failure and null when the movie has none.
  virtual KemResult KEM_CALL GetStage(IKemMovieStage** out) = 0;
  // The movie's network object (frame/kem_download_cache.h), with a
  // reference; a failure and null when the movie has none.
  virtual KemResult KEM_CALL GetNetworkObject(IKemNetwork** out) = 0;
};

struct IKemPlayerServices : IKemUnknown {
  // The active movie, or a failure and null when there is none.
  virtual KemResult KEM_CALL GetActiveMovie(IKemMovie** out) = 0;
  virtual KemResult KEM_CALL GetMovieCount(int32_t* out) = 0;
  // Movie `index`, counted from 1; null when there is none (or it closed).
  virtual KemResult KEM_CALL GetMovieAt(int32_t index, IKemMovie** out) = 0;
  virtual KemResult KEM_CALL CallGlobalHandler(KemSymbol name, int32_t argCount, const KemValue* args,
                                               KemValue* result) = 0;
  // A player property such as #safePlayer.
  virtual KemResult KEM_CALL GetProperty(KemSymbol name, KemValue* out) = 0;
};
inline constexpr KemGuid IID_IKemPlayerServices = {0xAC401B78, 0x0000, 0xFA7D, {0x00, 0x00, 0x08, 0x00, 0x07, 0x2C, 0x63, 0x26}};

struct IKemHostInfo : IKemUnknown {
  // Item 1 is the host's kind: "Author" in any case is the authoring
  // environment. The text is cut to fit and NUL-terminated.
  virtual KemResult KEM_CALL GetInfoText(int32_t item, char* buffer, uint32_t size) = 0;
};
inline constexpr KemGuid IID_IKemHostInfo = {0xACC7E2B8, 0x000A, 0xB4D0, {0x00, 0x00, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3}};

// Relocatable memory blocks of the host (parameter blocks of titles).
struct IKemHandleServices : IKemUnknown {
  virtual KemResult KEM_CALL NewHandle(uint32_t size, void** handle) = 0;
  virtual KemResult KEM_CALL FreeHandle(void* handle) = 0;
  virtual KemResult KEM_CALL LockHandle(void* handle, void** address) = 0;
  virtual KemResult KEM_CALL UnlockHandle(void* handle) = 0;
};
inline constexpr KemGuid IID_IKemHandleServices = {0xAB9D9921, 0x7F02, 0x2F99, {0x48, 0x7F, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3}};

#endif  // FRAME_KEM_PLAYER_H
