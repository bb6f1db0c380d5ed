// An instance's host callback answered by kemhost's own host services, for
// unit tests that run module code against the real host.
#ifndef TESTS_SUPPORT_HOST_CALLBACK_H
#define TESTS_SUPPORT_HOST_CALLBACK_H

#include "frame/kem_host.h"
#include "host/host.h"

namespace kemtest {

class HostCallback : public IKemHostCallback {
 public:
  explicit HostCallback(kemhost::Host& host) : host_(host) {}
  KemResult KEM_CALL QueryInterface(const KemGuid* iid, void** out) override {
    if (*iid == IID_IKemHostCallback) {
      *out = static_cast<IKemHostCallback*>(this);
      return kKemOk;
    }
    return host_.services.Query(iid, out);
  }
  uint32_t KEM_CALL AddRef() override { return 1; }
  uint32_t KEM_CALL Release() override { return 1; }
  // The host's own classes (the download cache) and those of the loaded
  // modules, as an instance's callback makes them.
  KemResult KEM_CALL CreateInstance(const KemGuid* classId, const KemGuid* iid, void** out) override {
    return host_.modules.CreateInstanceFor(classId, iid, out, nullptr);
  }
  KemResult KEM_CALL UseModuleResources(void*, void**) override { return kKemOk; }
  KemResult KEM_CALL RestoreResources(void*) override { return kKemOk; }

 private:
  kemhost::Host& host_;
};

}  // namespace kemtest

#endif  // TESTS_SUPPORT_HOST_CALLBACK_H
