// The host services kemhost hands to the modules: C++ objects implementing
// the frame's interfaces. kemhost owns every one of them for the whole run;
// AddRef and Release count but never free.
#ifndef HOST_SERVICES_H
#define HOST_SERVICES_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/kem_desktop_agent.h"
#include "frame/kem_host.h"
#include "frame/kem_notification.h"
#include "frame/kem_player.h"
#include "frame/kem_registry.h"
#include "frame/kem_title_machine.h"
#include "frame/kem_values.h"
#include "host/desktop_windows.h"
#include "host/dialog_service.h"
#include "host/values.h"
#include "host/world.h"

namespace kemhost {

struct Host;
struct World;
class CastServices;
class MediaServices;
class PaletteServices;

// The result host services give for a request they cannot carry out (a
// value of the wrong kind, an index out of range, no such movie).
constexpr KemResult kHostFailure = static_cast<KemResult>(0x80004005u);

// QueryInterface (its own id and IID_IKemUnknown), AddRef and Release of a
// service object that lives as long as kemhost.
template <class Interface>
class Service : public Interface {
 public:
  explicit Service(const KemGuid& id) : id_(id) {}
  KemResult KEM_CALL QueryInterface(const KemGuid* iid, void** out) override {
    if (!out) return kKemNoInterface;
    if (iid && (*iid == id_ || *iid == IID_IKemUnknown)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return kKemOk;
    }
    *out = nullptr;
    return kKemNoInterface;
  }
  uint32_t KEM_CALL AddRef() override { return ++refs_; }
  uint32_t KEM_CALL Release() override { return refs_ > 0 ? --refs_ : 0; }
  uint32_t refs() const { return refs_; }
  // The interface pointer with a new reference, as QueryInterface gives it.
  void* Give() {
    AddRef();
    return static_cast<Interface*>(this);
  }

 private:
  KemGuid id_;
  uint32_t refs_ = 0;
};

// QueryInterface (IID_IKemUnknown alone), AddRef and Release of an object
// made for a module, which frees itself at its last Release; it starts
// with the one reference of whoever it is handed to.
template <class Interface>
class Transient : public Interface {
 public:
  Transient() = default;
  virtual ~Transient() = default;
  Transient(const Transient&) = delete;
  Transient& operator=(const Transient&) = delete;
  KemResult KEM_CALL QueryInterface(const KemGuid* iid, void** out) override {
    if (!out) return kKemNoInterface;
    if (iid && *iid == IID_IKemUnknown) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return kKemOk;
    }
    *out = nullptr;
    return kKemNoInterface;
  }
  uint32_t KEM_CALL AddRef() override { return ++refs_; }
  uint32_t KEM_CALL Release() override {
    if (refs_ == 0) return 0;
    const uint32_t refs = --refs_;
    if (refs == 0) delete this;
    return refs;
  }

 private:
  uint32_t refs_ = 1;
};

class BlockAllocator : public Service<IKemBlockAllocator> {
 public:
  explicit BlockAllocator(World& world);
  void* KEM_CALL Allocate(uint32_t size) override;
  void KEM_CALL Free(void* block) override;

  // The size a live block was allocated with; 0 for anything else.
  uint32_t SizeOf(const void* block) const;

 private:
  World& world_;
  std::map<const void*, uint32_t> sizes_;
};

class TypeServices : public Service<IKemTypeServices> {
 public:
  TypeServices();
  KemResult KEM_CALL StringToSymbol(const char* text, KemSymbol* out) override;
  KemResult KEM_CALL SymbolToString(KemSymbol symbol, char* buffer, uint32_t size) override;
  KemResult KEM_CALL ValueType(const KemValue* value, int32_t* type) override;
  KemResult KEM_CALL ValueToInteger(const KemValue* value, int32_t* out) override;
  KemResult KEM_CALL ValueToDouble(const KemValue* value, double* out) override;
  KemResult KEM_CALL ValueToSymbol(const KemValue* value, KemSymbol* out) override;
  KemResult KEM_CALL ValueToString(const KemValue* value, char* buffer, uint32_t size) override;
  KemResult KEM_CALL ValueToRect(const KemValue* value, KemRect* out) override;
  KemResult KEM_CALL ValueLockString(const KemValue* value, const char** out) override;
  KemResult KEM_CALL ValueUnlockString(const KemValue* value) override;
  KemResult KEM_CALL IntegerToValue(int32_t n, KemValue* out) override;
  KemResult KEM_CALL DoubleToValue(double d, KemValue* out) override;
  KemResult KEM_CALL SymbolToValue(KemSymbol symbol, KemValue* out) override;
  KemResult KEM_CALL StringToValue(const char* text, KemValue* out) override;
  KemResult KEM_CALL ValueRelease(KemValue* value) override;
  KemResult KEM_CALL ValueCopy(const KemValue* value, KemValue* out) override;
};

