// What opening a page in the user's web browser needs of the system: the
// default value of a file-type association, a conversation with a running
// browser over DDE, and starting the browser program with one argument.
#ifndef PLATFORM_BROWSER_LAUNCH_H
#define PLATFORM_BROWSER_LAUNCH_H

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The default value of the key `path` of HKEY_CLASSES_ROOT, the key opened
// for reading only (so it works without the right to change it); false
// when the key or its default value is missing.
bool ReadClassesRootText(const char* path, std::string* text);

// One DDE request: the topic of its conversation and the item asked for.
struct DdeRequestItem {
  std::string topic;
  std::string item;
};

// Sends `requests` in order to the DDE server `service`, within one client
// instance (client only, ANSI code page 1004): each in a conversation of
// its own on its topic (code page 1004; impersonation allowed, static
// context tracking, effective only) as a text-format request transaction
// that waits at most `timeoutMs` milliseconds. Stops after the first
// request that finds no server or fails, and gives how many succeeded. The
// desktop agent answers when there is one; without it Win32 uses the
// system's DDE management library and POSIX has no DDE server (0).
uint32_t SendDdeRequests(const std::string& service, const std::vector<DdeRequestItem>& requests,
                         uint32_t timeoutMs);

// Starts the program at a Windows path in a normal window with `argument`
// as its one argument (POSIX: one element of its argument vector; Win32:
// one argument quoted by the rules the C runtime splits a command line
// with), without waiting for it. The desktop agent answers when there is
// one.
bool StartProgramWithArgument(const char* path, const std::string& argument);

}  // namespace platform

#endif  // PLATFORM_BROWSER_LAUNCH_H
