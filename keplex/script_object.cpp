/*
 * Connects the host to the scripting object: the host creates an instance record, its script
 * interface passes each call to the KeplexObject in that record, and a method table indexed by the
 * call's method number picks the member function. The first call also takes the host services and
 * reads safePlayer, which the methods then share through the object until its destructor releases
 * the services. The sandbox code calls back into the object for more disk space and for memory. A
 * count shared by all objects decides when the platform layer must forget the desktop agent.
 */
#include "keplex/script_object.h"

#include <new>

#include "platform/desktop_agent.h"
#include "sandbox/errors.h"
#include "sandbox/run_frame.h"

namespace keplex {

namespace {

using Row = sandbox::MediaMethod<KeplexObject>;

// Method i is row i.
const Row kMethods[kMethodCount] = {
    {&KeplexObject::New, false},
    {&KeplexObject::ExportMedia, false},
    {&KeplexObject::LinkMedia, false},
    {&KeplexObject::ExportJpegOptions, false},
    {&KeplexObject::ExportBMPOptions, false},
    {&KeplexObject::ExportTextOptions, false},
    {&KeplexObject::LastKemError, true},
    {&KeplexObject::LastOSError, true},
    {&KeplexObject::LastKemError, true},  // of the global object, which runs the global handlers
    {&KeplexObject::LastOSError, true},
    {&KeplexObject::LastExportJpegError, true},
    {&KeplexObject::UseSharedChild, false},
    {&KeplexObject::ShareChild, false},
    {&KeplexObject::Hub, false},
};

// The objects that hold the desktop agent; the last to let it go clears
// the platform layer's.
int gAgentHolders = 0;

// The interface type is deduced from the pointer to fill, so each line in Take needs only the id
// that matches that pointer.
template <class T>
void Ask(IKemHostCallback* callback, const KemGuid& id, T** out) {
  *out = KemQuery<T>(callback, id);
}

}  // namespace

// To be run once per object: a second run would overwrite the held pointers without releasing them
// and count the object twice as an agent holder.
void KeplexServices::Take(IKemHostCallback* callback) {
  Ask(callback, IID_IKemTypeServices, &types);
  Ask(callback, IID_IKemPlayerServices, &player);
  Ask(callback, IID_IKemListServices, &lists);
  Ask(callback, IID_IKemHandleServices, &handles);
  Ask(callback, IID_IKemCastServices, &cast);
  Ask(callback, IID_IKemMediaServices, &media);
  Ask(callback, IID_IKemPaletteServices, &palettes);
  Ask(callback, IID_IKemDialogs, &dialogs);
  Ask(callback, IID_IKemDesktopAgent, &agent);
  if (agent) {
    ++gAgentHolders;
    platform::SetDesktopAgent(agent);
  }
}

void KeplexServices::Release() {
  KemReleaseAndClear(types);
  KemReleaseAndClear(player);
  KemReleaseAndClear(lists);
  KemReleaseAndClear(handles);
  KemReleaseAndClear(cast);
  KemReleaseAndClear(media);
  KemReleaseAndClear(palettes);
  KemReleaseAndClear(dialogs);
  // An object that got no agent was never counted, so `agent` is tested before the count goes
  // down. The platform layer's pointer is cleared before the last holder releases the agent, so
  // that it isn't left with a released one.
  if (agent && --gAgentHolders == 0) platform::SetDesktopAgent(nullptr);
  KemReleaseAndClear(agent);
}

KeplexObject::~KeplexObject() { services_.Release(); }

KemResult KeplexObject::Call(KemCallRecord* call) {
  if (!servicesTaken_) {
    // The services and the player's safePlayer property, read once.
    servicesTaken_ = true;
    // The flag is already set, so a service the host didn't give is not asked for again on later
    // calls.
    services_.Take(header_->callback);
    if (services_.player && services_.types) {
      KemValue value{};
      // These reads bypass Note, so a failure here doesn't show up as the script's last host
      // error, and safePlayer_ keeps its initial 0.
      if (services_.player->GetProperty(Symbol("safePlayer"), &value) == kKemOk) {
        services_.types->ValueToInteger(&value, &safePlayer_);
        services_.types->ValueRelease(&value);
      }
    }
  }
  sandbox::ScriptCall script(header_->callback, call, &state_.lastKemError);
  const int32_t index = call->methodIndex;
  // Spares "new" and methods 6 to 10, the ones that read the last errors. Without the exception,
  // asking for the JPEG error would clear it just before it was read.
  if (index != kMethodNew && (index < kMethodLastKemError || index > kMethodLastExportJpegError)) {
    lastExportJpegError_ = 0;
  }
  // The hub takes the set-up like every other method (hub index -1).
  const int32_t code = sandbox::DispatchMediaMethod(*this, state_, kMethods, kMethodCount, -1, index, script);
  // A method's failure code travels in the script result, not in this status, so the host can see
  // success for a call whose export failed.
  return sandbox::FinishMediaCall(code, script) ? kKemOk : kKemNotImplemented;
}

KemResult KeplexObject::Note(KemResult status) {
  if (status != kKemOk) state_.lastKemError = status;
  return status;
}

// Gives 0 when there is no type service, since the symbol starts as 0.
KemSymbol KeplexObject::Symbol(const char* name) {
  KemSymbol symbol = 0;
  if (services_.types) Note(services_.types->StringToSymbol(name, &symbol));
  return symbol;
}

void KeplexObject::FreeHandle(void* handle) {
  if (handle && services_.handles) services_.handles->FreeHandle(handle);
}

int32_t KeplexObject::AskForMoreSpace() {
  // The import module asks: its hub with the one operation word. -56 when
  // the argument cannot be made, -58 when the call fails.
  IKemTypeServices* types = services_.types;
  IKemPlayerServices* player = services_.player;
  if (!types || !player) return sandbox::kErrHubArguments;
  KemValue operation{};
  if (Note(types->IntegerToValue(static_cast<int32_t>(sandbox::kHubAskForSpace), &operation)) != kKemOk) {
    return sandbox::kErrHubArguments;
  }
  // Starts empty because it is released below even when the handler call fails and never fills it.
  KemValue answer{};
  int32_t type = 0, result = 0;
  KemResult status = Note(player->CallGlobalHandler(Symbol("kpimHub"), 1, &operation, &answer));
  // Each step runs only if the one before succeeded, and the first failing status is the one kept.
  if (status == kKemOk) status = Note(types->ValueType(&answer, &type));
  if (status == kKemOk && type == kKemTypeInteger) status = Note(types->ValueToInteger(&answer, &result));
  types->ValueRelease(&answer);
  types->ValueRelease(&operation);
  // An answer that is not an integer counts as a failed call even when each status was good, since
  // `result` was never filled.
  if (status != kKemOk || type != kKemTypeInteger) return sandbox::kErrHubCall;
  return result;
}

// Gives null when the host supplied no allocator, so the caller must check. The buffer has to go
// back through GiveBuffer, which uses the same allocator.
void* KeplexObject::TakeBuffer(size_t size) {
  IKemBlockAllocator* allocator = header_->allocator;
  return allocator ? allocator->Allocate(static_cast<uint32_t>(size)) : nullptr;
}

void KeplexObject::GiveBuffer(void* buffer) {
  if (buffer && header_->allocator) header_->allocator->Free(buffer);
}

KemResult KEM_CALL CreateKeplexInstance(void* record) {
  auto* instance = static_cast<KeplexInstance*>(record);
  // The object keeps a pointer to the record's header, so the record must stay in place for as
  // long as the object lives. The nothrow form turns lack of memory into a status for the host
  // instead of an exception.
  instance->object = new (std::nothrow) KeplexObject(&instance->header);
  return instance->object ? kKemOk : kKemOutOfMemory;
}

KemResult KEM_CALL DestroyKeplexInstance(void* record) {
  auto* instance = static_cast<KeplexInstance*>(record);
  delete instance->object;
  // With the pointer cleared, a call that still arrives gets kKemNotImplemented, and a second
  // destroy deletes null, which does nothing.
  instance->object = nullptr;
  return kKemOk;
}

KemResult KEM_CALL Keplex_IKemHmXScript::Call(KemCallRecord* call) {
  KeplexObject* object = static_cast<KeplexInstance*>(owner())->object;
  if (!call || !object) return kKemNotImplemented;
  return object->Call(call);
}

}  // namespace keplex
