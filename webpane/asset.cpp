/*
 * Answers the host's questions about the browser sprite asset and makes its actors. Through one
 * interface the host gets the default bounds and, from NewActor, a fresh actor created by class
 * id. Through the other it reads texts that describe the asset's events, and Reply turns a host
 * reply into a "gotReply" event for the dispatcher. The methods here keep no state between calls.
 */
#include "webpane/asset.h"

#include "frame/kem_player.h"
#include "frame/kem_values.h"
#include "webpane/classes.h"

namespace webpane {
namespace {

// Copies at most `size` bytes, cutting a longer text to size - 1 and
// always ending with a NUL.
KemResult CopyText(const char* text, char* buffer, uint32_t size) {
  // A size of 0 has no room even for the NUL, and without this check size - 1 would wrap to
  // 4294967295 and the copy would overrun.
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
  // On failure *actor is left unwritten. On success the reference from CreateInstance passes to
  // the caller, so it is not released here.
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

KemResult KEM_CALL CWebpaneAsset_IKemAbEventSender::Reply(int32_t reply, int32_t reference) {
  IKemHostCallback* callback = KemHeaderOf(owner())->callback;
  KemResult result = kKemOk;
  // Remembers only the first failure: if the service and then the values are refused, Reply
  // returns the service's result.
  auto note = [&result](KemResult r) {
    if (result == kKemOk) result = r;
    return r == kKemOk;
  };
  IKemHostInfo* info = nullptr;
  IKemAbEventService* service = nullptr;
  IKemScriptValues* values = nullptr;
  IKemAbEventDispatcher* dispatcher = nullptr;
  note(callback->QueryInterface(&IID_IKemHostInfo, reinterpret_cast<void**>(&info)));
  const bool haveService = note(callback->QueryInterface(&IID_IKemAbEventService, reinterpret_cast<void**>(&service)));
  note(callback->QueryInterface(&IID_IKemScriptValues, reinterpret_cast<void**>(&values)));
  if (haveService && service) note(service->GetDispatcher(&dispatcher));

  if (result == kKemOk && info && service && values && dispatcher) {
    // Starts as the raw reply, which is what gets sent if the conversion writes nothing.
    int32_t replyNumber = reply;
    values->ReplyToInteger(reply, &replyNumber);
    KemValue args[2] = {{0, 0, 0}, {0, 0, 0}};
    values->IntegerToValue(replyNumber, &args[0]);
    values->IntegerToValue(reference, &args[1]);
    KemSymbol event = 0;
    values->StringToSymbol("gotReply", &event);
    dispatcher->Dispatch(event, this, 2, args);
    values->ValueRelease(&args[0]);
    values->ValueRelease(&args[1]);
  }
  // Reached on every path, so what some requests obtained is released even when another failed and
  // no event was sent.
  KemReleaseAndClear(dispatcher);
  KemReleaseAndClear(values);
  KemReleaseAndClear(service);
  KemReleaseAndClear(info);
  return result;
}

}  // namespace webpane
