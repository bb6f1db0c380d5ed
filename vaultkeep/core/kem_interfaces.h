// TKemInterfaces: the host services Vaultkeep uses, asked of the host
// callback once when the module's first scripting instance starts and
// released when the last one ends. A service the host does not give stays
// null and is never called.
#ifndef VAULTKEEP_CORE_KEM_INTERFACES_H
#define VAULTKEEP_CORE_KEM_INTERFACES_H

#include "frame/kem_host.h"
#include "frame/kem_notification.h"
#include "frame/kem_player.h"
#include "frame/kem_title_machine.h"
#include "frame/kem_values.h"

namespace vk {

class TKemInterfaces {
 public:
  // Asks `callback` for each service, in the order of the fields below.
  explicit TKemInterfaces(IKemHostCallback* callback);
  // Releases every service it holds, in the same order.
  virtual ~TKemInterfaces();
  TKemInterfaces(const TKemInterfaces&) = delete;
  TKemInterfaces& operator=(const TKemInterfaces&) = delete;

  IKemTypeServices* types = nullptr;
  IKemListServices* lists = nullptr;
  IKemTitleMachine* titleMachine = nullptr;
  IKemPlayerServices* player = nullptr;
  IKemScriptValues* scriptValues = nullptr;
  IKemNotificationRegistry* notifications = nullptr;
  IKemHandleServices* handles = nullptr;
  IKemHostCallback* callback = nullptr;
};

}  // namespace vk

#endif  // VAULTKEEP_CORE_KEM_INTERFACES_H
