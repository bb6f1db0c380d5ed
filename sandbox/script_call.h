// One call of a media module's script method as the module's code sees it:
// its arguments read and its result made through the host's value
// services. A host call that fails leaves its status in the object's last
// host error.
#ifndef SANDBOX_SCRIPT_CALL_H
#define SANDBOX_SCRIPT_CALL_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/kem_host.h"
#include "frame/kem_script.h"
#include "frame/kem_values.h"

namespace sandbox {

// The code a method answers when making the result list itself fails.
constexpr int32_t kErrResultList = -57;
// The code a method answers when the host cannot make a single result value.
constexpr int32_t kErrResultValue = -94;

// The codes one element of a result list fails with: making its value,
// appending it. Each module's methods name their own.
struct ItemCodes {
  int32_t value;
  int32_t append;
};

class ScriptCall {
 public:
  // Takes the type and list services of `callback`; `lastKemError` (not
  // null) receives the status of every failed host call.
  ScriptCall(IKemHostCallback* callback, KemCallRecord* call, int32_t* lastKemError);
  ~ScriptCall();
  ScriptCall(const ScriptCall&) = delete;
  ScriptCall& operator=(const ScriptCall&) = delete;

  // Whether the host offers type services: without them no result can be
  // made and no argument read.
  bool ok() const { return types_ != nullptr; }
  IKemHostCallback* callback() const { return callback_; }
  IKemTypeServices* types() const { return types_; }
  int32_t argCount() const { return call_->argCount; }
  // Argument `index` (from 0), or null past the last.
  const KemValue* Arg(int32_t index) const;

  // Argument `index` as text, cut to `maxLength` characters; false when
  // there is no such argument or the host cannot give its text.
  bool Text(int32_t index, size_t maxLength, std::string* out);
  // Argument `index` as a 32-bit integer; false as for Text.
  bool Integer(int32_t index, int32_t* out);

  // Replaces the result; false, the result left as it was, when the host
  // cannot make the value.
  bool SetInteger(int32_t n);
  bool SetFloat(double d);
  bool SetText(const std::string& text);
  // Hands a value the module made (a list) over as the result.
  void SetResult(KemValue* value);

  // Records a failed host call's status as the last host error; gives it.
  KemResult Note(KemResult status);

 private:
  IKemHostCallback* callback_;
  KemCallRecord* call_;
  int32_t* lastKemError_;
  IKemTypeServices* types_ = nullptr;
};

// A result list built element by element; the first failure stays, as the
// code the caller gave for that step.
class ResultList {
 public:
  // `listCode`: the code when the list cannot be made.
  ResultList(ScriptCall& call, int32_t listCode);
  ~ResultList();
  ResultList(const ResultList&) = delete;
  ResultList& operator=(const ResultList&) = delete;

  void AddInteger(int32_t n, ItemCodes codes);
  void AddFloat(double d, ItemCodes codes);
  void AddText(const std::string& text, ItemCodes codes);
  // 0 when every step worked, else the first failure's code.
  int32_t code() const { return code_; }
  // Hands the list over as the call's result: 0, or the first failure's
  // code (nothing handed over).
  int32_t Give();

 private:
  void Add(KemValue* item, KemResult made, ItemCodes codes);

  ScriptCall& call_;
  IKemListServices* lists_ = nullptr;
  KemValue list_{};
  bool made_ = false;
  int32_t code_ = 0;
};

}  // namespace sandbox

#endif  // SANDBOX_SCRIPT_CALL_H
