#include "tests/platform/platform_test_support.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/host_support.h"

namespace kemtest {

std::string TestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  return name;
}

void PlatformTest::SetUp() {
  root_ = platform::MakeFreshRoot();
  if (!root_.empty()) {
    ASSERT_TRUE(platform::UseRoot(root_));
  }
  folder_ = "C:\\kemtest-" + TestName();
  RemoveTree(folder_);  // what an interrupted earlier run left
  ASSERT_TRUE(platform::CreateFolder(folder_.c_str())) << folder_ << " error " << platform::LastError();
}

void PlatformTest::TearDown() {
  RemoveTree(folder_);
  EXPECT_FALSE(platform::Exists(folder_.c_str())) << "the test's folder could not be removed";
  if (!root_.empty()) platform::RemoveNativeTree(root_);
}

void RegistryTest::SetUp() {
  PlatformTest::SetUp();
  keyPath_ = "Software\\KemPlatformTest\\" + TestName();
  platform::RegDeleteTree(platform::kHkeyCurrentUser, keyPath_.c_str());
  ASSERT_TRUE(platform::RegCreateKey(platform::kHkeyCurrentUser, keyPath_.c_str(), &key_));
}

void RegistryTest::TearDown() {
  platform::RegCloseKey(key_);
  EXPECT_TRUE(platform::RegDeleteTree(platform::kHkeyCurrentUser, keyPath_.c_str()));
  platform::RegHandle parent = 0;
  if (platform::RegOpenKey(platform::kHkeyCurrentUser, "Software\\KemPlatformTest", &parent)) {
    uint32_t left = 1;
    if (platform::RegCountSubkeys(parent, &left) && left == 0) {
      platform::RegDeleteKey(platform::kHkeyCurrentUser, "Software\\KemPlatformTest");
    }
    platform::RegCloseKey(parent);
  }
  PlatformTest::TearDown();
}

void WriteFile(const std::string& path, const std::string& bytes, const char* mode) {
  FILE* f = platform::OpenFile(path.c_str(), mode);
  ASSERT_NE(f, nullptr) << path << " error " << platform::LastError();
  EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  EXPECT_EQ(std::fclose(f), 0);
}

std::string ReadFile(const std::string& path, const char* mode) {
  FILE* f = platform::OpenFile(path.c_str(), mode);
  EXPECT_NE(f, nullptr) << path << " error " << platform::LastError();
  if (!f) return std::string();
  std::string bytes;
  char buffer[1024];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
  std::fclose(f);
  return bytes;
}

std::vector<std::string> List(const std::string& pattern) {
  std::vector<std::string> names;
  platform::FolderSearch search;
  for (bool more = search.First(pattern.c_str()); more; more = search.Next()) names.push_back(search.name());
  return names;
}

void RemoveTree(const std::string& path) {
  uint32_t attributes = 0;
  if (!platform::GetAttributes(path.c_str(), &attributes)) return;
  if (!(attributes & platform::kAttrFolder)) {
    if (attributes & platform::kAttrReadOnly) SetReadOnly(path, false);
    platform::DeleteFile(path.c_str());
    return;
  }
  for (const std::string& name : List(path + "\\*")) {
    if (name != "." && name != "..") RemoveTree(path + "\\" + name);
  }
  platform::RemoveFolder(path.c_str());
}

}  // namespace kemtest
