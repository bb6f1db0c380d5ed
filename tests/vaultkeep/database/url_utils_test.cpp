// The URL text operations, each over a table of cases. Relative texts in
// the ResolveUrl table name nothing on disk (file_utils_test covers one
// that does).
#include "vaultkeep/database/url_utils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace vk {
namespace {

struct TextCase {
  const char* input;
  const char* expected;
};

TEST(UrlText, IsUrlKnowsFourSchemesInAnyCase) {
  struct Case {
    const char* text;
    bool url;
  };
  const Case cases[] = {
      {"http://site/a", true},  {"HTTP://site/a", true},  {"Https://site", true},  {"ftp:site", true},
      {"FILE:///C:/x", true},   {"file:", true},          {"https:", true},        {"mailto:a@b", false},
      {"httpx://site", false},  {"ftps://site", false},   {" http://site", false}, {"http", false},
      {"C:\\games\\a", false},  {"", false},              {"//site/a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsUrl(c.text), c.url);
  }
}

TEST(UrlText, UrlFolderKeepsTheTextThroughItsLastSlash) {
  const TextCase cases[] = {
      {"http://site/a/b.zcr", "http://site/a/"},
      {"http://site/a/", "http://site/a/"},
      {"b.zcr", ""},
      {"C:\\games\\b.zcr", ""},
      {"/", "/"},
      {"", ""},
      {"http://site/a/b.zcr?q=x/y", "http://site/a/b.zcr?q=x/"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_STREQ(UrlFolder(c.input).Text(), c.expected);
  }
}

TEST(UrlText, RemoveDotDotFoldsEverySlashDotDotSlashStep) {
  const TextCase cases[] = {
      {"a/b/../c", "a/c"},
      {"http://site/x/a/b/../../c.zcr", "http://site/x/c.zcr"},
      {"http://site/a/b/c/../../d/../e", "http://site/a/e"},
      // "./" is no step of its own: the ".." folds it like a name.
      {"http://site/a/b/./../c", "http://site/a/b/c"},
      // After a "//" the step folds the empty name between the slashes.
      {"http://site/a/b//../c", "http://site/a/b/c"},
      // Steps past the top eat into the slashes of the scheme.
      {"http://site/a/../../../c", "http:/c"},
      // A ".." with nothing left to fold stays.
      {"a/../../b", "../b"},
      {"/../x", "x"},
      {"../x", "../x"},
      // Not steps: backslashes, a trailing "/..", a percent-escape.
      {"http://site/a/..\\b", "http://site/a/..\\b"},
      {"http://site/a/..", "http://site/a/.."},
      {"http://site/a/%2e%2e/b", "http://site/a/%2e%2e/b"},
      {"", ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_STREQ(RemoveDotDot(c.input).Text(), c.expected);
  }
}

TEST(UrlText, ResolveUrlJoinsARelativeTextToTheBaseFolder) {
  struct Case {
    const char* base;
    const char* relative;
    const char* expected;
  };
  const Case cases[] = {
      {"http://site/dir/main.zcr", "img/p.gif", "http://site/dir/img/p.gif"},
      {"http://site/dir/main.zcr", "../up.gif", "http://site/up.gif"},
      {"http://site/dir/main.zcr", "a/../../../b.gif", "http://b.gif"},
      {"http://site/dir/main.zcr", "HTTP://other/x.gif", "HTTP://other/x.gif"},
      {"http://site/dir/main.zcr", "ftp:a/../b", "ftp:a/../b"},  // absolute: not folded
      {"http://site/dir/", "", "http://site/dir/"},
      // A base without a slash is cut at its last backslash.
      {"C:\\games\\dir\\main.zcr", "img\\p.gif", "C:\\games\\dir\\img\\p.gif"},
      {"C:\\games\\dir\\main.zcr", "../p.gif", "C:\\games\\dir\\../p.gif"},
      // The fold knows only slashes: the text before "/../" has none left.
      {"C:\\games\\dir\\main.zcr", "sub/../p.gif", "p.gif"},
      // A slash anywhere wins over later backslashes.
      {"C:\\games/dir\\main.zcr", "p.gif", "C:\\games/p.gif"},
      {"main.zcr", "p.gif", "p.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " + " + c.relative);
    EXPECT_STREQ(ResolveUrl(c.base, c.relative).Text(), c.expected);
  }
}

TEST(UrlText, LocalNameIsThePathBelowTheBaseFolder) {
  struct Case {
    const char* base;
    const char* url;
    const char* expected;
  };
  const char* const game = "http://site/dir/game.zcr";
  const Case cases[] = {
      // Base and URL equal: the file name, without its query.
      {"http://site/dir/game.zcr?x=1", "http://site/dir/game.zcr?x=1", "game.zcr"},
      {game, game, "game.zcr"},
      {game, "http://site/dir/img/p.gif", "img\\p.gif"},
      {game, "http://site/dir/sub/", "sub\\"},
      // Only the last "?" cuts; the base's query cannot shift its folder.
      {game, "http://site/dir/a.gif?x?y", "a.gif?x"},
      {"http://site/dir/game.zcr?p=a/b", "http://site/dir/x.gif", "x.gif"},
      // ":" and "\" count as "/".
      {game, "http://site/dir/a:b.gif", "a\\b.gif"},
      {game, "http://site/dir\\sub\\x.gif", "sub\\x.gif"},
      // A "/" followed by another "/" becomes "_".
      {game, "http://site/dir/a//b.gif", "a_\\b.gif"},
      {game, "http://site/dir/a///b", "a__\\b"},
      // A URL that does not begin with the base's folder is kept whole.
      {game, "http://other/img/p.gif", "http__\\other\\img\\p.gif"},
      {game, "http://site/", "http__\\site\\"},
      {game, "HTTP://SITE/DIR/p.gif", "HTTP__\\SITE\\DIR\\p.gif"},
      // The machine folder as base: the path relative to it.
      {"C:\\Machine\\", "C:\\Machine\\t\\zkpmedia\\a.gif", "t\\zkpmedia\\a.gif"},
      {"C:\\Machine\\", "c:\\machine\\t\\a.gif", "c_\\machine\\t\\a.gif"},
      // A base without a separator has an empty folder.
      {"game", "x/y", "x\\y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " | " + c.url);
    EXPECT_STREQ(LocalName(c.base, c.url).Text(), c.expected);
  }
}

TEST(UrlText, UrlDomainAndUrlRootNameTheSite) {
  struct Case {
    const char* url;
    const char* domain;
    const char* root;
  };
  const Case cases[] = {
      {"http://www.site.com/a/b.zcr", "site.com", "http://www.site.com"},
      {"http://www.site.com/", "site.com", "http://www.site.com"},
      {"HTTPS://shop.site.com:8080/x", "site.com:8080", "HTTPS://shop.site.com:8080"},
      {"http://site.com/a", "com", "http://site.com"},
      {"ftp:www.site.com/x", "site.com", "ftp:www.site.com"},
      // No "/" after the site.
      {"http://www.site.com", "", ""},
      {"http://localhost/a.gif", "", ""},
      {"file:///C:/dir/x.gif", "", ""},
      // No "." at all.
      {"http://localhost/a", "", ""},
      // Not an absolute URL.
      {"www.site.com/a", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_STREQ(UrlDomain(c.url).Text(), c.domain);
    EXPECT_STREQ(UrlRoot(c.url).Text(), c.root);
  }
}

TEST(UrlText, IsSavableMediaUrlAcceptsOnlyKnownExtensionsOutsideNosaveFolders) {
  struct Case {
    const char* url;
    bool savable;
  };
  const Case cases[] = {
      {"http://site/dir/SOUND.WAV", true},
      {"http://site/dir/a.gif?x=1", false},
      {"http://site/dir/a.gif?", false},
      {"http://site/dir?/a.gif", false},
      {"http://site/nosave/a.gif", false},
      {"http://site/a/NoSave/b/a.gif", false},
      {"C:\\title\\nosave\\a.gif", false},
      {"http://site/nosaved/a.gif", true},
      {"http://site/my_nosave/a.gif", true},
      {"http://site/nosave.gif", true},
      {"C:\\title/nosave\\a.gif", true},  // between a backslash and a slash
      {"http://site/dir/a.gif.exe", false},
      {"http://site/dir/a.jpe", false},
      {"http://site/dir/a.gifx", false},
      {"http://site/dir/noext", false},
      {"http://www.site.com/dir/page", false},
      {"http://site/dir/.txt", true},
      {"a.JPEG", true},
      {"a.Html", true},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(IsSavableMediaUrl(c.url), c.savable);
  }
  // Every extension of the list, in both cases.
  const char* const extensions[] = {"aif", "aiff", "au",  "cct", "cst", "zcr", "zir", "gif", "htm", "html",
                                    "jpeg", "jpg", "mov", "qt",  "rmf", "kpa", "kpf", "kpt", "wav", "txt"};
  for (const char* extension : extensions) {
    SCOPED_TRACE(extension);
    TString lower = TString("http://site/dir/file.") + extension;
    EXPECT_TRUE(IsSavableMediaUrl(lower));
    TString upper;
    for (const char* p = lower.Text(); *p; ++p) upper.Append(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
    EXPECT_TRUE(IsSavableMediaUrl(upper));
  }
}

}  // namespace
}  // namespace vk
