// The system's attempt to connect to the internet (dial-up and the like).
#ifndef PLATFORM_INTERNET_H
#define PLATFORM_INTERNET_H

namespace platform {

// Makes the attempt and answers whether it connected. The desktop agent
// answers when there is one; without it Win32 loads the system's internet
// library at this moment and calls its attempt, and POSIX has none (false).
bool AttemptInternetConnection();

}  // namespace platform

#endif  // PLATFORM_INTERNET_H
