/*
 * Describes Keplex's two classes to the host frame as constant tables: kClassTable leads to the
 * class entries, and each entry to the interfaces its class offers and their creators. The
 * registration class runs RegisterKeplex, which enters the scripting class in the registry cache.
 */
#include "keplex/classes.h"

#include "frame/kem_script.h"
#include "frame/registration.h"
#include "keplex/method_table.h"
#include "keplex/script_object.h"

namespace keplex {
namespace {

KemResult RegisterKeplex(void*, IKemRegistryCache* cache, void* dictionary) {
  const kem::RegistryPut puts[] = {kem::MsgTablePut(kMethodTable), kem::SafeForCorvanePut()};
  return kem::RegisterEntry(cache, dictionary, CLSID_Keplex, IID_IKemHmXScript, puts, 2);
}

using KeplexRegister_IKemRegister = kem::RegisterObject<RegisterKeplex>;

const kem::InterfaceDef kRegisterInterfaces[] = {
    {IID_IKemRegister, kKeplexVersion, kem::CreatorOf<IKemRegister, KeplexRegister_IKemRegister>()},
};

const kem::InterfaceDef kScriptInterfaces[] = {
    {IID_IKemHmXScript, kKeplexVersion, kem::CreatorOf<IKemHmXScript, Keplex_IKemHmXScript>()},
};

// The counts after the interface arrays are written by hand, so an added interface needs its count
// raised.
const kem::ClassDef kClasses[] = {
    {CLSID_KeplexRegister, kKeplexVersion, sizeof(KemInstanceHeader), kem::CreateNothing, kem::DestroyNothing,
     kRegisterInterfaces, 1},
    {CLSID_Keplex, kKeplexVersion, sizeof(KeplexInstance), CreateKeplexInstance, DestroyKeplexInstance, kScriptInterfaces, 1},
};

}  // namespace

const kem::ClassTable kClassTable{kClasses, 2};

}  // namespace keplex
