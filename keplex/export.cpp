// The three writers: JPEG through libjpeg's compressor, BMP and text files
// written directly. Each writes the temporary file the export methods then
// measure and copy.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "frame/byte_order.h"
#include "keplex/script_object.h"
#include "keplex/writers.h"
#include "platform/files.h"

namespace keplex {

namespace {

constexpr int32_t kErrTextEmpty = -106;
constexpr int32_t kErrTempFile = -152;
constexpr int32_t kErrJpegMessage = -153;
constexpr int32_t kErrTextMemory = -213;
constexpr int32_t kErrLock = -214;
constexpr int32_t kErrTextProperty = -271;
constexpr int32_t kErrTextValue = -272;
constexpr int32_t kErrTextOpen = -274;
constexpr int32_t kErrTextWrite = -275;
constexpr int32_t kErrBmpWrite = -278;
constexpr int32_t kErrPaletteLock = -289;
constexpr int32_t kErrPictureLock = -293;
constexpr int32_t kErrBmpTell = -296;
constexpr int32_t kErrBmpSeek = -297;
constexpr int32_t kErrEmptyPicture = -298;
constexpr int32_t kErrJpegStage = -500;  // minus the stage, 1 to 8

// The JPEG writer's file buffer.
constexpr size_t kChunkBytes = 64 * 1024;
// The BMP writer gathers rows up to about this many bytes before each
// write: a picture goes out in a few large writes, which the file takes
// faster than many small ones.
constexpr size_t kBmpChunkBytes = 1024 * 1024;

// The interface version the module is written against: release 6b.
constexpr int kJpegInterfaceVersion = 62;

// libjpeg's standard error manager whose error exit jumps back into the
// writer instead of ending the program.
struct JumpingErrors {
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

void JumpBack(j_common_ptr info) {
  JumpingErrors* errors = reinterpret_cast<JumpingErrors*>(info->err);
  std::longjmp(errors->back, 1);
}

struct JpegJob {
  FILE* file;
  const uint8_t* block;  // the winDIB block: 32-bit blue, green, red, unused
  const DibView* view;
  uint8_t* rowBuffer;    // one row of red, green, blue when the library cannot read the block's order
  int32_t width;
  int32_t height;
  int32_t quality;
  int32_t optimize;
  int stage;           // how far the work got, 1 to 8
  int messageCode;     // the error manager's last message code
};

// Runs the compressor over the job's rows. Holds nothing that needs a
// destructor, since an error leaves it by a long jump. 0, or the stage at
// which the compressor failed.
int Compress(JpegJob* job) {
  jpeg_compress_struct info;
  JumpingErrors errors;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpBack;
  job->stage = 0;
  if (setjmp(errors.back)) {
    job->messageCode = errors.manager.msg_code;
    jpeg_destroy_compress(&info);
    std::fclose(job->file);
    job->file = nullptr;
    return job->stage;
  }
  job->stage = 1;
  jpeg_CreateCompress(&info, kJpegInterfaceVersion, sizeof info);
  job->stage = 2;
  jpeg_stdio_dest(&info, job->file);
  info.image_width = static_cast<JDIMENSION>(job->width);
  info.image_height = static_cast<JDIMENSION>(job->height);
#ifdef JCS_EXTENSIONS
  // The library reads the block's own byte order: rows go in where they stand.
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;
#else
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
#endif
  job->stage = 3;
  jpeg_set_defaults(&info);
  job->stage = 4;
  jpeg_set_quality(&info, job->quality, TRUE);
  info.optimize_coding = job->optimize ? TRUE : FALSE;
  job->stage = 5;
  jpeg_start_compress(&info, TRUE);
  job->stage = 6;
  while (info.next_scanline < info.image_height) {
    const uint8_t* from = RowFromTop(job->block, *job->view, static_cast<int32_t>(info.next_scanline));
#ifdef JCS_EXTENSIONS
    JSAMPROW row = const_cast<JSAMPROW>(from);
#else
    JSAMPROW row = job->rowBuffer;
    for (int32_t x = 0; x < job->width; ++x) {
      row[3 * x] = from[4 * x + 2];
      row[3 * x + 1] = from[4 * x + 1];
      row[3 * x + 2] = from[4 * x];
    }
#endif
    jpeg_write_scanlines(&info, &row, 1);
  }
  job->stage = 7;
  jpeg_finish_compress(&info);
  std::fclose(job->file);
  job->file = nullptr;
  job->messageCode = errors.manager.msg_code;
  job->stage = 8;
  jpeg_destroy_compress(&info);
  return 0;
}

}  // namespace

int32_t KeplexObject::WriteJpeg(IKemMember* member, const std::string& path) {
  PictureBuffer picture;
  int32_t code = ConvertMember(member, 24, &picture);
  if (code != 0) return code;
  void* pixels = nullptr;
  if (Note(services_.handles->LockHandle(picture.block, &pixels)) != kKemOk || !pixels) {
    FreeHandle(picture.block);
    FreeHandle(picture.palette);
    return kErrLock;
  }
#ifndef JCS_EXTENSIONS
  std::vector<uint8_t> rgbRow(static_cast<size_t>(picture.width) * 3);
#endif
  FILE* file = platform::OpenFile(path.c_str(), "wb");
  if (!file) {
    state_.lastOSError = platform::LastError();
    code = kErrTempFile;
  } else {
    // The compressor hands its output over in small pieces: the kept
    // buffer gathers them so the file takes few large writes.
    if (rows_.size() < kChunkBytes) rows_.resize(kChunkBytes);
    std::setvbuf(file, reinterpret_cast<char*>(rows_.data()), _IOFBF, rows_.size());
#ifdef JCS_EXTENSIONS
    uint8_t* rgb = nullptr;
#else
    uint8_t* rgb = rgbRow.data();
#endif
    JpegJob job{file, static_cast<const uint8_t*>(pixels), &picture.view, rgb, picture.width, picture.height,
                options_.jpegQuality, options_.jpegOptimize, 0, 0};
    const int failedStage = Compress(&job);
    lastExportJpegError_ = job.messageCode;
    if (failedStage != 0) code = kErrJpegStage - failedStage;
    else if (job.messageCode != 0) code = kErrJpegMessage;
  }
  services_.handles->UnlockHandle(picture.block);
  FreeHandle(picture.block);
  FreeHandle(picture.palette);
  return code;
}

int32_t KeplexObject::WriteBmp(IKemMember* member, const std::string& path) {
  const int32_t depth = options_.bmpDepth;
  PictureBuffer picture;
  int32_t code = ConvertMember(member, depth, &picture);
  if (code != 0) return code;
  const bool runLength = depth == 8 && options_.bmpCompress == 1;
  FILE* file = nullptr;
  void* pixels = nullptr;
  void* palette = nullptr;
  if (picture.width < 1 || picture.height < 1) code = kErrEmptyPicture;
  if (code == 0) {
    file = platform::OpenFile(path.c_str(), runLength ? "wb+" : "wb");
    if (!file) {
      state_.lastOSError = platform::LastError();
      code = kErrTempFile;
    } else {
      // The writer hands over whole chunks: each goes out in one write.
      std::setvbuf(file, nullptr, _IONBF, 0);
    }
  }
  const size_t padded = PaddedRowSize(picture.width, depth);
  const uint32_t offset = depth == 8 ? 1078u : 54u;
  // The headers and the colour table go out with the first rows.
  std::string start;
  if (code == 0) {
    const uint64_t size = offset + static_cast<uint64_t>(padded) * static_cast<uint64_t>(picture.height);
    start = BmpHeaders(picture.width, picture.height, depth, runLength, runLength ? 0u : static_cast<uint32_t>(size));
  }
  if (code == 0 && depth == 8) {
    if (Note(services_.handles->LockHandle(picture.palette, &palette)) != kKemOk || !palette) {
      code = kErrPaletteLock;
    } else {
      const uint8_t* p = static_cast<const uint8_t*>(palette);
      int32_t count = static_cast<int16_t>(kem::GetU16(p));
      if (count > 256) count = 256;
      uint8_t table[1024] = {};
      for (int32_t i = 0; i < count; ++i) {
        table[4 * i] = p[2 + 3 * i + 2];
        table[4 * i + 1] = p[2 + 3 * i + 1];
        table[4 * i + 2] = p[2 + 3 * i];
      }
      services_.handles->UnlockHandle(picture.palette);
      start.append(reinterpret_cast<const char*>(table), sizeof table);
    }
  }
  if (code == 0 && (Note(services_.handles->LockHandle(picture.block, &pixels)) != kKemOk || !pixels)) {
    code = kErrPictureLock;
  }
  if (code == 0) {
    // Rows go out bottom first, gathered in the kept buffer and written a
    // chunk at a time; 32-bit pixels lose their unused byte on the way.
    const size_t width = static_cast<size_t>(picture.width);
    const size_t rowRoom = runLength ? 2 * width + 2 * (width / 127 + 1) + 2 : padded;
    const size_t chunkRows = std::max<size_t>(1, kBmpChunkBytes / rowRoom);
    rows_.resize(
        std::max(rows_.size(), start.size() + std::min(chunkRows, static_cast<size_t>(picture.height)) * rowRoom));
    const uint8_t* base = static_cast<const uint8_t*>(pixels);
    std::memcpy(rows_.data(), start.data(), start.size());
    size_t filled = start.size();
    std::string runs;
    for (int32_t y = picture.height - 1; y >= 0 && code == 0; --y) {
      const uint8_t* from = RowFromTop(base, picture.view, y);
      uint8_t* to = rows_.data() + filled;
      if (runLength) {
        runs.clear();
        AppendRunLengthRow(from, width, &runs);
        std::memcpy(to, runs.data(), runs.size());
        filled += runs.size();
      } else {
        if (depth == 8) {
          std::memcpy(to, from, width);
        } else {
          PackBgrRow(from, width, to);
        }
        const size_t used = width * (depth == 8 ? 1 : 3);
        std::memset(to + used, 0, padded - used);
        filled += padded;
      }
      if (y == 0 || filled + rowRoom > rows_.size()) {
        if (std::fwrite(rows_.data(), 1, filled, file) != filled) code = kErrBmpWrite;
        filled = 0;
      }
    }
    if (code == 0 && runLength) {
      const char end[2] = {0, 1};
      if (std::fwrite(end, 1, 2, file) != 2) code = kErrBmpWrite;
    }
    services_.handles->UnlockHandle(picture.block);
  }
  if (code == 0 && runLength) {
    const long size = std::ftell(file);
    uint8_t word[4];
    if (size < 0) {
      code = kErrBmpTell;
    } else if (std::fseek(file, 2, SEEK_SET) != 0) {
      code = kErrBmpSeek;
    } else {
      kem::PutU32(word, static_cast<uint32_t>(size));
      if (std::fwrite(word, 1, 4, file) != 4) code = kErrBmpWrite;
      else if (std::fseek(file, 34, SEEK_SET) != 0) code = kErrBmpSeek;
      else {
        kem::PutU32(word, static_cast<uint32_t>(size) - 1078u);
        if (std::fwrite(word, 1, 4, file) != 4) code = kErrBmpWrite;
      }
    }
  }
  if (file && std::fclose(file) != 0 && code == 0) code = kErrBmpWrite;
  FreeHandle(picture.block);
  FreeHandle(picture.palette);
  return code;
}

int32_t KeplexObject::WriteText(IKemMember* member, const std::string& path) {
  IKemTypeServices* types = services_.types;
  KemValue value{};
  if (!types || Note(member->GetProperty(Symbol("text"), &value)) != kKemOk) return kErrTextProperty;
  const char* text = nullptr;
  if (Note(types->ValueLockString(&value, &text)) != kKemOk || !text) {
    types->ValueRelease(&value);
    return kErrTextValue;
  }
  const size_t length = std::strlen(text);
  const size_t outLength = TranslatedLength(text, length, options_.linefeedMode);
  int32_t code = 0;
  void* handle = nullptr;
  void* out = nullptr;
  if (outLength == 0) code = kErrTextEmpty;
  else if (!services_.handles || outLength > 0xFFFFFFFFu ||
           Note(services_.handles->NewHandle(static_cast<uint32_t>(outLength), &handle)) != kKemOk || !handle) {
    code = kErrTextMemory;
  } else if (Note(services_.handles->LockHandle(handle, &out)) != kKemOk || !out) {
    code = kErrLock;
  } else {
    TranslateLineBreaks(text, length, options_.linefeedMode, static_cast<char*>(out));
  }
  types->ValueUnlockString(&value);
  types->ValueRelease(&value);
  if (code == 0) {
    FILE* file = platform::OpenFile(path.c_str(), "wb");
    if (!file) {
      state_.lastOSError = platform::LastError();
      code = kErrTextOpen;
    } else {
      const bool written = std::fwrite(out, 1, outLength, file) == outLength;
      if (std::fclose(file) != 0 || !written) code = kErrTextWrite;
    }
  }
  if (out) services_.handles->UnlockHandle(handle);
  FreeHandle(handle);
  return code;
}

}  // namespace keplex
