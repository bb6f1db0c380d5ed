// Vaultkeep's scripting instance: its record, its create and destroy
// procedures (which start and end the module) and its interface objects.
#ifndef VAULTKEEP_SCRIPT_INSTANCE_H
#define VAULTKEEP_SCRIPT_INSTANCE_H

#include "frame/interface_object.h"
#include "frame/kem_notification.h"
#include "frame/kem_script.h"

namespace vk {

// The instance record: the host's header, then the two interfaces the
// instance asks of itself when it is created and keeps until it ends.
struct VaultkeepInstance {
  KemInstanceHeader header;
  IKemNotificationClient* notificationClient;
  IKemOpenStreamCallback* openStreamCallback;
};

KemResult KEM_CALL CreateVaultkeepInstance(void* instance);
KemResult KEM_CALL DestroyVaultkeepInstance(void* instance);

class Vaultkeep_IKemHmXScript : public kem::InterfaceObject<IKemHmXScript> {
 public:
  KemResult KEM_CALL Call(KemCallRecord* call) override;
};

// The host's periodic notification.
class Vaultkeep_IKemNotificationClient : public kem::InterfaceObject<IKemNotificationClient> {
 public:
  KemResult KEM_CALL Notify(const KemGuid* notificationId, void* data) override;
};

// Told by the glue when a stream opens.
class Vaultkeep_IKemOpenStreamCallback : public kem::InterfaceObject<IKemOpenStreamCallback> {
 public:
  KemResult KEM_CALL StreamOpening(const char* address) override;
};

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_INSTANCE_H
