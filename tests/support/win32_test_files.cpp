// The Win32 side of the test files: read-only through the C runtime's
// _chmod, which sets the file attribute.
#include "tests/support/test_files.h"

#include <io.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace kemtest {

void SetReadOnly(const std::string& path, bool readOnly) {
  ASSERT_EQ(_chmod(path.c_str(), readOnly ? _S_IREAD : (_S_IREAD | _S_IWRITE)), 0) << path;
}

}  // namespace kemtest
