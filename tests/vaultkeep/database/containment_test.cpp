// The containment check for local paths made from URLs: hostile URLs go
// through LocalName (some through RemoveDotDot first, as the callers do)
// and the result must either be harmless or be refused.
#include <gtest/gtest.h>

#include <string>

#include "vaultkeep/database/url_utils.h"

namespace vk {
namespace {

const char* const kBase = "http://site/dir/game.zcr";

struct HostileCase {
  const char* url;
  bool foldFirst;     // through RemoveDotDot before LocalName
  const char* local;  // what LocalName gives
  bool inside;        // what StaysInsideFolder says of it
};

TEST(Containment, HostileUrlsGiveHarmlessNamesOrAreRefused) {
  const HostileCase cases[] = {
      // ".." spelled with backslashes survives the fold and is refused.
      {"http://site/dir/..\\..\\win.ini", true, "..\\..\\win.ini", false},
      // A trailing "/.." is no "/../" step.
      {"http://site/dir/sub/..", true, "sub\\..", false},
      {"http://site/dir/..", true, "..", false},
      // Unfolded steps (a caller that skipped RemoveDotDot).
      {"http://site/dir/../x", false, "..\\x", false},
      {"../../x", false, "..\\..\\x", false},
      // Folded steps climb the URL, never the disk: the result is kept whole
      // because it no longer begins with the base's folder.
      {"http://site/dir/../../x", true, "http__\\x", true},
      {"http://site/dir/a/../b.gif", true, "b.gif", true},
      // Percent-escapes are not decoded: "%2e%2e" is a plain name.
      {"http://site/dir/%2e%2e/%2e%2e/x", true, "%2e%2e\\%2e%2e\\x", true},
      {"%2E%2E/x", true, "%2E%2E\\x", true},
      // A "//" right after the base's folder leaves a leading backslash.
      {"http://site/dir//x", true, "\\x", false},
      {"http://site/dir//..//x", false, "\\.._\\x", false},
      {"http://site/dir//..//x", true, "\\x", false},
      // A ".." before a "//" run becomes the plain name ".._"; after one it
      // is still a segment.
      {"http://site/dir/..//x", false, ".._\\x", true},
      {"http://site/dir/..//x", true, "http__\\site_\\x", true},
      {"http://site/dir/x//..", true, "x_\\..", false},
      // Drive letters: the ":" becomes a "/" and so a name or a "_".
      {"C:\\windows\\win.ini", true, "C_\\windows\\win.ini", true},
      {"C:/windows", true, "C_\\windows", true},
      {"C:win.ini", true, "C\\win.ini", true},
      {"C:..\\x", true, "C\\..\\x", false},
      {"file:///C:/windows/win.ini", true, "file___\\C_\\windows\\win.ini", true},
      // Leading backslashes: one stays and is refused, two become "_".
      {"\\windows\\win.ini", true, "\\windows\\win.ini", false},
      {"/etc/passwd", true, "\\etc\\passwd", false},
      {"\\\\server\\share\\x", true, "_\\server\\share\\x", true},
      // Nothing left.
      {"http://site/dir/", true, "", false},
      // Names Windows reads as ".." once it drops trailing dots and blanks.
      {"http://site/dir/a/...\\x", true, "a\\...\\x", false},
      {"http://site/dir/.. /x", true, ".. \\x", false},
      {"http://site/dir/a..b/...x", true, "a..b\\...x", true},
      // A climb hidden in the query is cut away with it, or folded into the
      // URL by RemoveDotDot, which does not stop at the "?".
      {"http://site/dir/a.gif?/../../x", false, "a.gif", true},
      {"http://site/dir/a.gif?/../../x", true, "http__\\site\\x", true},
      {"http://site/dir/../x?y", false, "..\\x", false},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(std::string(c.url) + (c.foldFirst ? " (folded)" : ""));
    const TString url = c.foldFirst ? RemoveDotDot(c.url) : TString(c.url);
    const TString local = LocalName(kBase, url);
    EXPECT_STREQ(local.Text(), c.local);
    EXPECT_EQ(StaysInsideFolder(local), c.inside);
  }
}

TEST(Containment, StaysInsideFolderRefusesEveryWayOut) {
  struct Case {
    const char* path;
    bool inside;
  };
  const Case cases[] = {
      {"a\\b.gif", true},  {"a", true},          {".", true},          {"a\\.\\b", true},
      {".a\\b..", true},   {"a\\\\b", true},     {"%2e%2e\\x", true},  {"", false},
      {"\\a", false},      {"/a", false},        {"C:\\a", false},     {"C:a", false},
      {"a\\C:b", false},   {"a:", false},        {"..", false},        {"..\\a", false},
      {"a\\..", false},    {"a\\..\\b", false},  {"a/../b", false},    {"a\\..\\", false},
      {"...", false},      {". .", false},       {"a\\.. \\b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(StaysInsideFolder(c.path), c.inside);
  }
}

}  // namespace
}  // namespace vk
