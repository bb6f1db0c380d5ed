/*
 * Makes entries in the host's registry cache and supplies the shared pieces that registrations and
 * class tables point to.
 */
#include "frame/registration.h"

namespace kem {

// Puts carry this byte's address, so it must outlive them; the header's extern declaration gives
// it external linkage despite const.
const uint8_t kTrueByte = 1;

KemResult RegisterEntry(IKemRegistryCache* cache, void* dictionary, const KemGuid& classId, const KemGuid& iid,
                        const RegistryPut* puts, size_t putCount) {
  IKemRegistryEntry* entry = nullptr;
  KemResult result = cache->AddEntry(dictionary, &classId, &iid, &entry);
  if (result != kKemOk || !entry) return result;
  for (size_t i = 0; i < putCount; ++i) {
    result = entry->Put(puts[i].type, puts[i].data, puts[i].size, puts[i].key);
    if (result != kKemOk) break;
  }
  // A failed put breaks out to here, so the entry's reference is given back either way.
  entry->Release();
  return result;
}

KemResult KEM_CALL CreateNothing(void*) { return kKemOk; }
KemResult KEM_CALL DestroyNothing(void*) { return kKemOk; }

}  // namespace kem
