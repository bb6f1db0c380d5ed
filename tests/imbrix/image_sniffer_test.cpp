// Image sniffing over one table of files, each read from memory and from a
// file in a scratch folder: BMP and GIF by signature whatever the name, PICT and JPEG by
// the name alone, the order the steps run in, truncated headers, and JPEG
// headers libjpeg must refuse. The JPEG files are made here with libjpeg's
// compressor; the others are written byte by byte.
#include "imbrix/image_sniffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "tests/support/fresh_root.h"
#include "tests/support/scratch_folder.h"

namespace imbrix {
namespace {

using Bytes = std::vector<uint8_t>;

void PutLe16(Bytes& bytes, size_t at, uint32_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutLe32(Bytes& bytes, size_t at, uint32_t value) {
  PutLe16(bytes, at, value & 0xFFFF);
  PutLe16(bytes, at + 2, value >> 16);
}

void PutBe16(Bytes& bytes, size_t at, int32_t value) {
  bytes[at] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value);
}

// A BITMAPFILEHEADER and BITMAPINFOHEADER: "BM", then width at 18, height
// at 22 and bits per pixel at 28.
Bytes Bmp(int32_t width, int32_t height, uint16_t bits, size_t size = 54) {
  Bytes bytes(size < 54 ? 54 : size, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLe32(bytes, 2, static_cast<uint32_t>(bytes.size()));
  PutLe32(bytes, 10, 54);
  PutLe32(bytes, 14, 40);
  PutLe32(bytes, 18, static_cast<uint32_t>(width));
  PutLe32(bytes, 22, static_cast<uint32_t>(height));
  PutLe16(bytes, 26, 1);
  PutLe16(bytes, 28, bits);
  bytes.resize(size);
  return bytes;
}

// A GIF's signature and logical screen descriptor up to its flags byte.
Bytes Gif(const char* signature, uint16_t width, uint16_t height, uint8_t flags, size_t size = 13) {
  Bytes bytes(size < 13 ? 13 : size, 0);
  for (int i = 0; i < 6; ++i) bytes[i] = static_cast<uint8_t>(signature[i]);
  PutLe16(bytes, 6, width);
  PutLe16(bytes, 8, height);
  bytes[10] = flags;
  bytes.resize(size);
  return bytes;
}

// A PICT file: 512 bytes of nothing, the picture size, then the frame.
Bytes Pict(int32_t top, int32_t left, int32_t bottom, int32_t right, size_t size = 600) {
  Bytes bytes(size < 522 ? 522 : size, 0);
  PutBe16(bytes, 512, 0x1234);
  PutBe16(bytes, 514, top);
  PutBe16(bytes, 516, left);
  PutBe16(bytes, 518, bottom);
  PutBe16(bytes, 520, right);
  bytes.resize(size);
  return bytes;
}

// A PNG's signature and the start of its IHDR chunk (1024 x 768).
Bytes Png() {
  return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
          0,    0,   4,   0,   0,    0,    3,    0,    8, 2, 0, 0, 0};
}

Bytes Text(const char* text) {
  return Bytes(text, text + std::char_traits<char>::length(text));
}

// A baseline JPEG of a flat grey picture, through libjpeg's compressor, with
// `comments` COM segments of 60000 bytes each before the frame header. Each
// comment is full of frame headers for a 1 x 1 picture, which libjpeg finds
// only when a skip over a segment goes wrong.
Bytes Jpeg(int width, int height, int components, J_COLOR_SPACE space, int comments = 0) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &data, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const uint8_t decoy[] = {0xFF, 0xC0, 0, 17, 8, 0, 1, 0, 1, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0};
  std::vector<JOCTET> comment(60000);
  for (size_t i = 0; i < comment.size(); ++i) comment[i] = decoy[i % sizeof decoy];
  for (int i = 0; i < comments; ++i) {
    jpeg_write_marker(&cinfo, JPEG_COM, comment.data(), static_cast<unsigned int>(comment.size()));
  }
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * components, 128);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes bytes(data, data + size);
  jpeg_destroy_compress(&cinfo);
  std::free(data);
  return bytes;
}

// Where a marker's two bytes begin.
size_t FindMarker(const Bytes& bytes, uint8_t code) {
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == code) return i;
  }
  ADD_FAILURE() << "no marker " << int(code);
  return 0;
}

// Rewrites the picture size in a baseline frame header (FF C0, length,
// precision, then height and width, big-endian).
Bytes WithFrameSize(Bytes bytes, uint32_t width, uint32_t height) {
  const size_t sof = FindMarker(bytes, 0xC0);
  PutBe16(bytes, sof + 5, static_cast<int32_t>(height));
  PutBe16(bytes, sof + 7, static_cast<int32_t>(width));
  return bytes;
}

Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

struct Case {
  const char* what;
  std::string name;
  Bytes bytes;
  int32_t result;
  ImageDimensions expected;
};

