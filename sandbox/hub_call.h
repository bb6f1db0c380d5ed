// The hub handler reached through the host: a HubCaller that calls the
// global handler "kpimHub" with the operation, the cell's reference and,
// for the challenge, the expected value, as integers.
#ifndef SANDBOX_HUB_CALL_H
#define SANDBOX_HUB_CALL_H

#include <cstdint>

#include "frame/kem_host.h"
#include "sandbox/hub_cells.h"

namespace sandbox {

class HostHubCaller final : public ReferenceHubCaller {
 public:
  // `lastKemError` (not null) receives the status of a failed host call.
  HostHubCaller(IKemHostCallback* callback, int32_t* lastKemError)
      : callback_(callback), lastKemError_(lastKemError) {}

 private:
  // -56 when the arguments cannot be made, -58 when the host has no player
  // services, the call fails or its result is no integer.
  int32_t CallWithReference(uint32_t operation, uint32_t reference, const uint32_t* expected,
                            int32_t* result) override;

  IKemHostCallback* callback_;
  int32_t* lastKemError_;
};

}  // namespace sandbox

#endif  // SANDBOX_HUB_CALL_H
