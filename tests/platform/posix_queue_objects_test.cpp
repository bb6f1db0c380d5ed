// The POSIX backend's named objects: flat files under $KEM_ROOT/objects
// and views bounded by whole pages.
#include <dirent.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/named_mutex.h"
#include "platform/shared_memory.h"
#include "tests/support/child_process.h"

namespace {

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(d);
  return names;
}

class PosixObjectsTest : public kemtest::FreshRootTest {};

TEST_F(PosixObjectsTest, NamesBecomeFlatFilesInsideTheObjectsFolder) {
  const char* names[] = {"../../escape", "a/b", "/abs", ".hidden", "x\\y"};
  platform::SharedMemoryHandle mappings[5] = {};
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(platform::CreateSharedMemory(names[i], 8, &mappings[i])) << names[i];
  }
  // Nothing but the objects folder appears in the root, and in it one plain
  // file per object besides the lock.
  EXPECT_EQ(Entries(root_), std::set<std::string>{"objects"});
  const std::set<std::string> files = Entries(root_ + "/objects");
  EXPECT_EQ(files.size(), 6u);
  for (const std::string& file : files) {
    EXPECT_EQ(file.find('/'), std::string::npos);
    if (file != ".lock") {
      EXPECT_NE(file[0], '.') << file;
    }
  }
  for (platform::SharedMemoryHandle mapping : mappings) platform::CloseSharedMemory(mapping);
  // Gone with their last handles: an opening finds that out and removes
  // the file.
  for (const char* name : names) {
    platform::SharedMemoryHandle mapping = 0;
    EXPECT_FALSE(platform::OpenSharedMemory(name, &mapping)) << name;
  }
  EXPECT_EQ(Entries(root_ + "/objects"), std::set<std::string>{".lock"});
}

TEST_F(PosixObjectsTest, ViewsReachTheEndOfTheLastPage) {
  struct Case {
    uint32_t size;
    uint32_t view;
    bool maps;
  };
  const Case cases[] = {{100, 100, true}, {100, 4096, true}, {100, 4097, false}, {4097, 8192, true},
                        {4097, 8193, false}};
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << " view " << c.view);
    platform::SharedMemoryHandle mapping = 0;
    ASSERT_TRUE(platform::CreateSharedMemory(UniqueName(std::to_string(row++)).c_str(), c.size, &mapping));
    auto* view = static_cast<unsigned char*>(platform::MapSharedMemory(mapping, c.view));
    EXPECT_EQ(view != nullptr, c.maps);
    // The whole view is memory of the mapping's own.
    if (view != nullptr) {
      EXPECT_EQ(view[c.view - 1], 0);
      view[c.view - 1] = 1;
    }
    platform::UnmapSharedMemory(view);
    platform::CloseSharedMemory(mapping);
  }
}

}  // namespace
