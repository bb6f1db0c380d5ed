// Win32 host support and libraries.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/error_numbers.h"
#include "platform/host_support.h"
#include "platform/library.h"

namespace {

// Checks the Windows side of the platform layer: the program's folder comes back with its trailing
// backslash, so a file name can be appended directly, and a library handle answers symbol lookups
// until it is freed.
TEST(Win32HostSupport, ExecutableFolderHoldsTheRunningProgram) {
  const std::string folder = platform::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_TRUE(platform::Exists((folder + "test_platform.exe").c_str()));
}

TEST(Win32HostSupport, ThePrefixIsTheRoot) {
  EXPECT_EQ(platform::MakeFreshRoot(), "");
  EXPECT_TRUE(platform::UseRoot("anything"));
}

TEST(Win32Library, SystemLibrariesLoadByBareNameOrPath) {
  // One library in three spellings: with its extension, in capitals without one, and by full path.
  for (const std::string& name : {std::string("kernel32.dll"), std::string("KERNEL32"),
                                  platform::WindowsFolder() + "\\system32\\kernel32.dll"}) {
    void* library = platform::LoadLibrary(name.c_str());
    ASSERT_NE(library, nullptr) << name;
    EXPECT_NE(platform::GetSymbol(library, "GetTickCount"), nullptr) << name;
    EXPECT_EQ(platform::GetSymbol(library, "NoSuchFunction"), nullptr) << name;
    platform::FreeLibrary(library);
  }
  EXPECT_EQ(platform::LoadLibrary("C:\\kem-nowhere\\absent.dll"), nullptr);
  // Read straight after the failed load, before another call can replace the error code.
  EXPECT_EQ(platform::LastError(), platform::kErrModNotFound);
}

}  // namespace
