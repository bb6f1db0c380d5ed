/*
 * Turns mouse presses into per-actor flags. Actors add and remove their browser windows, and all
 * of them share one mouse watch, whose callback looks up the pressed window in gTable. Entries 0
 * to count - 1 are in use.
 */
#include "webpane/click_table.h"

namespace webpane {
namespace {

struct ClickEntry {
  platform::WindowHandle window;
  volatile uint8_t* clicked;
};

struct ClickTable {
  ClickEntry entries[kClickTableSize];
  int32_t count;
  platform::MouseHook hook;
};

ClickTable gTable = {};

bool IsButtonPress(uint32_t message) {
  switch (message) {
    case platform::kLeftButtonDown:
    case platform::kLeftButtonDoubleClick:
    case platform::kRightButtonDown:
    case platform::kRightButtonDoubleClick:
    case platform::kMiddleButtonDown:
    case platform::kMiddleButtonDoubleClick:
      return true;
    default:
      return false;
  }
}

void WatchMouse(platform::WindowHandle window, uint32_t message) { OnMouseMessage(window, message); }

}  // namespace

void WatchWindow(platform::WindowHandle window, volatile uint8_t* clicked) {
  // The eighth window fills the table; a ninth is skipped, so its presses set no flag.
  if (gTable.count < kClickTableSize) {
    gTable.entries[gTable.count] = ClickEntry{window, clicked};
    ++gTable.count;
  }
  if (!gTable.hook) gTable.hook = platform::InstallMouseWatch(&WatchMouse, kModuleFileName);
}

void UnwatchWindow(platform::WindowHandle window) {
  const int32_t count = gTable.count;
  for (int32_t i = 0; i < count; ++i) {
    if (gTable.entries[i].window != window) continue;
    gTable.count = count - 1;
    // Keeps the used entries in one run: removing A from A, B, C leaves B, C and a cleared third
    // slot.
    for (int32_t j = i; j + 1 < count; ++j) gTable.entries[j] = gTable.entries[j + 1];
    gTable.entries[count - 1] = ClickEntry{0, nullptr};
    break;
  }
  if (gTable.count == 0 && gTable.hook) {
    platform::RemoveMouseWatch(gTable.hook);
    gTable.hook = 0;
  }
}

void OnMouseMessage(platform::WindowHandle window, uint32_t message) {
  if (!IsButtonPress(message) || gTable.count == 0) return;
  // The press may land on a window nested inside the watched one, so each level is looked up until
  // one matches or no parent is left.
  for (platform::WindowHandle w = window; w; w = platform::ParentWindow(w)) {
    for (int32_t i = 0; i < gTable.count; ++i) {
      if (gTable.entries[i].window == w) {
        *gTable.entries[i].clicked = 1;
        return;
      }
    }
  }
}

}  // namespace webpane
