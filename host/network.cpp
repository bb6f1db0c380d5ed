/*
 * Keeps a cache that maps each URL to a state and, when cached, a local file in a folder made at
 * the first write and removed with the Network. Bytes arrive through PutBytes, PutFile or a fetch
 * in RunMovieStatement, and all three end in Cache, which swaps the new file for the old. Modules
 * reach the same records through OpenUrl and GetCacheEntry; a cached entry yields a file object,
 * which yields the path. Those objects refer back to the Network, so it must outlive them.
 */
#include "host/network.h"

#include <cstring>

#include "host/world.h"
#include "platform/files.h"
#include "platform/internet.h"

namespace kemhost {
namespace {

// The longest name a cached file takes from its URL.
constexpr size_t kLongestCacheName = 64;

// An object handed to a module for one lookup: it lives until the module's
// last Release, and the network counts it meanwhile.
template <class Interface>
class Counted : public Transient<Interface> {
 public:
  // Paired with the destructor, so liveObjects() tells how many lookups the modules have not yet
  // released.
  explicit Counted(Network& network) : network_(network) { ++network_.liveObjects(); }
  ~Counted() override { --network_.liveObjects(); }

 protected:
  Network& network_;
};

class CacheFile final : public Counted<IKemCacheFile> {
 public:
  CacheFile(Network& network, std::string path) : Counted(network), path_(std::move(path)) {}
  KemResult KEM_CALL GetLocalPath(char* buffer, uint32_t size) override {
    if (!buffer || size == 0) return kHostFailure;
    // One byte is kept for the terminating null. A longer path is cut and still answers kKemOk:
    // with size 5 the caller gets four characters.
    const size_t n = path_.size() < size - 1 ? path_.size() : size - 1;
    std::memcpy(buffer, path_.data(), n);
    buffer[n] = '\0';
    return kKemOk;
  }

 private:
  std::string path_;
};

// The entry of one URL as it stood when it was asked for.
class CacheEntry final : public Counted<IKemCacheEntry> {
 public:
  // State and path are copies, so a later change of the record does not alter this entry; the URL
  // is kept so that Stop can find the live record again.
  CacheEntry(Network& network, std::string url, const CachedUrl& record)
      : Counted(network), url_(std::move(url)), state_(record.state), path_(record.localPath) {}
  KemResult KEM_CALL Stop(KemResult reason) override {
    CachedUrl& record = network_.Record(url_);
    record.stopped = true;
    record.stopReason = reason;
    return kKemOk;
  }
  KemResult KEM_CALL GetFile(IKemCacheFile** out) override {
    if (!out) return kHostFailure;
    *out = nullptr;
    if (state_ != kKemCacheStateCached) return kHostFailure;
    *out = new CacheFile(network_, path_);
    return kKemOk;
  }