std::vector<Case> Cases() {
  const Bytes rgb = Jpeg(1024, 768, 3, JCS_RGB);
  const Bytes small = Jpeg(16, 8, 3, JCS_RGB);
  const ImageDimensions none;
  return {
      // BMP: by its signature, whatever the name.
      {"a BMP", "photo.bmp", Bmp(640, 480, 24), 0, {640, 480, 24}},
      {"a BMP named .jpg is read from its BMP header", "photo.jpg", Bmp(640, 480, 24), 0, {640, 480, 24}},
      {"a BMP named .pct: the BMP step comes first", "photo.pct", Bmp(64, 32, 8, 600), 0, {64, 32, 8}},
      {"a top-down BMP keeps its negative height", "down.bmp", Bmp(100, -50, 32), 0, {100, -50, 32}},
      {"BMP values are taken as they stand", "huge.bmp", Bmp(0x7FFFFFFF, -0x7FFFFFFF - 1, 0xFFFF), 0,
       {0x7FFFFFFF, -0x7FFFFFFF - 1, 0xFFFF}},
      {"a BMP of 53 bytes has no full header", "short.bmp", Bmp(640, 480, 24, 53), kErrImageUnknown, none},
      {"a short BMP named .jpg goes on to libjpeg, which refuses it", "short.jpg", Bmp(640, 480, 24, 40),
       kErrImageUnknown, none},
      // GIF: by its signature, whatever the name; depth from bits 4-6.
      {"GIF87a", "anim.gif", Gif("GIF87a", 320, 200, 0xF7), 0, {320, 200, 8}},
      {"GIF89a with another extension", "anim.txt", Gif("GIF89a", 1, 65535, 0x91), 0, {1, 65535, 2}},
      {"GIF89a without an extension, flags 0", "anim", Gif("GIF89a", 40000, 7, 0x00), 0, {40000, 7, 1}},
      {"GIF89a named .jpg", "anim.jpg", Gif("GIF89a", 10, 20, 0x8F), 0, {10, 20, 1}},
      {"exactly 11 bytes of GIF are enough", "tiny.gif", Gif("GIF87a", 3, 4, 0x20, 11), 0, {3, 4, 3}},
      {"10 bytes of GIF are not", "tiny.gif", Gif("GIF87a", 3, 4, 0x20, 10), kErrImageUnknown, none},
      {"GIF88a is no GIF", "old.gif", Gif("GIF88a", 320, 200, 0xF7), kErrImageUnknown, none},
      {"gif89a in lower case is no GIF", "low.gif", Gif("gif89a", 320, 200, 0xF7), kErrImageUnknown, none},
      {"a short GIF named .pct is still a GIF", "anim.pct", Gif("GIF89a", 5, 6, 0x10), 0, {5, 6, 2}},
      {"a long GIF named .pct is taken for a PICT", "anim.pct", Gif("GIF89a", 5, 6, 0x10, 600), 0, {0, 0, 32}},
      // PICT: by the name alone, depth always 32.
      {"PICT .pct", "art.pct", Pict(10, 20, 110, 220), 0, {200, 100, 32}},
      {"PICT .pict in upper case", "ART.PICT", Pict(10, 20, 110, 220), 0, {200, 100, 32}},
      {"PICT .pic in mixed case", "art.PiC", Pict(0, 0, 768, 1024), 0, {1024, 768, 32}},
      {"the frame's coordinates are signed", "neg.pct", Pict(-10, -20, 90, 180), 0, {200, 100, 32}},
      {"an upside-down frame gives negative sizes", "flip.pict", Pict(100, 200, 0, 0), 0, {-200, -100, 32}},
      {"exactly 522 bytes are enough", "edge.pct", Pict(0, 0, 2, 3, 522), 0, {3, 2, 32}},
      {"521 bytes are not", "edge.pct", Pict(0, 0, 2, 3, 521), kErrImageUnknown, none},
      {"a PICT with another name is unknown", "art.dat", Pict(10, 20, 110, 220), kErrImageUnknown, none},
      {".pct must end the name", "art.pct.txt", Pict(10, 20, 110, 220), kErrImageUnknown, none},
      // JPEG: by the name, through libjpeg.
      {"a 1024 x 768 RGB JPEG", "photo.jpg", rgb, 0, {1024, 768, 24}},
      {"a greyscale JPEG named .JPEG", "grey.JPEG", Jpeg(1024, 768, 1, JCS_GRAYSCALE), 0, {1024, 768, 8}},
      {"a CMYK JPEG named .jfif", "print.jfif", Jpeg(40, 30, 4, JCS_CMYK), 0, {40, 30, 32}},
      {"a JPEG with another name is unknown", "photo.bin", rgb, kErrImageUnknown, none},
      {"a JPEG named .jpe is unknown", "photo.jpe", rgb, kErrImageUnknown, none},
      {"180000 bytes of comments before the frame", "notes.jpg", Jpeg(16, 8, 3, JCS_RGB, 3), 0, {16, 8, 24}},
      {"a JPEG cut inside its scan data keeps its header", "cut.jpg",
       Cut(rgb, FindMarker(rgb, 0xDA) + 20), 0, {1024, 768, 24}},
      {"a JPEG cut before its frame header", "cut.jpg", Cut(rgb, FindMarker(rgb, 0xC0)), kErrImageUnknown, none},
      {"a JPEG cut inside its frame header", "cut.jpg", Cut(rgb, FindMarker(rgb, 0xC0) + 6), kErrImageUnknown,
       none},
      {"a start-of-image marker alone", "soi.jpg", Bytes{0xFF, 0xD8}, kErrImageUnknown, none},
      {"65500 x 65500 is libjpeg's limit, read without decoding", "wide.jpg", WithFrameSize(small, 65500, 65500),
       0, {65500, 65500, 24}},
      {"a width above 65500 is refused", "wide.jpg", WithFrameSize(small, 65501, 8), kErrImageUnknown, none},
      {"a height of 0 is refused", "flat.jpg", WithFrameSize(small, 16, 0), kErrImageUnknown, none},
      // Everything else.
      {"a PNG", "shot.png", Png(), kErrImageUnknown, none},
      {"a PNG named .jpg is no JPEG", "shot.jpg", Png(), kErrImageUnknown, none},
      {"text named .jpeg is no JPEG", "notes.jpeg", Text("this is not a picture at all"), kErrImageUnknown, none},
      {"an empty file", "empty.jpg", Bytes{}, kErrImageNoHeader, none},
      {"a file of one byte", "one.bmp", Bytes{'B'}, kErrImageNoHeader, none},
      {"\"BM\" alone", "bm.bmp", Bytes{'B', 'M'}, kErrImageUnknown, none},
  };
}

