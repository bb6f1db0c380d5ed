// The host's download cache and a movie's network object: whether the file
// of a URL is in the browser cache, and where it lies on the disk.
//
// A module makes the download cache object through its host callback's
// CreateInstance (CLSID_KemDownloadCache, IID_IKemDownloadCache) and takes a
// movie's network object from the movie (IKemMovie::GetNetworkObject, or the
// glue's object for that movie, IKemGlueMovie::GetNetworkObject: the same
// object). A lookup opens the URL in the cache (kKemCacheOpenLookup), then
// asks the network object for the URL's cache entry: an entry in state
// kKemCacheStateCached gives its file object and the file's local path; an
// entry in state kKemCacheStateNotCached is told to stop with
// kKemCacheStopNotCached. Every object handed out carries a reference the
// caller releases.
#ifndef FRAME_KEM_DOWNLOAD_CACHE_H
#define FRAME_KEM_DOWNLOAD_CACHE_H

#include "frame/kem_unknown.h"

// How a module opens a URL in the download cache to look it up.
constexpr int32_t kKemCacheOpenLookup = 4;

// States of a URL's cache entry.
constexpr int32_t kKemCacheStateNotCached = 0;
constexpr int32_t kKemCacheStateCached = 3;

// What an entry that is not cached is told to stop with.
constexpr KemResult kKemCacheStopNotCached = static_cast<KemResult>(0x800412E4u);

// The file of a cached entry.
struct IKemCacheFile : IKemUnknown {
  // The file's local path (at most 260 characters), cut to fit `size` and
  // NUL-terminated.
  virtual KemResult KEM_CALL GetLocalPath(char* buffer, uint32_t size) = 0;
};

// A URL's entry in the cache.
struct IKemCacheEntry : IKemUnknown {
  // Ends whatever the entry is doing for the caller, with `reason`.
  virtual KemResult KEM_CALL Stop(KemResult reason) = 0;
  // The entry's file object; a failure and null unless the entry is cached.
  virtual KemResult KEM_CALL GetFile(IKemCacheFile** out) = 0;
};

// A movie's network object.
struct IKemNetwork : IKemUnknown {
  // The URL's cache entry and its state (kKemCacheState...); on failure
  // *entry is null.
  virtual KemResult KEM_CALL GetCacheEntry(const char* url, int32_t* state, IKemCacheEntry** entry) = 0;
};

// The host's download cache.
struct IKemDownloadCache : IKemUnknown {
  // Opens `url` in the cache in `mode` (kKemCacheOpenLookup to look it up).
  virtual KemResult KEM_CALL OpenUrl(const char* url, int32_t mode) = 0;
};
inline constexpr KemGuid CLSID_KemDownloadCache = {0xD6D9F6A0, 0x1639, 0x11D0, {0x9F, 0xAF, 0x00, 0xA0, 0xC9, 0x00, 0x8A, 0x48}};
inline constexpr KemGuid IID_IKemDownloadCache = {0xEA60B640, 0x0B45, 0x11D0, {0x9F, 0xAF, 0x00, 0xA0, 0xC9, 0x00, 0x8A, 0x48}};

// A movie's stage sub-object: it has no operations of its own beyond the
// three of IKemUnknown; the glue's QueryMovieState takes it.
struct IKemMovieStage : IKemUnknown {};

#endif  // FRAME_KEM_DOWNLOAD_CACHE_H
