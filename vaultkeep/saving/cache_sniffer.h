// TCacheSniffer: finds the local file of a URL the host fetched, through
// the host's download cache and the network object of one movie.
#ifndef VAULTKEEP_SAVING_CACHE_SNIFFER_H
#define VAULTKEEP_SAVING_CACHE_SNIFFER_H

#include <cstdint>

#include "frame/kem_download_cache.h"
#include "vaultkeep/core/tstring.h"

namespace vk {

class TCacheSniffer {
 public:
  // Makes the download cache through the host callback and takes the
  // network object of movie `movieIndex` (from 1) from the glue's movie
  // object; either may stay null.
  explicit TCacheSniffer(int32_t movieIndex);
  // Releases both objects.
  virtual ~TCacheSniffer();
  TCacheSniffer(const TCacheSniffer&) = delete;
  TCacheSniffer& operator=(const TCacheSniffer&) = delete;

  // The local path (at most 260 characters) of the cached file of `url`:
  // true when the host holds the URL cached. False without both objects,
  // and when the entry is not cached (that entry is told to stop).
  bool FindCachedFile(const TString& url, TString* localPath);

 private:
  IKemDownloadCache* cache_ = nullptr;
  IKemNetwork* network_ = nullptr;
};

}  // namespace vk

#endif  // VAULTKEEP_SAVING_CACHE_SNIFFER_H
