/*
 * Puts a timed load on a server and counts what comes back. Start sets the shared settings, zeroes
 * the counters and launches the threads, which loop in Client until the end time. The threads only
 * read the settings and add to atomic counters, so no lock is needed. Finish joins them before it
 * copies the figures.
 */
#include "host/site_load.h"

#include <system_error>

#include "host/script_error.h"
#include "platform/internet.h"

namespace kemhost {
namespace {

// The most a single request of the load may take; a slower one counts as
// unanswered.
constexpr uint32_t kRequestDeadlineMs = 20000;
// The message in Start spells this number out; change both together.
constexpr int32_t kMostClients = 200;

}  // namespace

SiteLoad::~SiteLoad() { Join(); }

void SiteLoad::Start(const std::string& base, int32_t clients, int32_t milliseconds, const std::string& target,
                     const std::string& body) {
  // The threads stay in clients_ after they run out, so a load whose result was not fetched also
  // blocks a new one.
  if (!clients_.empty()) throw ScriptError("siteload: a load runs already");
  if (clients < 1 || clients > kMostClients) throw ScriptError("siteload: 1 to 200 clients");
  if (milliseconds < 1) throw ScriptError("siteload: at least 1 millisecond");
  if (target.empty() || target[0] != '/') throw ScriptError("siteload: the target starts with \"/\"");
  base_ = base;
  target_ = target;
  body_ = body;
  requests_ = 0;
  answered_ = 0;
  wrong_ = 0;
  slowestMs_ = 0;
  end_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  try {
    for (int32_t c = 0; c < clients; ++c) clients_.emplace_back(&SiteLoad::Client, this, c);
  } catch (const std::system_error&) {
    // The threads already started must be joined before the throw; this waits until their end time
    // has passed.
    Join();
    throw ScriptError("siteload: cannot start the client threads");
  }
}

SiteLoadFigures SiteLoad::Finish() {
  if (clients_.empty()) throw ScriptError("siteloadresult: no load was started");
  Join();
  SiteLoadFigures figures;
  figures.requests = requests_;
  figures.answered = answered_;
  figures.wrong = wrong_;
  figures.slowestMs = slowestMs_;
  return figures;
}

// The time is tested between requests only, so a load can overrun by the length of one request.
void SiteLoad::Client(int32_t number) {
  for (int64_t n = 0; std::chrono::steady_clock::now() < end_; ++n) {
    // A missing file of its own name each time, outside the ping's "/svc/".
    const bool missing = n % 2 == 1;
    // Even rounds fetch the target, odd ones a missing file: client 3 asks for the target, then
    // for "/__load/missing-3-1.htm".
    const std::string url = base_ + (missing ? "/__load/missing-" + std::to_string(number) + "-" + std::to_string(n) + ".htm"
                                             : target_);
    const auto start = std::chrono::steady_clock::now();
    platform::FetchResult result;
    const bool ok = platform::FetchUrl(url, kRequestDeadlineMs, &result);
    const int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    int64_t seen = slowestMs_.load();
    // A failed exchange reloads `seen`, so the loop ends once this time is stored or another
    // thread has stored one at least as long.
    while (ms > seen && !slowestMs_.compare_exchange_weak(seen, ms)) {
    }
    const bool right = missing ? result.status == 404 : ok && result.body == body_;
    ++requests_;
    if (result.status != 0) ++answered_;
    if (!right) ++wrong_;
  }
}

void SiteLoad::Join() {
  for (std::thread& client : clients_) client.join();
  clients_.clear();
}

}  // namespace kemhost
