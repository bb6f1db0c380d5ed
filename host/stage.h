// kemhost's stage: sprites of the modules' asset types, each with its
// rectangle, its actor and the sprite owner that tells the actor its
// number; the draw context that tells actors the stage window; the events
// sent to sprites; and the sibling product's event service with its
// dispatcher, which records what it is handed.
#ifndef HOST_STAGE_H
#define HOST_STAGE_H

#include <map>
#include <memory>
#include <string>

#include "frame/kem_sprite.h"
#include "host/services.h"
#include "host/values.h"

namespace kemhost {

struct Host;
struct Module;

// A sprite's owner: it gives the sprite's number.
class SpriteOwner final : public Service<IKemSpriteOwner> {
 public:
  explicit SpriteOwner(int32_t number) : Service(IID_IKemSpriteOwner), number_(number) {}
  KemResult KEM_CALL GetSpriteNumber(int32_t* out) override;

 private:
  int32_t number_;
};

// Tells an actor it draws in the stage window.
class DrawContext final : public Service<IKemDrawContext> {
 public:
  explicit DrawContext(void* stageWindow) : Service(IID_IKemUnknown), stageWindow_(stageWindow) {}
  KemResult KEM_CALL GetInfo(KemDrawInfo* info) override;
  void SetStageWindow(void* stageWindow) { stageWindow_ = stageWindow; }

 private:
  void* stageWindow_;
};

// Records [#dispatch, #event, "sender's name", [args]] for every event it
// is handed.
class EventDispatcher final : public Service<IKemAbEventDispatcher> {
 public:
  explicit EventDispatcher(World& world) : Service(IID_IKemUnknown), world_(world) {}
  KemResult KEM_CALL Dispatch(KemSymbol event, IKemAbEventSender* sender, int32_t argCount,
                              const KemValue* args) override;

 private:
  World& world_;
};

class EventService final : public Service<IKemAbEventService> {
 public:
  explicit EventService(World& world) : Service(IID_IKemAbEventService), dispatcher_(world) {}
  KemResult KEM_CALL GetDispatcher(IKemAbEventDispatcher** out) override;

  bool offered = true;       // `eventservice true` / `eventservice false`
  bool gives = true;         // `eventservice nodispatcher`: GetDispatcher fails

 private:
  EventDispatcher dispatcher_;
};

class Stage {
 public:
  explicit Stage(Host& host);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Places sprite `number` of the asset type of module `module` at `rect`
  // (left, top, right, bottom), or, without one, the asset's default
  // bounds around the registration point x, y. A sprite already there is
  // removed first. `owned` false hands the actor an owner that is no
  // sprite owner. Throws ScriptError.
  void Place(int32_t number, const std::string& module, const KemRect* rect, int32_t x, int32_t y, bool owned);
  void Move(int32_t number, const KemRect& rect);
  // Releases the actor and destroys its instance.
  void Remove(int32_t number);
  // Draws every sprite, in number order, in the stage window. The first
  // drawing shows the stage: the system's own window where there is one
  // (Win32 with a display), else the desktop agent's window 1.
  void Draw();
  // Sends event `code` to every sprite, in number order (code 0: idle).
  void SendToAll(int32_t code);
  // A mouse message at stage point x, y: the desktop agent's, or, when the
  // agent leaves the browser to the system and the stage is the system's
  // window, real input.
  void Click(int32_t x, int32_t y, uint32_t message);
  // The windows inside the stage as `windows()` gives them: the agent's,
  // or the system's under the same condition.
  Value Windows();

  // The script's questions, each about sprite `number`.
  KemRect RectOf(int32_t number);
  Value SendEvent(int32_t number, int32_t code);  // [result, handled]
  KemResult SetProperty(int32_t number, const Value& name, const Value& value);
  KemResult GetProperty(int32_t number, const Value& name);
  // Actor operation 5, 7, 8, 9 or 10 with an output of four words preset
  // to -1: [result, [four words]].
  Value ActorCall(int32_t number, int32_t operation);

  // The asset of a module: asset operations 3 to 19 and 21 to 28 with
  // outputs preset to -1 ([result, [four words]]); its event sender's texts
  // (operations 3, 4, 5) into a buffer of `size` bytes; its reply.
  Value AssetCall(const std::string& module, int32_t operation);
  Value SenderText(const std::string& module, int32_t operation, int32_t size);
  KemResult SenderReply(const std::string& module, int32_t reply, int32_t reference);

  // Drops everything of a module that is going: its sprites are removed.
  void ForgetModule(Module& module);

  EventService eventService;

 private:
  struct Sprite {
    Module* module = nullptr;
    IKemHmXSpriteActor* actor = nullptr;
    KemRect rect{};
    std::unique_ptr<SpriteOwner> owner;
    std::unique_ptr<Service<IKemUnknown>> notOwner;
  };
  struct Asset {
    IKemHmXAsset* asset = nullptr;
    IKemAbEventSender* sender = nullptr;
  };
  Sprite& SpriteNumbered(int32_t number);
  Asset& AssetOf(Module& module);

  void ShowStage();
  // The agent leaves the browser to the system, whose stage window is shown.
  bool SystemPlays() const;
  // Lets the system's windows handle their messages, as a host's message
  // loop does between frames.
  void Pump();

  Host& host_;
  bool stageShown_ = false;
  uintptr_t systemStage_ = 0;  // the system's stage window, when it made one
  DrawContext drawContext_;
  std::map<int32_t, Sprite> sprites_;
  std::map<Module*, Asset> assets_;
};

}  // namespace kemhost

#endif  // HOST_STAGE_H
