// The world's network as the modules see it: the host's download cache, each
// movie's network object and stage sub-object. A script puts a URL's bytes
// into the cache (or marks it not cached) and sets the byte a movie's stage
// answers; the modules look URLs up the way a player's download cache
// answers them (frame/kem_download_cache.h).
#ifndef HOST_NETWORK_H
#define HOST_NETWORK_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "frame/kem_download_cache.h"
#include "host/services.h"

namespace kemhost {

class Network;
struct World;

// Which URLs a movie's "preloadnetthing" fetches for real: none, those of
// the loopback interface alone (the default: tests never reach out), or any.
enum class FetchScope { kNone, kLoopback, kAll };

// What the cache knows of one URL: its state, its file when it is cached,
// and what modules last did with it (the mode it was opened in, the reason
// its entry was told to stop).
struct CachedUrl {
  int32_t state = kKemCacheStateNotCached;
  std::string localPath;  // the cached file; empty unless the state is cached
  bool opened = false;
  int32_t openMode = 0;
  bool stopped = false;
  KemResult stopReason = 0;
};

class DownloadCacheObject final : public Service<IKemDownloadCache> {
 public:
  explicit DownloadCacheObject(Network& network);
  KemResult KEM_CALL OpenUrl(const char* url, int32_t mode) override;

 private:
  Network& network_;
};

// One movie's network object; every movie's answers from the one cache.
class NetworkObject final : public Service<IKemNetwork> {
 public:
  explicit NetworkObject(Network& network);
  KemResult KEM_CALL GetCacheEntry(const char* url, int32_t* state, IKemCacheEntry** entry) override;

 private:
  Network& network_;
};

// One movie's stage sub-object and the byte QueryMovieState answers for it.
class MovieStage final : public Service<IKemMovieStage> {
 public:
  explicit MovieStage(int32_t movie) : Service(IID_IKemUnknown), movie_(movie) {}
  int32_t movie() const { return movie_; }
  uint8_t answer = 0;

 private:
  int32_t movie_;
};

class Network {
 public:
  Network();
  ~Network();  // removes the folder of the cached files
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  // Makes `bytes` the cached file of `url` (state cached), in a folder of
  // kemhost's own under the temporary folder. False when it cannot be
  // written.
  bool PutBytes(const std::string& url, const std::string& bytes);
  // The same with the bytes of a file on the drive (copied into the cache).
  bool PutFile(const std::string& url, const std::string& path);
  // Sets the URL's state; any state but cached drops its file.
  void SetState(const std::string& url, int32_t state);

  // Carries out a statement a movie runs through its "do" handler when it
  // is a host command of the download cache: `preloadnetthing "URL"`
  // fetches the URL into the cache (a GET, bounded by the fetch deadline),
  // unless the cache holds it already; a URL that does not arrive (refused,
  // too slow, not 2xx, outside the fetch scope) is not cached. Each fetch
  // records [#fetch, "URL", status], status 0 when no answer came (or the
  // URL was outside the scope). Other
  // statements are left alone.
  void RunMovieStatement(const std::string& statement, World& world);

  FetchScope fetchScope = FetchScope::kLoopback;
  uint32_t fetchDeadlineMs = 60000;

  // The URL's record (URLs compare byte for byte), or null when nothing was
  // ever put, marked or asked for it.
  const CachedUrl* Find(const std::string& url) const;
  CachedUrl& Record(const std::string& url) { return urls_[url]; }

  DownloadCacheObject& cacheObject() { return cacheObject_; }
  // Movie N's objects, made on first use and kept for the run.
  NetworkObject& NetworkFor(int32_t movie);
  MovieStage& StageFor(int32_t movie);
  // The stage sub-object at `object`, or null when it is none of kemhost's.
  MovieStage* StageAt(const void* object) const;

  // Cache entries and file objects the modules hold now.
  int32_t& liveObjects() { return liveObjects_; }

 private:
  // Writes the bytes to a new file of the cache for `url`; its path, or ""
  // when that fails.
  std::string NewCacheFile(const std::string& url, const std::string* bytes, const std::string* source);
  // Makes `path` (a new file of the cache; "" when it could not be made)
  // the URL's cached file.
  bool Cache(const std::string& url, const std::string& path);
  void DropFile(CachedUrl& record);

  std::map<std::string, CachedUrl> urls_;
  DownloadCacheObject cacheObject_;
  std::map<int32_t, std::unique_ptr<NetworkObject>> networks_;
  std::map<int32_t, std::unique_ptr<MovieStage>> stages_;
  std::string folder_;  // made on first use, with its trailing backslash
  uint32_t nextFile_ = 1;
  int32_t liveObjects_ = 0;
};

}  // namespace kemhost

#endif  // HOST_NETWORK_H
