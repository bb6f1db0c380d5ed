/*
 * Finds where the host keeps its local copy of a fetched URL. The constructor gathers two
 * interfaces, the download cache and one movie's network object, and the destructor releases them.
 * A lookup needs both: it opens the URL in the cache, then asks the network object for the entry
 * and reads the file path from that.
 */
#include "vaultkeep/saving/cache_sniffer.h"

#include <cstring>

#include "frame/kem_glue.h"
#include "vaultkeep/saving/glue.h"
#include "vaultkeep/script/module_state.h"

namespace vk {
namespace {

// The longest local path a cache file gives, and its terminator.
constexpr uint32_t kCachePathSize = 261;

}  // namespace

TCacheSniffer::TCacheSniffer(int32_t movieIndex) {
  TKemInterfaces* interfaces = Module().interfaces;
  if (!interfaces) return;
  if (interfaces->callback) {
    void* made = nullptr;
    if (interfaces->callback->CreateInstance(&CLSID_KemDownloadCache, &IID_IKemDownloadCache, &made) == kKemOk) {
      cache_ = static_cast<IKemDownloadCache*>(made);
    }
  }
  if (IKemGlueMovie* movie = GlueGetMovieObject(interfaces->player, interfaces->types, movieIndex)) {
    IKemNetwork* network = nullptr;
    if (movie->GetNetworkObject(&network) == kKemOk) network_ = network;
    movie->Release();
  }
}

TCacheSniffer::~TCacheSniffer() {
  if (cache_) cache_->Release();
  if (network_) network_->Release();
}

bool TCacheSniffer::FindCachedFile(const TString& url, TString* localPath) {
  if (!cache_ || !network_) return false;
  // The result is not looked at; the state and entry from GetCacheEntry decide whether the URL is
  // cached.
  cache_->OpenUrl(url.Text(), kKemCacheOpenLookup);
  int32_t state = kKemCacheStateNotCached;
  IKemCacheEntry* entry = nullptr;
  if (network_->GetCacheEntry(url.Text(), &state, &entry) != kKemOk || !entry) return false;
  bool found = false;
  if (state == kKemCacheStateNotCached) {
    entry->Stop(kKemCacheStopNotCached);
  } else if (state == kKemCacheStateCached) {
    IKemCacheFile* file = nullptr;
    if (entry->GetFile(&file) == kKemOk && file) {
      char path[kCachePathSize] = "";
      if (file->GetLocalPath(path, sizeof path) == kKemOk) {
        // Ends the text even if the call filled all 261 bytes.
        path[sizeof path - 1] = '\0';
        *localPath = TString(path);
        // An empty path counts as not found, though *localPath has already been overwritten by
        // then.
        found = path[0] != '\0';
      }
      file->Release();
    }
  }
  entry->Release();
  return found;
}

}  // namespace vk
