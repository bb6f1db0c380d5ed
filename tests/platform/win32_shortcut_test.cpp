// Shortcut resolution through the shell's link object: shortcuts made here
// with the shell's own link object (set the target, save the file), then
// resolved by platform::ResolveShortcut, which gives the target in its
// short form (and its long one when asked) or nothing at all.
#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "tests/platform/platform_test_support.h"

namespace kemtest {
namespace {

// Saves a shortcut file `link` that points at `target`.
bool MakeShortcut(const std::string& link, const std::string& target) {
  const HRESULT started = ::CoInitialize(nullptr);
  bool saved = false;
  IShellLinkA* shell = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&shell)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shell->SetPath(target.c_str())) &&
        SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      std::vector<wchar_t> wide(link.size() + 1, L'\0');
      ::MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
      saved = SUCCEEDED(file->Save(wide.data(), TRUE));
      file->Release();
    }
    shell->Release();
  }
  if (SUCCEEDED(started)) ::CoUninitialize();
  return saved;
}

std::string ShortForm(const std::string& path) {
  char brief[MAX_PATH] = "";
  const DWORD n = ::GetShortPathNameA(path.c_str(), brief, sizeof brief);
  return n > 0 && n < sizeof brief ? std::string(brief) : std::string();
}

class Win32Shortcut : public PlatformTest {};

// A shortcut stands for its target, whatever the target's type. The file
// dialog opens the short form and judges the type by the long one, where a
// four-letter type is whole (a short name cuts "jpeg" to three letters).
TEST_F(Win32Shortcut, GivesTheTarget) {
  const struct {
    const char* target;
    const char* link;
  } cases[] = {
      {"notes.txt", "to notes.lnk"},
      {"a picture with a long name.bmp", "to picture.LNK"},
      {"photo.jpeg", "to photo.lnk"},
  };
  for (const auto& c : cases) {
    const std::string target = Path(c.target);
    ASSERT_TRUE(WriteFile(target, "bytes"));
    ASSERT_TRUE(MakeShortcut(Path(c.link), target)) << c.link;
    const std::string expected = ShortForm(target);
    ASSERT_FALSE(expected.empty());
    std::string resolved, full;
    EXPECT_TRUE(platform::ResolveShortcut(Path(c.link), &resolved, &full)) << c.link;
    EXPECT_EQ(resolved, expected) << c.link;
    EXPECT_EQ(full, target) << c.link;
  }
}

// Anything that cannot be loaded as a shortcut leaves it unresolved and
// the caller's text untouched.
TEST_F(Win32Shortcut, WhatIsNoShortcutStaysUnresolved) {
  ASSERT_TRUE(WriteFile(Path("plain.lnk"), "This is a text, not a shortcut.\r\n"));
  ASSERT_TRUE(WriteFile(Path("empty.lnk"), ""));
  for (const char* name : {"plain.lnk", "empty.lnk", "missing.lnk"}) {
    std::string resolved = "untouched";
    EXPECT_FALSE(platform::ResolveShortcut(Path(name), &resolved)) << name;
    EXPECT_EQ(resolved, "untouched") << name;
  }
}

// The link object, asked to resolve without asking the person, keeps the
// target it holds when that file is gone: the shortcut still names it, and
// the caller finds no file there (so the dialog shows no size).
TEST_F(Win32Shortcut, ATargetThatIsGoneIsStillNamed) {
  const std::string target = Path("gone.bmp");
  ASSERT_TRUE(WriteFile(target, "bytes"));
  ASSERT_TRUE(MakeShortcut(Path("to gone.lnk"), target));
  const std::string shortForm = ShortForm(target);
  ASSERT_TRUE(::DeleteFileA(target.c_str()));
  std::string resolved, full;
  ASSERT_TRUE(platform::ResolveShortcut(Path("to gone.lnk"), &resolved, &full));
  EXPECT_TRUE(resolved == target || resolved == shortForm) << resolved;
  EXPECT_EQ(full, target);
  EXPECT_FALSE(IsFile(resolved));
}

}  // namespace
}  // namespace kemtest
