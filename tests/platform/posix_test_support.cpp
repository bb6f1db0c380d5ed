// The POSIX side of the test support: read-only through the mode bits.
#include <sys/stat.h>

#include "platform/posix/posix_internal.h"
#include "tests/platform/platform_test_support.h"

namespace kemtest {

void SetReadOnly(const std::string& path, bool readOnly) {
  platform::posix::Resolved r;
  ASSERT_TRUE(platform::posix::ResolveExisting(path.c_str(), &r)) << path;
  const mode_t mode = r.st.st_mode & 07777;
  ASSERT_EQ(chmod(r.native.c_str(), readOnly ? (mode & ~0222) : (mode | S_IWUSR)), 0);
}

}  // namespace kemtest
