// POSIX host support, libraries and the message box without a desktop.
#include <dlfcn.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/host_support.h"
#include "platform/library.h"
#include "platform/ui.h"
#include "tests/platform/platform_test_support.h"

namespace {

// Looks at the host's own file system, past the platform layer's path mapping. lstat doesn't
// follow links, so a link whose target is gone still counts as existing; a path that can't be
// examined counts as missing.
bool NativeExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

TEST(PosixHostSupport, ExecutableFolderHoldsTheRunningProgram) {
  const std::string folder = platform::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(NativeExists(folder + "test_platform"));
}

TEST(PosixHostSupport, FreshRootsAreNewEmptyFoldersUnderTheTemporaryFolder) {
  const std::string base = platform::MakeFreshRoot();
  ASSERT_FALSE(base.empty());
  const char* saved = std::getenv("TMPDIR");
  // Copied before setenv runs, because a later change to the environment may invalidate the
  // pointer that getenv gave.
  const std::string savedValue = saved ? saved : "";
  setenv("TMPDIR", base.c_str(), 1);
  const std::string a = platform::MakeFreshRoot();
  const std::string b = platform::MakeFreshRoot();
  // Put back before the checks: an ASSERT that fails leaves the test at once, and later tests
  // would go on with a TMPDIR inside this test's folder.
  if (saved) {
    setenv("TMPDIR", savedValue.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  // rfind with position 0 can match only at the start, so this says that a begins with base and a
  // slash.
  EXPECT_EQ(a.rfind(base + "/", 0), 0u) << a;
  EXPECT_NE(a, b);
  struct stat st;
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  platform::RemoveNativeTree(base);
  EXPECT_FALSE(NativeExists(base));
}

TEST(PosixHostSupport, UseRootMakesTheFolderAndSetsTheVariable) {
  const std::string base = platform::MakeFreshRoot();
  // Neither "deeper" nor "root" exists yet, so UseRoot has to make more than one level.
  const std::string root = base + "/deeper/root";
  ASSERT_TRUE(platform::UseRoot(root));
  EXPECT_TRUE(NativeExists(root));
  ASSERT_NE(std::getenv("KEM_ROOT"), nullptr);
  EXPECT_EQ(std::string(std::getenv("KEM_ROOT")), root);
  ASSERT_TRUE(platform::CreateFolder("C:\\made"));
  EXPECT_TRUE(NativeExists(root + "/drive_c/made"));
  platform::RemoveNativeTree(base);
}

TEST(PosixHostSupport, RemoveNativeTreeTakesReadOnlyPartsToo) {
  const std::string base = platform::MakeFreshRoot();
  ASSERT_EQ(mkdir((base + "/locked").c_str(), 0777), 0);
  std::ofstream(base + "/locked/file") << "x";
  ASSERT_EQ(chmod((base + "/locked/file").c_str(), 0444), 0);
  // The order matters: the file is made and locked first, since a folder without write permission
  // takes no new entries. For an ordinary user it doesn't let go of its entries either, so the
  // removal has to deal with the folder's mode, not just the file's.
  ASSERT_EQ(chmod((base + "/locked").c_str(), 0555), 0);
  platform::RemoveNativeTree(base);
  EXPECT_FALSE(NativeExists(base));
}

class PosixLibraryTest : public kemtest::PlatformTest {
 protected:
  // Copies a real shared library (SQLite's, which the platform links) to a
  // native path of this root.
  void CopyLibraryTo(const std::string& native) {
    // dladdr tells which loaded file holds the given function, and so finds the library wherever
    // the host keeps it. It returns 0 on failure, unlike most POSIX calls.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&sqlite3_libversion), &info), 0);
    std::ifstream in(info.dli_fname, std::ios::binary);
    std::ofstream out(native, std::ios::binary);
    out << in.rdbuf();
    ASSERT_TRUE(out.good()) << native;
  }
  // Takes over the handle and frees it at the end, so callers pass the result of a load directly
  // and don't use it again.
  void ExpectWorks(void* library) {
    ASSERT_NE(library, nullptr) << platform::LastError();
    auto version = reinterpret_cast<const char* (*)()>(platform::GetSymbol(library, "sqlite3_libversion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version()), sqlite3_libversion());
    EXPECT_EQ(platform::GetSymbol(library, "no_such_symbol"), nullptr);
    platform::FreeLibrary(library);
  }
};

TEST_F(PosixLibraryTest, ABareNameIsFoundInTheWindowsFolder) {
  ASSERT_TRUE(platform::Exists("C:\\windows"));  // every fresh root has it
  CopyLibraryTo(root_ + "/drive_c/windows/Store.dll");
  ExpectWorks(platform::LoadLibrary("store.DLL"));
  ExpectWorks(platform::LoadLibrary("STORE"));  // no extension: ".dll"
  EXPECT_EQ(platform::LoadLibrary("absent.dll"), nullptr);
  EXPECT_EQ(platform::LastError(), platform::kErrModNotFound);
}

TEST_F(PosixLibraryTest, APathIsMappedLikeEveryOtherPath) {
  ASSERT_TRUE(platform::CreateFolder(Path("Libs").c_str()));
  // The native path needs the exact spelling on disk, "Libs/Store.DLL", while the Windows path
  // below finds the same file as "libs\store.dll".
  const std::string native = root_ + "/drive_c/kemtest-" + kemtest::TestName() + "/Libs/Store.DLL";
  CopyLibraryTo(native);
  ExpectWorks(platform::LoadLibrary(Path("libs\\store.dll").c_str()));
  ExpectWorks(platform::LoadNativeLibrary(native));
  EXPECT_EQ(platform::LoadLibrary(Path("libs\\other.dll").c_str()), nullptr);
  EXPECT_EQ(platform::LastError(), platform::kErrModNotFound);

  // A file that is there but can't be loaded has its own error, apart from the one for a missing
  // file.
  kemtest::WriteFile(Path("libs\\junk.dll"), "not a library");
  EXPECT_EQ(platform::LoadLibrary(Path("libs\\junk.dll").c_str()), nullptr);
  EXPECT_EQ(platform::LastError(), platform::kErrBadExeFormat);
}

// Without an agent and without a terminal the box goes to standard error
// and its default button answers.
TEST(PosixMessageBox, WithoutADesktopTheBoxIsWrittenAndTheDefaultAnswers) {
  // Standard input belongs to the whole process, so the original is kept in a second descriptor
  // and restored before the results are checked.
  const int savedIn = dup(STDIN_FILENO);
  const int devNull = open("/dev/null", O_RDONLY);
  ASSERT_GE(devNull, 0);
  dup2(devNull, STDIN_FILENO);
  close(devNull);

  testing::internal::CaptureStderr();
  const int32_t first = platform::MessageBox("Delete it?", "Vault", platform::kMbYesNo | platform::kMbDefButton2);
  const int32_t second = platform::MessageBox("Caf\xE9 saved", "", platform::kMbOk | platform::kMbIconInfo);
  const std::string written = testing::internal::GetCapturedStderr();

  dup2(savedIn, STDIN_FILENO);
  close(savedIn);
  EXPECT_EQ(first, platform::kIdNo);
  EXPECT_EQ(second, platform::kIdOk);
  // The box text arrives as Windows-1252 and is written as UTF-8: the single byte E9 becomes C3
  // A9. An empty title still gets its brackets.
  EXPECT_EQ(written, "[Vault] Delete it? (Yes/No)\n[] Caf\xC3\xA9 saved (OK)\n");
}

}  // namespace