class ScriptValues : public Service<IKemScriptValues> {
 public:
  ScriptValues();
  KemResult KEM_CALL StringToSymbol(const char* text, KemSymbol* out) override;
  KemResult KEM_CALL StringToValue(const char* text, KemValue* out) override;
  KemResult KEM_CALL ValueToSymbol(const KemValue* value, KemSymbol* out) override;
  KemResult KEM_CALL ValueRelease(KemValue* value) override;
  KemResult KEM_CALL IntegerToValue(int32_t n, KemValue* out) override;
  // kemhost's reply words are the integers themselves.
  KemResult KEM_CALL ReplyToInteger(int32_t reply, int32_t* out) override;
};

class ListServices : public Service<IKemListServices> {
 public:
  ListServices();
  KemResult KEM_CALL NewList(KemValue* out) override;
  KemResult KEM_CALL Append(KemValue* list, const KemValue* item) override;
  KemResult KEM_CALL Count(const KemValue* list, int32_t* out) override;
  KemResult KEM_CALL GetAt(const KemValue* list, int32_t index, KemValue* out) override;
  KemResult KEM_CALL NewPropList(KemValue* out) override;
  KemResult KEM_CALL AppendProp(KemValue* propList, const KemValue* name, const KemValue* value) override;
  KemResult KEM_CALL GetPropNameAt(const KemValue* propList, int32_t index, KemValue* out) override;
  KemResult KEM_CALL GetPropValueAt(const KemValue* propList, int32_t index, KemValue* out) override;

  // Faults a script arms (`listfault`): the next NewList fails; after this
  // many more successful Append calls the next one fails (-1: none armed).
  bool failNextNewList = false;
  int32_t appendsBeforeFault = -1;
};

// Movie N of the world. The object stays when the movie is replaced (it
// takes the new path) or closed (calls into it are skipped).
class MovieObject final : public Service<IKemMovie> {
 public:
  MovieObject(World& world, int32_t number);
  KemResult KEM_CALL GetProperty(KemSymbol name, KemValue* out) override;
  KemResult KEM_CALL CallHandler(KemSymbol name, int32_t argCount, const KemValue* args, KemValue* result) override;
  // The movie's objects of host/network.h.
  KemResult KEM_CALL GetStage(IKemMovieStage** out) override;
  KemResult KEM_CALL GetNetworkObject(IKemNetwork** out) override;

  int32_t number() const { return number_; }
  std::string path;
  bool closed = false;

 private:
  World& world_;
  int32_t number_;
};

class PlayerServices : public Service<IKemPlayerServices> {
 public:
  explicit PlayerServices(Host& host);
  KemResult KEM_CALL GetActiveMovie(IKemMovie** out) override;
  KemResult KEM_CALL GetMovieCount(int32_t* out) override;
  KemResult KEM_CALL GetMovieAt(int32_t index, IKemMovie** out) override;
  KemResult KEM_CALL CallGlobalHandler(KemSymbol name, int32_t argCount, const KemValue* args,
                                       KemValue* result) override;
  KemResult KEM_CALL GetProperty(KemSymbol name, KemValue* out) override;

 private:
  Host& host_;
  World& world_;
};

class HostInfo : public Service<IKemHostInfo> {
 public:
  explicit HostInfo(World& world);
  KemResult KEM_CALL GetInfoText(int32_t item, char* buffer, uint32_t size) override;

 private:
  World& world_;
};

// Handles are zero-filled blocks that lock to their own address; each
// live handle's size is kept, so a script can see a block whole.
class HandleServices : public Service<IKemHandleServices> {
 public:
  HandleServices();
  KemResult KEM_CALL NewHandle(uint32_t size, void** handle) override;
  KemResult KEM_CALL FreeHandle(void* handle) override;
  KemResult KEM_CALL LockHandle(void* handle, void** address) override;
  KemResult KEM_CALL UnlockHandle(void* handle) override;

