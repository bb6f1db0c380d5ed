// A program that plays a running browser over DDE (Win32): it serves the
// topics "WWW_OpenUrl" and "WWW_Activate" under the service named by its
// first argument, appends "topic|item" for every request to the file named
// by its second, answers the requests when its third is "accept" (and
// refuses them otherwise), writes its fourth once it serves, and ends
// after twenty seconds or when killed.
#include <windows.h>
#include <ddeml.h>

#include <cstdio>
#include <string>

namespace {

DWORD instance = 0;
std::string logPath;
bool accepting = false;

std::string Text(HSZ handle) {
  char buffer[1024] = {};
  DdeQueryStringA(instance, handle, buffer, sizeof buffer, CP_WINANSI);
  return buffer;
}

HDDEDATA CALLBACK Serve(UINT type, UINT format, HCONV, HSZ topic, HSZ item, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT: {
      const std::string name = Text(topic);
      return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(name == "WWW_OpenUrl" || name == "WWW_Activate"));
    }
    case XTYP_REQUEST: {
      if (std::FILE* log = std::fopen(logPath.c_str(), "ab")) {
        std::fprintf(log, "%s|%s\n", Text(topic).c_str(), Text(item).c_str());
        std::fclose(log);
      }
      if (!accepting || format != CF_TEXT) return nullptr;
      static const char answer[] = "0x00000001";
      return DdeCreateDataHandle(instance, reinterpret_cast<LPBYTE>(const_cast<char*>(answer)), sizeof answer, 0,
                                 item, CF_TEXT, 0);
    }
    default:
      return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  logPath = argv[2];
  accepting = std::string(argv[3]) == "accept";
  if (DdeInitializeA(&instance, Serve, APPCLASS_STANDARD | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS, 0) !=
      DMLERR_NO_ERROR) {
    return 1;
  }
  HSZ service = DdeCreateStringHandleA(instance, argv[1], CP_WINANSI);
  if (!DdeNameService(instance, service, nullptr, DNS_REGISTER)) return 1;
  if (std::FILE* ready = std::fopen(argv[4], "wb")) std::fclose(ready);
  const DWORD end = GetTickCount() + 20000;
  while (GetTickCount() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  DdeNameService(instance, service, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(instance, service);
  DdeUninitialize(instance);
  return 0;
}
