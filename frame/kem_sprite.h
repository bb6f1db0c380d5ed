// Sprite assets and actors, and the sibling product's event sender.
#ifndef FRAME_KEM_SPRITE_H
#define FRAME_KEM_SPRITE_H

#include "frame/kem_unknown.h"

// Operations 3 to 28 of an asset; their meaning belongs to the host.
struct IKemHmXAsset : IKemUnknown {
  virtual KemResult KEM_CALL Op3(void* a, void* b) = 0;
  virtual KemResult KEM_CALL Op4(void* a, void* b) = 0;
  virtual KemResult KEM_CALL Op5(void* a) = 0;
  virtual KemResult KEM_CALL Op6(void* a) = 0;
  virtual KemResult KEM_CALL Op7(void* a) = 0;
  virtual KemResult KEM_CALL GetDefaultBounds(int32_t* rect) = 0;  // 8: top, left, bottom, right
  virtual KemResult KEM_CALL Op9(void* a) = 0;
  virtual KemResult KEM_CALL Op10(void* a) = 0;
  virtual KemResult KEM_CALL Op11(void* a) = 0;
  virtual KemResult KEM_CALL Op12(void* a) = 0;
  virtual KemResult KEM_CALL Op13(int32_t* out) = 0;
  virtual KemResult KEM_CALL Op14(int32_t* out) = 0;
  virtual KemResult KEM_CALL Op15(void* a) = 0;
  virtual KemResult KEM_CALL Op16(void* a) = 0;
  virtual KemResult KEM_CALL Op17(void* a) = 0;
  virtual KemResult KEM_CALL Op18(int32_t* out) = 0;
  virtual KemResult KEM_CALL Op19(int32_t* out) = 0;
  virtual KemResult KEM_CALL NewActor(void* context, IKemUnknown** actor) = 0;  // 20
  virtual KemResult KEM_CALL Op21(void* a) = 0;
  virtual KemResult KEM_CALL Op22(void* a) = 0;
  virtual KemResult KEM_CALL Op23(void* a) = 0;
  virtual KemResult KEM_CALL Op24(void* a) = 0;
  virtual KemResult KEM_CALL Op25(void* a) = 0;
  virtual KemResult KEM_CALL Op26(void* a) = 0;
  virtual KemResult KEM_CALL Op27(void* a) = 0;
  virtual KemResult KEM_CALL Op28(void* a) = 0;
};
inline constexpr KemGuid IID_IKemHmXAsset = {0xAC401E5C, 0x0001, 0xA855, {0x00, 0x00, 0x08, 0x00, 0x07, 0x2C, 0x63, 0x26}};

struct IKemAbEventSender : IKemUnknown {
  virtual KemResult KEM_CALL GetEventTable(char* buffer, uint32_t size) = 0;      // 3
  virtual KemResult KEM_CALL GetMouseEventTable(char* buffer, uint32_t size) = 0; // 4
  virtual KemResult KEM_CALL GetSenderName(char* buffer, uint32_t size) = 0;      // 5
  virtual KemResult KEM_CALL Reply(int32_t reply, int32_t reference) = 0;         // 6
};
inline constexpr KemGuid IID_IKemAbEventSender = {0x161D29AC, 0x438C, 0x11D0, {0x8A, 0x0E, 0x08, 0x00, 0x07, 0xF7, 0x8F, 0xBF}};

// The sibling product's dispatcher: it hands an event from a sender, with
// its arguments, to the movie's scripts. The values stay the caller's.
struct IKemAbEventDispatcher : IKemUnknown {
  virtual KemResult KEM_CALL Dispatch(KemSymbol event, IKemAbEventSender* sender, int32_t argCount,
                                      const KemValue* args) = 0;  // 3
};

// The sibling product's event service, a host service; it gives its
// dispatcher with a reference.
struct IKemAbEventService : IKemUnknown {
  virtual KemResult KEM_CALL GetDispatcher(IKemAbEventDispatcher** out) = 0;  // 3
};
inline constexpr KemGuid IID_IKemAbEventService = {0x73D73CFA, 0x54E9, 0x11CF, {0x96, 0x7F, 0x08, 0x00, 0x07, 0xEF, 0x54, 0x49}};

// What a draw context tells the actor it draws for. Word 2 is the stage
// window (the host's top-level window on the screen); the others are the
// host's.
struct KemDrawInfo {
  uintptr_t hostWord0;
  uintptr_t hostWord1;
  void* stageWindow;
  uintptr_t hostWord3;
};

// The context the host hands to an actor's Draw.
struct IKemDrawContext : IKemUnknown {
  virtual KemResult KEM_CALL GetInfo(KemDrawInfo* info) = 0;  // 3
};

// The record the host hands to an actor's Event: word 0 is the event code,
// the rest are the host's.
struct KemSpriteEvent {
  int32_t code;
  int32_t hostWords[3];
};

struct IKemHmPropOwner : IKemUnknown {
  virtual KemResult KEM_CALL GetProp(KemSymbol name, KemValue* out) = 0;        // 3
  virtual KemResult KEM_CALL SetProp(KemSymbol name, const KemValue* value) = 0; // 4
};

struct IKemHmXSpriteActor : IKemHmPropOwner {
  virtual KemResult KEM_CALL Op5(void* a) = 0;
  virtual KemResult KEM_CALL SetOwner(IKemUnknown* owner) = 0;       // 6
  virtual KemResult KEM_CALL Op7(int32_t a, void* b) = 0;
  virtual KemResult KEM_CALL GetCaps(int32_t* record) = 0;           // 8
  virtual KemResult KEM_CALL Op9(void* a) = 0;
  virtual KemResult KEM_CALL Op10(int32_t* out) = 0;
  // 11: rect is top, left, bottom, right on the stage.
  virtual KemResult KEM_CALL Draw(const int32_t* rect, IKemDrawContext* context) = 0;
  // 12: *handled becomes 1 when the actor handled the event, else 0.
  virtual KemResult KEM_CALL Event(const KemSpriteEvent* event, int32_t* handled) = 0;
};
inline constexpr KemGuid IID_IKemHmXSpriteActor = {0xAC401E76, 0x0001, 0xAEA7, {0x00, 0x00, 0x08, 0x00, 0x07, 0x2C, 0x63, 0x26}};

struct IKemSpriteOwner : IKemUnknown {
  virtual KemResult KEM_CALL GetSpriteNumber(int32_t* out) = 0;
};
inline constexpr KemGuid IID_IKemSpriteOwner = {0xACC33FCA, 0x0137, 0x3251, {0x00, 0x00, 0x08, 0x00, 0x07, 0xFC, 0x20, 0xC1}};

#endif  // FRAME_KEM_SPRITE_H
