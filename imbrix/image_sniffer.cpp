#include "imbrix/image_sniffer.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/files.h"
#include "frame/byte_order.h"

namespace imbrix {

size_t FileImageInput::Read(void* buffer, size_t size) {
  return std::fread(buffer, 1, size, file_);
}

bool FileImageInput::Rewind() {
  return std::fseek(file_, 0, SEEK_SET) == 0;
}

size_t MemoryImageInput::Read(void* buffer, size_t size) {
  const size_t count = size < size_ - position_ ? size : size_ - position_;
  if (count > 0) std::memcpy(buffer, data_ + position_, count);
  position_ += count;
  return count;
}

bool MemoryImageInput::Rewind() {
  position_ = 0;
  return true;
}

namespace {

constexpr size_t kBmpHeaderSize = 54;    // "BM" and the 52 bytes after it
constexpr size_t kPictHeaderSize = 522;  // 512 bytes of nothing, size and frame
constexpr size_t kGifHeaderSize = 11;    // signature, screen size and flags

int32_t GetS16BigEndian(const uint8_t* at) {
  return static_cast<int16_t>(static_cast<uint16_t>(at[0] << 8 | at[1]));
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  text.remove_prefix(text.size() - tail.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

bool EndsWithAny(std::string_view name, std::initializer_list<std::string_view> tails) {
  for (std::string_view tail : tails) {
    if (EndsWithNoCase(name, tail)) return true;
  }
  return false;
}

// libjpeg's source manager over an ImageInput, behaving as its standard
// stdio source does: a buffer refilled on demand, an empty file an error,
// and a premature end of file a warning followed by an inserted EOI marker
// (so a truncated header ends in libjpeg's own "no image" error). It reads
// through the input rather than from memory because a JPEG's frame header
// may follow any number of 64 KB marker segments: only what libjpeg asks
// for is read, never the whole file.
constexpr size_t kSourceBufferSize = 4096;

struct InputSource {
  jpeg_source_mgr manager;  // first, so libjpeg's pointer is this record's
  ImageInput* input;
  bool atStart;
  JOCTET buffer[kSourceBufferSize];
};

InputSource* SourceOf(j_decompress_ptr cinfo) {
  return reinterpret_cast<InputSource*>(cinfo->src);
}

void InitSource(j_decompress_ptr cinfo) {
  SourceOf(cinfo)->atStart = true;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  InputSource* source = SourceOf(cinfo);
  size_t count = source->input->Read(source->buffer, kSourceBufferSize);
  if (count == 0) {
    if (source->atStart) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    count = 2;
  }
  source->manager.next_input_byte = source->buffer;
  source->manager.bytes_in_buffer = count;
  source->atStart = false;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* manager = cinfo->src;
  size_t left = static_cast<size_t>(count);
  while (left > manager->bytes_in_buffer) {
    left -= manager->bytes_in_buffer;
    FillInputBuffer(cinfo);  // at the end it supplies an EOI, never nothing
  }
  manager->next_input_byte += left;
  manager->bytes_in_buffer -= left;
}

void TermSource(j_decompress_ptr) {}

void AttachSource(j_decompress_ptr cinfo, InputSource* source, ImageInput* input) {
  source->manager.init_source = InitSource;
  source->manager.fill_input_buffer = FillInputBuffer;
  source->manager.skip_input_data = SkipInputData;
  source->manager.resync_to_restart = jpeg_resync_to_restart;
  source->manager.term_source = TermSource;
  source->manager.next_input_byte = nullptr;
  source->manager.bytes_in_buffer = 0;
  source->input = input;
  source->atStart = true;
  cinfo->src = &source->manager;
}

// The standard error manager, with its fatal errors jumping back into
// ReadJpegHeader and its messages silenced (a module has no console).
struct JumpingErrors {
  jpeg_error_mgr manager;  // first, as for the source
  std::jmp_buf back;
};

void JumpBack(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JumpingErrors*>(cinfo->err)->back, 1);
}

void DropMessage(j_common_ptr) {}

// libjpeg's own limit, checked again before the values are taken.
constexpr JDIMENSION kMaxJpegDimension = static_cast<JDIMENSION>(JPEG_MAX_DIMENSION);

// Everything between the setjmp and libjpeg's longjmp is plain data: no
// destructor is skipped when an error jumps back.
bool ReadJpegHeader(ImageInput& input, ImageDimensions* out) {
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);  // so destroying is safe whenever creating stopped
  JumpingErrors errors;
  InputSource source;
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpBack;
  errors.manager.output_message = DropMessage;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  AttachSource(&cinfo, &source, &input);
  const int read = jpeg_read_header(&cinfo, TRUE);
  const bool ok = read == JPEG_HEADER_OK && cinfo.image_width <= kMaxJpegDimension &&
                  cinfo.image_height <= kMaxJpegDimension && cinfo.num_components > 0 &&
                  cinfo.num_components <= MAX_COMPONENTS;
  if (ok) {
    out->width = static_cast<int32_t>(cinfo.image_width);
    out->height = static_cast<int32_t>(cinfo.image_height);
    out->depth = cinfo.num_components * 8;
  }
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

}  // namespace

int32_t SniffImage(ImageInput& input, std::string_view name, ImageDimensions* out) {
  uint8_t header[kPictHeaderSize];
  if (input.Read(header, 2) != 2) return kErrImageNoHeader;
  if (header[0] == 'B' && header[1] == 'M' && input.Read(header + 2, kBmpHeaderSize - 2) == kBmpHeaderSize - 2) {
    out->width = static_cast<int32_t>(kem::GetU32(header + 18));
    out->height = static_cast<int32_t>(kem::GetU32(header + 22));
    out->depth = static_cast<int32_t>(kem::GetU16(header + 28));
    return 0;
  }

  if (!input.Rewind()) return kErrImageSeek;
  if (EndsWithAny(name, {".pct", ".pict", ".pic"})) {
    if (input.Read(header, kPictHeaderSize) == kPictHeaderSize) {
      const int32_t top = GetS16BigEndian(header + 514);
      const int32_t left = GetS16BigEndian(header + 516);
      const int32_t bottom = GetS16BigEndian(header + 518);
      const int32_t right = GetS16BigEndian(header + 520);
      out->width = right - left;
      out->height = bottom - top;
      out->depth = 32;
      return 0;
    }
    if (!input.Rewind()) return kErrImageSeek;
  }

  if (input.Read(header, kGifHeaderSize) == kGifHeaderSize &&
      (std::memcmp(header, "GIF87a", 6) == 0 || std::memcmp(header, "GIF89a", 6) == 0)) {
    out->width = static_cast<int32_t>(kem::GetU16(header + 6));
    out->height = static_cast<int32_t>(kem::GetU16(header + 8));
    out->depth = ((header[10] & 0x70) >> 4) + 1;
    return 0;
  }
  if (!input.Rewind()) return kErrImageSeek;

  ImageDimensions jpeg;
  if (EndsWithAny(name, {".jpg", ".jpeg", ".jfif"}) && ReadJpegHeader(input, &jpeg)) {
    *out = jpeg;
    return 0;
  }
  return kErrImageUnknown;
}

int32_t SniffImageFile(const char* path, ImageDimensions* out, uint32_t* osError) {
  FILE* file = platform::OpenFile(path, "rb");
  if (!file) {
    if (osError) *osError = platform::LastError();
    return kErrImageOpen;
  }
  FileImageInput input(file);
  const int32_t result = SniffImage(input, path, out);
  std::fclose(file);
  return result;
}

}  // namespace imbrix
