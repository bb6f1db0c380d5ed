// Fetching a URL on Win32, with the system's internet library (WinINet).
//
// The library's own timeouts bound single waits only (and Wine does not
// apply them to a server that is slow to answer), so the transfer runs on
// a thread of its own: the caller waits for it until the deadline and then
// leaves it behind. The thread owns what it works on and ends by itself
// when the server answers or the connection closes.
#include "platform/internet.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/win32/win32_api.h"

#include <wininet.h>

namespace platform {
namespace {

// The most bytes a fetch keeps: a cache entry, not a download manager.
constexpr size_t kLongestBody = 64u << 20;

class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_) ::InternetCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }

 private:
  HINTERNET handle_;
};

bool IsHttp(const std::string& url) {
  auto startsWith = [&url](const char* scheme) {
    const size_t n = std::char_traits<char>::length(scheme);
    return url.size() > n && ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, url.c_str(), static_cast<int>(n),
                                              scheme, static_cast<int>(n)) == CSTR_EQUAL;
  };
  return startsWith("http://") || startsWith("https://");
}

// One transfer, shared by the caller and the thread that does it.
struct Transfer {
  std::string url;
  uint32_t deadlineMs = 0;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool whole = false;  // the answer came whole
  FetchResult result;
};

void Run(const std::shared_ptr<Transfer>& transfer) {
  FetchResult result;
  bool whole = false;
  InternetHandle session(::InternetOpenA("kemhost", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (session.get()) {
    DWORD timeout = transfer->deadlineMs;
    ::InternetSetOptionA(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    ::InternetSetOptionA(session.get(), INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);
    ::InternetSetOptionA(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                        INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_AUTH;
    InternetHandle request(::InternetOpenUrlA(session.get(), transfer->url.c_str(), nullptr, 0, flags, 0));
    DWORD status = 0;
    DWORD size = sizeof status;
    if (request.get() &&
        ::HttpQueryInfoA(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
      result.status = static_cast<int32_t>(status);
      char buffer[16384];
      for (;;) {
        DWORD read = 0;
        if (!::InternetReadFile(request.get(), buffer, sizeof buffer, &read)) break;
        if (read == 0) {
          whole = true;
          break;
        }
        if (result.body.size() + read > kLongestBody) break;
        result.body.append(buffer, read);
      }
    }
  }
  std::lock_guard<std::mutex> lock(transfer->mutex);
  transfer->result = std::move(result);
  transfer->whole = whole;
  transfer->done = true;
  transfer->finished.notify_all();
}

}  // namespace

bool FetchUrl(const std::string& url, uint32_t deadlineMs, FetchResult* out) {
  *out = FetchResult();
  if (!IsHttp(url)) return false;
  auto transfer = std::make_shared<Transfer>();
  transfer->url = url;
  transfer->deadlineMs = deadlineMs;
  try {
    std::thread(Run, transfer).detach();
  } catch (const std::system_error&) {
    return false;
  }
  std::unique_lock<std::mutex> lock(transfer->mutex);
  if (!transfer->finished.wait_for(lock, std::chrono::milliseconds(deadlineMs), [&] { return transfer->done; })) {
    return false;  // too slow: no answer
  }
  if (!transfer->whole) return false;
  *out = std::move(transfer->result);
  return out->status >= 200 && out->status < 300;
}

}  // namespace platform
