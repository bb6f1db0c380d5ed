/*
 * Holds numbered sprites, each an actor made by a loaded module, and passes script commands on to
 * them. Place gets the module's asset from AssetOf, which makes it once and keeps it in assets_,
 * has it make an actor and files that in sprites_; later commands look the sprite up by number.
 * The stage's calls into actors, assets and senders run inside a ModuleLoader::Scope for their
 * module, and RaisePendingError follows once the scope is closed. ShowStage makes the system
 * window; without one, clicks and window lists are handled by the host's own desktop windows.
 */
#include "host/stage.h"

#include "host/host.h"
#include "host/script_error.h"
#include "platform/browser_control.h"
#include "platform/stage_window.h"

namespace kemhost {
namespace {

// Put into result slots before a module is called, so a script can see which ones the module left
// alone.
constexpr int32_t kUnwritten = -1;

Value Words(const int32_t* words, size_t count) {
  Value list = Value::NewList();
  for (size_t i = 0; i < count; ++i) list.items().push_back(Value::Integer(words[i]));
  return list;
}

// Gives [result, [w0, w1, w2, w3]]; `words` must point to at least four values.
Value ResultAndWords(KemResult result, const int32_t* words) {
  Value list = Value::NewList();
  list.items().push_back(Value::Integer(result));
  list.items().push_back(Words(words, 4));
  return list;
}

}  // namespace

// --- The services of the stage ---

KemResult KEM_CALL SpriteOwner::GetSpriteNumber(int32_t* out) {
  if (!out) return kHostFailure;
  *out = number_;
  return kKemOk;
}

KemResult KEM_CALL DrawContext::GetInfo(KemDrawInfo* info) {
  if (!info) return kHostFailure;
  *info = KemDrawInfo{0, 0, stageWindow_, 0};
  return kKemOk;
}

KemResult KEM_CALL EventDispatcher::Dispatch(KemSymbol event, IKemAbEventSender* sender, int32_t argCount,
                                             const KemValue* args) {
  char name[256] = "";
  if (sender) sender->GetSenderName(name, sizeof name);
  // Ends the name even if the sender filled all 256 bytes without a terminator.
  name[sizeof name - 1] = '\0';
  Value arguments = Value::NewList();
  // A null `args` gives an empty list whatever argCount says.
  for (int32_t i = 0; args && i < argCount; ++i) arguments.items().push_back(Value::FromKem(args[i]));
  world_.Record(MakeEvent("dispatch", {Value::Symbol(event), Value::String(name), arguments}));
  return kKemOk;
}

KemResult KEM_CALL EventService::GetDispatcher(IKemAbEventDispatcher** out) {
  if (!out) return kHostFailure;
  *out = gives ? static_cast<IKemAbEventDispatcher*>(dispatcher_.Give()) : nullptr;
  return *out ? kKemOk : kHostFailure;
}

// --- The stage ---

Stage::Stage(Host& host)
    : eventService(host.world),
      host_(host),
      drawContext_(reinterpret_cast<void*>(DesktopWindows::kStageWindow)) {}

Stage::~Stage() { platform::DestroyStageWindow(systemStage_); }

void Stage::ShowStage() {
  if (stageShown_) return;
  // Set before the window is made, so a failed creation is not tried again and the stage goes on
  // without a system window.
  stageShown_ = true;
  systemStage_ = platform::CreateStageWindow("kemhost stage", 640, 480);
  if (!systemStage_) return;
  // From here on the desktop windows and the draw context both use the real handle in place of
  // kStageWindow.
  host_.services.desktopAgent.windows.UseStageWindow(systemStage_);
  drawContext_.SetStageWindow(reinterpret_cast<void*>(systemStage_));
}

Stage::Sprite& Stage::SpriteNumbered(int32_t number) {
  auto found = sprites_.find(number);
  if (found == sprites_.end()) throw ScriptError("there is no sprite " + std::to_string(number) + " on the stage");
  return found->second;
}

Stage::Asset& Stage::AssetOf(Module& module) {
  // The lookup inserts an empty entry when there is none. An entry without an asset counts as not
  // made, so a later call tries again.
  Asset& asset = assets_[&module];
  if (asset.asset) return asset;
  KemGuid assetClass{};
  bool found = false;
  // The first class registered for the asset interface is the one used.
  for (const ClassInfoEntry& row : module.classes) {
    if (row.interfaceId == IID_IKemHmXAsset) {
      assetClass = row.classId;
      found = true;
      break;
    }
  }
  if (!found) {
    assets_.erase(&module);
    throw ScriptError("\"" + module.name + "\" has no asset type");
  }
  const KemResult r = host_.modules.CreateInstanceFor(&assetClass, &IID_IKemHmXAsset,
                                                      reinterpret_cast<void**>(&asset.asset), &module);
  // Raised before the result is tested, so a pending error is reported rather than the general
  // message below.
  host_.modules.RaisePendingError();
  if (r != kKemOk || !asset.asset) {
    assets_.erase(&module);
    throw ScriptError("the asset of \"" + module.name + "\" could not be made (" + std::to_string(r) + ")");
  }
  ModuleLoader::Scope scope(host_.modules, &module);
  // May be null: SenderText and SenderReply test for that and report it.
  asset.sender = KemQuery<IKemAbEventSender>(asset.asset, IID_IKemAbEventSender);
  return asset;
}

void Stage::Place(int32_t number, const std::string& moduleName, const KemRect* rect, int32_t x, int32_t y,
                  bool owned) {
  if (number < 1) throw ScriptError("sprite numbers count from 1");
  Module& module = host_.modules.Require(moduleName);
  Asset& asset = AssetOf(module);
  // The old sprite of this number goes only once the module and its asset are at hand, so an
  // unknown module leaves it in place. If making the actor fails further down, the number stays
  // empty.
  if (sprites_.count(number)) Remove(number);

  Sprite sprite;
  sprite.module = &module;
  if (rect) {
    sprite.rect = *rect;
  } else {
    // top, left, bottom, right around the registration point
    int32_t bounds[4] = {0, 0, 0, 0};
    {
      ModuleLoader::Scope scope(host_.modules, &module);
      asset.asset->GetDefaultBounds(bounds);
    }
    // The bounds come as top, left, bottom, right, while KemRect starts with left. At x 100, y 50,
    // bounds of {-10, -20, 30, 40} give left 80, top 40, right 140, bottom 80.
    sprite.rect = KemRect{x + bounds[1], y + bounds[0], x + bounds[3], y + bounds[2]};
  }
  IKemUnknown* actor = nullptr;
  KemResult r;
  {
    ModuleLoader::Scope scope(host_.modules, &module);
    r = asset.asset->NewActor(nullptr, &actor);
  }
  host_.modules.RaisePendingError();
  if (r != kKemOk || !actor) throw ScriptError("the asset of \"" + moduleName + "\" made no actor (" + std::to_string(r) + ")");
  // A plain cast without a query: it relies on NewActor handing out a pointer to the sprite actor
  // interface.
  sprite.actor = static_cast<IKemHmXSpriteActor*>(actor);
  IKemUnknown* owner;
  // An owned sprite gets an owner that can tell its sprite number. Otherwise the actor still gets
  // an owner that is not null, but one built for IKemUnknown alone.
  if (owned) {
    sprite.owner = std::make_unique<SpriteOwner>(number);
    owner = sprite.owner.get();
  } else {
    sprite.notOwner = std::make_unique<Service<IKemUnknown>>(IID_IKemUnknown);
    owner = sprite.notOwner.get();
  }
  {
    ModuleLoader::Scope scope(host_.modules, &module);
    sprite.actor->SetOwner(owner);
  }
  // Moving the sprite moves only the pointer to the owner, so the address given to SetOwner stays
  // good. Stored before errors are raised, the sprite remains on the stage, with its owner alive,
  // even if the next line throws.
  sprites_[number] = std::move(sprite);
  host_.modules.RaisePendingError();
}

void Stage::Move(int32_t number, const KemRect& rect) { SpriteNumbered(number).rect = rect; }

void Stage::Remove(int32_t number) {
  Sprite& sprite = SpriteNumbered(number);
  Module& module = *sprite.module;
  {
    ModuleLoader::Scope scope(host_.modules, &module);
    IKemUnknown* self = nullptr;
    // Fetched while the actor is still held, because DestroyInstanceOf below is given this pointer
    // to name the instance. It stays null if the actor does not hand it out.
    sprite.actor->QueryInterface(&IID_IKemUnknown, reinterpret_cast<void**>(&self));
    sprite.actor->Release();
    sprite.actor = nullptr;
    if (self) self->Release();
    host_.modules.DestroyInstanceOf(module, self);
  }
  // The owner goes after the actor that held it.
  sprites_.erase(number);
  // Raised after the erase, so the sprite is gone even when this throws; ForgetModule relies on
  // that.
  host_.modules.RaisePendingError();
}

// True when there is a system window and the host's desktop windows are not set to play the
// browser themselves. Click and Windows both choose their side by this.
bool Stage::SystemPlays() const { return systemStage_ && !host_.services.desktopAgent.windows.playsBrowser; }

void Stage::Pump() {
  if (systemStage_) platform::PumpWindowMessages(50);
}

void Stage::Click(int32_t x, int32_t y, uint32_t message) {
  if (SystemPlays()) {
    if (!platform::SendStageMouse(systemStage_, x, y, message)) throw ScriptError("click: the system took no input");
  } else {
    host_.services.desktopAgent.windows.Click(x, y, message);
  }
  host_.modules.RaisePendingError();
}

Value Stage::Windows() {
  if (!SystemPlays()) return host_.services.desktopAgent.windows.List();
  // Shows the real stage handle as kStageWindow, so a script can recognise the stage as a parent
  // by the same number whichever side plays.
  auto shown = [this](platform::WindowHandle w) {
    return Value::Integer(static_cast<int32_t>(w == systemStage_ ? DesktopWindows::kStageWindow : w));
  };
  Value list = Value::NewList();
  for (const platform::StageChild& child : platform::StageChildren(systemStage_)) {
    // Starts as empty text, so a child for which no location is written is listed with an empty
    // one.
    char location[4096] = "";
    platform::BrowserLocation(child.window, location, sizeof location);
    Value entry = Value::NewList();
    // The order is what scripts index by: window, parent, class name, title, bounds, location.
    for (Value v : {shown(child.window), shown(child.parent), Value::String(child.className), Value::String(child.title),
                    Value::Rect(child.bounds[0], child.bounds[1], child.bounds[2], child.bounds[3]),
                    Value::String(location)}) {
      entry.items().push_back(v);
    }
    list.items().push_back(entry);
  }
  return list;
}

void Stage::Draw() {
  ShowStage();
  for (auto& entry : sprites_) {
    Sprite& sprite = entry.second;
    // Actors take top, left, bottom, right, the same order GetDefaultBounds uses.
    const int32_t rect[4] = {sprite.rect.top, sprite.rect.left, sprite.rect.bottom, sprite.rect.right};
    {
      ModuleLoader::Scope scope(host_.modules, sprite.module);
      sprite.actor->Draw(rect, &drawContext_);
    }
    // An error from one sprite ends the drawing there: the sprites after it are not drawn and no
    // messages are pumped.
    host_.modules.RaisePendingError();
  }
  Pump();
}

void Stage::SendToAll(int32_t code) {
  // The numbers are copied because pumping messages or handling an event may change sprites_
  // during the loop. Each is looked up again before its turn, so a sprite removed meanwhile is
  // skipped, and one added under a new number gets no event.
  std::vector<int32_t> numbers;
  for (const auto& entry : sprites_) numbers.push_back(entry.first);
  Pump();
  for (int32_t number : numbers) {
    if (sprites_.count(number)) SendEvent(number, code);
  }
}

KemRect Stage::RectOf(int32_t number) { return SpriteNumbered(number).rect; }

// Gives [result, handled]; `handled` stays -1 when the actor does not write it.
Value Stage::SendEvent(int32_t number, int32_t code) {
  Sprite& sprite = SpriteNumbered(number);
  const KemSpriteEvent event{code, {0, 0, 0}};
  int32_t handled = kUnwritten;
  KemResult r;
  {
    ModuleLoader::Scope scope(host_.modules, sprite.module);
    r = sprite.actor->Event(&event, &handled);
  }
  host_.modules.RaisePendingError();
  Value list = Value::NewList();
  list.items().push_back(Value::Integer(r));
  list.items().push_back(Value::Integer(handled));
  return list;
}

KemResult Stage::SetProperty(int32_t number, const Value& name, const Value& value) {
  Sprite& sprite = SpriteNumbered(number);
  if (name.kind() != Kind::kSymbol) throw ScriptError("a sprite property is named by a symbol, not " + Literal(name));
  // Converted only after the checks that can throw, and released before RaisePendingError, which
  // can throw too, so the converted value is freed on each of these paths.
  KemValue given = value.ToKem();
  KemResult r;
  {
    ModuleLoader::Scope scope(host_.modules, sprite.module);
    r = sprite.actor->SetProp(name.symbol(), &given);
  }
  Value::ReleaseKem(&given);
  host_.modules.RaisePendingError();
  return r;
}

// Only the result code goes back to the script; the value the actor gives is released unread.
KemResult Stage::GetProperty(int32_t number, const Value& name) {
  Sprite& sprite = SpriteNumbered(number);
  if (name.kind() != Kind::kSymbol) throw ScriptError("a sprite property is named by a symbol, not " + Literal(name));
  KemValue out{0, 0, 0};
  KemResult r;
  {
    ModuleLoader::Scope scope(host_.modules, sprite.module);
    r = sprite.actor->GetProp(name.symbol(), &out);
  }
  Value::ReleaseKem(&out);
  host_.modules.RaisePendingError();
  return r;
}

Value Stage::ActorCall(int32_t number, int32_t operation) {
  Sprite& sprite = SpriteNumbered(number);
  int32_t words[4] = {kUnwritten, kUnwritten, kUnwritten, kUnwritten};
  KemResult r;
  {
    ModuleLoader::Scope scope(host_.modules, sprite.module);
    IKemHmXSpriteActor* a = sprite.actor;
    // Operations are picked by number. A wrong one throws from inside the scope, whose destructor
    // still runs as the exception leaves the block.
    switch (operation) {
      case 5: r = a->Op5(words); break;
      case 7: r = a->Op7(0, words); break;
      case 8: r = a->GetCaps(words); break;
      case 9: r = a->Op9(words); break;
      case 10: r = a->Op10(words); break;
      default:
        throw ScriptError("actorcall: operation " + std::to_string(operation) + " is not 5, 7, 8, 9 or 10");
    }
  }
  host_.modules.RaisePendingError();
  return ResultAndWords(r, words);
}

Value Stage::AssetCall(const std::string& moduleName, int32_t operation) {
  Module& module = host_.modules.Require(moduleName);
  IKemHmXAsset* a = AssetOf(module).asset;
  int32_t words[4] = {kUnwritten, kUnwritten, kUnwritten, kUnwritten};
  // Operations 3 and 4 fill two arrays. This one only gives the module somewhere to write; the
  // script sees just `words`.
  int32_t second[4] = {kUnwritten, kUnwritten, kUnwritten, kUnwritten};
  KemResult r;
  {
    ModuleLoader::Scope scope(host_.modules, &module);
    switch (operation) {
      case 3: r = a->Op3(words, second); break;
      case 4: r = a->Op4(words, second); break;
      case 5: r = a->Op5(words); break;
      case 6: r = a->Op6(words); break;
      case 7: r = a->Op7(words); break;
      case 8: r = a->GetDefaultBounds(words); break;
      case 9: r = a->Op9(words); break;
      case 10: r = a->Op10(words); break;
      case 11: r = a->Op11(words); break;
      case 12: r = a->Op12(words); break;
      case 13: r = a->Op13(words); break;
      case 14: r = a->Op14(words); break;
      case 15: r = a->Op15(words); break;
      case 16: r = a->Op16(words); break;
      case 17: r = a->Op17(words); break;
      case 18: r = a->Op18(words); break;
      case 19: r = a->Op19(words); break;
      case 21: r = a->Op21(words); break;
      case 22: r = a->Op22(words); break;
      case 23: r = a->Op23(words); break;
      case 24: r = a->Op24(words); break;
      case 25: r = a->Op25(words); break;
      case 26: r = a->Op26(words); break;
      case 27: r = a->Op27(words); break;
      case 28: r = a->Op28(words); break;
      default:
        throw ScriptError("assetcall: operation " + std::to_string(operation) +
                          " is not 3 to 28 (20, a new actor, is what `sprite` does)");
    }
  }
  host_.modules.RaisePendingError();
  return ResultAndWords(r, words);
}

Value Stage::SenderText(const std::string& moduleName, int32_t operation, int32_t size) {
  Module& module = host_.modules.Require(moduleName);
  IKemAbEventSender* sender = AssetOf(module).sender;
  if (!sender) throw ScriptError("the asset of \"" + moduleName + "\" has no event sender");
  // Checked before the cast to size_t below, where a negative size would become a huge one.
  if (size < 0 || size > 65536) throw ScriptError("sendertext: a buffer of 0 to 65536 bytes");
  // One byte past the buffer shows whether the module wrote beyond it.
  std::string buffer(static_cast<size_t>(size) + 1, '\x7F');
  KemResult r;
  {
    ModuleLoader::Scope scope(host_.modules, &module);
    // The module is told the size without the extra byte. For size 16 the buffer has 17 bytes, the
    // module hears 16, and the byte at index 16 must still be 0x7F afterwards.
    const uint32_t n = static_cast<uint32_t>(size);
    switch (operation) {
      case 3: r = sender->GetEventTable(&buffer[0], n); break;
      case 4: r = sender->GetMouseEventTable(&buffer[0], n); break;
      case 5: r = sender->GetSenderName(&buffer[0], n); break;
      default: throw ScriptError("sendertext: operation " + std::to_string(operation) + " is not 3, 4 or 5");
    }
  }
  host_.modules.RaisePendingError();
  // Tested before the result code, so writing too far is reported even when the call itself
  // failed.
  if (buffer[static_cast<size_t>(size)] != '\x7F') throw ScriptError("sendertext: the module wrote past the buffer");
  // The script can tell the outcomes apart by kind: an integer is a failed call, an empty value is
  // text without an end, a string is the text. A NUL at index 5 gives the first five bytes; with
  // size 0 there is no room for one, so a successful call gives the empty value.
  if (r != kKemOk) return Value::Integer(r);
  const size_t end = buffer.find('\0');
  if (end == std::string::npos || end >= static_cast<size_t>(size)) return Value();  // no NUL inside the buffer
  return Value::String(buffer.substr(0, end));
}

KemResult Stage::SenderReply(const std::string& moduleName, int32_t reply, int32_t reference) {
  Module& module = host_.modules.Require(moduleName);
  IKemAbEventSender* sender = AssetOf(module).sender;
  if (!sender) throw ScriptError("the asset of \"" + moduleName + "\" has no event sender");
  KemResult r;
  {
    ModuleLoader::Scope scope(host_.modules, &module);
    r = sender->Reply(reply, reference);
  }
  host_.modules.RaisePendingError();
  return r;
}

// Has to run while the module can still be called, since releasing its actors and asset goes into
// its code.
void Stage::ForgetModule(Module& module) {
  // Collected first, because Remove erases from sprites_ and would invalidate the iterator of a
  // loop over it.
  std::vector<int32_t> numbers;
  for (const auto& entry : sprites_) {
    if (entry.second.module == &module) numbers.push_back(entry.first);
  }
  for (int32_t number : numbers) {
    try {
      Remove(number);
    } catch (const ScriptError&) {
      // A module going reports nothing; its instances are destroyed anyway.
    }
  }
  auto found = assets_.find(&module);
  if (found != assets_.end()) {
    ModuleLoader::Scope scope(host_.modules, &module);
    // The sprites are gone by now, so the asset outlives the actors it made. The entry goes too:
    // it is keyed by the module's address, and another module made at that address would otherwise
    // find it.
    KemReleaseAndClear(found->second.sender);
    KemReleaseAndClear(found->second.asset);
    assets_.erase(found);
  }
}

}  // namespace kemhost
