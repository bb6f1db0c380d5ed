// The host's download cache and a movie's network object: where the host
// keeps the files it fetched from the web, and how a module finds the local
// file of a URL in it.
#ifndef FRAME_KEM_DOWNLOAD_CACHE_H
#define FRAME_KEM_DOWNLOAD_CACHE_H

#include "frame/kem_unknown.h"

// The download cache, made with the host callback's CreateInstance.
struct IKemDownloadCache : IKemUnknown {
  // Opens `url` in the cache; mode 4 is the mode a lookup uses.
  virtual KemResult KEM_CALL OpenUrl(const char* url, int32_t mode) = 0;
};
inline constexpr KemGuid CLSID_KemDownloadCache = {0xD6D9F6A0, 0x1639, 0x11D0, {0x9F, 0xAF, 0x00, 0xA0, 0xC9, 0x00, 0x8A, 0x48}};
inline constexpr KemGuid IID_IKemDownloadCache = {0xEA60B640, 0x0B45, 0x11D0, {0x9F, 0xAF, 0x00, 0xA0, 0xC9, 0x00, 0x8A, 0x48}};

// The file of a cache entry.
struct IKemCacheFile : IKemUnknown {
  // The file's local path, cut to fit and NUL-terminated.
  virtual KemResult KEM_CALL GetLocalPath(char* buffer, uint32_t size) = 0;
};

// The cache entry of one URL, handed out with a reference.
struct IKemCacheEntry : IKemUnknown {
  // Stops whatever the entry was doing for the caller, with a reason code.
  virtual KemResult KEM_CALL Stop(KemResult code) = 0;
  // The entry's file, with a reference, or *out left null.
  virtual KemResult KEM_CALL GetFile(IKemCacheFile** out) = 0;
};

// States of a cache entry.
constexpr int32_t kCacheEntryNotCached = 0;
constexpr int32_t kCacheEntryCached = 3;
// The code a lookup stops an uncached entry with.
constexpr KemResult kCacheLookupStopped = static_cast<KemResult>(0x800412E4u);

// A movie's network object.
struct IKemNetwork : IKemUnknown {
  // The cache entry of `url`: its state and the entry (with a reference).
  virtual KemResult KEM_CALL GetCacheEntry(const char* url, int32_t* state, IKemCacheEntry** entry) = 0;
};

#endif  // FRAME_KEM_DOWNLOAD_CACHE_H
