#include "sandbox/run_frame.h"

#include "sandbox/errors.h"
#include "sandbox/random.h"

namespace sandbox {

namespace {

constexpr int32_t kErrHubWrongValue = -327;
constexpr int32_t kErrHubNullCell = -329;

}  // namespace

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
  if ((cell ^ bits) != value) return kErrHubWrongAnswer;
  return kOk;
}

int32_t ShareChild(HubCaller& hub, uint32_t runFrame) {
  int32_t code = VerifyHub(hub);
  if (code != kOk) return code;
  uint32_t cell = runFrame;
  int32_t result = 0;
  code = hub.CallHub(kHubPublish, &cell, nullptr, &result);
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
  const uint32_t answer = (NextRandom() & ~kHubAnswerMask & 0x7fffffffu) | kHubAnswerPattern;
  *cell ^= answer;
  return static_cast<int32_t>(answer);
}

int32_t HubState::Fetch(uint32_t* cell) const {
  if (!hasSharedFrame_) return kErrHubNoSharedFrame;
  *cell = sharedFrame_;
  return kOk;
}

}  // namespace sandbox