 private:
  std::string url_;
  int32_t state_;
  std::string path_;
};

// The last segment of a URL's path, kept to letters, digits, ".", "-" and
// "_", so a cached file keeps its name's extension.
std::string NameFromUrl(const std::string& url) {
  // The query and fragment go first, since they may hold slashes of their own:
  // "a/pic.png?from=x/y" gives "pic.png", not "y".
  std::string path = url.substr(0, url.find_first_of("?#"));
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) path = path.substr(slash + 1);
  std::string name;
  for (char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    // Other characters are dropped, not replaced: "my%20pic.png" becomes "my20pic.png".
    if (plain && name.size() < kLongestCacheName) name += c;
  }
  while (!name.empty() && name.back() == '.') name.pop_back();
  // A URL that ends in a slash leaves no name at all, hence the fallback.
  return name.empty() ? "file" : name;
}

// The URL of `preloadnetthing "URL"` (the keyword in any case, blanks
// around); false for any other statement, or when anything but blanks
// follows the closing quote.
bool PreloadUrl(const std::string& statement, std::string* url) {
  static const std::string keyword = "preloadnetthing";
  size_t at = statement.find_first_not_of(' ');
  if (at == std::string::npos || Lower(statement.substr(at, keyword.size())) != keyword) return false;
  at += keyword.size();
  const size_t quote = statement.find_first_not_of(' ', at);
  // At least one blank must part the keyword from the quote; quote == at means there was none.
  if (quote == at || quote == std::string::npos || statement[quote] != '"') return false;
  const size_t close = statement.find('"', quote + 1);
  if (close == std::string::npos || statement.find_first_not_of(' ', close + 1) != std::string::npos) return false;
  *url = statement.substr(quote + 1, close - quote - 1);
  return true;
}

// Whether the URL's host is of the loopback interface: "localhost",
// 127.x.x.x or [::1] (user information before an "@" is no host).
bool IsLoopbackUrl(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  // When nothing ends the authority, npos minus the offset is still a huge count, and substr stops
  // at the end of the string. A backslash ends it as a slash does, so "host\@localhost" is judged
  // by "host".
  std::string authority = url.substr(scheme + 3, url.find_first_of("/?#\\", scheme + 3) - (scheme + 3));
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  // Tested before the port is cut off, because cutting at the first colon would leave just "[" of
  // this address.
  if (Lower(authority.substr(0, 5)) == "[::1]") return authority.size() == 5 || authority[5] == ':';
  const std::string host = Lower(authority.substr(0, authority.find(':')));
  if (host == "localhost") return true;
  if (host.compare(0, 4, "127.") != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return dots == 3;
}

}  // namespace

void Network::RunMovieStatement(const std::string& statement, World& world) {
  std::string url;
  // With scope kNone, or when the URL is cached already, the method returns without an event.
  if (!PreloadUrl(statement, &url) || fetchScope == FetchScope::kNone) return;
  const CachedUrl* known = Find(url);
  if (known && known->state == kKemCacheStateCached) return;
  platform::FetchResult result;
  const bool inScope = fetchScope == FetchScope::kAll || IsLoopbackUrl(url);
  // The scope is tested first, so a URL outside it is never requested; it still gets its event
  // below.
  const bool fetched = inScope && platform::FetchUrl(url, fetchDeadlineMs, &result);
  // An answer whose bytes cannot be written counts as not cached too, though the event carries the
  // status that came.
  if (!fetched || !PutBytes(url, result.body)) SetState(url, kKemCacheStateNotCached);
  world.Record(MakeEvent("fetch", {Value::String(url), Value::Integer(result.status)}));
}

DownloadCacheObject::DownloadCacheObject(Network& network) : Service(IID_IKemDownloadCache), network_(network) {}

KemResult KEM_CALL DownloadCacheObject::OpenUrl(const char* url, int32_t mode) {
  if (!url) return kHostFailure;
  // Record makes an entry for a URL not seen before, in the default state not cached. Opening
  // notes the mode and starts no fetch.
  CachedUrl& record = network_.Record(url);
  record.opened = true;
  record.openMode = mode;
  return kKemOk;
}

NetworkObject::NetworkObject(Network& network) : Service(IID_IKemUnknown), network_(network) {}

KemResult KEM_CALL NetworkObject::GetCacheEntry(const char* url, int32_t* state, IKemCacheEntry** entry) {
  if (entry) *entry = nullptr;
  if (!url || !state || !entry) return kHostFailure;
  // A lookup also leaves a record behind, so from then on Find returns non-null for this URL.
  const CachedUrl& record = network_.Record(url);
  *state = record.state;
  *entry = new CacheEntry(network_, url, record);
  return kKemOk;
}

// The cache object is built before the members declared after it, so its constructor may do no
// more than keep the reference.
Network::Network() : cacheObject_(*this) {}

Network::~Network() {
  if (!folder_.empty()) DeleteTree(folder_);
}

bool Network::PutBytes(const std::string& url, const std::string& bytes) {
  return Cache(url, NewCacheFile(url, &bytes, nullptr));
}

bool Network::PutFile(const std::string& url, const std::string& source) {
  return Cache(url, NewCacheFile(url, nullptr, &source));
}

bool Network::Cache(const std::string& url, const std::string& path) {
  // Checked before the record is touched: a failed write leaves the URL's earlier file and state
  // as they were.
  if (path.empty()) return false;
  CachedUrl& record = urls_[url];
  // The new file is already written under a number of its own, so dropping the old one cannot
  // delete it.
  DropFile(record);
  record.state = kKemCacheStateCached;
  record.localPath = path;
  return true;
}

void Network::SetState(const std::string& url, int32_t state) {
  CachedUrl& record = urls_[url];
  // Setting the state to cached keeps whatever path the record has; it makes no file.
  if (state != kKemCacheStateCached) DropFile(record);
  record.state = state;
}

const CachedUrl* Network::Find(const std::string& url) const {
  auto found = urls_.find(url);
  return found == urls_.end() ? nullptr : &found->second;
}

NetworkObject& Network::NetworkFor(int32_t movie) {
  auto& slot = networks_[movie];
  if (!slot) slot = std::make_unique<NetworkObject>(*this);
  return *slot;
}

MovieStage& Network::StageFor(int32_t movie) {
  auto& slot = stages_[movie];
  if (!slot) slot = std::make_unique<MovieStage>(movie);
  return *slot;
}

MovieStage* Network::StageAt(const void* object) const {
  for (const auto& stage : stages_) {
    // Compared as interface pointers, since the interface part of a MovieStage need not share the
    // address of the whole object. The unknown pointer is never dereferenced.
    if (static_cast<const IKemMovieStage*>(stage.second.get()) == object) return stage.second.get();
  }
  return nullptr;
}

std::string Network::NewCacheFile(const std::string& url, const std::string* bytes, const std::string* source) {
  // The folder is made once. If that fails folder_ stays empty, and the next call tries again.
  if (folder_.empty()) {
    // A folder of this process's own: kemhost processes sharing a root
    // never write over each other's cached files.
    const std::string temp = platform::TempFolder();
    if (!MakeFolderTree(temp)) return "";
    for (uint32_t n = 1; n < 100000 && folder_.empty(); ++n) {
      const std::string candidate = temp + "kemcache" + std::to_string(n);
      if (platform::CreateFolder(candidate.c_str())) folder_ = candidate + "\\";
    }
    if (folder_.empty()) return "";
  }
  // The number keeps URLs with the same last segment apart: two that end in "a.png" may become
  // "1_a.png" and "2_a.png". It advances even when the write fails, so no name comes twice.
  const std::string path = folder_ + std::to_string(nextFile_++) + "_" + NameFromUrl(url);
  // Callers pass exactly one of bytes and source; source is read when bytes is null.
  const bool written = bytes ? WriteWholeFile(path, *bytes) : platform::CopyNewFile(source->c_str(), path.c_str());
  return written ? path : "";
}

void Network::DropFile(CachedUrl& record) {
  if (!record.localPath.empty()) platform::DeleteFile(record.localPath.c_str());
  // Cleared so that a second drop does not delete by a stale path.
  record.localPath.clear();
}

}  // namespace kemhost
