/*
 * Writes the asset's registry entries: one for its event sender when the host can make it, then
 * one for the asset interface with its names, type and caps.
 */
#include "webpane/registration.h"

#include "frame/kem_sprite.h"
#include "webpane/classes.h"

namespace webpane {
namespace {

// The puts below take these two values by address, so they are named constants and not literals.
const int32_t kActorType = 1;
const uint32_t kAssetCaps = 0;

}  // namespace

KemResult RegisterWebpane(void* instance, IKemRegistryCache* cache, void* dictionary) {
  // Hosts of the sibling authoring product can make an asset with the
  // event sender; only those get its entry.
  IKemHostCallback* callback = KemHeaderOf(instance)->callback;
  IKemUnknown* sender = nullptr;
  if (callback->CreateInstance(&CLSID_WebpaneAsset, &IID_IKemAbEventSender, reinterpret_cast<void**>(&sender)) ==
          kKemOk &&
      sender) {
    const KemResult result = kem::RegisterEntry(cache, dictionary, CLSID_WebpaneAsset, IID_IKemAbEventSender, nullptr, 0);
    // The object was made only to learn whether the host supports the sender, so it is released
    // before the result is checked.
    sender->Release();
    if (result != kKemOk) return result;
  }

  const kem::RegistryPut puts[] = {
      {kKemPutText, "Webpane", 0, "symbolString"},
      {kKemPutText, "Webpane Sprite", 0, "displayNameString"},
      {kKemPutText, "Control", 0, "displayCategoryString"},
      {kKemPutInteger, &kActorType, 0, "actorType"},
      {kKemPutWord, &kAssetCaps, 4, "assetCaps"},
      kem::SafeForCorvanePut(),
  };
  return kem::RegisterEntry(cache, dictionary, CLSID_WebpaneAsset, IID_IKemHmXAsset, puts, sizeof puts / sizeof puts[0]);
}

}  // namespace webpane
