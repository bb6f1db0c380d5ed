// The host's built-in palettes and the palette service that hands them to
// the modules. A palette is up to 256 colours; a palette with fewer entries
// has none at the indices after its last.
#ifndef HOST_PALETTES_H
#define HOST_PALETTES_H

#include <cstdint>
#include <string>
#include <vector>

#include "frame/kem_cast.h"
#include "host/services.h"

namespace kemhost {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
};

struct BuiltInPalette {
  const char* name;
  std::vector<Rgb> colors;
};

// systemWin, web216 and grayscale, in that order (index 1, 2, 3).
const std::vector<BuiltInPalette>& BuiltInPalettes();
// The built-in palette named `name` (without regard to case), or null.
const BuiltInPalette* FindBuiltInPalette(const std::string& name);

// A `winPALETTE` block's bytes for `colors`.
std::string WinPaletteBytes(const std::vector<Rgb>& colors);
// The colours of a `winPALETTE` block; false when its count does not fit
// its size or passes 256.
bool ParseWinPalette(const uint8_t* bytes, size_t size, std::vector<Rgb>* colors);

class PaletteServices : public Service<IKemPaletteServices> {
 public:
  explicit PaletteServices(HandleServices& handles);
  KemResult KEM_CALL GetBuiltInCount(int32_t* count) override;
  KemResult KEM_CALL GetBuiltInAt(int32_t index, KemSymbol* name) override;
  KemResult KEM_CALL GetBuiltInPalette(KemSymbol name, void** block) override;

 private:
  HandleServices& handles_;
};

// A new handle holding `bytes`, or null.
void* NewHandleWith(HandleServices& handles, const std::string& bytes);
// The bytes of a live handle; false for anything else.
bool HandleBytes(HandleServices& handles, void* handle, std::string* bytes);

}  // namespace kemhost

#endif  // HOST_PALETTES_H