  // A handle of `size` bytes left as the allocator gives them, for a
  // caller that writes every byte at once (a picture); null when there is
  // no memory.
  void* NewUnclearedHandle(uint32_t size);
  // The bytes of a live handle; false for anything else.
  bool Contents(void* handle, std::string* bytes) const;
  // The size of a live handle; false for anything else.
  bool SizeOf(void* handle, uint32_t* size) const;

 private:
  std::map<void*, uint32_t> sizes_;
};

// The title machine's host side. SetProviders keeps the providers and
// records [#providers, [names]], SetModeFlag records [#modeflag, n], and
// the playback calls of sessions (SetTempo, Transport, the two session
// switches) are recorded too; GetMovieWord gives a movie's identity for
// selector 29, GetMovieFileInfo the flag `movieinfo` gave the file,
// IsOnline the world's `online`.
class TitleMachine : public Service<IKemTitleMachine> {
 public:
  explicit TitleMachine(World& world);
  KemResult KEM_CALL SetProviders(const KemTitleMachineProviders* providers) override;
  KemResult KEM_CALL SetModeFlag(int32_t flag) override;
  KemResult KEM_CALL GetMovieWord(IKemMovie* movie, int32_t selector, uintptr_t* out) override;
  KemResult KEM_CALL IsOnline(int32_t* online) override;
  KemResult KEM_CALL SetTempo(IKemMovie* movie, double scale) override;
  KemResult KEM_CALL Transport(IKemMovie* movie, const char* state, const char* transition) override;
  KemResult KEM_CALL SessionSwitchOne(IKemMovie* movie, int32_t value) override;
  KemResult KEM_CALL SessionSwitchTwo(IKemMovie* movie, int32_t value) override;
  KemResult KEM_CALL GetMovieFileInfo(const char* path, int32_t* flag, int32_t* number, char* text1,
                                      char* text2) override;

  // What the machine handed over last (all null before).
  KemTitleMachineProviders providers{};

 private:
  World& world_;
};

// Remembers its clients (without a reference) with the module that was
// running when each registered, so unloading a module forgets its clients.
class NotificationRegistry : public Service<IKemNotificationRegistry> {
 public:
  explicit NotificationRegistry(Host& host);
  KemResult KEM_CALL RegisterClient(IKemNotificationClient* client, const KemGuid* notificationId,
                                    uint32_t dataWord) override;
  KemResult KEM_CALL UnregisterClient(IKemNotificationClient* client, const KemGuid* notificationId) override;

  // Calls each periodic client's Notify once per round, `rounds` times.
  // Throws ScriptError when a client's work ends in a script error.
  void DeliverPeriodic(int32_t rounds);
  void ForgetOwner(const void* module);

 private:
  struct Client {
    IKemNotificationClient* client;
    KemGuid id;
    uint32_t dataWord;
    const void* owner;
  };
  Host& host_;
  std::vector<Client> clients_;
};

