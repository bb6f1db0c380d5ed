// Taking over another object's run frame through the hub: the challenge
// that tells a genuine hub, and what a fetched frame does to the grants of
// obscured paths.
#include "sandbox/run_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "sandbox/errors.h"
#include "sandbox/obscured_path.h"
#include "tests/sandbox/sandbox_test_support.h"

namespace sandbox {
namespace {

// A hub as the import module's handler answers it, with ways to misbehave.
class FakeHub : public HubCaller {
 public:
  // The two middle faults spoil only the answer to a challenge, while kCallFails stops every
  // operation before cell or result is touched.
  enum class Fault { kNone, kNoPattern, kCellUntouched, kCallFails };

  // The return value says whether the call went through; the outcome of the operation itself goes
  // into *result, so a refusal by the hub still returns kOk.
  int32_t CallHub(uint32_t operation, uint32_t* cell, const uint32_t* expected, int32_t* result) override {
    if (fault == Fault::kCallFails) return kErrHubCall;
    if (operation == kHubChallenge) {
      *result = HubState::AnswerChallenge(cell, *expected);
      // Flipping the same bits in the cell and the answer cancels out when the two are XORed, so
      // the expected value still comes back and the pattern alone is wrong.
      if (fault == Fault::kNoPattern) {
        *cell ^= kHubAnswerPattern;
        *result = static_cast<int32_t>(static_cast<uint32_t>(*result) ^ kHubAnswerPattern);
      }
      // An accepted challenge means the cell held *expected, so storing it again undoes the XOR
      // while the answer keeps its pattern.
      if (fault == Fault::kCellUntouched) *cell = *expected;
    } else if (operation == kHubPublish) {
      state.Publish(*cell);
      *result = kOk;
    } else if (operation == kHubFetch) {
      *result = state.Fetch(cell);
    } else {
      *result = kErrHubUnknown;
    }
    return kOk;
  }

  Fault fault = Fault::kNone;
  HubState state;
};

TEST(RunFrame, IsA22BitNumber) {
  for (int i = 0; i < 64; ++i) EXPECT_LT(DrawRunFrame(), 1u << 22);
}

TEST(RunFrame, AnswersOfTheGenuineHubShowThePattern) {
  for (int i = 0; i < 16; ++i) {
    uint32_t cell = 0x12345678u + i;
    const int32_t answer = HubState::AnswerChallenge(&cell, 0x12345678u + i);
    EXPECT_GT(answer, 0);
    EXPECT_EQ(static_cast<uint32_t>(answer) & kHubAnswerMask, kHubAnswerPattern);
    // The hub XORs its answer into the cell, so XORing the answer in once more gives back the
    // value sent.
    EXPECT_EQ(cell ^ static_cast<uint32_t>(answer), 0x12345678u + i);
  }
  uint32_t cell = 5;
  EXPECT_EQ(HubState::AnswerChallenge(&cell, 6), kErrHubWrongValue);
  EXPECT_EQ(cell, 5u);
  EXPECT_EQ(HubState::AnswerChallenge(nullptr, 6), kErrHubNullCell);
}

TEST(RunFrame, AHubThatFailsTheChallengeIsRefused) {
  struct Case {
    const char* why;
    FakeHub::Fault fault;
    int32_t code;
  };
  const Case cases[] = {
      {"genuine", FakeHub::Fault::kNone, kOk},
      {"answer without the pattern", FakeHub::Fault::kNoPattern, kErrHubNoChallengeAnswer},
      {"cell not XORed", FakeHub::Fault::kCellUntouched, kErrHubWrongAnswer},
      {"the call fails", FakeHub::Fault::kCallFails, kErrHubCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FakeHub hub;
    // With a frame published in every case, a frame left at 0x1111 shows that the failed challenge
    // stopped the fetch, not an empty hub.
    hub.state.Publish(0x2222);
    hub.fault = c.fault;
    EXPECT_EQ(VerifyHub(hub), c.code);
    uint32_t frame = 0x1111;
    EXPECT_EQ(UseSharedChild(hub, &frame), c.code);
    EXPECT_EQ(frame, c.code == kOk ? 0x2222u : 0x1111u);
  }
}

TEST(RunFrame, ASharedFrameKeepsTheGrantsOfTheSharingObject) {
  FakeHub hub;
  // Both objects have the same machine key and settings and differ in the run frame alone, so a
  // change in the grants can come only from the frame.
  const PathKeys sharer = testing_support::Keys(0x42, 0x0abcde);
  PathKeys user = testing_support::Keys(0x42, 0x155555);

  uint32_t frame = user.runFrame;
  EXPECT_EQ(UseSharedChild(hub, &frame), kErrHubNoSharedFrame);  // nothing published yet
  EXPECT_EQ(frame, user.runFrame);

  std::string text;
  ASSERT_EQ(ObscureFullPath("C:\\Users\\bob\\a.jpg", 3, 3, sharer, &text), kOk);
  DecodedPath before;
  // The text still decodes under a foreign frame, but its read grant of 3 comes out as 1.
  ASSERT_EQ(DecodePathText(text, user, &before), kOk);
  EXPECT_EQ(before.record.readGrant, 1);

  ASSERT_EQ(ShareChild(hub, sharer.runFrame), kOk);
  // The fetched frame lands directly in the user's keys, so decoding the same text again now gives
  // the full grants.
  ASSERT_EQ(UseSharedChild(hub, &user.runFrame), kOk);
  EXPECT_EQ(user.runFrame, sharer.runFrame);
  DecodedPath after;
  ASSERT_EQ(DecodePathText(text, user, &after), kOk);
  EXPECT_EQ(after.record.readGrant, 3);
  EXPECT_EQ(after.record.writeGrant, 3);
}

}  // namespace
}  // namespace sandbox
