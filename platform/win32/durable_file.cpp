// File replacement on the Windows API: the temporary file is made with
// CREATE_NEW (others may read it, as a C runtime file can be read, but
// neither write, rename nor delete it while it is written), flushed with
// FlushFileBuffers, and moved over the target with MoveFileEx, which with
// MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
#include "platform/durable_file.h"

#include <string>

#include "platform/win32/win32_api.h"

namespace platform {

struct FileReplacement::Native {
  HANDLE handle = INVALID_HANDLE_VALUE;
};

namespace {

// A target that another process holds open (a C runtime file does not
// share its deletion), or that another writer is moving a file over, is
// refused for a moment: the move is tried again for up to about a quarter
// of a second before the refusal stands.
constexpr int kRenameAttempts = 125;
constexpr DWORD kRenamePauseMs = 2;

// Whether a refused move may succeed when tried again: a folder or a
// read-only file as the target refuses it for good.
bool IsPassingRefusal(DWORD error, const std::string& target) {
  if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return false;
  const DWORD attributes = ::GetFileAttributesA(target.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ||
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

}  // namespace

uint32_t FileReplacement::ProcessId() { return static_cast<uint32_t>(::GetCurrentProcessId()); }

bool FileReplacement::Fail(uint32_t error) {
  error_ = error;
  ::SetLastError(error);
  return false;
}

bool FileReplacement::Create() {
  const HANDLE handle = ::CreateFileA(temporary_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A name taken is ERROR_FILE_EXISTS to Begin, whichever way it is said.
    return Fail(error == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : error);
  }
  native_ = new Native;
  native_->handle = handle;
  return true;
}

bool FileReplacement::WriteOut(const char* bytes, size_t count) {
  for (size_t done = 0; done < count;) {
    const size_t left = count - done;
    const DWORD piece = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD put = 0;
    if (!::WriteFile(native_->handle, bytes + done, piece, &put, nullptr)) return Fail(::GetLastError());
    if (put == 0) return Fail(ERROR_DISK_FULL);
    done += put;
  }
  return true;
}

bool FileReplacement::Sync() {
  const bool flushed = ::FlushFileBuffers(native_->handle) != 0;
  const DWORD flushError = ::GetLastError();
  const bool closed = ::CloseHandle(native_->handle) != 0;
  const DWORD closeError = ::GetLastError();
  native_->handle = INVALID_HANDLE_VALUE;
  if (!flushed) return Fail(flushError);
  if (!closed) return Fail(closeError);
  return true;
}

bool FileReplacement::Rename() {
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExA(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
    const DWORD error = ::GetLastError();
    if (attempt >= kRenameAttempts || !IsPassingRefusal(error, target_)) return Fail(error);
    ::Sleep(kRenamePauseMs);
  }
  delete native_;
  native_ = nullptr;
  return true;
}

void FileReplacement::Remove() {
  const DWORD error = ::GetLastError();
  if (native_->handle != INVALID_HANDLE_VALUE) ::CloseHandle(native_->handle);
  ::DeleteFileA(temporary_.c_str());
  delete native_;
  native_ = nullptr;
  ::SetLastError(error);
}

}  // namespace platform
