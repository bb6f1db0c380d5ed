// The save source: what a title machine hands an outside save module
// ("ZxSave.dll") for one save. The module gets a table of callbacks
// (SaveSourceFuncs) and the address of a context object, and calls each
// entry with that address first; its own table comes from its export
// "GetSaveModuleFuncs".
//
// Calling convention: every entry, of both tables, is a plain (non-member)
// function of the frame's calling convention KEM_CALL: __stdcall in the
// 32-bit Windows build (arguments pushed right to left, the callee pops
// them, the 32-bit result in EAX), the platform's C convention in the
// native build.
#ifndef FRAME_KEM_SAVE_SOURCE_H
#define FRAME_KEM_SAVE_SOURCE_H

#include <cstddef>
#include <cstdint>

#include "frame/kem_abi.h"

// The entries of the table, in their order.
using SaveGetSendUrl = int32_t(KEM_CALL*)(void* context, char* buffer, uint32_t size);
using SaveGetParameterBlock = int32_t(KEM_CALL*)(void* context, void* buffer, uint32_t size);
using SaveQueryMovie = int32_t(KEM_CALL*)(void* context, int32_t argument);
using SaveCopyCachedFile = int32_t(KEM_CALL*)(void* context, const char* url, const char* destination);
using SaveUnused0 = int32_t(KEM_CALL*)(void* context);
using SaveUnused3 = int32_t(KEM_CALL*)(void* context, int32_t a, int32_t b, int32_t c);
using SaveGetFileCount = int32_t(KEM_CALL*)(void* context);
using SaveGetFileUrl = int32_t(KEM_CALL*)(void* context, int32_t index, char* buffer, uint32_t size);

// The block's layout is read by the outside module: three 32-bit words,
// then the nine entries. In the 32-bit build it is 48 bytes; the native
// build has pointer-wide entries and says its own size in `size`.
struct SaveSourceFuncs {
  uint32_t size;
  uint32_t version;
  uint32_t reserved;
  SaveGetSendUrl getSendUrl;
  SaveGetParameterBlock getParameterBlock;
  SaveQueryMovie queryMovie;
  SaveCopyCachedFile copyCachedFile;
  SaveUnused0 unused5;
  SaveUnused3 unused6;
  SaveUnused0 unused7;
  SaveGetFileCount getFileCount;
  SaveGetFileUrl getFileUrl;
};

constexpr uint32_t kSaveSourceVersion = 1;
constexpr size_t kSaveSourceEntries = 9;
constexpr size_t kSaveSourceEntriesOffset = sizeof(void*) == 4 ? 12 : 16;

static_assert(offsetof(SaveSourceFuncs, size) == 0, "size is the first word");
static_assert(offsetof(SaveSourceFuncs, version) == 4, "version is the second word");
static_assert(offsetof(SaveSourceFuncs, reserved) == 8, "reserved is the third word");
static_assert(offsetof(SaveSourceFuncs, getSendUrl) == kSaveSourceEntriesOffset, "entries follow the words");
static_assert(offsetof(SaveSourceFuncs, getFileUrl) == kSaveSourceEntriesOffset + 8 * sizeof(void*),
              "nine entries side by side");
static_assert(sizeof(SaveSourceFuncs) == kSaveSourceEntriesOffset + kSaveSourceEntries * sizeof(void*),
              "nothing after the entries");
static_assert(sizeof(void*) != 4 || sizeof(SaveSourceFuncs) == 48, "the 32-bit block is 48 bytes");

// The save module's table: entry 3 (from 0) saves, given the save source
// and the context; its result means nothing. The other entries are the
// module's own.
struct ZxSaveModuleFuncs {
  void* reserved[3];
  int32_t(KEM_CALL* save)(const SaveSourceFuncs* source, void* context);
};
using GetSaveModuleFuncsProc = const ZxSaveModuleFuncs*(KEM_CALL*)();

#endif  // FRAME_KEM_SAVE_SOURCE_H
