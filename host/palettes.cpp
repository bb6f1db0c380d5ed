/*
 * Builds the host's built-in palettes as colour lists, turns such lists into `winPALETTE` blocks
 * and back, and serves the blocks to modules. The lists are made once, on first use, and shared by
 * the lookups by index and by name. For a module's request the path runs from symbol to name, to
 * palette, to block bytes, and last to a new handle that holds them. Indices given by modules
 * count from 1.
 */
#include "host/palettes.h"

#include <cstring>

namespace kemhost {
namespace {

// The six levels of each component in the web cube.
constexpr uint8_t kCubeLevels[6] = {0, 51, 102, 153, 204, 255};

// The 216 colours of the web cube from white to black: index
// 36 * r + 6 * g + b, each component counting down from 255.
std::vector<Rgb> WebCube() {
  std::vector<Rgb> colors;
  for (int r = 5; r >= 0; --r) {
    for (int g = 5; g >= 0; --g) {
      // Blue changes fastest. Index 1 is (255, 255, 204), and index 35, with r = 0, g = 5, b = 5
      // steps down, is (255, 0, 0).
      for (int b = 5; b >= 0; --b) colors.push_back(Rgb{kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]});
    }
  }
  return colors;
}

// The system palette of a 256-colour Windows display: the twenty static
// colours at 0 to 9 and 246 to 255, the web cube and a grey ramp of twenty
// steps between them.
std::vector<Rgb> SystemWin() {
  static const Rgb kFirstTen[10] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                    {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                    {192, 220, 192}, {166, 202, 240}};
  static const Rgb kLastTen[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                   {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                   {0, 255, 255},   {255, 255, 255}};
  std::vector<Rgb> colors(kFirstTen, kFirstTen + 10);
  const std::vector<Rgb> cube = WebCube();
  // Reversed, the cube fills 10 to 225 with black at 10 and white at 225. The greys then take 226
  // to 245, which puts the last ten at 246: 10 + 216 + 20 + 10 = 256.
  colors.insert(colors.end(), cube.rbegin(), cube.rend());  // black first
  for (int i = 1; i <= 20; ++i) {
    const uint8_t grey = static_cast<uint8_t>(i * 12);  // 12 to 240
    colors.push_back(Rgb{grey, grey, grey});
  }
  colors.insert(colors.end(), kLastTen, kLastTen + 10);
  return colors;
}

std::vector<Rgb> Grayscale() {
  std::vector<Rgb> colors;
  // White comes first here as well: index i holds the grey 255 - i.
  for (int i = 255; i >= 0; --i) colors.push_back(Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
  return colors;
}

}  // namespace

const std::vector<BuiltInPalette>& BuiltInPalettes() {
  // Built on the first call and kept until the program ends, so pointers and references into it
  // stay good. The order is the index order modules see.
  static const std::vector<BuiltInPalette> palettes = {
      {"systemWin", SystemWin()},
      {"web216", WebCube()},
      {"grayscale", Grayscale()},
  };
  return palettes;
}

const BuiltInPalette* FindBuiltInPalette(const std::string& name) {
  for (const BuiltInPalette& palette : BuiltInPalettes()) {
    if (EqualNoCase(palette.name, name)) return &palette;
  }
  return nullptr;
}

std::string WinPaletteBytes(const std::vector<Rgb>& colors) {
  // A four-byte header and four bytes a colour: 216 colours take 868 bytes. The fourth byte of
  // each colour stays zero from this fill.
  std::string bytes(4 + 4 * colors.size(), '\0');
  bytes[0] = 0x00;
  bytes[1] = 0x03;
  // The count is stored low byte first, so 256 colours give 0x00, 0x01. It has to fit in 16 bits.
  bytes[2] = static_cast<char>(colors.size() & 0xFF);
  bytes[3] = static_cast<char>(colors.size() >> 8);
  for (size_t i = 0; i < colors.size(); ++i) {
    bytes[4 + 4 * i] = static_cast<char>(colors[i].r);
    bytes[5 + 4 * i] = static_cast<char>(colors[i].g);
    bytes[6 + 4 * i] = static_cast<char>(colors[i].b);
  }
  return bytes;
}

bool ParseWinPalette(const uint8_t* bytes, size_t size, std::vector<Rgb>* colors) {
  if (size < 4) return false;
  const size_t count = static_cast<size_t>(bytes[2]) | static_cast<size_t>(bytes[3]) << 8;
  // For a count of 3 at least 16 bytes are needed; bytes beyond that are ignored, as are the first
  // two header bytes. The output is cleared after this test, so a refused block leaves it
  // unchanged.
  if (count > 256 || size < 4 + 4 * count) return false;
  colors->clear();
  for (size_t i = 0; i < count; ++i) colors->push_back(Rgb{bytes[4 + 4 * i], bytes[5 + 4 * i], bytes[6 + 4 * i]});
  return true;
}

void* NewHandleWith(HandleServices& handles, const std::string& bytes) {
  void* handle = nullptr;
  if (handles.NewHandle(static_cast<uint32_t>(bytes.size()), &handle) != kKemOk || !handle) return nullptr;
  void* address = nullptr;
  handles.LockHandle(handle, &address);
  // The copy is skipped for an empty block, where there may be no address to copy to. The handle
  // is unlocked before it goes to the caller, and nothing here disposes of it.
  if (!bytes.empty()) std::memcpy(address, bytes.data(), bytes.size());
  handles.UnlockHandle(handle);
  return handle;
}

bool HandleBytes(HandleServices& handles, void* handle, std::string* bytes) { return handles.Contents(handle, bytes); }

PaletteServices::PaletteServices(HandleServices& handles) : Service(IID_IKemPaletteServices), handles_(handles) {}

KemResult KEM_CALL PaletteServices::GetBuiltInCount(int32_t* count) {
  if (!count) return kHostFailure;
  *count = static_cast<int32_t>(BuiltInPalettes().size());
  return kKemOk;
}

KemResult KEM_CALL PaletteServices::GetBuiltInAt(int32_t index, KemSymbol* name) {
  if (!name) return kHostFailure;
  const auto& palettes = BuiltInPalettes();
  // Index 0 and negative values are refused before the cast to an unsigned type; index 3 reads
  // element 2, grayscale.
  if (index < 1 || static_cast<size_t>(index) > palettes.size()) {
    *name = 0;
    return kHostFailure;
  }
  *name = InternSymbol(palettes[static_cast<size_t>(index) - 1].name);
  return kKemOk;
}

KemResult KEM_CALL PaletteServices::GetBuiltInPalette(KemSymbol name, void** block) {
  if (!block) return kHostFailure;
  *block = nullptr;
  // The block is null from here on unless a handle is made. Each successful call makes a new one,
  // so callers do not share bytes.
  const BuiltInPalette* palette = FindBuiltInPalette(SymbolNameOf(name));
  if (!palette) return kHostFailure;
  *block = NewHandleWith(handles_, WinPaletteBytes(palette->colors));
  return *block ? kKemOk : kHostFailure;
}

}  // namespace kemhost
