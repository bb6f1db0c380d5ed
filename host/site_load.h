// A bounded load on the site server for a script: client threads that
// fetch from it over the loopback interface while the script goes on, and
// the figures of what they got once they have ended.
#ifndef HOST_SITE_LOAD_H
#define HOST_SITE_LOAD_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace kemhost {

// What the clients of one load made and got.
struct SiteLoadFigures {
  int64_t requests = 0;   // requests made
  int64_t answered = 0;   // requests an HTTP answer came to, whole
  int64_t wrong = 0;      // requests not answered as they should be
  int64_t slowestMs = 0;  // the longest a request took
};

class SiteLoad {
 public:
  SiteLoad() = default;
  ~SiteLoad();  // waits for a load still running
  SiteLoad(const SiteLoad&) = delete;
  SiteLoad& operator=(const SiteLoad&) = delete;

  // Starts `clients` threads that, for `milliseconds`, fetch in turn
  // `base` + `target` (right when it answers 2xx with exactly `body`) and a
  // file the server does not hold (right when it answers 404), with the
  // host's own fetch. Throws ScriptError when a load runs already.
  void Start(const std::string& base, int32_t clients, int32_t milliseconds, const std::string& target,
             const std::string& body);
  // Waits until the running load has ended and gives its figures. Throws
  // ScriptError when no load was started since the last result.
  SiteLoadFigures Finish();

 private:
  void Client(int32_t number);
  void Join();

  std::string base_;
  std::string target_;
  std::string body_;
  std::chrono::steady_clock::time_point end_;
  std::vector<std::thread> clients_;
  std::atomic<int64_t> requests_{0};
  std::atomic<int64_t> answered_{0};
  std::atomic<int64_t> wrong_{0};
  std::atomic<int64_t> slowestMs_{0};
};

}  // namespace kemhost

#endif  // HOST_SITE_LOAD_H
