// The host's periodic notification and the stream-open callback.
#ifndef FRAME_KEM_NOTIFICATION_H
#define FRAME_KEM_NOTIFICATION_H

#include "frame/kem_unknown.h"

// Declares two callback interfaces a module implements and the registry it signs up with. A client
// goes to RegisterClient with a notification id, and calls then arrive through Notify. The stream
// callback takes a separate path, through IKemGlueMovie::SetOpenStreamCallback.
struct IKemNotificationClient : IKemUnknown {
  // The id comes with the call, so one client registered under several ids can tell them apart.
  virtual KemResult KEM_CALL Notify(const KemGuid* notificationId, void* data) = 0;
};
inline constexpr KemGuid IID_IKemNotificationClient = {0xE58EE2CC, 0x3D86, 0x11D0, {0x90, 0xAC, 0x00, 0x05, 0x9A, 0x80, 0xE8, 0x2F}};

struct IKemNotificationRegistry : IKemUnknown {
  virtual KemResult KEM_CALL RegisterClient(IKemNotificationClient* client, const KemGuid* notificationId,
                                            uint32_t dataWord) = 0;
  // Takes the same client and id pair as RegisterClient, because the client alone doesn't say
  // which registration to end.
  virtual KemResult KEM_CALL UnregisterClient(IKemNotificationClient* client, const KemGuid* notificationId) = 0;
};
inline constexpr KemGuid IID_IKemNotificationRegistry = {0xCA015FDA, 0x3D86, 0x11D0, {0x81, 0x25, 0x00, 0x05, 0x9A, 0x80, 0xE8, 0x2F}};

// The periodic notification the machine registers for.
inline constexpr KemGuid NID_KemPeriodic = {0x3B881B5E, 0x3E12, 0x11D0, {0x99, 0xA6, 0x00, 0x05, 0x9A, 0x80, 0xE8, 0x2F}};

// Set per movie on its glue object; passing null there clears it.
struct IKemOpenStreamCallback : IKemUnknown {
  // A stream is being opened for `address`.
  virtual KemResult KEM_CALL StreamOpening(const char* address) = 0;
};
inline constexpr KemGuid IID_IKemOpenStreamCallback = {0xC7E578F7, 0x0258, 0x11D3, {0xBF, 0x12, 0x00, 0x90, 0x27, 0x54, 0xC6, 0x89}};

#endif  // FRAME_KEM_NOTIFICATION_H
