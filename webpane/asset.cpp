#include "webpane/asset.h"

#include "webpane/classes.h"

namespace webpane {
namespace {

// Copies at most `size` bytes, cutting a longer text to size - 1 and
// always ending with a NUL.
KemResult CopyText(const char* text, char* buffer, uint32_t size) {
  if (size == 0) return kKemOk;
  const size_t length = std::strlen(text);
  const size_t n = length < size ? length : size - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return kKemOk;
}

}  // namespace

KemResult KEM_CALL CWebpaneAsset_IKemHmXAsset::GetDefaultBounds(int32_t* rect) {
  // A 468 by 60 area around the registration point: top, left, bottom, right.
  rect[0] = -30;
  rect[1] = -234;
  rect[2] = 30;
  rect[3] = 234;
  return kKemOk;
}

KemResult KEM_CALL CWebpaneAsset_IKemHmXAsset::NewActor(void*, IKemUnknown** actor) {
  IKemHostCallback* callback = KemHeaderOf(owner())->callback;
  IKemHmXSpriteActor* created = nullptr;
  const KemResult result =
      callback->CreateInstance(&CLSID_WebpaneActor, &IID_IKemHmXSpriteActor, reinterpret_cast<void**>(&created));
  if (result != kKemOk || !created) return result;
  created->Op7(1, static_cast<IKemHmXAsset*>(this));
  *actor = created;
  return kKemOk;
}

KemResult KEM_CALL CWebpaneAsset_IKemAbEventSender::GetEventTable(char* buffer, uint32_t size) {
  return CopyText(
      "/mouseDown integer x, integer y, integer when -- process mouse down\n"
      "gotReply integer reply, integer refcon -- tell Arbelon we got a reply\n",
      buffer, size);
}

KemResult KEM_CALL CWebpaneAsset_IKemAbEventSender::GetMouseEventTable(char* buffer, uint32_t size) {
  return CopyText("mouseDown integer x, integer y, integer when -- process mouse down\n", buffer, size);
}

KemResult KEM_CALL CWebpaneAsset_IKemAbEventSender::GetSenderName(char* buffer, uint32_t size) {
  return CopyText("Webpane Sprite", buffer, size);
}

}  // namespace webpane
