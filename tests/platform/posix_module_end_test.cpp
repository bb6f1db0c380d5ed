// What a module's platform layer holds ends with the module: a host that
// loads, uses and unloads a module again and again keeps no descriptor of
// it (its registry connection, its named objects' files).
#include <dirent.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/library.h"
#include "platform/registry.h"
#include "tests/platform/platform_test_support.h"

namespace {

size_t OpenDescriptors() {
  size_t count = 0;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(fds)) {
      if (entry->d_name[0] != '.') ++count;
    }
    closedir(fds);
  }
  return count - 1;  // the listing's own
}

using UsePlatformFn = int (*)(const char* key, const char* object);

class ModuleEndTest : public kemtest::RegistryTest {
 protected:
  // Loads the module, lets it use the platform and unloads it.
  void Cycle() {
    void* module = platform::LoadNativeLibrary(KEM_PLATFORM_USER_MODULE);
    ASSERT_NE(module, nullptr) << KEM_PLATFORM_USER_MODULE;
    auto use = reinterpret_cast<UsePlatformFn>(platform::GetSymbol(module, "UsePlatform"));
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use((keyPath_ + "\\module").c_str(), kemtest::TestName().c_str()), 1);
    platform::FreeLibrary(module);
  }
};

TEST_F(ModuleEndTest, LoadingAndUnloadingAModuleKeepsNoDescriptorOfIt) {
  // The first cycle may leave what the process keeps once (the database
  // library's own state), not what the module made.
  Cycle();
  const size_t before = OpenDescriptors();
  for (int cycle = 0; cycle < 40; ++cycle) Cycle();
  EXPECT_EQ(OpenDescriptors(), before);
  // It worked on this process's registry, which the next reader sees.
  platform::RegHandle key = 0;
  EXPECT_TRUE(platform::RegOpenKey(key_, "module", &key));
  std::string value;
  EXPECT_TRUE(platform::RegGetDefaultText(key, &value));
  EXPECT_EQ(value, "used");
  platform::RegCloseKey(key);
}

}  // namespace
