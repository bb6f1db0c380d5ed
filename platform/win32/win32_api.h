// <windows.h> for the Win32 backend, without the macros that would rename
// the platform layer's own functions (LoadLibrary, MessageBox, DeleteFile,
// ReplaceFile, RegCreateKey, ...). Private to platform/win32/.
#ifndef PLATFORM_WIN32_WIN32_API_H
#define PLATFORM_WIN32_WIN32_API_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef LoadLibrary
#undef MessageBox
#undef DeleteFile
#undef ReplaceFile
#undef RegCreateKey
#undef RegOpenKey
#undef RegDeleteKey
#undef RegDeleteTree

#endif  // PLATFORM_WIN32_WIN32_API_H
