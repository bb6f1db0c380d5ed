// The browser sprite's actor: one per sprite, showing a browser window at
// the sprite's rectangle.
#ifndef WEBPANE_ACTOR_H
#define WEBPANE_ACTOR_H

#include "frame/interface_object.h"
#include "frame/kem_player.h"
#include "frame/kem_sprite.h"
#include "frame/kem_values.h"
#include "webpane/asset.h"

namespace webpane {

// The instance record of an actor.
struct WebpaneActor {
  KemInstanceHeader header;
  void* browserWindow;  // none until the first drawing
  IKemPlayerServices* player;
  IKemScriptValues* values;
  IKemMovie* movie;  // the movie that was active when the actor was made
  IKemSpriteOwner* spriteOwner;
  volatile uint8_t clicked;  // set by the mouse watch, cleared when reported
};

KemResult KEM_CALL CreateWebpaneActor(void* instance);
KemResult KEM_CALL DestroyWebpaneActor(void* instance);

class CWebpaneActor_IKemHmXSpriteActor : public kem::InterfaceObject<IKemHmXSpriteActor> {
 public:
  KemResult KEM_CALL GetProp(KemSymbol, KemValue*) override { return kNoSuchProperty; }
  KemResult KEM_CALL SetProp(KemSymbol, const KemValue*) override { return kKemNotImplemented; }
  KemResult KEM_CALL Op5(void*) override { return kAssetResultDF; }
  KemResult KEM_CALL SetOwner(IKemUnknown* owner) override;
  KemResult KEM_CALL Op7(int32_t, void*) override { return kKemOk; }
  KemResult KEM_CALL GetCaps(int32_t* record) override;
  KemResult KEM_CALL Op9(void*) override { return kKemOk; }
  KemResult KEM_CALL Op10(int32_t* out) override {
    *out = 1;
    return kKemOk;
  }
  // Drawing and events are not offered: the calls say so.
  KemResult KEM_CALL Draw(const int32_t*, void*) override { return kKemNotImplemented; }
  KemResult KEM_CALL Event(const int32_t*, int32_t*) override { return kKemNotImplemented; }

 private:
  WebpaneActor* actor() const { return static_cast<WebpaneActor*>(owner()); }
};

}  // namespace webpane

#endif  // WEBPANE_ACTOR_H
