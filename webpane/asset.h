// The browser sprite asset: it has no media of its own and makes one
// actor per sprite. Hosts of the sibling authoring product also reach its
// event sender.
#ifndef WEBPANE_ASSET_H
#define WEBPANE_ASSET_H

#include "frame/interface_object.h"
#include "frame/kem_sprite.h"

namespace webpane {

// Results the host gives meaning to.
constexpr KemResult kNoSuchProperty = static_cast<KemResult>(0x800407D5u);
constexpr KemResult kAssetResultDF = static_cast<KemResult>(0x800407DFu);
constexpr KemResult kAssetResultD0 = static_cast<KemResult>(0x800407D0u);

class CWebpaneAsset_IKemHmXAsset : public kem::InterfaceObject<IKemHmXAsset> {
 public:
  KemResult KEM_CALL Op3(void*, void*) override { return kNoSuchProperty; }
  KemResult KEM_CALL Op4(void*, void*) override { return kNoSuchProperty; }
  KemResult KEM_CALL Op5(void*) override { return kAssetResultDF; }
  KemResult KEM_CALL Op6(void*) override { return kKemOk; }
  KemResult KEM_CALL Op7(void*) override { return kKemOk; }
  KemResult KEM_CALL GetDefaultBounds(int32_t* rect) override;
  KemResult KEM_CALL Op9(void*) override { return kKemOk; }
  KemResult KEM_CALL Op10(void*) override { return kKemOk; }
  KemResult KEM_CALL Op11(void*) override { return kKemOk; }
  KemResult KEM_CALL Op12(void*) override { return kKemOk; }
  KemResult KEM_CALL Op13(int32_t* out) override { return WriteZero(out); }
  KemResult KEM_CALL Op14(int32_t* out) override { return WriteZero(out); }
  KemResult KEM_CALL Op15(void*) override { return kKemOk; }
  KemResult KEM_CALL Op16(void*) override { return kKemOk; }
  KemResult KEM_CALL Op17(void*) override { return kKemOk; }
  KemResult KEM_CALL Op18(int32_t* out) override { return WriteZero(out); }
  KemResult KEM_CALL Op19(int32_t* out) override { return WriteZero(out); }
  KemResult KEM_CALL NewActor(void* context, IKemUnknown** actor) override;
  KemResult KEM_CALL Op21(void*) override { return kKemOk; }
  KemResult KEM_CALL Op22(void*) override { return kKemOk; }
  KemResult KEM_CALL Op23(void*) override { return kKemOk; }
  KemResult KEM_CALL Op24(void*) override { return kKemOk; }
  KemResult KEM_CALL Op25(void*) override { return kAssetResultD0; }
  KemResult KEM_CALL Op26(void*) override { return kAssetResultD0; }
  KemResult KEM_CALL Op27(void*) override { return kAssetResultD0; }
  KemResult KEM_CALL Op28(void*) override { return kAssetResultD0; }

 private:
  static KemResult WriteZero(int32_t* out) {
    *out = 0;
    return kKemOk;
  }
};

class CWebpaneAsset_IKemAbEventSender : public kem::InterfaceObject<IKemAbEventSender> {
 public:
  KemResult KEM_CALL GetEventTable(char* buffer, uint32_t size) override;
  KemResult KEM_CALL GetMouseEventTable(char* buffer, uint32_t size) override;
  KemResult KEM_CALL GetSenderName(char* buffer, uint32_t size) override;
  // Sends the event "gotReply" with the reply and the reference through
  // the sibling product's dispatcher; the result of the first host request
  // that fails, else 0.
  KemResult KEM_CALL Reply(int32_t reply, int32_t reference) override;
};

}  // namespace webpane

#endif  // WEBPANE_ASSET_H
