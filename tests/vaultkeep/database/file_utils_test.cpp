// The file utilities on a fresh folder per test: the cached folder walk,
// existence and size, folder creation, renaming, the tree routine in its
// three modes, the move of a folder with clean-up, and tree size.
#include "vaultkeep/database/file_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/vaultkeep/database/database_fixture.h"
#include "vaultkeep/database/url_utils.h"

namespace vk {
namespace {

using kemtest::Describe;
using kemtest::IsFile;
using kemtest::IsFolder;
using kemtest::ReadFile;

// --- DirEntry -------------------------------------------------------------

class DirEntryTest : public ScratchFolder {
 protected:
  // One request and what it should give.
  struct Step {
    std::string folder;
    int32_t index;
    uint32_t result;
    const char* name;
  };

  void Walk(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      SCOPED_TRACE("step " + std::to_string(i) + ": " + step.folder + " #" + std::to_string(step.index));
      TString name("stale");
      EXPECT_EQ(DirEntry(step.folder.c_str(), step.index, &name), step.result);
      EXPECT_STREQ(name.Text(), step.name);
    }
  }
};

TEST_F(DirEntryTest, AnEmptyFolderHasNoEntryZero) {
  // A folder that is not a drive root lists "." and ".." first: they are
  // never counted.
  Walk({{path_, 0, 0, ""}, {path_, 1, 0, ""}});
}

TEST_F(DirEntryTest, TheOneFileIsEntryZeroWithoutTheFolderBit) {
  MakeFile("only.txt", "x");
  Walk({{path_, 0, kDirEntryFound, "only.txt"}, {path_, 1, 0, ""}});
}

TEST_F(DirEntryTest, AFolderEntryHasTheFolderBit) {
  MakeFolder("Sub");
  Walk({{path_, 0, kDirEntryFound | kDirEntryFolder, "Sub"}});
  EXPECT_EQ(kDirEntryFound | kDirEntryFolder, 5u);
}

TEST_F(DirEntryTest, AMissingFolderAndANegativeIndexHaveNoEntry) {
  Walk({{At("missing\\"), 0, 0, ""}, {path_, -1, 0, ""}});
}

TEST_F(DirEntryTest, EveryOrderOfRequestsGivesTheEntryAtThatIndex) {
  // Listed in the file system's order, by upper-cased name: a.txt, B.txt, c.
  MakeFile("B.txt", "b");
  MakeFile("a.txt", "a");
  MakeFolder("c");
  MakeFolder("other");
  MakeFile("other\\z.txt", "z");
  const std::string other = At("other\\");
  const std::string noBackslash = path_.substr(0, path_.size() - 1);
  const uint32_t file = kDirEntryFound;
  const uint32_t folder = kDirEntryFound | kDirEntryFolder;
  Walk({
      {path_, 0, file, "a.txt"},        // a new search
      {path_, 1, file, "B.txt"},        // continues the cached one
      {path_, 3, folder, "other"},      // skips ahead within it
      {path_, 4, 0, ""},                // runs out
      {path_, 1, file, "B.txt"},        // after the end: starts again
      {path_, 1, file, "B.txt"},        // the same index again: starts again
      {path_, 0, file, "a.txt"},        // a lower index: starts again
      {other, 0, file, "z.txt"},        // another folder takes the cache
      {path_, 2, folder, "c"},          // and back: a new search
      {noBackslash, 3, folder, "other"},  // the same folder without its backslash
      {other, 1, 0, ""},
  });
}

TEST_F(DirEntryTest, EndDirWalkLetsGoOfAFolderWalkedPartway) {
  MakeFolder("walked");
  MakeFile("walked\\a.txt", "a");
  MakeFile("walked\\b.txt", "b");
  TString name;
  ASSERT_EQ(DirEntry(At("walked\\").c_str(), 0, &name), kDirEntryFound);
  EndDirWalk();
  // Windows refuses to remove a folder while a search of it is open.
  kemtest::RemoveTree(At("walked"));
  EXPECT_FALSE(IsFolder(At("walked")));
  // The cache is gone too: the next request starts a new search, where a
  // cached one would have gone on to "b.txt".
  MakeFolder("walked");
  MakeFile("walked\\c.txt", "c");
  EXPECT_EQ(DirEntry(At("walked\\").c_str(), 1, &name), 0u);
  EXPECT_EQ(DirEntry(At("walked\\").c_str(), 0, &name), kDirEntryFound);
  EXPECT_STREQ(name.Text(), "c.txt");
}

// --- PathExists, FileSize -------------------------------------------------

TEST_F(ScratchFolder, PathExistsIgnoresOneTrailingBackslashAndTellsFolders) {
  MakeFolder("dir");
  MakeFile("file.txt", "abc");
  struct Case {
    std::string path;
    bool exists;
    bool folder;
  };
  const Case cases[] = {
      {At("dir"), true, true},       {At("dir\\"), true, true},       {At("file.txt"), true, false},
      {At("file.txt\\"), true, false}, {At("FILE.TXT"), true, false}, {At("missing"), false, false},
      {At("missing\\"), false, false}, {"C:\\", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    bool isFolder = !c.folder;
    EXPECT_EQ(PathExists(c.path.c_str(), &isFolder), c.exists);
    EXPECT_EQ(isFolder, c.folder);
    EXPECT_EQ(PathExists(c.path.c_str()), c.exists);
  }
}

TEST_F(ScratchFolder, FileSizeIsTheByteCountOrZero) {
  MakeFile("five.bin", std::string("ab\0\r\n", 5));
  MakeFile("empty.txt", "");
  EXPECT_EQ(FileSize(At("five.bin").c_str()), 5u);
  EXPECT_EQ(FileSize(At("empty.txt").c_str()), 0u);
  EXPECT_EQ(FileSize(At("missing.txt").c_str()), 0u);
}

// --- MakeFolders, EnsureParentFolders, RenameEntry ------------------------

TEST_F(ScratchFolder, MakeFoldersCreatesEveryMissingLevel) {
  EXPECT_TRUE(MakeFolders(At("a\\b\\c\\").c_str()));
  EXPECT_TRUE(IsFolder(At("a")));
  EXPECT_TRUE(IsFolder(At("a\\b")));
  EXPECT_TRUE(IsFolder(At("a\\b\\c")));
  // Existing folders, with and without the backslash.
  EXPECT_TRUE(MakeFolders(At("a\\b\\c\\").c_str()));
  EXPECT_TRUE(MakeFolders(At("a\\b").c_str()));
  EXPECT_TRUE(MakeFolders("C:\\"));
  EXPECT_EQ(Describe(path_), "a\\\na\\b\\\na\\b\\c\\\n");
}

TEST_F(ScratchFolder, MakeFoldersFailsBelowAFileAndOnAFile) {
  MakeFile("file", "data");
  EXPECT_FALSE(MakeFolders(At("file\\sub\\").c_str()));
  EXPECT_FALSE(MakeFolders(At("file\\sub\\deeper\\").c_str()));
  EXPECT_FALSE(MakeFolders(At("file\\").c_str()));
  EXPECT_EQ(Describe(path_), "file=data\n");
}

TEST_F(ScratchFolder, EnsureParentFoldersMakesTheFoldersButNotTheFile) {
  EXPECT_TRUE(EnsureParentFolders(At("x\\y\\new.txt").c_str()));
  EXPECT_EQ(Describe(path_), "x\\\nx\\y\\\n");
  // A folder path's parent is the folder above it.
  EXPECT_TRUE(EnsureParentFolders(At("p\\q\\").c_str()));
  EXPECT_TRUE(IsFolder(At("p")));
  EXPECT_FALSE(IsFolder(At("p\\q")));
}

TEST_F(ScratchFolder, RenameEntryRenamesFilesAndFoldersButNeverOntoAnEntry) {
  MakeFile("old.txt", "1");
  MakeFolder("oldDir");
  MakeFile("oldDir\\in.txt", "2");
  MakeFile("taken.txt", "3");
  const TString folder(path_.c_str());
  EXPECT_TRUE(RenameEntry(folder, "old.txt", "new.txt"));
  EXPECT_TRUE(RenameEntry(folder, "oldDir", "newDir"));
  EXPECT_FALSE(RenameEntry(folder, "new.txt", "taken.txt"));
  EXPECT_FALSE(RenameEntry(folder, "missing.txt", "other.txt"));
  EXPECT_EQ(Describe(path_), "new.txt=1\nnewDir\\\nnewDir\\in.txt=2\ntaken.txt=3\n");
}

// --- The tree routine -----------------------------------------------------

class TreeTest : public ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    if (HasFatalFailure()) return;
    MakeFolder("src");
    MakeFile("src\\top.txt", "top");
    MakeFolder("src\\Sub");
    MakeFile("src\\Sub\\mid.bin", std::string("m\0d", 3));
    MakeFolder("src\\Sub\\deep");
    MakeFile("src\\Sub\\deep\\low.txt", "low level");
    MakeFolder("src\\empty");
    MakeFolder("dest");
  }

