// The desktop agent: an optional host service that stands in for the
// person at the machine and the parts of the desktop a test must control.
// When a host offers it, the platform layer sends user interaction and the
// clock to it instead of the real system.
#ifndef FRAME_KEM_DESKTOP_AGENT_H
#define FRAME_KEM_DESKTOP_AGENT_H

#include "frame/kem_unknown.h"

struct IKemDesktopAgent : IKemUnknown {
  // Shows a message box (Windows style bits) and gives the button chosen
  // (Windows button ids) in *button.
  virtual KemResult KEM_CALL MessageBox(const char* text, const char* caption, uint32_t style, int32_t* button) = 0;
  // Seconds since 1970-01-01 UTC.
  virtual KemResult KEM_CALL CalendarTime(int64_t* seconds) = 0;
  // Milliseconds since an arbitrary start, wrapping at 32 bits.
  virtual KemResult KEM_CALL TickCount(uint32_t* ticks) = 0;
};
inline constexpr KemGuid IID_IKemDesktopAgent = {0x5A3C9E10, 0x7B21, 0x4D6E, {0x9F, 0x42, 0x6B, 0x1D, 0x2E, 0x80, 0xC4, 0x17}};

#endif  // FRAME_KEM_DESKTOP_AGENT_H
