/*
 * Passes two or three integers to the host's global handler "kpimHub" and takes an integer back.
 * Each step runs only while code is still kOk, so a failure skips the later steps and still
 * reaches the common release at the end.
 */
#include "sandbox/hub_call.h"

#include "frame/kem_player.h"
#include "frame/kem_values.h"
#include "sandbox/errors.h"

namespace sandbox {

int32_t HostHubCaller::CallWithReference(uint32_t operation, uint32_t reference, const uint32_t* expected,
                                         int32_t* result) {
  IKemTypeServices* types = KemQuery<IKemTypeServices>(callback_, IID_IKemTypeServices);
  IKemPlayerServices* player = KemQuery<IKemPlayerServices>(callback_, IID_IKemPlayerServices);
  int32_t code = kOk;
  KemValue args[3] = {};
  int32_t made = 0;
  KemSymbol hub = 0;
  if (!types || !player) {
    *lastKemError_ = kKemNoInterface;
    // Without the value services no argument could be made; with them, it is the player that is
    // missing.
    code = types ? kErrHubCall : kErrHubArguments;
  }
  const uint32_t words[3] = {operation, reference, expected ? *expected : 0};
  const int32_t count = expected ? 3 : 2;
  KemResult status = kKemOk;
  while (code == kOk && made < count) {
    // `made` grows only on success, so the loop at the end releases just the values that exist.
    status = types->IntegerToValue(static_cast<int32_t>(words[made]), &args[made]);
    if (status != kKemOk) code = kErrHubArguments;
    else ++made;
  }
  if (code == kOk) {
    status = types->StringToSymbol("kpimHub", &hub);
    if (status != kKemOk) code = kErrHubArguments;
  }
  if (code == kOk) {
    KemValue answer{};
    status = player->CallGlobalHandler(hub, count, args, &answer);
    int32_t type = 0;
    if (status == kKemOk) status = types->ValueType(&answer, &type);
    if (status == kKemOk && type == kKemTypeInteger) status = types->ValueToInteger(&answer, result);
    // An answer of another type fails with status still kKemOk, so *lastKemError_ keeps its
    // earlier value.
    if (status != kKemOk || type != kKemTypeInteger) code = kErrHubCall;
    types->ValueRelease(&answer);
  }
  if (status != kKemOk) *lastKemError_ = status;
  for (int32_t i = 0; i < made; ++i) types->ValueRelease(&args[i]);
  if (player) player->Release();
  if (types) types->Release();
  return code;
}

}  // namespace sandbox
