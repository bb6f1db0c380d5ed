// The local-copy match: the last of a title's URLs whose local copy is at a
// path, without regard to case, by file or by folder; the index follows
// every change of the URL list.
#include "vaultkeep/saving/local_copy_index.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "vaultkeep/database/title_core.h"
#include "vaultkeep/saving/path_resolution.h"

namespace vk {
namespace {

constexpr char kMedia[] = "C:\\M\\content\\Games\\Maze\\zkpmedia\\";

class LocalCopies : public ::testing::Test {
 protected:
  void SetUp() override { title_.SetFolder(TString("C:\\M\\content\\Games\\Maze\\")); }
  void SetUrls(std::initializer_list<const char*> urls) {
    TPtrGroup<TString> list;
    for (const char* url : urls) list.Append(new TString(url));
    TPtrGroup<TString> old;
    title_.ReplaceUrls(list, &old);
  }
  std::string Find(const std::string& path, bool folderMode = false) {
    TString url;
    if (!index_.Find(title_, TString(path.c_str()), folderMode, &url)) return "<none>";
    return url.Text();
  }

  TTitleCore title_;
  TLocalCopyIndex index_;
};

TEST_F(LocalCopies, TheLastUrlSavedAtThePathWinsWithoutRegardToCase) {
  SetUrls({"http://s.example/g/maze.zcr", "http://s.example/g/pics/a.gif?v=1", "http://s.example/g/pics/b.gif",
           "http://s.example/g/pics/a.gif?v=2"});
  const std::string media = kMedia;
  EXPECT_EQ(Find(media + "pics\\a.gif"), "http://s.example/g/pics/a.gif?v=2");
  EXPECT_EQ(Find("c:\\m\\CONTENT\\games\\maze\\ZKPMEDIA\\PICS\\A.GIF"), "http://s.example/g/pics/a.gif?v=2");
  EXPECT_EQ(Find(media + "maze.zcr"), "http://s.example/g/maze.zcr");
  EXPECT_EQ(Find(media + "pics\\c.gif"), "<none>");
  EXPECT_EQ(Find("C:\\M\\content\\Games\\Other\\zkpmedia\\pics\\a.gif"), "<none>");
  EXPECT_EQ(Find("C:\\M"), "<none>");
  // By folder: the last URL in the path's folder.
  EXPECT_EQ(Find(media + "pics\\zzz.wav", true), "http://s.example/g/pics/a.gif?v=2");
  EXPECT_EQ(Find(media + "x.gif", true), "http://s.example/g/maze.zcr");
  EXPECT_EQ(Find(media + "sounds\\x.wav", true), "<none>");
}

TEST_F(LocalCopies, AUrlWhoseCopyWouldLeaveTheMediaFolderHasNone) {
  SetUrls({"http://s.example/g/maze.zcr", "http://s.example/g/..\\..\\x.gif"});
  EXPECT_EQ(Find("C:\\M\\content\\Games\\x.gif"), "<none>");
  EXPECT_EQ(Find(std::string(kMedia) + "..\\..\\x.gif"), "<none>");
}

TEST_F(LocalCopies, TheIndexFollowsTheListTheFirstUrlAndTheFolder) {
  SetUrls({"http://s.example/g/maze.zcr", "http://s.example/g/a.gif"});
  const std::string media = kMedia;
  EXPECT_EQ(Find(media + "a.gif"), "http://s.example/g/a.gif");
  // Appended after the index was built.
  title_.Urls().Append(new TString("http://s.example/g/b.gif"));
  EXPECT_EQ(Find(media + "b.gif"), "http://s.example/g/b.gif");
  // Replaced by a list of the same length with another first URL: the
  // local names are relative to the new first URL.
  SetUrls({"http://s.example/h/maze.zcr", "http://s.example/g/a.gif", "http://s.example/h/b.gif"});
  EXPECT_EQ(Find(media + "a.gif"), "<none>");
  EXPECT_EQ(Find(media + "b.gif"), "http://s.example/h/b.gif");
  // Cleared and read again to the same count.
  title_.Urls().Clear();
  for (const char* url : {"http://s.example/h/maze.zcr", "http://s.example/h/c.gif", "http://s.example/h/d.gif"}) {
    title_.Urls().Append(new TString(url));
  }
  EXPECT_EQ(Find(media + "b.gif"), "<none>");
  EXPECT_EQ(Find(media + "d.gif"), "http://s.example/h/d.gif");
  // The title moved to another folder.
  title_.SetFolder(TString("C:\\M\\content\\Arcade\\Maze\\"));
  EXPECT_EQ(Find(media + "d.gif"), "<none>");
  EXPECT_EQ(Find("C:\\M\\content\\Arcade\\Maze\\zkpmedia\\d.gif"), "http://s.example/h/d.gif");
  // Without a first URL nothing matches.
  title_.Urls().Clear();
  EXPECT_EQ(Find(media + "d.gif"), "<none>");
}

TEST(RequestRelativePath, TheRestAfterTheLongestCommonPrefixWithTheBaseFolder) {
  struct Row {
    const char* requested;
    const char* base;
    const char* relative;
  };
  const Row rows[] = {
      {"C:\\M\\media\\pics\\a.gif", "C:\\M\\media\\", "pics\\a.gif"},
      // A separator is added to a base that lacks it.
      {"C:\\M\\media\\pics\\a.gif", "C:\\M\\media", "pics\\a.gif"},
      // The prefix is common characters, not whole folders.
      {"C:\\M\\mediaX\\a.gif", "C:\\M\\media\\", "X\\a.gif"},
      // Case matters.
      {"C:\\M\\MEDIA\\a.gif", "C:\\M\\media\\", "MEDIA\\a.gif"},
      // A base without a backslash takes ":" as its separator.
      {"HD:Games:a.gif", "HD:Games", "a.gif"},
      {"levels/one.txt", "", "levels/one.txt"},
      {"", "C:\\M\\", ""},
      {"C:\\M\\", "C:\\M\\", ""},
  };
  for (const Row& row : rows) {
    EXPECT_STREQ(RelativeRequestPath(TString(row.requested), TString(row.base)).Text(), row.relative)
        << row.requested << " against " << row.base;
  }
}

}  // namespace
}  // namespace vk
