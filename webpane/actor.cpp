/*
 * Shows a browser window inside a sprite and tells the movie about clicks in it. The window is not
 * made until Draw first runs, so SetProp can navigate only after that. Clicks arrive indirectly:
 * Draw hands the address of the actor's clicked flag to the click table, the mouse watch sets the
 * flag, and a later Event with code 0 clears it and calls ReportClick. A module-wide count of
 * actors decides when the host's desktop agent is fetched and given up.
 */
#include "webpane/actor.h"

#include <cstdio>
#include <cstring>

#include "frame/kem_desktop_agent.h"
#include "platform/desktop_agent.h"
#include "webpane/click_table.h"

namespace webpane {
namespace {

// Module-wide: whether the browser control container has been started,
// and the host's desktop agent while any actor lives.
bool gContainerStarted = false;
int32_t gActorCount = 0;
IKemDesktopAgent* gDesktopAgent = nullptr;

bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  // Tells a prefix from a match: "url" against "urls" stops at NUL against 's' and is unequal.
  return *a == *b;
}

}  // namespace

KemResult KEM_CALL CreateWebpaneActor(void* instance) {
  auto* actor = static_cast<WebpaneActor*>(instance);
  IKemHostCallback* callback = actor->header.callback;
  if (gActorCount++ == 0) {
    gDesktopAgent = KemQuery<IKemDesktopAgent>(callback, IID_IKemDesktopAgent);
    platform::SetDesktopAgent(gDesktopAgent);
  }
  actor->browserWindow = 0;
  actor->player = KemQuery<IKemPlayerServices>(callback, IID_IKemPlayerServices);
  actor->values = KemQuery<IKemScriptValues>(callback, IID_IKemScriptValues);
  actor->movie = nullptr;
  if (actor->player) actor->player->GetActiveMovie(&actor->movie);
  actor->spriteOwner = nullptr;
  actor->clicked = 0;
  return kKemOk;
}

KemResult KEM_CALL DestroyWebpaneActor(void* instance) {
  auto* actor = static_cast<WebpaneActor*>(instance);
  if (actor->browserWindow) {
    // The click table holds a pointer to this record's clicked flag, so the window must leave the
    // table while the record still exists; otherwise a late mouse press would write through a dead
    // pointer.
    UnwatchWindow(actor->browserWindow);
    platform::DestroyBrowserWindow(actor->browserWindow);
    actor->browserWindow = 0;
  }
  KemReleaseAndClear(actor->player);
  KemReleaseAndClear(actor->values);
  KemReleaseAndClear(actor->movie);
  KemReleaseAndClear(actor->spriteOwner);
  if (--gActorCount == 0) {
    platform::SetDesktopAgent(nullptr);
    KemReleaseAndClear(gDesktopAgent);
  }
  return kKemOk;
}

KemResult KEM_CALL CWebpaneActor_IKemHmXSpriteActor::SetProp(KemSymbol name, const KemValue* value) {
  char nameText[kPropertyNameSize] = "";
  char address[kAddressSize] = "";
  IKemHostCallback* callback = actor()->header.callback;
  if (IKemTypeServices* types = KemQuery<IKemTypeServices>(callback, IID_IKemTypeServices)) {
    types->SymbolToString(name, nameText, sizeof nameText);
    types->ValueToString(value, address, sizeof address);
    types->Release();
  }
  // The texts never run past their buffers, whatever the host wrote.
  nameText[sizeof nameText - 1] = '\0';
  address[sizeof address - 1] = '\0';
  if (!EqualNoCase(nameText, "url")) return kNoSuchProperty;

  // Before the first drawing there is no browser: the address is not kept.
  if (const platform::WindowHandle window = actor()->browserWindow) {
    char location[kAddressSize] = "";
    platform::BrowserLocation(window, location, sizeof location);
    if (std::strcmp(address, location) != 0) platform::NavigateBrowser(window, address);
  }
  return kKemOk;
}

KemResult KEM_CALL CWebpaneActor_IKemHmXSpriteActor::SetOwner(IKemUnknown* owner) {
  // The new owner is queried before the old one is released, so passing the same owner again
  // cannot drop its last reference in between.
  IKemSpriteOwner* spriteOwner = KemQuery<IKemSpriteOwner>(owner, IID_IKemSpriteOwner);
  KemReleaseAndClear(actor()->spriteOwner);
  actor()->spriteOwner = spriteOwner;
  return kKemOk;
}

KemResult KEM_CALL CWebpaneActor_IKemHmXSpriteActor::GetCaps(int32_t* record) {
  record[0] = 227;
  record[1] = 2;
  record[2] = 2;
  record[3] = 2;
  return kKemOk;
}

KemResult KEM_CALL CWebpaneActor_IKemHmXSpriteActor::Draw(const int32_t* rect, IKemDrawContext* context) {
  WebpaneActor* self = actor();
  KemDrawInfo info{};
  if (context) context->GetInfo(&info);
  const auto stage = reinterpret_cast<platform::WindowHandle>(info.stageWindow);

  if (!self->browserWindow) {
    // The flag keeps the platform's answer, so a failed start is tried again at the next drawing
    // that still lacks a window.
    if (!gContainerStarted) gContainerStarted = platform::StartBrowserContainer();
    const platform::WindowHandle window =
        platform::CreateBrowserWindow(stage, "about:blank", platform::kVisibleChildStyle, 0, 0, 0, 0);
    if (!window) return kKemOk;
    platform::NavigateBrowser(window, "about:blank");
    self->browserWindow = window;
    WatchWindow(window, &self->clicked);
  }

  const int32_t top = rect[0], left = rect[1], bottom = rect[2], right = rect[3];
  // A rect of {10, 20, 110, 220} puts the window at left 20, top 10, with width 200 and height
  // 100.
  platform::MoveBrowserWindow(self->browserWindow, left, top, right - left, bottom - top);
  return kKemOk;
}

void CWebpaneActor_IKemHmXSpriteActor::ReportClick() {
  WebpaneActor* self = actor();
  if (!self->spriteOwner || !self->movie || !self->values) return;
  int32_t sprite = 0;
  self->spriteOwner->GetSpriteNumber(&sprite);
  char statement[96];
  // Sprite 5 gives "sendSprite sprite 5, #webpaneclicked, 5", which is passed as text to the
  // movie's "do" handler. The fixed part has 37 characters and each 32-bit number at most 11, so
  // 59 and the NUL fit in the 96 bytes.
  std::snprintf(statement, sizeof statement, "sendSprite sprite %d, #webpaneclicked, %d", static_cast<int>(sprite),
                static_cast<int>(sprite));
  KemSymbol doHandler = 0;
  KemValue text{0, 0, 0};
  if (self->values->StringToSymbol("do", &doHandler) == kKemOk &&
      self->values->StringToValue(statement, &text) == kKemOk) {
    self->movie->CallHandler(doHandler, 1, &text, nullptr);
  }
  self->values->ValueRelease(&text);
}

KemResult KEM_CALL CWebpaneActor_IKemHmXSpriteActor::Event(const KemSpriteEvent* event, int32_t* handled) {
  bool done = false;
  switch (event ? event->code : -1) {
    case 0:
      if (actor()->clicked) {
        // Cleared before the report, so a press that comes while the script runs sets the flag
        // again and is reported at a later code 0. Several presses between two such events count
        // as one.
        actor()->clicked = 0;
        ReportClick();
        done = true;
      }
      break;
    case 1:
    case 2:
    case 13:
    case 14:
      done = true;
      break;
    default:
      break;
  }
  if (handled) *handled = done ? 1 : 0;
  return kKemOk;
}

}  // namespace webpane