  // The tree made above, as Describe gives it below a folder `at`.
  static std::string SourceTree(const std::string& at) {
    return at + "\\\n" + at + "\\empty\\\n" + at + "\\Sub\\\n" + at + "\\Sub\\deep\\\n" + at +
           "\\Sub\\deep\\low.txt=low level\n" + at + "\\Sub\\mid.bin=" + std::string("m\0d", 3) + "\n" + at +
           "\\top.txt=top\n";
  }

  TString Folder() const { return TString(path_.c_str()); }
  TString Dest() const { return TString(At("dest\\").c_str()); }
};

TEST_F(TreeTest, CopyTreeCopiesEveryFolderAndFileAndLeavesTheSource) {
  EXPECT_TRUE(CopyTree(Folder(), "src", Dest(), "copy"));
  EXPECT_EQ(Describe(path_), "dest\\\n" + SourceTree("dest\\copy") + SourceTree("src"));
}

TEST_F(TreeTest, TheTreeRoutineTakesFoldersWithoutTheirBackslashAndNamesWithOne) {
  const TString bareFolder(path_.substr(0, path_.size() - 1).c_str());
  const TString bareDest(At("dest").c_str());
  EXPECT_TRUE(CopyTree(bareFolder, "src\\", bareDest, "copy\\"));
  EXPECT_EQ(Describe(At("dest\\")), SourceTree("copy"));
  EXPECT_TRUE(MoveTree(bareFolder, "src\\", bareDest, "moved\\"));
  EXPECT_TRUE(DeleteTree(bareDest, "copy\\"));
  EXPECT_EQ(Describe(path_), "dest\\\n" + SourceTree("dest\\moved"));
}

