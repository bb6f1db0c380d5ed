// Cells offered for the hub: the handler reaches a cell only by the number
// it was given and only while it is offered; a whole exchange through
// references takes over a run frame.
#include "sandbox/hub_cells.h"

#include <gtest/gtest.h>

#include "platform/shared_memory.h"
#include "sandbox/errors.h"
#include "sandbox/run_frame.h"
#include "tests/support/fresh_root.h"

namespace sandbox {
namespace {

TEST(HubCells, TheHandlerReachesAnOfferedCellByItsReference) {
  OfferedCell offered(7);
  ASSERT_TRUE(offered.ok());
  CellAccess access;
  ASSERT_TRUE(access.Open(offered.Reference(kHubFetchMask), kHubFetchMask));
  EXPECT_EQ(*access.cell(), 7u);
  *access.cell() = 9;
  EXPECT_EQ(offered.value(), 9u);

  // The reference of another operation, or a number made up, is no cell.
  CellAccess other;
  EXPECT_FALSE(other.Open(offered.Reference(kHubFetchMask), kHubPublishMask));
  EXPECT_FALSE(other.Open(offered.Reference(kHubFetchMask) ^ 1, kHubFetchMask));
  EXPECT_EQ(other.cell(), nullptr);
}

TEST(HubCells, AWithdrawnCellOrAMappingWithoutTheMarkerIsRefused) {
  uint32_t reference = 0;
  {
    OfferedCell offered(1);
    ASSERT_TRUE(offered.ok());
    reference = offered.Reference(kHubPublishMask);
  }
  CellAccess access;
  EXPECT_FALSE(access.Open(reference, kHubPublishMask));

  platform::SharedMemoryHandle mapping = 0;
  ASSERT_TRUE(platform::CreateSharedMemory(HubCellName(0x1234).c_str(), 8, &mapping));
  EXPECT_FALSE(access.Open(0x1234 ^ kHubFetchMask, kHubFetchMask));
  platform::CloseSharedMemory(mapping);
}

TEST(HubCells, TheHandlerRefusesNumbersThatNameNoCell) {
  HubState state;
  state.Publish(5);
  const uint32_t expected = 3;
  EXPECT_EQ(state.HandleCellOperation(kHubFetch, 0x1234, nullptr), kErrHubUnknown);
  EXPECT_EQ(state.HandleCellOperation(kHubChallenge, 0x1234, &expected), kErrHubUnknown);
  EXPECT_EQ(state.HandleCellOperation(kHubChallenge, kHubChallengeMask, &expected), kErrHubNullCell);
  EXPECT_EQ(state.HandleCellOperation(0x777, 0x1234, nullptr), kErrHubUnknown);
  OfferedCell offered(3);
  EXPECT_EQ(state.HandleCellOperation(kHubAskForSpace, offered.Reference(0), nullptr), kErrHubUnknown);
  EXPECT_EQ(offered.value(), 3u);
}

// A caller whose "host" hands the reference straight to a handler, as the
// host does with the hub handler of the other module.
class LoopbackHub : public ReferenceHubCaller {
 public:
  HubState handler;

 protected:
  int32_t CallWithReference(uint32_t operation, uint32_t reference, const uint32_t* expected,
                            int32_t* result) override {
    *result = handler.HandleCellOperation(operation, reference, expected);
    return kOk;
  }
};

TEST(HubCells, AnExchangeThroughReferencesTakesOverTheRunFrame) {
  LoopbackHub hub;
  EXPECT_EQ(VerifyHub(hub), kOk);
  uint32_t frame = 0x111111;
  EXPECT_EQ(UseSharedChild(hub, &frame), kErrHubNoSharedFrame);
  EXPECT_EQ(ShareChild(hub, 0x2abcde), kOk);
  EXPECT_EQ(UseSharedChild(hub, &frame), kOk);
  EXPECT_EQ(frame, 0x2abcdeu);
}

}  // namespace
}  // namespace sandbox
