// The system's attempt to connect to the internet (dial-up and the like).
#ifndef PLATFORM_INTERNET_H
#define PLATFORM_INTERNET_H

#include <cstdint>
#include <string>

namespace platform {

// Makes the attempt and answers whether it connected. The desktop agent
// answers when there is one; without it Win32 loads the system's internet
// library at this moment and calls its attempt, and POSIX has none (false).
bool AttemptInternetConnection();

// What a fetch gave: the HTTP status (0 when no answer came whole within
// the deadline) and the body.
struct FetchResult {
  int32_t status = 0;
  std::string body;
};

// Fetches `url` (http or https only, following at most five redirects
// within them) with a GET, and answers true for a 2xx answer received whole
// within `deadlineMs` milliseconds of the call, connecting included; false
// for anything else (refused, too slow, another status), with what came in
// `out`. For hosts only, in the library kem_internet_fetch: POSIX fetches
// with libcurl, Win32 with the system's internet library (WinINet).
bool FetchUrl(const std::string& url, uint32_t deadlineMs, FetchResult* out);

}  // namespace platform

#endif  // PLATFORM_INTERNET_H