TEST_F(TreeTest, CopyTreeMakesOnlyTheOneNewLevelAndNeverAnExistingOne) {
  // The target exists: nothing is copied into it.
  MakeFolder("dest\\copy");
  MakeFile("dest\\copy\\top.txt", "mine");
  EXPECT_FALSE(CopyTree(Folder(), "src", Dest(), "copy"));
  // The target's folder is missing: it is not made.
  EXPECT_FALSE(CopyTree(Folder(), "src", At("nowhere\\").c_str(), "copy"));
  // The source is missing: no target appears.
  EXPECT_FALSE(CopyTree(Folder(), "missing", Dest(), "other"));
  EXPECT_EQ(Describe(path_), "dest\\\ndest\\copy\\\ndest\\copy\\top.txt=mine\n" + SourceTree("src"));
}

TEST_F(TreeTest, MoveTreeRenamesEverythingIntoTheTargetAndRemovesTheSource) {
  EXPECT_TRUE(MoveTree(Folder(), "src", Dest(), "moved"));
  EXPECT_EQ(Describe(path_), "dest\\\n" + SourceTree("dest\\moved"));
  EXPECT_FALSE(MoveTree(Folder(), "src", Dest(), "again"));
  EXPECT_FALSE(IsFolder(At("dest\\again")));
}

TEST_F(TreeTest, DeleteTreeRemovesTheWholeTreeAndFailsOnAMissingOne) {
  EXPECT_TRUE(DeleteTree(Folder(), "src"));
  EXPECT_EQ(Describe(path_), "dest\\\n");
  EXPECT_FALSE(DeleteTree(Folder(), "src"));
}

// --- MoveFolder -----------------------------------------------------------

TEST_F(TreeTest, MoveFolderCopiesThenDeletesTheSource) {
  EXPECT_TRUE(MoveFolder(Folder(), "src", Dest(), "Title"));
  EXPECT_EQ(Describe(path_), "dest\\\n" + SourceTree("dest\\Title"));
}

