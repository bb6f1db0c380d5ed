/*
 * Holds the constant tables that describe the two classes to the host. The registration class has
 * one interface, whose work is to enter the scripting class and its method table in the host's
 * registry cache. The scripting class offers three interfaces over one VaultkeepInstance.
 */
#include "vaultkeep/script/classes.h"

#include "frame/registration.h"
#include "vaultkeep/script/instance.h"
#include "vaultkeep/script/method_table.h"

namespace vk {
namespace {

KemResult RegisterVaultkeep(void*, IKemRegistryCache* cache, void* dictionary) {
  const kem::RegistryPut puts[] = {kem::SafeForCorvanePut(), kem::MsgTablePut(kMethodTable)};
  // The last argument is the length of puts and must change with it.
  return kem::RegisterEntry(cache, dictionary, CLSID_Vaultkeep, IID_IKemHmXScript, puts, 2);
}

using VaultkeepRegister_IKemRegister = kem::RegisterObject<RegisterVaultkeep>;

const kem::InterfaceDef kRegisterInterfaces[] = {
    {IID_IKemRegister, kVaultkeepInterfaceVersion, kem::CreatorOf<IKemRegister, VaultkeepRegister_IKemRegister>()},
};

const kem::InterfaceDef kScriptInterfaces[] = {
    {IID_IKemHmXScript, kVaultkeepInterfaceVersion, kem::CreatorOf<IKemHmXScript, Vaultkeep_IKemHmXScript>()},
    {IID_IKemNotificationClient, kVaultkeepInterfaceVersion,
     kem::CreatorOf<IKemNotificationClient, Vaultkeep_IKemNotificationClient>()},
    {IID_IKemOpenStreamCallback, kVaultkeepInterfaceVersion,
     kem::CreatorOf<IKemOpenStreamCallback, Vaultkeep_IKemOpenStreamCallback>()},
};

// The interface counts 1 and 3 are written by hand: an interface added to an array above stays
// unseen until its count is raised.
const kem::ClassDef kClasses[] = {
    {CLSID_VaultkeepRegister, kVaultkeepClassVersion, sizeof(KemInstanceHeader), kem::CreateNothing,
     kem::DestroyNothing, kRegisterInterfaces, 1},
    {CLSID_Vaultkeep, kVaultkeepClassVersion, sizeof(VaultkeepInstance), CreateVaultkeepInstance,
     DestroyVaultkeepInstance, kScriptInterfaces, 3},
};

}  // namespace

const kem::ClassTable kClassTable{kClasses, 2};

}  // namespace vk