void ExpectSniffed(const Case& c, int32_t result, const ImageDimensions& got) {
  EXPECT_EQ(result, c.result);
  // On failure the dimensions are left as they were.
  const ImageDimensions expected = c.result == 0 ? c.expected : ImageDimensions{-1, -1, -1};
  EXPECT_EQ(got.width, expected.width);
  EXPECT_EQ(got.height, expected.height);
  EXPECT_EQ(got.depth, expected.depth);
}

TEST(ImageSniffer, ReadsEachFileFromMemory) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.what) + " (" + c.name + ")");
    MemoryImageInput input(c.bytes.data(), c.bytes.size());
    ImageDimensions got{-1, -1, -1};
    ExpectSniffed(c, SniffImage(input, c.name, &got), got);
  }
}

using ImageFiles = kemtest::ScratchFolder;

TEST_F(ImageFiles, ReadsEachFileFromDisk) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.what) + " (" + c.name + ")");
    MakeFile(c.name, std::string(c.bytes.begin(), c.bytes.end()));
    ImageDimensions got{-1, -1, -1};
    ExpectSniffed(c, SniffImageFile(At(c.name).c_str(), &got), got);
  }
}

TEST_F(ImageFiles, AFileThatDoesNotOpenFailsWithItsErrorNumber) {
  struct OpenCase {
    const char* what;
    std::string path;
    uint32_t osError;
  };
  MakeFolder("folder.jpg");
  const OpenCase cases[] = {
      {"a missing file", At("missing.jpg"), 2},
      {"a missing folder", At("missing\\photo.jpg"), 3},
      {"a folder", At("folder.jpg"), 5},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.what);
    ImageDimensions got{-1, -1, -1};
    uint32_t osError = 0;
    EXPECT_EQ(SniffImageFile(c.path.c_str(), &got, &osError), kErrImageOpen);
    EXPECT_EQ(osError, c.osError);
    EXPECT_EQ(got.width, -1);
  }
}

// Memory that can be rewound only so many times.
class LimitedRewinds : public MemoryImageInput {
 public:
  LimitedRewinds(const Bytes& bytes, int rewinds) : MemoryImageInput(bytes.data(), bytes.size()), left_(rewinds) {}
  bool Rewind() override { return left_-- > 0 && MemoryImageInput::Rewind(); }

 private:
  int left_;
};

TEST(ImageSniffer, AFailedRewindBetweenStepsFailsWithMinus297) {
  struct RewindCase {
    const char* what;
    const char* name;
    Bytes bytes;
    int rewinds;
    int32_t result;
  };
  const RewindCase cases[] = {
      {"a full BMP needs no rewind", "a.bmp", Bmp(2, 3, 4), 0, 0},
      {"after the first two bytes", "a.gif", Gif("GIF89a", 2, 3, 0), 0, kErrImageSeek},
      {"a full PICT needs only the first", "a.pct", Pict(0, 0, 3, 2), 1, 0},
      {"after a short PICT", "a.pct", Gif("GIF89a", 2, 3, 0), 1, kErrImageSeek},
      {"a GIF after a short PICT", "a.pct", Gif("GIF89a", 2, 3, 0), 2, 0},
      {"after the GIF step, before the JPEG one", "a.jpg", Text("not a GIF"), 1, kErrImageSeek},
      {"after the GIF step, before giving up", "a.bin", Text("not a GIF"), 1, kErrImageSeek},
  };
  for (const RewindCase& c : cases) {
    SCOPED_TRACE(c.what);
    LimitedRewinds input(c.bytes, c.rewinds);
    ImageDimensions got;
    EXPECT_EQ(SniffImage(input, c.name, &got), c.result);
  }
}

}  // namespace
}  // namespace imbrix
