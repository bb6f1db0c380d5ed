// The person at the machine: message boxes (and, as the Parts need them,
// dialogs and the open-file dialog), answered by the desktop agent when
// there is one.
#ifndef PLATFORM_UI_H
#define PLATFORM_UI_H

#include <cstdint>

namespace platform {

// Windows message box styles and answers.
constexpr uint32_t kMbOk = 0x00;
constexpr uint32_t kMbOkCancel = 0x01;
constexpr uint32_t kMbYesNoCancel = 0x03;
constexpr uint32_t kMbYesNo = 0x04;
constexpr uint32_t kMbIconStop = 0x10;
constexpr uint32_t kMbIconQuestion = 0x20;
constexpr uint32_t kMbIconWarning = 0x30;
constexpr uint32_t kMbIconInfo = 0x40;

constexpr int32_t kIdOk = 1;
constexpr int32_t kIdCancel = 2;
constexpr int32_t kIdYes = 6;
constexpr int32_t kIdNo = 7;

// Shows a modal message box without an owner window and gives the button
// chosen. Without an agent: Win32 shows the real box; POSIX writes the box
// to standard error and gives its default (first) button.
int32_t MessageBox(const char* text, const char* caption, uint32_t style);

}  // namespace platform

#endif  // PLATFORM_UI_H
