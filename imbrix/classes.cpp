/*
 * Describes the module's two classes in the table its entry points are built from: a registration
 * class, which writes the registry entry of the scripting class, and the scripting class itself.
 */
#include "imbrix/classes.h"

#include "frame/kem_script.h"
#include "frame/registration.h"
#include "imbrix/method_table.h"
#include "imbrix/script_object.h"

namespace imbrix {
namespace {

KemResult RegisterImbrix(void*, IKemRegistryCache* cache, void* dictionary) {
  // The count passed below must match this array, just as the counts in kClasses and kClassTable
  // must match theirs.
  const kem::RegistryPut puts[] = {kem::MsgTablePut(kMethodTable), kem::SafeForCorvanePut()};
  return kem::RegisterEntry(cache, dictionary, CLSID_Imbrix, IID_IKemHmXScript, puts, 2);
}

using ImbrixRegister_IKemRegister = kem::RegisterObject<RegisterImbrix>;

const kem::InterfaceDef kRegisterInterfaces[] = {
    {IID_IKemRegister, kImbrixVersion, kem::CreatorOf<IKemRegister, ImbrixRegister_IKemRegister>()},
};

const kem::InterfaceDef kScriptInterfaces[] = {
    {IID_IKemHmXScript, kImbrixVersion, kem::CreatorOf<IKemHmXScript, Imbrix_IKemHmXScript>()},
};

// Each row pairs an instance size with the functions that set up and tear down that instance.
const kem::ClassDef kClasses[] = {
    {CLSID_ImbrixRegister, kImbrixVersion, sizeof(KemInstanceHeader), kem::CreateNothing, kem::DestroyNothing,
     kRegisterInterfaces, 1},
    {CLSID_Imbrix, kImbrixVersion, sizeof(ImbrixInstance), CreateImbrixInstance, DestroyImbrixInstance, kScriptInterfaces, 1},
};

}  // namespace

const kem::ClassTable kClassTable{kClasses, 2};

}  // namespace imbrix
