/*
 * Carries one 32-bit value between two parties through a small named shared mapping.
 * ReferenceHubCaller offers the value as an OfferedCell, passes the masked token on and reads the
 * value back; the other side opens the same mapping with CellAccess. Both sides rely on word 0
 * being the marker and word 1 the value.
 */
#include "sandbox/hub_cells.h"

#include <cstdio>

#include "sandbox/errors.h"
#include "sandbox/random.h"

namespace sandbox {

namespace {

constexpr uint32_t kCellMarker = 0x6b704843u;
constexpr uint32_t kCellBytes = 8;  // the marker, then the value
constexpr int kTokenAttempts = 16;

}  // namespace

std::string HubCellName(uint32_t token) {
  char name[40];
  std::snprintf(name, sizeof name, "VuZeduvi Modlet hub cell %08X", static_cast<unsigned>(token));
  return name;
}

OfferedCell::OfferedCell(uint32_t value) {
  Reseed(kSeedHubCell);
  for (int attempt = 0; attempt < kTokenAttempts; ++attempt) {
    const uint32_t token = NextRandom();
    if (token == 0) continue;  // 0 stands for no cell
    bool existed = false;
    platform::SharedMemoryHandle mapping = 0;
    if (!platform::CreateSharedMemory(HubCellName(token).c_str(), kCellBytes, &mapping, &existed)) return;
    // The mapping belongs to another offer, so it is closed unwritten and a new token is drawn.
    if (existed) {
      platform::CloseSharedMemory(mapping);
      continue;
    }
    void* view = platform::MapSharedMemory(mapping, kCellBytes);
    if (!view) {
      platform::CloseSharedMemory(mapping);
      return;
    }
    token_ = token;
    mapping_ = mapping;
    view_ = static_cast<uint32_t*>(view);
    view_[1] = value;
    // Written after the value, since Open takes the marker as the sign of a filled cell.
    view_[0] = kCellMarker;
    return;
  }
}

OfferedCell::~OfferedCell() {
  // The mapping lasts while another handle is open; without its marker, a later Open refuses it.
  if (view_) view_[0] = 0;
  platform::UnmapSharedMemory(view_);
  platform::CloseSharedMemory(mapping_);
}

uint32_t OfferedCell::value() const { return view_ ? view_[1] : 0; }

CellAccess::~CellAccess() { Close(); }

void CellAccess::Close() {
  platform::UnmapSharedMemory(view_);
  platform::CloseSharedMemory(mapping_);
  view_ = nullptr;
  mapping_ = 0;
}

bool CellAccess::Open(uint32_t reference, uint32_t mask) {
  Close();
  platform::SharedMemoryHandle mapping = 0;
  // XOR with the same mask undoes itself: token 0x12 with mask 0x05 travels as 0x17, and 0x17 ^
  // 0x05 is 0x12 again.
  if (!platform::OpenSharedMemory(HubCellName(reference ^ mask).c_str(), &mapping)) return false;
  uint32_t* view = static_cast<uint32_t*>(platform::MapSharedMemory(mapping, kCellBytes));
  if (!view || view[0] != kCellMarker) {
    platform::UnmapSharedMemory(view);
    platform::CloseSharedMemory(mapping);
    return false;
  }
  mapping_ = mapping;
  view_ = view;
  return true;
}

int32_t ReferenceHubCaller::CallHub(uint32_t operation, uint32_t* cell, const uint32_t* expected,
                                    int32_t* result) {
  OfferedCell offered(*cell);
  if (!offered.ok()) return kErrHubArguments;
  // The cell is read back whatever the code, so a change made before a failure reaches the caller
  // too.
  const int32_t code = CallWithReference(operation, offered.Reference(HubCellMask(operation)), expected, result);
  *cell = offered.value();
  return code;
}

}  // namespace sandbox
