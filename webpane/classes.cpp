/*
 * Ties class ids to code: each class entry gives the record size, the create and destroy functions
 * and the interfaces offered, and kClassTable is what the module's entry points are built from.
 */
#include "webpane/classes.h"

#include "webpane/actor.h"
#include "webpane/asset.h"
#include "webpane/registration.h"

namespace webpane {
namespace {

const kem::InterfaceDef kRegisterInterfaces[] = {
    {IID_IKemRegister, kWebpaneVersion, kem::CreatorOf<IKemRegister, CWebpaneRegister_IKemRegister>()},
};

const kem::InterfaceDef kAssetInterfaces[] = {
    {IID_IKemHmXAsset, kWebpaneVersion, kem::CreatorOf<IKemHmXAsset, CWebpaneAsset_IKemHmXAsset>()},
    {IID_IKemAbEventSender, kWebpaneVersion, kem::CreatorOf<IKemAbEventSender, CWebpaneAsset_IKemAbEventSender>()},
};

const kem::InterfaceDef kActorInterfaces[] = {
    {IID_IKemHmXSpriteActor, kWebpaneVersion, kem::CreatorOf<IKemHmXSpriteActor, CWebpaneActor_IKemHmXSpriteActor>()},
};

// The last number of an entry is the length of its interface array and must change with it. Only
// the actor's record is larger than the header, so only it has functions that fill and release
// one.
const kem::ClassDef kClasses[] = {
    {CLSID_WebpaneRegister, kWebpaneVersion, sizeof(KemInstanceHeader), kem::CreateNothing, kem::DestroyNothing,
     kRegisterInterfaces, 1},
    {CLSID_WebpaneAsset, kWebpaneVersion, sizeof(KemInstanceHeader), kem::CreateNothing, kem::DestroyNothing,
     kAssetInterfaces, 2},
    {CLSID_WebpaneActor, kWebpaneVersion, sizeof(WebpaneActor), CreateWebpaneActor, DestroyWebpaneActor,
     kActorInterfaces, 1},
};

}  // namespace

const kem::ClassTable kClassTable{kClasses, 3};

}  // namespace webpane