// The person at the machine, the clock, the mixer and the screen. Message
// boxes are answered from the world's queue and recorded as events; the
// mixer and the screen are the world's. What a module sets on the mixer is
// recorded as an event; what a script changes there is notified to every
// open mixer's watch.
class DesktopAgent : public Service<IKemDesktopAgent> {
 public:
  explicit DesktopAgent(World& world);
  KemResult KEM_CALL MessageBox(const char* text, const char* caption, uint32_t style, int32_t* button) override;
  KemResult KEM_CALL CalendarTime(int64_t* seconds) override;
  KemResult KEM_CALL TickCount(uint32_t* ticks) override;
  KemResult KEM_CALL OpenMixer(KemMixerWatch watch, void* context, uint32_t* mixer) override;
  KemResult KEM_CALL CloseMixer(uint32_t mixer) override;
  KemResult KEM_CALL MixerHasLine(uint32_t mixer, int32_t line, int32_t* present) override;
  KemResult KEM_CALL GetMixerControl(uint32_t mixer, int32_t line, int32_t control, uint32_t* value) override;
  KemResult KEM_CALL SetMixerControl(uint32_t mixer, int32_t line, int32_t control, uint32_t value) override;
  KemResult KEM_CALL GetWorkArea(KemRect* area) override;
  KemResult KEM_CALL GetAutoHideBar(int32_t edge, int32_t* present) override;
  KemResult KEM_CALL GetMonitorCount(int32_t* count) override;
  KemResult KEM_CALL GetMonitorBounds(int32_t index, KemRect* bounds) override;
  KemResult KEM_CALL ForegroundIsOtherProcess(int32_t* other) override;
  KemResult KEM_CALL AttemptInternetConnection(uint32_t* result) override;
  // The browser control and the mouse go to `windows` (desktop_windows.cpp).
  KemResult KEM_CALL BrowserStartContainer() override;
  KemResult KEM_CALL BrowserCreateWindow(uintptr_t parent, const char* title, uint32_t style, const KemRect* bounds,
                                         uintptr_t* window) override;
  KemResult KEM_CALL BrowserDestroyWindow(uintptr_t window) override;
  KemResult KEM_CALL BrowserMoveWindow(uintptr_t window, const KemRect* bounds) override;
  KemResult KEM_CALL WindowParent(uintptr_t window, uintptr_t* parent) override;
  KemResult KEM_CALL BrowserGetLocation(uintptr_t window, char* buffer, uint32_t size) override;
  KemResult KEM_CALL BrowserNavigate(uintptr_t window, const char* address) override;
  KemResult KEM_CALL MouseWatchInstall(KemMouseWatch watch, const char* module, uintptr_t* hook) override;
  KemResult KEM_CALL MouseWatchRemove(uintptr_t hook) override;
  KemResult KEM_CALL DdeRequest(const char* service, const char* topic, const char* item, int32_t* accepted) override;
  KemResult KEM_CALL StartProgram(const char* path, const char* argument, int32_t* started) override;
  // A dialog the module's platform layer plays (POSIX) goes to `dialogs`.
  KemResult KEM_CALL AnswerDialog(int32_t resourceId, IKemDialogView* view) override;
  KemResult KEM_CALL AnswerOpenFile(const char* title, const char* folder, const char* fileName,
                                    IKemOpenFileDialog* dialog) override;

  // The stage and the browser windows the agent plays.
  DesktopWindows windows;
  // The person who answers dialogs (set by Services).
  DialogService* dialogs = nullptr;

  // True when `answer` names a button of any message box.
  static bool IsButtonName(const std::string& answer);

  // Calls the watch of every open mixer, in the order they were opened (a
  // script changed a control).
  void NotifyMixerChange();
  // The number of mixers open now.
  size_t OpenMixerCount() const { return mixers_.size(); }

 private:
  struct OpenedMixer {
    uint32_t id;
    KemMixerWatch watch;
    void* context;
  };
  // The world's line, or null when the machine lacks it.
  World::MixerLine* Line(int32_t line) const;
  bool IsOpen(uint32_t mixer) const;

  World& world_;
  std::vector<OpenedMixer> mixers_;
  uint32_t nextMixer_ = 1;
};

// What a module's Register put: one record per Put, in order.
struct RegistryPutRecord {
  KemGuid classId;
  KemGuid interfaceId;
  std::string key;
  int32_t type;
  uint32_t size;
  Value value;
};

// The dictionary a Register call fills: kemhost passes one per module.
struct RegistryDictionary {
  std::vector<RegistryPutRecord> puts;
};

class RegistryCache : public Service<IKemRegistryCache> {
 public:
  RegistryCache();
  KemResult KEM_CALL AddEntry(void* dictionary, const KemGuid* classId, const KemGuid* iid,
                              IKemRegistryEntry** out) override;
};

// Every service, and the answer of a host callback's QueryInterface.
struct Services {
  explicit Services(Host& host);
  ~Services();

  // The service with that id (with a reference), or 0x80040004 and null.
  KemResult Query(const KemGuid* iid, void** out);

  BlockAllocator allocator;
  TypeServices types;
  ScriptValues scriptValues;
  ListServices lists;
  PlayerServices player;
  HostInfo hostInfo;
  HandleServices handles;
  TitleMachine titleMachine;
  NotificationRegistry notifications;
  DesktopAgent desktopAgent;
  RegistryCache registryCache;
  // The cast, its media and the built-in palettes (media.h, palettes.h).
  std::unique_ptr<CastServices> cast;
  std::unique_ptr<MediaServices> media;
  std::unique_ptr<PaletteServices> palettes;
  DialogService dialogs;
};

}  // namespace kemhost

#endif  // HOST_SERVICES_H
