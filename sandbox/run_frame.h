// Run frames and the exchange through the global hub handler that lets one
// script object (of either media module) take over the run frame of
// another, so obscured paths made by the one keep their grants of the
// current run in the other.
//
// The hub handler (kpimHub, a global handler of the import module) is
// reached through the host; the module supplies that call as a HubCaller.
// Before any exchange the caller verifies that the handler is genuine: it
// hands over a cell holding a fresh random value and that value; the
// genuine handler XORs the cell with a random answer whose pattern bits
// are set and returns the answer.
#ifndef SANDBOX_RUN_FRAME_H
#define SANDBOX_RUN_FRAME_H

#include <cstdint>

namespace sandbox {

// The hub's operation codes, the masks with which a cell's reference is
// passed for each, and the pattern of a genuine answer: the same in both
// media modules.
constexpr uint32_t kHubPublish = 0x6b50a1c3u;
constexpr uint32_t kHubFetch = 0x3d0e94f7u;
constexpr uint32_t kHubChallenge = 0x52c7e80du;
constexpr uint32_t kHubAskForSpace = 0x19f4b62eu;
constexpr uint32_t kHubPublishMask = 0x2a61d3b5u;
constexpr uint32_t kHubFetchMask = 0x74c0985eu;
constexpr uint32_t kHubChallengeMask = 0x0fd2a617u;
// Bits 27, 14 and 3 of an answer: 1, 0, 1. Bit 31 is always clear, so an
// answer never reads as an error code.
constexpr uint32_t kHubAnswerMask = (1u << 27) | (1u << 14) | (1u << 3);
constexpr uint32_t kHubAnswerPattern = (1u << 27) | (1u << 3);

// The mask of an operation's cell reference; 0 for the operation without
// a cell (asking for space) and for unknown ones.
uint32_t HubCellMask(uint32_t operation);

// A fresh 22-bit run frame.
uint32_t DrawRunFrame();

// How the module calls the hub handler: the operation, a reference to the
// 32-bit cell and, for the challenge, the expected value (else null). Gives
// 0 with the handler's result in *result, -56 when the arguments could not
// be made, -58 when the call failed.
class HubCaller {
 public:
  virtual int32_t CallHub(uint32_t operation, uint32_t* cell, const uint32_t* expected, int32_t* result) = 0;

 protected:
  ~HubCaller() = default;
};

// Checks that the handler is genuine: -59 when its answer lacks the
// pattern, -315 when it did not XOR the cell with the answer; the
// caller's codes pass through.
int32_t VerifyHub(HubCaller& hub);

// VerifyHub, then publishes runFrame; the handler's result.
int32_t ShareChild(HubCaller& hub, uint32_t runFrame);

// VerifyHub, then fetches the published frame; on the handler's result 0
// *runFrame takes it. The handler's result (-267: nothing published).
int32_t UseSharedChild(HubCaller& hub, uint32_t* runFrame);

// The handler's side of the exchange.
class HubState {
 public:
  // Answers a challenge: -329 for a null cell, -327 when the cell does not
  // hold `expected`; else XORs the cell with a fresh answer and gives it.
  static int32_t AnswerChallenge(uint32_t* cell, uint32_t expected);

  void Publish(uint32_t frame) {
    sharedFrame_ = frame;
    hasSharedFrame_ = true;
  }
  // Writes the published frame into the cell; -267 when none was.
  int32_t Fetch(uint32_t* cell) const;

  // Runs a publish, fetch or challenge (`expected` given) on the offered
  // cell that `reference` designates for that operation (hub_cells.h):
  // -49 for another operation or a number that designates no offered cell
  // (touching nothing), -329 for a challenge with the null reference (the
  // bare mask); else as the operations above.
  int32_t HandleCellOperation(uint32_t operation, uint32_t reference, const uint32_t* expected);

 private:
  uint32_t sharedFrame_ = 0;
  bool hasSharedFrame_ = false;
};

}  // namespace sandbox

#endif  // SANDBOX_RUN_FRAME_H
