// What both media modules' script objects share: the first-use set-up
// (the machine key from the preference file, a fresh run frame) and the
// dispatch of a script call to the module's method table.
//
// Dispatch: "new" returns at once and the hub handler runs before anything
// else. Every other method first runs the set-up, once per object: the
// call that tries it gives the set-up's own failure code, every later call
// -28 (not set up). Then every method but the four last-error methods
// clears both last errors, and the method runs; a method number the table
// does not hold gives -27.
#ifndef SANDBOX_MEDIA_OBJECT_H
#define SANDBOX_MEDIA_OBJECT_H

#include <cstddef>
#include <cstdint>

#include "sandbox/obscured_path.h"
#include "sandbox/script_call.h"

namespace sandbox {

constexpr int32_t kErrUnknownMethod = -27;
constexpr int32_t kErrNotSetUp = -28;
constexpr int32_t kErrArgumentCount = -9;

// The set-up state and last errors of one script object.
struct MediaObjectState {
  bool setUpTried = false;
  bool ready = false;
  PathKeys keys{};             // machine key, run frame and settings, once ready
  int32_t lastKemError = 0;    // status of the last host call that failed
  uint32_t lastOSError = 0;    // system error number of the last failed system call
};

// Reads the settings and the preference file (made when there is none),
// takes its machine key and draws a run frame; sets setUpTried, and ready
// on success. Gives ReadPrefs' code.
int32_t SetUpMediaObject(MediaObjectState* state);

// One row of a module's method table: the handler and whether it keeps the
// last errors (the last-error methods). A handler gives 0 with the call's
// result made, or a failure code, which becomes the result.
template <class Object>
struct MediaMethod {
  int32_t (Object::*run)(ScriptCall& call);
  bool keepsLastErrors;
};

// Runs method `index` of `object` by the rules above; rows[i] is method i,
// rows[0] ("new") and rows[hubIndex] take no set-up. Gives 0 with the
// result made, or the code to give as the result.
template <class Object>
int32_t DispatchMediaMethod(Object& object, MediaObjectState& state, const MediaMethod<Object>* rows, size_t count,
                            int32_t hubIndex, int32_t index, ScriptCall& call) {
  if (index == 0) return 0;
  if (index < 0 || static_cast<size_t>(index) >= count) return kErrUnknownMethod;
  if (index == hubIndex) return (object.*rows[index].run)(call);
  if (!state.setUpTried) {
    const int32_t code = SetUpMediaObject(&state);
    if (code != 0) return code;
  }
  if (!state.ready) return kErrNotSetUp;
  if (!rows[index].keepsLastErrors) {
    state.lastKemError = 0;
    state.lastOSError = 0;
  }
  return (object.*rows[index].run)(call);
}

// A media module's instances: the first one made asks the host for its
// desktop agent (which then answers for the person at the machine, the
// dialogs included), the last one destroyed gives it back.
void MediaInstanceCreated(IKemHostCallback* callback);
void MediaInstanceDestroyed();

// Puts a handler's code in the call's result: nothing for 0, the integer
// for a failure. False when the host cannot make the integer.
bool FinishMediaCall(int32_t code, ScriptCall& call);

// The two methods by which a movie shares its run frame with a child
// movie through the hub handler and a child takes it up: the hub's code
// as the integer result; 0, or -94 when the host cannot make it.
int32_t ShareChildMethod(ScriptCall& call, MediaObjectState* state);
int32_t UseSharedChildMethod(ScriptCall& call, MediaObjectState* state);

}  // namespace sandbox

#endif  // SANDBOX_MEDIA_OBJECT_H
