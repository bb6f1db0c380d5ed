// Fetching a URL on POSIX, with libcurl.
#include "platform/internet.h"

#include <mutex>

#include <curl/curl.h>

namespace platform {
namespace {

// The most bytes a fetch keeps: a cache entry, not a download manager.
constexpr size_t kLongestBody = 64u << 20;

size_t Append(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<std::string*>(target);
  const size_t bytes = size * count;
  if (body->size() + bytes > kLongestBody) return 0;  // ends the transfer with an error
  body->append(data, bytes);
  return bytes;
}

}  // namespace

bool FetchUrl(const std::string& url, uint32_t deadlineMs, FetchResult* out) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  *out = FetchResult();
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // One deadline for the whole transfer; no signals, so it is safe beside
  // other threads.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(deadlineMs));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(deadlineMs));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out->body);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // An answer that did not come whole within the deadline is none.
  out->status = code == CURLE_OK ? static_cast<int32_t>(status) : 0;
  return out->status >= 200 && out->status < 300;
}

}  // namespace platform