TEST_F(TreeTest, MoveFolderOntoAnExistingNameChangesNothing) {
  MakeFolder("dest\\Title");
  MakeFile("dest\\Title\\own.txt", "kept");
  MakeFile("dest\\file", "f");
  const std::string before = Describe(path_);
  EXPECT_FALSE(MoveFolder(Folder(), "src", Dest(), "Title"));
  EXPECT_FALSE(MoveFolder(Folder(), "src", Dest(), "TITLE"));
  // A file of that name blocks it too.
  EXPECT_FALSE(MoveFolder(Folder(), "src", Dest(), "file"));
  EXPECT_EQ(Describe(path_), before);
}

TEST_F(TreeTest, MoveFolderIntoAMissingFolderChangesNothing) {
  const std::string before = Describe(path_);
  EXPECT_FALSE(MoveFolder(Folder(), "src", At("nowhere\\").c_str(), "Title"));
  EXPECT_FALSE(MoveFolder(Folder(), "missing", Dest(), "Title"));
  EXPECT_EQ(Describe(path_), before);
}

TEST_F(TreeTest, AMoveFolderWhoseCopyFailsHalfwayLeavesTheSourceWholeAndNoCopy) {
  // Copying a folder into itself: the copy lists its own new target among
  // the subfolders and nests deeper at every level until the path is too
  // long, after it has made many folders. The clean-up removes them all.
  const std::string before = Describe(path_);
  EXPECT_FALSE(MoveFolder(Folder(), "src", At("src\\Sub\\").c_str(), "inner"));
  EXPECT_EQ(Describe(path_), before);
}

TEST_F(TreeTest, AMoveFolderThatRunsPastThePathLimitCleansUpEverythingItMade) {
  // The target folder is 250 characters long: its subfolder "Sub" (254,
  // searchable as 258) and the files "Sub\s.txt" (260) and "a.txt" (256)
  // fit; "long_name_file.txt" (269) does not, after the others were made.
  MakeFolder("long");
  MakeFile("long\\a.txt", "a");
  MakeFile("long\\long_name_file.txt", "too long");
  MakeFolder("long\\Sub");
  MakeFile("long\\Sub\\s.txt", "s");
  const std::string target = At("dest\\");
  ASSERT_LT(target.size(), 240u);
  const std::string name(250 - target.size(), 't');
  const std::string before = Describe(path_);
  EXPECT_FALSE(MoveFolder(Folder(), "long", target.c_str(), name.c_str()));
  EXPECT_EQ(Describe(path_), before);
  // A target folder whose search would not fit is never made.
  const std::string tooLong(257 - target.size(), 'u');
  EXPECT_FALSE(CopyTree(Folder(), "src\\empty", target.c_str(), tooLong.c_str()));
  EXPECT_EQ(Describe(path_), before);
}

// --- TreeSize -------------------------------------------------------------

TEST_F(TreeTest, TreeSizeAddsEveryFileBelowTheFolder) {
  // top.txt 3 + mid.bin 3 + low.txt 9.
  EXPECT_EQ(TreeSize(At("src\\").c_str()), 15u);
  EXPECT_EQ(TreeSize(At("src").c_str()), 15u);
  EXPECT_EQ(TreeSize(At("src\\Sub\\").c_str()), 12u);
  EXPECT_EQ(TreeSize(At("src\\empty\\").c_str()), 0u);
  EXPECT_EQ(TreeSize(At("missing\\").c_str()), 0u);
}

// --- ResolveUrl against the file system -----------------------------------

TEST_F(ScratchFolder, ResolveUrlKeepsARelativeTextThatExistsAsALocalPath) {
  MakeFile("here.gif", "g");
  const std::string existing = At("here.gif");
  const std::string missing = At("gone.gif");
  EXPECT_STREQ(ResolveUrl("http://site/dir/main.zcr", existing.c_str()).Text(), existing.c_str());
  // A path that is not there is joined like any relative text.
  EXPECT_STREQ(ResolveUrl("http://site/dir/main.zcr", missing.c_str()).Text(),
               ("http://site/dir/" + missing).c_str());
}

}  // namespace
}  // namespace vk
