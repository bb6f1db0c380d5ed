// The browser sprite's actor: one per sprite, showing a browser window at
// the sprite's rectangle, navigating it when a script sets the sprite's
// "url", and telling the movie when the person clicked into it.
#ifndef WEBPANE_ACTOR_H
#define WEBPANE_ACTOR_H

#include "frame/interface_object.h"
#include "frame/kem_player.h"
#include "frame/kem_sprite.h"
#include "frame/kem_values.h"
#include "platform/browser_control.h"
#include "webpane/asset.h"

namespace webpane {

// The instance record of an actor.
struct WebpaneActor {
  KemInstanceHeader header;
  platform::WindowHandle browserWindow;  // none until the first drawing
  IKemPlayerServices* player;
  IKemScriptValues* values;
  IKemMovie* movie;  // the movie that was active when the actor was made
  IKemSpriteOwner* spriteOwner;
  volatile uint8_t clicked;  // set by the mouse watch, cleared when reported
};

// Creation asks the host for the player and the values and keeps the active
// movie. Destruction takes the browser window out of the click table,
// destroys it and releases what the actor holds.
KemResult KEM_CALL CreateWebpaneActor(void* instance);
KemResult KEM_CALL DestroyWebpaneActor(void* instance);

// The longest property name and value text the actor reads, with the NUL.
constexpr uint32_t kPropertyNameSize = 256;
constexpr uint32_t kAddressSize = 4096;

class CWebpaneActor_IKemHmXSpriteActor : public kem::InterfaceObject<IKemHmXSpriteActor> {
 public:
  KemResult KEM_CALL GetProp(KemSymbol, KemValue*) override { return kNoSuchProperty; }
  // "url" (in any case) navigates the browser when the address differs,
  // byte for byte, from the one it shows; any other property is refused.
  KemResult KEM_CALL SetProp(KemSymbol name, const KemValue* value) override;
  KemResult KEM_CALL Op5(void*) override { return kAssetResultDF; }
  KemResult KEM_CALL SetOwner(IKemUnknown* owner) override;
  KemResult KEM_CALL Op7(int32_t, void*) override { return kKemOk; }
  KemResult KEM_CALL GetCaps(int32_t* record) override;
  KemResult KEM_CALL Op9(void*) override { return kKemOk; }
  KemResult KEM_CALL Op10(int32_t* out) override {
    *out = 1;
    return kKemOk;
  }
  // Makes the browser window in the stage window at the first drawing and
  // keeps it at the rectangle (top, left, bottom, right).
  KemResult KEM_CALL Draw(const int32_t* rect, IKemDrawContext* context) override;
  // Code 0 reports a pending click to the movie; codes 1, 2, 13 and 14 are
  // handled; the rest are not.
  KemResult KEM_CALL Event(const KemSpriteEvent* event, int32_t* handled) override;

 private:
  WebpaneActor* actor() const { return static_cast<WebpaneActor*>(owner()); }
  void ReportClick();
};

}  // namespace webpane

#endif  // WEBPANE_ACTOR_H
