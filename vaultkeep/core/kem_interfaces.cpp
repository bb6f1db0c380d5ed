/*
 * Gathers the host's service interfaces on construction and gives them back on destruction, so the
 * pointers are good only while the object lives.
 */
#include "vaultkeep/core/kem_interfaces.h"

namespace vk {

TKemInterfaces::TKemInterfaces(IKemHostCallback* host) {
  types = KemQuery<IKemTypeServices>(host, IID_IKemTypeServices);
  lists = KemQuery<IKemListServices>(host, IID_IKemListServices);
  titleMachine = KemQuery<IKemTitleMachine>(host, IID_IKemTitleMachine);
  player = KemQuery<IKemPlayerServices>(host, IID_IKemPlayerServices);
  scriptValues = KemQuery<IKemScriptValues>(host, IID_IKemScriptValues);
  notifications = KemQuery<IKemNotificationRegistry>(host, IID_IKemNotificationRegistry);
  handles = KemQuery<IKemHandleServices>(host, IID_IKemHandleServices);
  // The callback is queried like the services, so the destructor releases what this query gave,
  // not the `host` argument.
  callback = KemQuery<IKemHostCallback>(host, IID_IKemHostCallback);
}

// Fields left null go through the same call as the rest.
TKemInterfaces::~TKemInterfaces() {
  KemReleaseAndClear(types);
  KemReleaseAndClear(lists);
  KemReleaseAndClear(titleMachine);
  KemReleaseAndClear(player);
  KemReleaseAndClear(scriptValues);
  KemReleaseAndClear(notifications);
  KemReleaseAndClear(handles);
  KemReleaseAndClear(callback);
}

}  // namespace vk
