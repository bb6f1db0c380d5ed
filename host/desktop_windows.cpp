/*
 * Keeps a flat list of windows, tied together by parent ids, and a list of mouse watches, and
 * plays the browser and mouse operations on them. The DesktopAgent methods at the end pass their
 * arguments straight on to a DesktopWindows object; its operations look up or change the lists,
 * and several record an event in the world. A click finds the deepest window under a point and
 * hands its id to the watches. With playsBrowser false the operations touch nothing and answer
 * kKemAgentNotImplemented.
 */
#include "host/desktop_windows.h"

#include <cstring>

#include "host/services.h"

namespace kemhost {
namespace {

// The class of the windows the control container makes, and of the
// document window a browser keeps inside its own.
const char* const kContainerClass = "ATLAXWin";
// Create gives the inner window this class and Move finds it again by the same name, so both must
// use this constant.
const char* const kDocumentClass = "BrowserDocument";

// Right and bottom lie outside: a rectangle from 0 to 640 holds x 639 but not 640. Windows side by
// side thus never share a point, and an empty rectangle holds none.
bool Holds(const KemRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

DesktopWindows::DesktopWindows(World& world) : world_(world) {
  // The stage has to be in the list from the start, because Create accepts only a parent that Find
  // knows. Its parent 0 marks it as top-level.
  windows_.push_back(Window{kStageWindow, 0, "Stage", "Stage", KemRect{0, 0, 640, 480}, false, std::string()});
}

// Children made before the change are moved to the new handle too. stage_ is set last, since the
// loop still compares with the old id.
void DesktopWindows::UseStageWindow(uintptr_t handle) {
  for (Window& w : windows_) {
    if (w.id == stage_) w.id = handle;
    if (w.parent == stage_) w.parent = handle;
  }
  stage_ = handle;
}

Value DesktopWindows::Shown(uintptr_t id) const {
  return Value::Integer(static_cast<int32_t>(id == stage_ ? kStageWindow : id));
}

// The pointer goes into windows_, so it holds only until a window is added or erased.
DesktopWindows::Window* DesktopWindows::Find(uintptr_t id) {
  for (Window& w : windows_) {
    if (w.id == id) return &w;
  }
  return nullptr;
}

const DesktopWindows::Window* DesktopWindows::Find(uintptr_t id) const {
  for (const Window& w : windows_) {
    if (w.id == id) return &w;
  }
  return nullptr;
}

KemResult DesktopWindows::StartContainer() {
  if (!playsBrowser) return kKemAgentNotImplemented;
  world_.Record(MakeEvent("browsercontainer", {}));
  return kKemOk;
}

KemResult DesktopWindows::Create(uintptr_t parent, const char* title, uint32_t style, const KemRect* bounds,
                                 uintptr_t* window) {
  if (!playsBrowser) return kKemAgentNotImplemented;
  if (!window) return kHostFailure;
  *window = 0;
  if (!Find(parent) || !bounds) return kHostFailure;
  // Each call uses up two ids, one for the browser window and one for its document: the first call
  // makes 2 and 3, the second 4 and 5.
  const uintptr_t id = nextWindow_++;
  const std::string text = title ? title : "";
  windows_.push_back(Window{id, parent, kContainerClass, text, *bounds, true, text});
  // The browser's document fills the container's client area.
  const KemRect whole{0, 0, bounds->right - bounds->left, bounds->bottom - bounds->top};
  windows_.push_back(Window{nextWindow_++, id, kDocumentClass, std::string(), whole, false, std::string()});
  world_.Record(MakeEvent("createwindow", {Shown(id), Shown(parent), Value::String(kContainerClass), Value::String(text),
                                           Value::Integer(static_cast<int32_t>(style))}));
  *window = id;
  return kKemOk;
}

KemResult DesktopWindows::Destroy(uintptr_t window) {
  if (!playsBrowser) return kKemAgentNotImplemented;
  if (window == stage_ || !Find(window)) return kHostFailure;
  // The window goes with every window inside it.
  std::vector<uintptr_t> doomed{window};
  // doomed grows while it is walked, so children of children are found as well. Indexes are used
  // because push_back may move the elements.
  for (size_t i = 0; i < doomed.size(); ++i) {
    for (const Window& w : windows_) {
      if (w.parent == doomed[i]) doomed.push_back(w.id);
    }
  }
  for (uintptr_t id : doomed) {
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
      if (it->id == id) {
        windows_.erase(it);
        break;
      }
    }
  }
  world_.Record(MakeEvent("destroywindow", {Shown(window)}));
  return kKemOk;
}

KemResult DesktopWindows::Move(uintptr_t window, const KemRect* bounds) {
  if (!playsBrowser) return kKemAgentNotImplemented;
  Window* w = Find(window);
  if (!w || !bounds || window == stage_) return kHostFailure;
  w->bounds = *bounds;
  if (w->browser) {
    for (Window& child : windows_) {
      // The document keeps filling its browser window: moving that to (10, 20, 110, 80) makes the
      // document (0, 0, 100, 60).
      if (child.parent == window && child.className == kDocumentClass) {
        child.bounds = KemRect{0, 0, bounds->right - bounds->left, bounds->bottom - bounds->top};
      }
    }
  }
  return kKemOk;
}

KemResult DesktopWindows::Parent(uintptr_t window, uintptr_t* parent) const {
  if (!playsBrowser) return kKemAgentNotImplemented;
  if (!parent) return kHostFailure;
  // The stage answers 0 with success; an unknown window also gives 0, but with a failure.
  const Window* w = Find(window);
  *parent = w ? w->parent : 0;
  return w ? kKemOk : kHostFailure;
}

KemResult DesktopWindows::Location(uintptr_t window, char* buffer, uint32_t size) const {
  if (!playsBrowser) return kKemAgentNotImplemented;
  if (!buffer || size == 0) return kHostFailure;
  buffer[0] = '\0';
  const Window* w = Find(window);
  if (!w || !w->browser) return kHostFailure;
  // One byte is kept for the closing NUL: with size 8, at most 7 bytes of the address are copied
  // and the rest is cut off.
  const size_t n = w->location.size() < size - 1 ? w->location.size() : size - 1;
  std::memcpy(buffer, w->location.data(), n);
  buffer[n] = '\0';
  return kKemOk;
}

KemResult DesktopWindows::Navigate(uintptr_t window, const char* address) {
  if (!playsBrowser) return kKemAgentNotImplemented;
  Window* w = Find(window);
  if (!w || !w->browser || !address) return kHostFailure;
  w->location = address;
  world_.Record(MakeEvent("navigate", {Shown(window), Value::String(address)}));
  return kKemOk;
}

KemResult DesktopWindows::InstallWatch(KemMouseWatch watch, const char* module, uintptr_t* hook) {
  if (!playsBrowser) return kKemAgentNotImplemented;
  if (!hook) return kHostFailure;
  *hook = 0;
  if (!watch) return kHostFailure;
  *hook = nextHook_++;
  // Hook numbers are not used twice, so Click can tell by number alone whether a watch is still
  // installed.
  watches_.push_back(Watch{*hook, watch});
  world_.Record(MakeEvent("mousehook", {Value::String(module ? module : "")}));
  return kKemOk;
}

KemResult DesktopWindows::RemoveWatch(uintptr_t hook) {
  if (!playsBrowser) return kKemAgentNotImplemented;
  for (auto it = watches_.begin(); it != watches_.end(); ++it) {
    if (it->hook == hook) {
      watches_.erase(it);
      world_.Record(MakeEvent("mouseunhook", {}));
      return kKemOk;
    }
  }
  return kHostFailure;
}

// Goes down one level per call, turning the point into the child's client area. With a browser
// window at (10, 20, 110, 80), stage point 30, 50 becomes 20, 30, which its document holds; the
// document has no children, so its id is the answer.
uintptr_t DesktopWindows::WindowAt(uintptr_t parent, int32_t x, int32_t y) const {
  // Later windows lie above earlier ones.
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if (it->parent == parent && Holds(it->bounds, x, y)) {
      return WindowAt(it->id, x - it->bounds.left, y - it->bounds.top);
    }
  }
  return parent;
}

void DesktopWindows::Click(int32_t x, int32_t y, uint32_t message) {
  // The window is looked up once, so every watch of this click gets the same id.
  const uintptr_t window = WindowAt(stage_, x, y);
  // A watch may remove itself (or another) while it runs.
  const std::vector<Watch> snapshot = watches_;
  for (const Watch& w : snapshot) {
    bool still = false;
    // Looks in the live list, not the copy: a watch removed by an earlier one is skipped, and one
    // installed during the click waits for the next.
    for (const Watch& now : watches_) still = still || now.hook == w.hook;
    if (still) w.watch(window, message);
  }
}

Value DesktopWindows::List() const {
  Value list = Value::NewList();
  for (const Window& w : windows_) {
    if (w.id == stage_) continue;
    Value entry = Value::NewList();
    for (Value v : {Shown(w.id), Shown(w.parent), Value::String(w.className), Value::String(w.title),
                    Value::Rect(w.bounds.left, w.bounds.top, w.bounds.right, w.bounds.bottom),
                    Value::String(w.location)}) {
      entry.items().push_back(v);
    }
    list.items().push_back(entry);
  }
  return list;
}

// --- The desktop agent's part ---

KemResult KEM_CALL DesktopAgent::BrowserStartContainer() { return windows.StartContainer(); }
KemResult KEM_CALL DesktopAgent::BrowserCreateWindow(uintptr_t parent, const char* title, uint32_t style,
                                                     const KemRect* bounds, uintptr_t* window) {
  return windows.Create(parent, title, style, bounds, window);
}
KemResult KEM_CALL DesktopAgent::BrowserDestroyWindow(uintptr_t window) { return windows.Destroy(window); }
KemResult KEM_CALL DesktopAgent::BrowserMoveWindow(uintptr_t window, const KemRect* bounds) {
  return windows.Move(window, bounds);
}
KemResult KEM_CALL DesktopAgent::WindowParent(uintptr_t window, uintptr_t* parent) {
  return windows.Parent(window, parent);
}
KemResult KEM_CALL DesktopAgent::BrowserGetLocation(uintptr_t window, char* buffer, uint32_t size) {
  return windows.Location(window, buffer, size);
}
KemResult KEM_CALL DesktopAgent::BrowserNavigate(uintptr_t window, const char* address) {
  return windows.Navigate(window, address);
}
KemResult KEM_CALL DesktopAgent::MouseWatchInstall(KemMouseWatch watch, const char* module, uintptr_t* hook) {
  return windows.InstallWatch(watch, module, hook);
}
KemResult KEM_CALL DesktopAgent::MouseWatchRemove(uintptr_t hook) { return windows.RemoveWatch(hook); }

}  // namespace kemhost
