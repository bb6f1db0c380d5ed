// The POSIX side of the test files: read-only through the mode bits.
#include "tests/support/test_files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/posix/posix_internal.h"

namespace kemtest {

void SetReadOnly(const std::string& path, bool readOnly) {
  platform::posix::Resolved r;
  ASSERT_TRUE(platform::posix::ResolveExisting(path.c_str(), &r)) << path;
  const mode_t mode = r.st.st_mode & 07777;
  ASSERT_EQ(chmod(r.native.c_str(), readOnly ? (mode & ~0222) : (mode | S_IWUSR)), 0) << path;
}

}  // namespace kemtest
