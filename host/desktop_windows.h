// The desktop's windows as the desktop agent plays them, in both builds:
// the stage window kemhost shows its sprites in, the browser windows a
// module makes in it (each with the address its browser shows and, inside
// it, the browser's document window), and the mouse watches modules
// install. A script clicks at a point of the stage; every watch then sees
// the window under that point.
#ifndef HOST_DESKTOP_WINDOWS_H
#define HOST_DESKTOP_WINDOWS_H

#include <string>
#include <vector>

#include "frame/kem_desktop_agent.h"
#include "host/values.h"
#include "host/world.h"

namespace kemhost {

class DesktopWindows {
 public:
  explicit DesktopWindows(World& world);

  // The stage: top-level, 640 by 480, id 1.
  static constexpr uintptr_t kStageWindow = 1;

  // The stage is the system's window `handle` from now on (a real one on
  // Win32); events and lists still show it as 1.
  void UseStageWindow(uintptr_t handle);
  uintptr_t stageWindow() const { return stage_; }

  // With false (`browser system`) the agent does not play the browser
  // control or the mouse: every operation below answers "not done by the
  // agent" and the module asks the system.
  bool playsBrowser = true;

  // The agent's operations (frame/kem_desktop_agent.h). Each records its
  // event: [#browsercontainer], [#createwindow, id, parent, "ATLAXWin",
  // "title", style], [#navigate, id, "address"], [#destroywindow, id],
  // [#mousehook, "module"], [#mouseunhook].
  KemResult StartContainer();
  KemResult Create(uintptr_t parent, const char* title, uint32_t style, const KemRect* bounds, uintptr_t* window);
  KemResult Destroy(uintptr_t window);
  KemResult Move(uintptr_t window, const KemRect* bounds);
  KemResult Parent(uintptr_t window, uintptr_t* parent) const;
  KemResult Location(uintptr_t window, char* buffer, uint32_t size) const;
  KemResult Navigate(uintptr_t window, const char* address);
  KemResult InstallWatch(KemMouseWatch watch, const char* module, uintptr_t* hook);
  KemResult RemoveWatch(uintptr_t hook);

  // A mouse message at stage point x, y: every watch, in the order they
  // were installed, gets the topmost window there (the stage itself when
  // no other window holds the point).
  void Click(int32_t x, int32_t y, uint32_t message);

  // [id, parent, "class", "title", rect(l, t, r, b), "location"] for
  // every window but the stage, in the order they were made; bounds are in
  // the parent's client area.
  Value List() const;

 private:
  struct Window {
    uintptr_t id;
    uintptr_t parent;
    std::string className;
    std::string title;
    KemRect bounds;
    bool browser;
    std::string location;
  };
  struct Watch {
    uintptr_t hook;
    KemMouseWatch watch;
  };
  Window* Find(uintptr_t id);
  const Window* Find(uintptr_t id) const;
  // The deepest window under x, y among the children of `parent` (x, y in
  // its client area); `parent` itself when none holds it.
  uintptr_t WindowAt(uintptr_t parent, int32_t x, int32_t y) const;

  // The id events and lists show for a window.
  Value Shown(uintptr_t id) const;

  World& world_;
  uintptr_t stage_ = kStageWindow;
  std::vector<Window> windows_;
  std::vector<Watch> watches_;
  uintptr_t nextWindow_ = kStageWindow + 1;
  uintptr_t nextHook_ = 1;
};

}  // namespace kemhost

#endif  // HOST_DESKTOP_WINDOWS_H
