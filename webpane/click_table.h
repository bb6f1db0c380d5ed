// The module-wide click table: the browser windows whose clicks are
// watched, each with the address of its actor's clicked flag, and the
// mouse watch that sets those flags. The watch exists while the table holds
// a window.
//
// The watch may run on any thread that receives a mouse message: it only
// reads the table and sets a byte flag. The table itself changes on the
// host's thread alone.
#ifndef WEBPANE_CLICK_TABLE_H
#define WEBPANE_CLICK_TABLE_H

#include <cstdint>

#include "platform/browser_control.h"

namespace webpane {

// The most windows watched at once; a further window is not watched.
constexpr int32_t kClickTableSize = 8;

// The module file whose code the mouse hook runs.
constexpr const char* kModuleFileName = "Webpane.m32";

// Adds a window and its actor's flag; a full table leaves it out. The
// watch is installed when there is none yet.
void WatchWindow(platform::WindowHandle window, volatile uint8_t* clicked);

// Removes the window (the later entries move down); the watch goes with
// the last window. A window not in the table changes nothing.
void UnwatchWindow(platform::WindowHandle window);

// The watch: on a left, right or middle button press or double-click,
// walks from the window under the mouse through its parents and sets the
// flag of the first browser window of the table it meets.
void OnMouseMessage(platform::WindowHandle window, uint32_t message);

}  // namespace webpane

#endif  // WEBPANE_CLICK_TABLE_H
