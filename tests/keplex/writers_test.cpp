// The byte formats of Keplex's writers: the size text, the line-break
// translation, run-length rows, packed 24-bit rows, and the DIB header check that refuses a
// block whose sizes do not fit it.
#include "keplex/writers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/byte_order.h"

namespace keplex {
namespace {

TEST(SizeTextTest, EachRangeWithItsFormat) {
  const struct {
    double bytes;
    const char* text;
  } cases[] = {
      {-5, "0 bytes"},           {0, "0 bytes"},          {1023, "1023 bytes"},     {1536, "1.5 KB"},
      {1048575, "1024.0 KB"},    {1048576, "1.00 MB"},    {5.5 * 1048576, "5.50 MB"},
      {1073741824.0, "1.000 GB"}, {3.25 * 1073741824.0, "3.250 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(LineBreakTest, ThreeModesDropLineFeeds) {
  const std::string text = "a\rb\n\rc\n";
  const struct {
    int32_t mode;
    const char* out;
  } cases[] = {{kLineBreakMac, "a\rb\rc"}, {kLineBreakWin, "a\r\nb\r\nc"}, {kLineBreakUnix, "a\nb\nc"}};
  for (const auto& c : cases) {
    const size_t length = TranslatedLength(text.data(), text.size(), c.mode);
    std::string out(length, '?');
    TranslateLineBreaks(text.data(), text.size(), c.mode, &out[0]);
    EXPECT_EQ(out, c.out) << c.mode;
  }
  EXPECT_EQ(TranslatedLength("\n\n", 2, kLineBreakWin), 0u);
}

std::vector<int> Bytes(const std::string& s) { return std::vector<int>(s.begin(), s.end()); }

TEST(RunLengthTest, RunsEndAt127AndWhereTheIndexChanges) {
  std::string out;
  const std::vector<uint8_t> flat(300, 9);
  AppendRunLengthRow(flat.data(), flat.size(), &out);
  EXPECT_EQ(Bytes(out), (std::vector<int>{127, 9, 127, 9, 46, 9, 0, 0}));
  out.clear();
  const std::vector<uint8_t> mixed = {1, 1, 2, 3, 3, 3};
  AppendRunLengthRow(mixed.data(), mixed.size(), &out);
  EXPECT_EQ(Bytes(out), (std::vector<int>{2, 1, 1, 2, 3, 3, 0, 0}));
  out.clear();
  const std::vector<uint8_t> exact(254, 4);  // two full runs, no run of 0 after them
  AppendRunLengthRow(exact.data(), exact.size(), &out);
  EXPECT_EQ(Bytes(out), (std::vector<int>{127, 4, 127, 4, 0, 0}));
}

TEST(BmpHeadersTest, PaddedRowsAndOffsets) {
  EXPECT_EQ(PaddedRowSize(3, 24), 12u);
  EXPECT_EQ(PaddedRowSize(4, 24), 12u);
  EXPECT_EQ(PaddedRowSize(5, 8), 8u);
  const std::string h = BmpHeaders(3, 2, 24, false, 78);
  ASSERT_EQ(h.size(), 54u);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(h.data());
  EXPECT_EQ(kem::GetU32(b + 2), 78u);
  EXPECT_EQ(kem::GetU32(b + 10), 54u);
  EXPECT_EQ(kem::GetU32(b + 30), 0u);
  EXPECT_EQ(kem::GetU32(b + 38), 2834u);
  const std::string rle = BmpHeaders(3, 2, 8, true, 0);
  EXPECT_EQ(kem::GetU32(reinterpret_cast<const uint8_t*>(rle.data()) + 10), 1078u);
  EXPECT_EQ(kem::GetU32(reinterpret_cast<const uint8_t*>(rle.data()) + 30), 1u);
}

// Pixel i holds blue 3i, green 3i + 1, red 3i + 2 and an unused 0xEE, so a
// packed row reads 0, 1, 2, ... with no 0xEE in it, for every width from
// none to past two groups of four, and nothing is written after it.
TEST(BmpRowsTest, PackedRowsKeepBlueGreenRedAndDropTheFourthByte) {
  for (size_t width = 0; width <= 9; ++width) {
    std::vector<uint8_t> pixels;
    for (size_t i = 0; i < width; ++i) {
      for (int c = 0; c < 3; ++c) pixels.push_back(static_cast<uint8_t>(3 * i + c));
      pixels.push_back(0xEE);
    }
    std::vector<uint8_t> row(3 * width + 4, 0x55);
    PackBgrRow(pixels.data(), width, row.data());
    std::vector<uint8_t> expected(3 * width + 4, 0x55);
    for (size_t i = 0; i < 3 * width; ++i) expected[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(row, expected) << "width " << width;
  }
}

// A 40-byte header for width x height at `bits`, with `used` colours.
std::string Header(int32_t width, int32_t height, int bits, uint32_t used = 0) {
  std::string h(40, '\0');
  uint8_t* b = reinterpret_cast<uint8_t*>(&h[0]);
  kem::PutU32(b, 40);
  kem::PutU32(b + 4, static_cast<uint32_t>(width));
  kem::PutU32(b + 8, static_cast<uint32_t>(height));
  b[12] = 1;
  b[14] = static_cast<uint8_t>(bits);
  kem::PutU32(b + 32, used);
  return h;
}

TEST(DibViewTest, SizesMustFitTheBlock) {
  DibView view;
  // 3 x 2 at 8 bits: 256 colours, rows of 4 bytes: 40 + 1024 + 8.
  std::string dib = Header(3, 2, 8) + std::string(1024 + 8, '\0');
  ASSERT_TRUE(ReadDibView(reinterpret_cast<const uint8_t*>(dib.data()), dib.size(), &view));
  EXPECT_EQ(view.pixelsAt, 1064u);
  EXPECT_EQ(view.stride, 4u);
  EXPECT_FALSE(view.topDown);
  // One byte short of the last row.
  EXPECT_FALSE(ReadDibView(reinterpret_cast<const uint8_t*>(dib.data()), dib.size() - 1, &view));
  // Top-down rows, 32 bits, two colours used at 1 bit.
  dib = Header(2, -3, 32) + std::string(24, '\0');
  ASSERT_TRUE(ReadDibView(reinterpret_cast<const uint8_t*>(dib.data()), dib.size(), &view));
  EXPECT_TRUE(view.topDown);
  EXPECT_EQ(view.height, 3);
  const struct {
    std::string block;
    const char* why;
  } refused[] = {
      {Header(3, 2, 8).substr(0, 39), "header cut short"},
      {Header(3, 2, 8) + std::string(1000, '\0'), "colour table cut short"},
      {Header(65536, 1, 32) + std::string(16, '\0'), "width out of range"},
      {Header(1, 0, 32) + std::string(16, '\0'), "no rows"},
      {Header(1, 1, 7) + std::string(16, '\0'), "no such depth"},
      // A height whose rows would need 4 GB: refused, not wrapped around.
      {Header(65535, 65535, 32) + std::string(64, '\0'), "rows beyond the block"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(ReadDibView(reinterpret_cast<const uint8_t*>(c.block.data()), c.block.size(), &view)) << c.why;
  }
  std::string bigHeader = Header(1, 1, 32);
  kem::PutU32(reinterpret_cast<uint8_t*>(&bigHeader[0]), 1000);
  EXPECT_FALSE(ReadDibView(reinterpret_cast<const uint8_t*>(bigHeader.data()), bigHeader.size(), &view)) << "header size";
}

}  // namespace
}  // namespace keplex
