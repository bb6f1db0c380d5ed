// Shortcut resolution on POSIX: there are no shell shortcuts, so
// platform::ResolveShortcut always answers false and the file dialog treats
// a ".lnk" file as the file it is. The resolution itself is tested in the
// win32 build (win32_shortcut_test.cpp), under Wine.
#include <gtest/gtest.h>

namespace {

TEST(Win32Shortcut, GivesTheTarget) {
  GTEST_SKIP() << "POSIX has no shell shortcuts; the win32 build tests their resolution under Wine";
}

}  // namespace
