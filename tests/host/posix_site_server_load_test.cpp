// The reference site server under load: fifty clients on the loopback
// interface for a bounded time, each fetching a page, the guide's ping and
// a missing file in turn. Every request is answered as it should be, the
// server records each one, and it still answers and stops afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "host/site_control.h"
#include "host/world.h"
#include "platform/internet.h"
#include "tests/support/fresh_root.h"

namespace {

constexpr int kClients = 50;
constexpr auto kLoadTime = std::chrono::seconds(3);
// The clock is checked only between requests, so one begun just before the load time ends may
// still run for up to this long after it.
constexpr uint32_t kRequestDeadlineMs = 20000;

std::string ProgramFolder() {
  const std::string path = KEM_SITE_SERVER;
  // Keeps the trailing slash: "/out/bin/server" gives "/out/bin/". Without a slash, rfind returns
  // npos, adding 1 wraps it to 0, and the result is empty.
  return path.substr(0, path.rfind('/') + 1);
}

TEST(SiteServerLoad, FiftyClientsAreEachAnsweredAndRecorded) {
  ASSERT_TRUE(kemhost::WriteWholeFile("C:\\loadsite\\page.htm", "<html>page</html>"));
  kemhost::SiteServer site;
  site.Start({ProgramFolder()}, "C:\\loadsite");
  const std::string answer = "<pingresponse><nextping>2001-06-08T14:30:00+0200</nextping></pingresponse>";
  site.SetAnswer(answer);
  const std::string base = "http://127.0.0.1:" + std::to_string(site.port());

  std::atomic<int64_t> requests{0};
  std::atomic<int64_t> wrong{0};
  std::atomic<int64_t> slowestMs{0};
  // Fixed before any thread starts, so the clients all stop by the same clock, however late each
  // one got going.
  const auto end = std::chrono::steady_clock::now() + kLoadTime;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // The client number is captured by value because the loop goes on changing its own; the rest
    // is shared by reference and must outlive the threads.
    clients.emplace_back([&, c] {
      for (int n = 0; std::chrono::steady_clock::now() < end; ++n) {
        const int kind = n % 3;
        // The client number and n make each ping's URL different, so no two pings in the run ask
        // for the same address.
        const std::string url = kind == 0   ? base + "/page.htm"
                                : kind == 1 ? base + "/svc/zontrix/?client=" + std::to_string(c) + "&n=" + std::to_string(n)
                                            : base + "/missing.htm";
        const auto start = std::chrono::steady_clock::now();
        platform::FetchResult result;
        const bool ok = platform::FetchUrl(url, kRequestDeadlineMs, &result);
        const int64_t ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        int64_t seen = slowestMs.load();
        // Raises the shared maximum without a lock. A failed exchange reloads seen: with ms 40 and
        // seen 30, if another thread has stored 50, seen becomes 50 and the loop ends.
        while (ms > seen && !slowestMs.compare_exchange_weak(seen, ms)) {
        }
        // A missing page counts as right only when the fetch fails and still reports status 404; a
        // timeout or refused connection is wrong.
        const bool right = kind == 0   ? ok && result.body == "<html>page</html>"
                           : kind == 1 ? ok && result.body == answer
                                       : !ok && result.status == 404;
        if (!right) ++wrong;
        ++requests;
      }
    });
  }
  // The counters are final only once every client has been joined.
  for (std::thread& client : clients) client.join();

  std::cout << "site server load: " << kClients << " clients, " << requests << " requests in "
            << std::chrono::duration_cast<std::chrono::seconds>(kLoadTime).count() << " s ("
            << requests / std::chrono::duration_cast<std::chrono::seconds>(kLoadTime).count()
            << " per second), slowest answer " << slowestMs << " ms\n";
  EXPECT_EQ(wrong, 0) << "of " << requests << " requests";
  EXPECT_GE(requests, kClients) << "every client made a request";

  platform::FetchResult after;
  EXPECT_TRUE(platform::FetchUrl(base + "/page.htm", kRequestDeadlineMs, &after)) << "the server still answers";
  // The extra one is the fetch just above, made after the load; the 404s count too.
  EXPECT_EQ(static_cast<int64_t>(site.Requests().size()), requests + 1) << "every request is recorded once";
  site.Stop();
  EXPECT_FALSE(platform::FetchUrl(base + "/page.htm", 2000, &after)) << "a stopped server no longer listens";
}

}  // namespace
