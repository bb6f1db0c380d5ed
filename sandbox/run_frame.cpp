/*
 * Passes a run frame from one script object to another through a hub. ShareChild and
 * UseSharedChild are the calling side and go through VerifyHub first; HubState is the answering
 * side and holds the published frame between calls.
 */
#include "sandbox/run_frame.h"

#include "sandbox/errors.h"
#include "sandbox/hub_cells.h"
#include "sandbox/random.h"

namespace sandbox {

uint32_t HubCellMask(uint32_t operation) {
  switch (operation) {
    case kHubPublish:
      return kHubPublishMask;
    case kHubFetch:
      return kHubFetchMask;
    case kHubChallenge:
      return kHubChallengeMask;
    default:
      return 0;
  }
}

uint32_t DrawRunFrame() {
  Reseed(kSeedRunFrame);
  return RandomFrame();
}

int32_t VerifyHub(HubCaller& hub) {
  Reseed(kSeedHub);
  const uint32_t value = NextRandom();
  uint32_t cell = value;
  int32_t answer = 0;
  const int32_t code = hub.CallHub(kHubChallenge, &cell, &value, &answer);
  if (code != kOk) return code;
  const uint32_t bits = static_cast<uint32_t>(answer);
  if ((bits & kHubAnswerMask) != kHubAnswerPattern) return kErrHubNoChallengeAnswer;
  // XORing the answer in again must restore the value: 0x12345678 with answer 0x08000008 leaves
  // 0x1a345670 in the cell. An untouched cell fails, as an answer with the pattern is not 0.
  if ((cell ^ bits) != value) return kErrHubWrongAnswer;
  return kOk;
}

int32_t ShareChild(HubCaller& hub, uint32_t runFrame) {
  int32_t code = VerifyHub(hub);
  if (code != kOk) return code;
  uint32_t cell = runFrame;
  int32_t result = 0;
  code = hub.CallHub(kHubPublish, &cell, nullptr, &result);
  // A failed call comes before the handler's own result, which means something only when the call
  // went through.
  return code != kOk ? code : result;
}

int32_t UseSharedChild(HubCaller& hub, uint32_t* runFrame) {
  int32_t code = VerifyHub(hub);
  if (code != kOk) return code;
  uint32_t cell = 0;
  int32_t result = 0;
  code = hub.CallHub(kHubFetch, &cell, nullptr, &result);
  if (code != kOk) return code;
  if (result == kOk) *runFrame = cell;
  return result;
}

int32_t HubState::AnswerChallenge(uint32_t* cell, uint32_t expected) {
  if (!cell) return kErrHubNullCell;
  if (*cell != expected) return kErrHubWrongValue;
  Reseed(kSeedHub);
  // Clears the three pattern bits and bit 31, then sets the pattern, which leaves 28 random bits.
  const uint32_t answer = (NextRandom() & ~kHubAnswerMask & 0x7fffffffu) | kHubAnswerPattern;
  *cell ^= answer;
  return static_cast<int32_t>(answer);
}

int32_t HubState::Fetch(uint32_t* cell) const {
  if (!hasSharedFrame_) return kErrHubNoSharedFrame;
  *cell = sharedFrame_;
  return kOk;
}

int32_t HubState::HandleCellOperation(uint32_t operation, uint32_t reference, const uint32_t* expected) {
  const uint32_t mask = HubCellMask(operation);
  // The expected value must be there for a challenge and absent for the others; an operation
  // without a mask ends here too.
  if (mask == 0 || (operation == kHubChallenge) != (expected != nullptr)) return kErrHubUnknown;
  // Has to come before the general check below, which would report the bare mask as
  // kErrHubUnknown.
  if (operation == kHubChallenge && reference == mask) return kErrHubNullCell;
  CellAccess access;
  if (reference == mask || !access.Open(reference, mask)) return kErrHubUnknown;
  if (operation == kHubPublish) {
    Publish(*access.cell());
    return kOk;
  }
  if (operation == kHubFetch) return Fetch(access.cell());
  return AnswerChallenge(access.cell(), *expected);
}

}  // namespace sandbox
