// Browsers on Win32: the registry opened for reading, the DDE management
// library as a client.
#include "platform/browser_launch.h"

#include "platform/browser_launch_system.h"
#include "platform/win32/win32_api.h"

#include <ddeml.h>

namespace platform {
namespace {

HDDEDATA CALLBACK IgnoreTransactions(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

// A string handle of the instance, freed with it.
class DdeString {
 public:
  DdeString(DWORD instance, const std::string& text)
      : instance_(instance), handle_(::DdeCreateStringHandleA(instance, text.c_str(), CP_WINANSI)) {}
  ~DdeString() {
    if (handle_) ::DdeFreeStringHandle(instance_, handle_);
  }
  DdeString(const DdeString&) = delete;
  DdeString& operator=(const DdeString&) = delete;
  HSZ get() const { return handle_; }

 private:
  DWORD instance_;
  HSZ handle_;
};

// One request in a conversation of its own; true when the server answered it.
bool Request(DWORD instance, const DdeString& service, const DdeRequestItem& request, uint32_t timeoutMs) {
  DdeString topic(instance, request.topic);
  DdeString item(instance, request.item);
  if (!service.get() || !topic.get() || !item.get()) return false;
  CONVCONTEXT context;
  ZeroMemory(&context, sizeof context);
  context.cb = sizeof context;
  context.iCodePage = CP_WINANSI;
  context.qos.Length = sizeof context.qos;
  context.qos.ImpersonationLevel = SecurityImpersonation;
  context.qos.ContextTrackingMode = SECURITY_STATIC_TRACKING;
  context.qos.EffectiveOnly = TRUE;
  HCONV conversation = ::DdeConnect(instance, service.get(), topic.get(), &context);
  if (!conversation) return false;
  HDDEDATA data =
      ::DdeClientTransaction(nullptr, 0, conversation, item.get(), CF_TEXT, XTYP_REQUEST, timeoutMs, nullptr);
  if (data) ::DdeFreeDataHandle(data);
  ::DdeDisconnect(conversation);
  return data != nullptr;
}

}  // namespace

bool ReadClassesRootText(const char* path, std::string* text) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD size = 0;
  bool read = ::RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              (type == REG_SZ || type == REG_EXPAND_SZ);
  if (read) {
    std::string value(size + 1, '\0');
    DWORD got = size;
    read = ::RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&value[0]), &got) == ERROR_SUCCESS;
    if (read) {
      value.resize(got);
      while (!value.empty() && value.back() == '\0') value.pop_back();
      *text = value;
    }
  }
  ::RegCloseKey(key);
  return read;
}

uint32_t SystemSendDdeRequests(const std::string& service, const std::vector<DdeRequestItem>& requests,
                               uint32_t timeoutMs) {
  DWORD instance = 0;
  if (::DdeInitializeA(&instance, IgnoreTransactions, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return 0;
  uint32_t succeeded = 0;
  {
    DdeString serviceName(instance, service);
    for (const DdeRequestItem& request : requests) {
      if (!Request(instance, serviceName, request, timeoutMs)) break;
      ++succeeded;
    }
  }
  ::DdeUninitialize(instance);
  return succeeded;
}

}  // namespace platform
