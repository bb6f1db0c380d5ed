// kemhost's media and palette services as a module sees them: the winDIB
// block's layout, taking a block back, the sizes check, and the 8-bit
// conversion with and without error diffusion.
#include <gtest/gtest.h>

#include <string>

#include "frame/byte_order.h"
#include "frame/kem_cast.h"
#include "host/host.h"
#include "host/media.h"
#include "host/palettes.h"

namespace kemhost {
namespace {

class MediaServicesTest : public ::testing::Test {
 protected:
  std::string Bytes(void* handle) {
    std::string bytes;
    EXPECT_TRUE(host.services.handles.Contents(handle, &bytes));
    host.services.handles.FreeHandle(handle);
    return bytes;
  }
  IKemMember* MemberAt(int32_t number) { return host.services.cast->MemberObjectFor(1, number); }
  Picture& PictureOf(int32_t number, int32_t width, int32_t height, int32_t depth) {
    Member& m = host.services.cast->cast.Make(1, number, "bitmap");
    m.picture.width = width;
    m.picture.height = height;
    m.picture.depth = depth;
    m.picture.pixels.assign(static_cast<size_t>(width * height * (depth == 8 ? 1 : 4)), 0);
    return m.picture;
  }
  uint32_t Word(const std::string& bytes, size_t at) { return kem::GetU32(reinterpret_cast<const uint8_t*>(bytes.data()) + at); }

  Host host;
  const KemSymbol image = InternSymbol("image");
  const KemSymbol winDib = InternSymbol("winDIB");
};

// An 8-bit picture of 3 x 2: rows bottom-up, each padded from 3 to 4 bytes,
// after a colour table of 256 entries in blue, green, red, 0.
TEST_F(MediaServicesTest, EightBitDibLayout) {
  Picture& p = PictureOf(1, 3, 2, 8);
  p.pixels = {1, 2, 3, 4, 5, 6};
  p.colors = {Rgb{10, 20, 30}, Rgb{40, 50, 60}};
  void* block = nullptr;
  ASSERT_EQ(host.services.media->GetMedia(MemberAt(1), image, winDib, &block), kKemOk);
  const std::string dib = Bytes(block);
  ASSERT_EQ(dib.size(), 40u + 1024u + 8u);
  EXPECT_EQ(Word(dib, 0), 40u);
  EXPECT_EQ(Word(dib, 4), 3u);
  EXPECT_EQ(Word(dib, 8), 2u);
  EXPECT_EQ(dib[14], 8);
  EXPECT_EQ(Word(dib, 32), 256u);
  EXPECT_EQ(std::string(dib, 40, 8), std::string("\x1E\x14\x0A\x00\x3C\x32\x28\x00", 8));
  EXPECT_EQ(std::string(dib, 1064, 8), std::string("\x04\x05\x06\x00\x01\x02\x03\x00", 8));
}

// A block whose header claims more rows than it holds is refused whole.
TEST_F(MediaServicesTest, SetMediaRefusesSizesThatDoNotFit) {
  Picture& p = PictureOf(1, 2, 2, 32);
  p.pixels[0] = 99;
  host.services.media->truncateNextDib = true;
  void* block = nullptr;
  ASSERT_EQ(host.services.media->GetMedia(MemberAt(1), image, winDib, &block), kKemOk);
  PictureOf(2, 1, 1, 32);
  EXPECT_NE(host.services.media->SetMedia(MemberAt(2), image, winDib, block), kKemOk);
  EXPECT_EQ(host.services.cast->cast.Find(1, 2)->picture.width, 1);
  host.services.handles.FreeHandle(block);
  // The next block is whole again and goes in.
  ASSERT_EQ(host.services.media->GetMedia(MemberAt(1), image, winDib, &block), kKemOk);
  EXPECT_EQ(host.services.media->SetMedia(MemberAt(2), image, winDib, block), kKemOk);
  host.services.handles.FreeHandle(block);
  EXPECT_EQ(host.services.cast->cast.Find(1, 2)->picture.width, 2);
  EXPECT_EQ(host.services.cast->cast.Find(1, 2)->picture.pixels[0], 99);
}

// Mid grey (128) to a black-and-white palette: nearest colour alone makes
// every pixel white (127 away, against 128 for black); error diffusion makes
// about half of them black, so the mean stays near 128.
TEST_F(MediaServicesTest, DitheringKeepsTheMeanNearestColourDoesNot) {
  Picture& p = PictureOf(1, 64, 64, 32);
  for (size_t i = 0; i < p.pixels.size(); i += 4) p.pixels[i] = p.pixels[i + 1] = p.pixels[i + 2] = 128;
  host.services.cast->cast.Make(1, 2, "palette").colors = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
  void* source = nullptr;
  ASSERT_EQ(host.services.media->GetMedia(MemberAt(1), image, winDib, &source), kKemOk);
  for (int dither = 0; dither <= 1; ++dither) {
    const KemPaletteRef palette{0, KemMemberRef{1, 2}};
    void* converted = nullptr;
    ASSERT_EQ(host.services.media->ConvertImage(source, 8, &palette, dither, &converted), kKemOk);
    Picture out;
    ASSERT_TRUE(ParseDib(Bytes(converted), &out));
    ASSERT_EQ(out.depth, 8);
    int white = 0;
    for (uint8_t index : out.pixels) white += index;
    if (dither) {
      EXPECT_NEAR(white, 64 * 64 * 128 / 255, 64) << "error diffusion";
    } else {
      EXPECT_EQ(white, 64 * 64) << "nearest colour";
    }
  }
  host.services.handles.FreeHandle(source);
}

TEST_F(MediaServicesTest, BuiltInPalettesByIndexAndAsBlocks) {
  int32_t count = 0;
  ASSERT_EQ(host.services.palettes->GetBuiltInCount(&count), kKemOk);
  EXPECT_EQ(count, 3);
  KemSymbol name = 0;
  ASSERT_EQ(host.services.palettes->GetBuiltInAt(2, &name), kKemOk);
  EXPECT_EQ(SymbolNameOf(name), "web216");
  EXPECT_NE(host.services.palettes->GetBuiltInAt(4, &name), kKemOk);
  void* block = nullptr;
  ASSERT_EQ(host.services.palettes->GetBuiltInPalette(InternSymbol("web216"), &block), kKemOk);
  const std::string bytes = Bytes(block);
  ASSERT_EQ(bytes.size(), 4u + 4u * 216u);
  EXPECT_EQ(std::string(bytes, 0, 4), std::string("\x00\x03\xD8\x00", 4));
  // Entry 7: r level 5, g level 4, b level 4 -> (255, 204, 204).
  EXPECT_EQ(std::string(bytes, 4 + 4 * 7, 4), std::string("\xFF\xCC\xCC\x00", 4));
}

}  // namespace
}  // namespace kemhost
