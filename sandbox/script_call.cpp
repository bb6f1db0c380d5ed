/*
 * Wraps the host's value services for one script call: ScriptCall reads arguments and sets the
 * result, and ResultList builds a list and hands it over through the same call. Host statuses pass
 * through Note, which keeps the last failure. A ResultList uses its ScriptCall up to its own
 * destructor, so the ScriptCall must outlive it.
 */
#include "sandbox/script_call.h"

#include <vector>

namespace sandbox {

namespace {

// The status a host call that answers neither 0 nor a status of its own
// leaves (a service that is missing altogether).
constexpr KemResult kNoService = kKemNoInterface;

}  // namespace

ScriptCall::ScriptCall(IKemHostCallback* callback, KemCallRecord* call, int32_t* lastKemError)
    : callback_(callback), call_(call), lastKemError_(lastKemError) {
  types_ = KemQuery<IKemTypeServices>(callback, IID_IKemTypeServices);
  if (!types_) Note(kNoService);
}

ScriptCall::~ScriptCall() {
  if (types_) types_->Release();
}

const KemValue* ScriptCall::Arg(int32_t index) const {
  if (index < 0 || index >= call_->argCount || !call_->args) return nullptr;
  return &call_->args[index];
}

// A success does not clear an earlier failure, so the stored status may stem from a previous call.
KemResult ScriptCall::Note(KemResult status) {
  if (status != kKemOk) *lastKemError_ = status;
  return status;
}

bool ScriptCall::Text(int32_t index, size_t maxLength, std::string* out) {
  const KemValue* value = Arg(index);
  if (!value || !types_) return false;
  // One byte more than maxLength leaves room for the terminator, which is set again below in case
  // the host filled the whole buffer.
  std::vector<char> buffer(maxLength + 1, '\0');
  if (Note(types_->ValueToString(value, buffer.data(), static_cast<uint32_t>(buffer.size()))) != kKemOk) return false;
  buffer.back() = '\0';
  *out = buffer.data();
  return true;
}

bool ScriptCall::Integer(int32_t index, int32_t* out) {
  const KemValue* value = Arg(index);
  if (!value || !types_) return false;
  return Note(types_->ValueToInteger(value, out)) == kKemOk;
}

// Ownership moves: the old result is released, the new one copied over, and the source emptied so
// that the caller cannot release the same value again.
void ScriptCall::SetResult(KemValue* value) {
  if (types_) types_->ValueRelease(&call_->result);
  call_->result = *value;
  *value = KemValue{};
}

bool ScriptCall::SetInteger(int32_t n) {
  KemValue value{};
  if (!types_ || Note(types_->IntegerToValue(n, &value)) != kKemOk) return false;
  SetResult(&value);
  return true;
}

bool ScriptCall::SetFloat(double d) {
  KemValue value{};
  if (!types_ || Note(types_->DoubleToValue(d, &value)) != kKemOk) return false;
  SetResult(&value);
  return true;
}

bool ScriptCall::SetText(const std::string& text) {
  KemValue value{};
  if (!types_ || Note(types_->StringToValue(text.c_str(), &value)) != kKemOk) return false;
  SetResult(&value);
  return true;
}

ResultList::ResultList(ScriptCall& call, int32_t listCode) : call_(call) {
  lists_ = KemQuery<IKemListServices>(call.callback(), IID_IKemListServices);
  // A nonzero code_ makes the Add methods return early, which keeps them from using services that
  // are null.
  if (!lists_ || !call.ok()) {
    call_.Note(kNoService);
    code_ = listCode;
    return;
  }
  made_ = call_.Note(lists_->NewList(&list_)) == kKemOk;
  if (!made_) code_ = listCode;
}

ResultList::~ResultList() {
  // Only a list still owned here is released; Give clears made_ once the call's result has taken
  // it over.
  if (made_) call_.types()->ValueRelease(&list_);
  if (lists_) lists_->Release();
}

void ResultList::Add(KemValue* item, KemResult made, ItemCodes codes) {
  if (call_.Note(made) != kKemOk) {
    code_ = codes.value;
    return;
  }
  if (call_.Note(lists_->Append(&list_, item)) != kKemOk) code_ = codes.append;
  // The item is released whether or not the append worked; one that could not be made never gets
  // this far.
  call_.types()->ValueRelease(item);
}

void ResultList::AddInteger(int32_t n, ItemCodes codes) {
  if (code_ != 0) return;
  KemValue item{};
  Add(&item, call_.types()->IntegerToValue(n, &item), codes);
}

void ResultList::AddFloat(double d, ItemCodes codes) {
  if (code_ != 0) return;
  KemValue item{};
  Add(&item, call_.types()->DoubleToValue(d, &item), codes);
}

void ResultList::AddText(const std::string& text, ItemCodes codes) {
  if (code_ != 0) return;
  KemValue item{};
  Add(&item, call_.types()->StringToValue(text.c_str(), &item), codes);
}

int32_t ResultList::Give() {
  // After a failed step the partly built list stays here for the destructor, and the call's result
  // is left alone.
  if (code_ != 0) return code_;
  call_.SetResult(&list_);
  made_ = false;
  return 0;
}

}  // namespace sandbox
