// The 32-bit cells that travel through the hub handler. A script object of
// either media module offers a cell for one exchange; the handler, which
// may live in the other module, reaches it only by the number it was
// given and only while the cell is offered, so a number a script makes up
// touches no memory.
//
// A cell is a small named shared mapping of this session, named after a
// random token; the number passed is the token XORed with the mask of the
// operation (run_frame.h). The mapping begins with a marker word, so a
// mapping of that name that is not a cell is refused too. It goes away
// with the offer: once the offering object and the handler have closed it,
// the token opens nothing.
#ifndef SANDBOX_HUB_CELLS_H
#define SANDBOX_HUB_CELLS_H

#include <cstdint>
#include <string>

#include "platform/shared_memory.h"
#include "sandbox/run_frame.h"

namespace sandbox {

// The mapping's name for a token: "VuZeduvi Modlet hub cell " and eight
// hexadecimal digits.
std::string HubCellName(uint32_t token);

// A cell offered for the length of one exchange.
class OfferedCell {
 public:
  // Offers a cell holding `value` under a fresh token; ok() tells whether
  // the mapping could be made.
  explicit OfferedCell(uint32_t value);
  ~OfferedCell();
  OfferedCell(const OfferedCell&) = delete;
  OfferedCell& operator=(const OfferedCell&) = delete;

  bool ok() const { return view_ != nullptr; }
  // The number that designates the cell for an operation with this mask.
  uint32_t Reference(uint32_t mask) const { return token_ ^ mask; }
  // The cell's value, as the handler left it (0 when not ok).
  uint32_t value() const;

 private:
  uint32_t token_ = 0;
  platform::SharedMemoryHandle mapping_ = 0;
  uint32_t* view_ = nullptr;
};

// The handler's access to an offered cell.
class CellAccess {
 public:
  CellAccess() = default;
  ~CellAccess();
  CellAccess(const CellAccess&) = delete;
  CellAccess& operator=(const CellAccess&) = delete;

  // Opens the cell that reference ^ mask names; false, touching nothing,
  // when no cell of that token is offered.
  bool Open(uint32_t reference, uint32_t mask);

  // The cell's value, and a new one; only after a successful Open.
  uint32_t* cell() { return view_ ? view_ + 1 : nullptr; }

 private:
  void Close();

  platform::SharedMemoryHandle mapping_ = 0;
  uint32_t* view_ = nullptr;
};

// A HubCaller that offers the cell for each call and passes its reference:
// the module supplies only the call of the handler through the host.
class ReferenceHubCaller : public HubCaller {
 public:
  // Offers *cell, calls, and takes back the cell's value: -56 when the
  // cell cannot be offered.
  int32_t CallHub(uint32_t operation, uint32_t* cell, const uint32_t* expected, int32_t* result) override;

 protected:
  ~ReferenceHubCaller() = default;

  // Calls the handler with the operation, the cell's reference and, for
  // the challenge, the expected value; as CallHub for its result.
  virtual int32_t CallWithReference(uint32_t operation, uint32_t reference, const uint32_t* expected,
                                    int32_t* result) = 0;
};

}  // namespace sandbox

#endif  // SANDBOX_HUB_CELLS_H
