// The person at the machine: message boxes, answered by the desktop agent
// when there is one.
#ifndef PLATFORM_UI_H
#define PLATFORM_UI_H

#include <cstdint>

namespace platform {

// Windows message box styles and answers.
constexpr uint32_t kMbOk = 0x00;
constexpr uint32_t kMbOkCancel = 0x01;
constexpr uint32_t kMbAbortRetryIgnore = 0x02;
constexpr uint32_t kMbYesNoCancel = 0x03;
constexpr uint32_t kMbYesNo = 0x04;
constexpr uint32_t kMbRetryCancel = 0x05;
constexpr uint32_t kMbCancelTryContinue = 0x06;
constexpr uint32_t kMbIconStop = 0x10;
constexpr uint32_t kMbIconQuestion = 0x20;
constexpr uint32_t kMbIconWarning = 0x30;
constexpr uint32_t kMbIconInfo = 0x40;
constexpr uint32_t kMbDefButton2 = 0x100;
constexpr uint32_t kMbDefButton3 = 0x200;

constexpr int32_t kIdOk = 1;
constexpr int32_t kIdCancel = 2;
constexpr int32_t kIdAbort = 3;
constexpr int32_t kIdRetry = 4;
constexpr int32_t kIdIgnore = 5;
constexpr int32_t kIdYes = 6;
constexpr int32_t kIdNo = 7;
constexpr int32_t kIdTryAgain = 10;
constexpr int32_t kIdContinue = 11;

// Shows a modal message box without an owner window and gives the button
// chosen. With a desktop agent the agent answers (a failing agent gives
// the default button). Without one: Win32 shows the real box (one that
// cannot be shown gives the default button); POSIX writes
// "[caption] text (buttons)" to standard error and gives the default
// button, or asks on the terminal when standard input is one.
int32_t MessageBox(const char* text, const char* caption, uint32_t style);

// The buttons of a style's button set (style & 0x0F) in the order the box
// shows them, into ids[0..2]; gives their number. An unknown set is OK
// alone.
int32_t MessageBoxButtons(uint32_t style, int32_t ids[3]);

// The button a box answers with when nobody chooses: the second or third
// of its set with kMbDefButton2 / kMbDefButton3 (when the set has it),
// else the first.
int32_t MessageBoxDefaultButton(uint32_t style);

}  // namespace platform

#endif  // PLATFORM_UI_H
