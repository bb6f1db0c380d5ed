// Opening a web page in the user's own browser, outside the host: the
// browser program is found from the user's setting or the system's
// association for ".htm"; a running browser is asked over DDE, and
// otherwise the program is started with the address.
//
// LaunchBrowser is the entry point for the page and site methods, the
// machine commands and the remote addresses. Only an absolute address
// (http, https, ftp or file) is ever opened, and the program never gets an
// argument that begins with "-": the address reaches it as exactly one
// argument (one element of its argument vector on POSIX, one argument
// quoted by the C runtime's rules on Win32), never through a shell.
#ifndef VAULTKEEP_DESKTOP_BROWSER_LAUNCHER_H
#define VAULTKEEP_DESKTOP_BROWSER_LAUNCHER_H

#include <cstdint>

#include "vaultkeep/core/tstring.h"

namespace vk {

// The room for the browser program's path: at most 1,023 characters.
constexpr int32_t kBrowserProgramCapacity = 1024;
// The most characters of an address a DDE request carries.
constexpr int32_t kDdeUrlLength = 243;

// The browser program's path without arguments: the existing file named by
// the user's setting (HKEY_CURRENT_USER "Software\Orvalis\Corvane 8\browserapp",
// when shorter than `capacity`; a longer one answers false), else the
// program of the command that opens the class of ".htm". False when there
// is none.
bool GetBrowserProgram(TString* path, int32_t capacity = kBrowserProgramCapacity);

// Opens `url` in the browser and answers whether the browser accepted it:
// a running browser takes it over DDE (in its last window when
// `reuseWindow`, else a new one), else the program is started with it (the
// AOL client with a local page that forwards to it, written to the
// temporary folder under one of six names in rotation). False for an
// address that is not absolute, when no browser is found, or when it could
// not be started.
bool LaunchBrowser(const TString& url, bool reuseWindow);

}  // namespace vk

#endif  // VAULTKEEP_DESKTOP_BROWSER_LAUNCHER_H
