// The Win32 side of the test support: read-only through the C runtime's
// _chmod, which sets the file attribute.
#include <io.h>
#include <sys/stat.h>

#include "tests/platform/platform_test_support.h"

namespace kemtest {

void SetReadOnly(const std::string& path, bool readOnly) {
  ASSERT_EQ(_chmod(path.c_str(), readOnly ? _S_IREAD : (_S_IREAD | _S_IWRITE)), 0) << path;
}

}  // namespace kemtest
