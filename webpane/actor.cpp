#include "webpane/actor.h"

namespace webpane {

KemResult KEM_CALL CreateWebpaneActor(void* instance) {
  auto* actor = static_cast<WebpaneActor*>(instance);
  IKemHostCallback* callback = actor->header.callback;
  actor->browserWindow = nullptr;
  actor->player = KemQuery<IKemPlayerServices>(callback, IID_IKemPlayerServices);
  actor->values = KemQuery<IKemScriptValues>(callback, IID_IKemScriptValues);
  actor->movie = nullptr;
  if (actor->player) actor->player->GetActiveMovie(&actor->movie);
  actor->spriteOwner = nullptr;
  actor->clicked = 0;
  return kKemOk;
}

KemResult KEM_CALL DestroyWebpaneActor(void* instance) {
  auto* actor = static_cast<WebpaneActor*>(instance);
  KemReleaseAndClear(actor->player);
  KemReleaseAndClear(actor->values);
  KemReleaseAndClear(actor->movie);
  KemReleaseAndClear(actor->spriteOwner);
  return kKemOk;
}

KemResult KEM_CALL CWebpaneActor_IKemHmXSpriteActor::SetOwner(IKemUnknown* owner) {
  IKemSpriteOwner* spriteOwner = KemQuery<IKemSpriteOwner>(owner, IID_IKemSpriteOwner);
  KemReleaseAndClear(actor()->spriteOwner);
  actor()->spriteOwner = spriteOwner;
  return kKemOk;
}

KemResult KEM_CALL CWebpaneActor_IKemHmXSpriteActor::GetCaps(int32_t* record) {
  record[0] = 227;
  record[1] = 2;
  record[2] = 2;
  record[3] = 2;
  return kKemOk;
}

}  // namespace webpane
