// The root mapping of a title update: a URL under the old root, byte for
// byte, moves under the new one; every other URL keeps its address.
#include "vaultkeep/saving/title_update.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

TEST(TitleUpdateMapRoot, OnlyUrlsBeginningWithTheOldRootByteForByteMove) {
  const TRootMapping mapping{TString("http://s.example/b/"), TString("http://s.example/c/")};
  struct Row {
    const char* url;
    const char* mapped;
  };
  const Row rows[] = {
      {"http://s.example/b/game.zcr", "http://s.example/c/game.zcr"},
      {"http://s.example/b/pics/a.gif", "http://s.example/c/pics/a.gif"},
      {"http://s.example/b/", "http://s.example/c/"},
      {"http://s.example/B/game.zcr", "http://s.example/B/game.zcr"},
      {"http://s.example/bb/game.zcr", "http://s.example/bb/game.zcr"},
      {"http://s.example/b", "http://s.example/b"},
      {"http://other.example/b/x.gif", "http://other.example/b/x.gif"},
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_STREQ(MapRoot(mapping, TString(row.url)).Text(), row.mapped) << row.url;
  const TRootMapping fromNothing{TString(""), TString("http://n.example/")};
  EXPECT_STREQ(MapRoot(fromNothing, TString("x.gif")).Text(), "http://n.example/x.gif");
}

}  // namespace
}  // namespace vk
