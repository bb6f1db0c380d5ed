/*
 * Carries script calls from the host to the instance's object and governs that object's life. The
 * interface finds the object through its owner record, and the object wraps the call and
 * dispatches it through a table indexed by method number. The code that comes back is then turned
 * into the call's result. The table's rows must keep the order of ImbrixMethod, or calls run the
 * wrong method. Before creation succeeds and after destruction there is no object to receive a
 * call.
 */
#include "imbrix/script_object.h"

#include <new>

#include "sandbox/settings.h"

namespace imbrix {

namespace {

using Row = sandbox::MediaMethod<ImbrixObject>;

// Method i is row i.
const Row kMethods[kMethodCount] = {
    {&ImbrixObject::New, false},
    {&ImbrixObject::SelectFile, false},
    {&ImbrixObject::ImportMedia, false},
    {&ImbrixObject::LinkMedia, false},
    {&ImbrixObject::UserFileName, false},
    {&ImbrixObject::ImageDimensions, false},
    {&ImbrixObject::MoviePath, false},
    {&ImbrixObject::CastLibPath, false},
    {&ImbrixObject::CastMemberPath, false},
    {&ImbrixObject::UniqueFolderPath, false},
    {&ImbrixObject::DeleteContents, false},
    {&ImbrixObject::SpaceUsed, false},
    {&ImbrixObject::SpaceAllowed, false},
    {&ImbrixObject::SpaceAvailable, false},
    {&ImbrixObject::ShareChild, false},
    {&ImbrixObject::UseSharedChild, false},
    {&ImbrixObject::LastKemError, true},
    {&ImbrixObject::LastKemError, true},      // of the global object, which runs the global handlers
    {&ImbrixObject::LastOSError, true},
    {&ImbrixObject::LastOSError, true},
    {&ImbrixObject::Hub, false},
};

}  // namespace

KemResult ImbrixObject::Call(KemCallRecord* call) {
  // The wrapper gets the address of the same field that LastKemError reports, so the two share one
  // record of host errors.
  sandbox::ScriptCall script(header_->callback, call, &state_.lastKemError);
  const int32_t code = sandbox::DispatchMediaMethod(*this, state_, kMethods, kMethodCount, kMethodHub,
                                                    call->methodIndex, script);
  return sandbox::FinishMediaCall(code, script) ? kKemOk : kKemNotImplemented;
}

int32_t ImbrixObject::AskForMoreSpace() {
  // The hub runs without the first-use set-up, so the stored settings may not be filled yet; until
  // they are, the settings are read afresh.
  return sandbox::AskForMoreSpace(questions_, state_.ready ? state_.keys.settings : sandbox::ReadSandboxSettings(),
                                  &state_.lastOSError);
}

void* ImbrixObject::TakeBuffer(size_t size) {
  IKemBlockAllocator* allocator = header_->allocator;
  // Gives null when the host has no allocator, so callers must check the result.
  return allocator ? allocator->Allocate(static_cast<uint32_t>(size)) : nullptr;
}

void ImbrixObject::GiveBuffer(void* buffer) {
  if (buffer && header_->allocator) header_->allocator->Free(buffer);
}

KemResult KEM_CALL CreateImbrixInstance(void* record) {
  auto* instance = static_cast<ImbrixInstance*>(record);
  instance->object = new (std::nothrow) ImbrixObject(&instance->header);
  if (!instance->object) return kKemOutOfMemory;
  // Announced only once the object exists, so a failed creation is not counted as an instance.
  sandbox::MediaInstanceCreated(instance->header.callback);
  return kKemOk;
}

KemResult KEM_CALL DestroyImbrixInstance(void* record) {
  auto* instance = static_cast<ImbrixInstance*>(record);
  // A record without an object returns early, which keeps the destroyed notice paired with the
  // created one even if this runs twice.
  if (!instance->object) return kKemOk;
  delete instance->object;
  instance->object = nullptr;
  sandbox::MediaInstanceDestroyed();
  return kKemOk;
}

KemResult KEM_CALL Imbrix_IKemHmXScript::Call(KemCallRecord* call) {
  ImbrixObject* object = static_cast<ImbrixInstance*>(owner())->object;
  if (!call || !object) return kKemNotImplemented;
  return object->Call(call);
}

}  // namespace imbrix
