// Imbrix's scripting object: the instance record, the object behind it and
// its IKemHmXScript. Every method but "new" and the hub runs the media
// modules' first-use set-up first (sandbox/media_object.h).
#ifndef IMBRIX_SCRIPT_OBJECT_H
#define IMBRIX_SCRIPT_OBJECT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/interface_object.h"
#include "frame/kem_script.h"
#include "imbrix/questions.h"
#include "sandbox/allowance.h"
#include "sandbox/media_object.h"
#include "sandbox/media_path.h"
#include "sandbox/run_frame.h"
#include "sandbox/script_call.h"

namespace imbrix {

// Every element of Imbrix's result lists fails with -94 when its value
// cannot be made and -53 when it cannot be appended (the list itself: -57).
constexpr sandbox::ItemCodes kResultItemCodes{sandbox::kErrResultValue, -53};

// The method numbers of the method table.
enum ImbrixMethod : int32_t {
  kMethodNew = 0,
  kMethodSelectFile,
  kMethodImportMedia,
  kMethodLinkMedia,
  kMethodUserFileName,
  kMethodImageDimensions,
  kMethodMoviePath,
  kMethodCastLibPath,
  kMethodCastMemberPath,
  kMethodUniqueFolderPath,
  kMethodDeleteContents,
  kMethodSpaceUsed,
  kMethodSpaceAllowed,
  kMethodSpaceAvailable,
  kMethodShareChild,
  kMethodUseSharedChild,
  kMethodLastKemError,
  kMethodLastGlobalKemError,
  kMethodLastOSError,
  kMethodLastGlobalOSError,
  kMethodHub,
  kMethodCount
};

// One script object: its set-up, last errors and the hub's shared frame.
class ImbrixObject final : public sandbox::SpaceServices {
 public:
  explicit ImbrixObject(KemInstanceHeader* header) : header_(header), questions_(header) {}

  // Runs the call's method and makes its result.
  KemResult Call(KemCallRecord* call);

  // The methods (imbrix/methods.cpp): 0 with the result made, or the
  // failure code that becomes the result.
  int32_t New(sandbox::ScriptCall& call);
  int32_t SelectFile(sandbox::ScriptCall& call);
  int32_t ImportMedia(sandbox::ScriptCall& call);
  int32_t LinkMedia(sandbox::ScriptCall& call);
  int32_t UserFileName(sandbox::ScriptCall& call);
  int32_t ImageDimensions(sandbox::ScriptCall& call);
  int32_t MoviePath(sandbox::ScriptCall& call);
  int32_t CastLibPath(sandbox::ScriptCall& call);
  int32_t CastMemberPath(sandbox::ScriptCall& call);
  int32_t UniqueFolderPath(sandbox::ScriptCall& call);
  int32_t DeleteContents(sandbox::ScriptCall& call);
  int32_t SpaceUsed(sandbox::ScriptCall& call);
  int32_t SpaceAllowed(sandbox::ScriptCall& call);
  int32_t SpaceAvailable(sandbox::ScriptCall& call);
  int32_t ShareChild(sandbox::ScriptCall& call);
  int32_t UseSharedChild(sandbox::ScriptCall& call);
  int32_t LastKemError(sandbox::ScriptCall& call);
  int32_t LastOSError(sandbox::ScriptCall& call);
  int32_t Hub(sandbox::ScriptCall& call);

  // SpaceServices: the question for more space, the host's memory.
  int32_t AskForMoreSpace() override;
  void* TakeBuffer(size_t size) override;
  void GiveBuffer(void* buffer) override;

 private:
  int32_t SpaceTotal(sandbox::ScriptCall& call, bool deleteContents);
  int32_t ImportOrLink(sandbox::ScriptCall& call, bool link);
  int32_t CastPath(sandbox::ScriptCall& call, bool ofMember);
  // Asks before a file is read when the record lacks this run's read
  // grant: on confirmation both read grants are set and *asked tells so.
  // 0, -41 declined, -39 the question cannot be shown.
  int32_t AskBeforeReading(const std::string& message, sandbox::MediaPath* record, bool* asked);

  KemInstanceHeader* header_;
  sandbox::MediaObjectState state_;
  sandbox::HubState hub_;
  HostQuestions questions_;
};

// The instance record: the host's header and the object.
struct ImbrixInstance {
  KemInstanceHeader header;
  ImbrixObject* object;
};

KemResult KEM_CALL CreateImbrixInstance(void* instance);
KemResult KEM_CALL DestroyImbrixInstance(void* instance);

class Imbrix_IKemHmXScript : public kem::InterfaceObject<IKemHmXScript> {
 public:
  KemResult KEM_CALL Call(KemCallRecord* call) override;
};

}  // namespace imbrix

#endif  // IMBRIX_SCRIPT_OBJECT_H
