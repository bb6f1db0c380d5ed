// Disk space in whole clusters, the allowance and the reserve: measuring
// (and deleting) files and folder trees, the decisions of the room checks
// and the space methods on figures worked out by hand, and the copy into
// the sandbox asking the user (a fake question) when the allowance is
// used up.
#include "sandbox/allowance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "sandbox/disk_space.h"
#include "sandbox/errors.h"
#include "sandbox/folders.h"
#include "sandbox/preferences.h"
#include "tests/sandbox/sandbox_test_support.h"
#include "tests/support/fresh_root.h"

namespace sandbox {
namespace {

// A double, since the space figures compared here are doubles; products such as 25 * kMB are whole
// numbers that a double holds exactly, so EXPECT_EQ can be used on them.
constexpr double kMB = 1048576.0;

// The ASSERTs leave only this helper, so a calling test carries on after a failure here. The
// content is the letter k repeated, which the copy tests later look for in the destination.
void WriteFile(const std::string& path, size_t length) {
  FILE* file = platform::OpenFile(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  const std::string bytes(length, 'k');
  // With length 0 nothing is written; opening with "wb" has already made the empty file.
  if (length > 0) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, length, file), length);
  }
  std::fclose(file);
}

// Gives an empty string both for an empty file and for one that cannot be opened, so a test that
// must tell them apart also asks platform::Exists.
std::string ReadFile(const std::string& path) {
  std::string bytes;
  FILE* file = platform::OpenFile(path.c_str(), "rb");
  if (!file) return bytes;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

// Uses EXPECT because an ASSERT cannot be used in a function that returns a value.
uint32_t ClusterOf(const std::string& path) {
  DiskInfo disk;
  EXPECT_EQ(GetDiskInfo(path, &disk), kOk);
  return disk.clusterSize;
}

// A length of 0 takes no cluster, an exact multiple gains none, and a cluster size of 0 gives the
// length back unrounded. For 1025 bytes in clusters of 512, two clusters hold 1024, so the last
// byte takes a third: 1536.
TEST(ClusterRounding, RoundsUpToWholeClusters) {
  struct Case {
    uint64_t length;
    uint32_t cluster;
    uint64_t rounded;
  } cases[] = {
      {0, 4096, 0},
      {1, 4096, 4096},
      {4095, 4096, 4096},
      {4096, 4096, 4096},
      {4097, 4096, 8192},
      {1, 512, 512},
      {1025, 512, 1536},
      // Beyond 32 bits the whole length counts: 4 GB + 1 takes 4 GB + a cluster.
      {4294967297ull, 4096, 4294971392ull},
      {5, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " in clusters of " << c.cluster);
    EXPECT_EQ(ClusterRounded(c.length, c.cluster), c.rounded);
  }
}

// A path that starts without a drive letter is refused, even when it is rooted or names a network
// share. Text after the drive root does no harm.
TEST(DiskInfo, NeedsADriveRoot) {
  for (const char* path : {"", "abc", "\\windows\\", "\\\\server\\share\\"}) {
    SCOPED_TRACE(path);
    DiskInfo disk;
    EXPECT_EQ(GetDiskInfo(path, &disk), kErrNoBackslash);
  }
  DiskInfo disk;
  ASSERT_EQ(GetDiskInfo("C:\\some\\where", &disk), kOk);
  // The figures come from the real drive and differ between machines, so only their bounds are
  // checked.
  EXPECT_GT(disk.clusterSize, 0u);
  EXPECT_EQ(disk.clusterSize % 512, 0u);
  EXPECT_GT(disk.freeBytes, 0.0);
}

// Gives each test a folder of its own on drive C, named after the test. Cleaning up goes through
// MeasureFolder with its delete flag, so the fixture itself relies on code under test.
class SpaceOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = "C:\\space-tests\\" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "\\";
    int32_t failures = 0;
    SpaceFigures ignored;
    // Removes what an interrupted earlier run left behind, which would otherwise be added to the
    // sums. The figures are thrown away, so the cluster size of 512 has no effect on the tests.
    if (platform::Exists(base_.c_str())) MeasureFolder(base_, 512, &ignored, true, &failures);
    int32_t count = 0;
    ASSERT_EQ(CreateFolders(base_, std::nullopt, &count), kOk);
    // Expected values are built from the drive's actual cluster size, so they hold whatever that
    // size is.
    cluster_ = ClusterOf(base_);
  }
  void TearDown() override {
    int32_t failures = 0;
    SpaceFigures ignored;
    MeasureFolder(base_, 512, &ignored, true, &failures);
  }
  std::string base_;
  uint32_t cluster_ = 0;
};

TEST_F(SpaceOnDisk, AFileTakesWholeClusters) {
  const std::string file = base_ + "one.bin";
  WriteFile(file, 1);
  SpaceFigures figures;
  ASSERT_EQ(MeasurePath(file, false, &figures), kOk);
  EXPECT_EQ(figures.size, 1.0);
  EXPECT_EQ(figures.total, 1.0);
  EXPECT_EQ(figures.allocated, static_cast<double>(cluster_));
  EXPECT_TRUE(platform::Exists(file.c_str()));

  // The deleting call still reports what the file held before it went.
  ASSERT_EQ(MeasurePath(file, true, &figures), kOk);
  EXPECT_EQ(figures.total, 1.0);
  EXPECT_FALSE(platform::Exists(file.c_str()));
}

TEST_F(SpaceOnDisk, AFolderTreeCountsEveryFileAndAClusterForEveryFolder) {
  // 1, c and c + 1 bytes, and an empty file in a subfolder: the files take
  // 1 + 1 + 2 clusters and the two folders one each.
  const double c = cluster_;
  WriteFile(base_ + "a", 1);
  WriteFile(base_ + "b", cluster_);
  ASSERT_TRUE(platform::CreateFolder((base_ + "sub").c_str()));
  WriteFile(base_ + "sub\\c", cluster_ + 1);
  WriteFile(base_ + "sub\\empty", 0);
  SpaceFigures figures;
  ASSERT_EQ(MeasurePath(base_, false, &figures), kOk);
  // For a folder, size stays 0 and the contents show in total: 1 + c + (c + 1) + 0 bytes, which is
  // 2c + 2.
  EXPECT_EQ(figures.size, 0.0);
  EXPECT_EQ(figures.total, 2 * c + 2);
  EXPECT_EQ(figures.allocated, 6 * c);

  // MeasureFolder adds to running sums with the cluster size it is given.
  SpaceFigures sums;
  sums.total = 10;
  sums.allocated = 100;
  int32_t failures = 0;
  ASSERT_EQ(MeasureFolder(base_, 512, &sums, false, &failures), kOk);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(sums.total, 10 + 2 * c + 2);
  // 2 folders, 1 byte, c and c + 1 bytes in 512-byte clusters.
  EXPECT_EQ(sums.allocated, 100 + 2 * 512 + 512 + c + (c + 512));

  ASSERT_EQ(MeasurePath(base_, true, &figures), kOk);
  EXPECT_EQ(figures.total, 2 * c + 2);
  // The closing backslash is cut off to ask about the folder itself: deleting takes the top folder
  // too, not just its contents. TearDown then finds nothing to delete, which is why it ignores the
  // result.
  EXPECT_FALSE(platform::Exists(base_.substr(0, base_.size() - 1).c_str()));
}

// A closing backslash decides how a path is taken: with it the path must be a folder, without it a
// file. Naming one as the other fails with a different code from naming something that does not
// exist.
TEST_F(SpaceOnDisk, MeasuringFailsOnWhatIsNotThere) {
  WriteFile(base_ + "file", 3);
  struct Case {
    std::string path;
    int32_t code;
    const char* why;
  } cases[] = {
      {"", kErrNoBackslash, "empty"},
      {"file", kErrNoBackslash, "no drive root"},
      {base_ + "missing", kErrFileNotFound, "no such file"},
      {base_.substr(0, base_.size() - 1), kErrFolderWhereFile, "a folder named as a file"},
      {base_ + "missing\\", kErrWalkMissing, "no such folder"},
      {base_ + "file\\", kErrNotParentFolder, "a file named as a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SpaceFigures figures;
    EXPECT_EQ(MeasurePath(c.path, false, &figures), c.code);
  }
  SpaceFigures sums;
  int32_t failures = 0;
  // A missing top folder counts as one failure and adds nothing to the sums, not even the cluster
  // a folder normally takes.
  EXPECT_EQ(MeasureFolder(base_ + "missing\\", 512, &sums, false, &failures), kErrWalkMissing);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(sums.allocated, 0.0);
}

// In either figure, -1 stands for no limit, while 0 is a real limit of nothing.
Preferences Prefs(double allowance, double reserve) {
  Preferences prefs = {{0, 0, 0, 0, 0, 0, 0, 0}, allowance, reserve};
  return prefs;
}

// Used plus need is held against both the allowance and the free bytes less the reserve, and
// reaching a limit exactly still fits. With 120 free and a reserve of 50, 70 are left: 30 used and
// 40 needed fit, 41 do not.
TEST(SpaceDecisions, ACopyFitsWithinTheAllowanceAndTheReserve) {
  struct Case {
    double allowance, reserve, free, used, need;
    bool fits;
    const char* why;
  } cases[] = {
      {100, -1, 1000, 60, 40, true, "exactly the allowance"},
      {100, -1, 1000, 60, 41, false, "one byte over the allowance"},
      {-1, 50, 120, 30, 40, true, "exactly what the reserve leaves"},
      {-1, 50, 120, 30, 41, false, "one byte into the reserve"},
      {100, 950, 1000, 10, 41, false, "the reserve leaves less than the allowance"},
      {100, 950, 1000, 10, 40, true, "within what the reserve leaves"},
      {-1, -1, 1000, 0, 1000, true, "no limit but the disk"},
      {-1, -1, 1000, 1, 1000, false, "more than the disk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(CopyFits(Prefs(c.allowance, c.reserve), c.free, c.used, c.need), c.fits);
  }
}

// Unlike a copy, a folder must stay strictly below the allowance: 4095 + 4096 = 8191 passes under
// 8192, but 4096 + 4096 does not. The reserve only has to leave one cluster, and equality is
// enough: 14096 - 10000 = 4096. Without a reserve the free bytes are not looked at, as the first
// row shows with 100 free.
TEST(SpaceDecisions, ANewFolderNeedsAClusterBelowTheAllowance) {
  struct Case {
    double allowance, reserve, free, used;
    bool fits;
    const char* why;
  } cases[] = {
      {-1, -1, 100, 1e12, true, "no allowance, no reserve"},
      {-1, 10000, 14096, 0, true, "the reserve leaves a cluster"},
      {-1, 10000, 14095, 0, false, "the reserve leaves less than a cluster"},
      {8192, -1, 1e9, 4095, true, "used and a cluster stay below the allowance"},
      {8192, -1, 1e9, 4096, false, "used and a cluster reach the allowance"},
      {1e9, 10000, 14095, 0, false, "the allowance is fine, the reserve is not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(FolderFits(Prefs(c.allowance, c.reserve), c.free, c.used, 4096), c.fits);
  }
}

// The allowed figure is the smaller of the allowance and the free bytes less the reserve; the
// available figure is that less what is used. Both stop at 0. In the second row 30 - 10 = 20 MB
// undercuts the 25 MB allowance, and 5 MB used leaves 15.
TEST(SpaceDecisions, TheSpaceMethodsNeverGiveLessThanNothing) {
  struct Case {
    double allowance, reserve, free, used, allowed, available;
    const char* why;
  } cases[] = {
      {25 * kMB, 10 * kMB, 100 * kMB, 5 * kMB, 25 * kMB, 20 * kMB, "the defaults on a roomy drive"},
      {25 * kMB, 10 * kMB, 30 * kMB, 5 * kMB, 20 * kMB, 15 * kMB, "the reserve cuts the allowance"},
      {25 * kMB, 10 * kMB, 100 * kMB, 30 * kMB, 25 * kMB, 0, "more used than allowed"},
      {-1, 10 * kMB, 15 * kMB, 1 * kMB, 5 * kMB, 4 * kMB, "no allowance: the disk less the reserve"},
      {-1, 10 * kMB, 5 * kMB, 0, 0, 0, "a reserve beyond the free bytes"},
      {-1, -1, 8 * kMB, 3 * kMB, 8 * kMB, 5 * kMB, "no allowance, no reserve"},
      {4 * kMB, 0, 8 * kMB, 1 * kMB, 4 * kMB, 3 * kMB, "a reserve of 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Preferences prefs = Prefs(c.allowance, c.reserve);
    EXPECT_EQ(SpaceAllowedFigure(prefs, c.free), c.allowed);
    EXPECT_EQ(SpaceAvailableFigure(prefs, c.free, c.used), c.available);
  }
}

// The user at the "more disk space" question.
struct FakeQuestion : SpaceQuestion {
  int32_t code = kOk;
  double megabytes = 0;
  // Counts over the life of the object, so a test that asks several times compares a running count
  // unless it puts in a fresh question.
  int asked = 0;
  double offered = 0;
  int32_t AskForMegabytes(double defaultMegabytes, double* amount) override {
    ++asked;
    offered = defaultMegabytes;
    // The amount is written only along with kOk; after a cancel or a failure the caller's variable
    // is left as it was.
    if (code == kOk) *amount = megabytes;
    return code;
  }
};

// The import module's services: asking raises the allowance through the
// question; buffers come from the heap.
struct FakeServices : SpaceServices {
  FakeQuestion question;
  // Buffers taken and not yet given back; it must be 0 again after each copy.
  int buffers = 0;
  bool noBuffer = false;
  int32_t AskForMoreSpace() override {
    // The namespace is spelled out because this member hides the free function of the same name.
    // The settings are the same defaults the fixture uses, so the raised allowance lands in the
    // preferences that the copy reads again.
    return sandbox::AskForMoreSpace(question, SandboxSettings::Defaults());
  }
  void* TakeBuffer(size_t size) override {
    // Refuses before counting, so the balance stays at 0 when no buffer was handed out.
    if (noBuffer) return nullptr;
    ++buffers;
    return std::malloc(size);
  }
  void GiveBuffer(void* buffer) override {
    --buffers;
    std::free(buffer);
  }
};

// Adds the cache media folder and the preference file to the test folder. The tests share both, so
// they are reset before and after each one.
class Allowance : public SpaceOnDisk {
 protected:
  void SetUp() override {
    SpaceOnDisk::SetUp();
    int32_t count = 0;
    ASSERT_EQ(CreateFolders(platform::WindowsFolder() + "\\", std::nullopt, &count), kOk);
    ASSERT_EQ(EnsureCacheFolder(&cache_), kOk);
    EmptyCache();
    ASSERT_EQ(PreferenceFilePath(&prefsPath_), kOk);
    // Without the file a test starts from the default preferences. The result is ignored because
    // the file may not exist.
    platform::DeleteFile(prefsPath_.c_str());
    source_ = base_ + "source.bin";
    WriteFile(source_, 1);
    // The title folder does not exist yet, so a copy has to make it and pay for its cluster as
    // well.
    destination_ = cache_ + "title\\copy.bin";
  }
  void TearDown() override {
    EmptyCache();
    platform::DeleteFile(prefsPath_.c_str());
    SpaceOnDisk::TearDown();
  }
  // Deleting takes the cache media folder itself along with its contents, so it has to be made
  // again before anything measures it. Needs cache_ to be set.
  void EmptyCache() {
    int32_t failures = 0;
    SpaceFigures ignored;
    MeasureFolder(cache_, 512, &ignored, true, &failures);
    ASSERT_EQ(EnsureCacheFolder(), kOk);
  }
  void SetFigures(double allowance, double reserve) {
    Preferences prefs;
    // Reading first keeps the other preferences as they are. This has to work right after SetUp
    // has deleted the file.
    ASSERT_EQ(ReadPrefs(settings_, &prefs), kOk);
    prefs.allowance = allowance;
    prefs.reserve = reserve;
    ASSERT_EQ(WritePrefs(settings_, prefs), kOk);
  }
  // Reads the stored preferences afresh, so it sees an allowance raised by the question and not
  // just the one set by the test.
  double Allowed() {
    Preferences prefs;
    EXPECT_EQ(ReadPrefs(settings_, &prefs), kOk);
    return prefs.allowance;
  }
  // Checks on every copy, refused ones included, that the source was measured and that no buffer
  // is still held.
  int32_t Copy() {
    SpaceFigures figures;
    const int32_t code = CopyIntoSandbox(source_, destination_, services_, settings_, &figures);
    EXPECT_EQ(figures.size, 1.0);
    EXPECT_EQ(services_.buffers, 0);
    return code;
  }
  std::string cache_;
  std::string prefsPath_;
  std::string source_;
  std::string destination_;
  FakeServices services_;
  SandboxSettings settings_ = SandboxSettings::Defaults();
};

// The copy of a 1-byte file into a new folder of the empty cache media
// folder: used is the cache media folder's own cluster, the copy adds its
// cluster and one for the new folder, so it needs 3 clusters in all.

TEST_F(Allowance, ACopyBeyondTheAllowanceAsksOnce) {
  const double c = cluster_;
  struct Case {
    double allowance;
    int32_t answer;
    double megabytes;
    int32_t code;
    int asked;
    double allowanceAfter;
    const char* why;
  } cases[] = {
      {3 * c, kOk, 0, kOk, 0, 3 * c, "within the allowance: nothing asked"},
      {3 * c - 1, kOk, 1, kOk, 1, 3 * c - 1 + kMB, "one byte beyond, 1 MB granted"},
      {3 * c - 1, kOk, 0, kErrAllowanceExhausted, 1, 3 * c - 1, "still beyond after asking once"},
      {0, kErrSpaceCancelled, 0, kErrSpaceCancelled, 1, 0, "the user cancels"},
      {0, kErrSpaceDialog, 0, kErrSpaceDialog, 1, 0, "the question cannot be shown"},
  };
  // With c = 4096 the copy needs 12288 bytes. An allowance of 12287 is one short, and 1 MB more
  // makes it 1060863. If the answer adds nothing, the check is repeated once and the copy fails
  // without a second question.
  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    // A copy that went through leaves its file and folder behind; they would raise the used figure
    // and change what the next row needs.
    EmptyCache();
    SetFigures(row.allowance, -1);
    services_.question = FakeQuestion();
    services_.question.code = row.answer;
    services_.question.megabytes = row.megabytes;
    EXPECT_EQ(Copy(), row.code);
    EXPECT_EQ(services_.question.asked, row.asked);
    // The amount offered is recorded only when the question is asked; otherwise it is still 0.
    if (row.asked > 0) {
      EXPECT_EQ(services_.question.offered, 5.0);
    }
    EXPECT_EQ(Allowed(), row.allowanceAfter);
    EXPECT_EQ(ReadFile(destination_), row.code == kOk ? "k" : "");
    // ReadFile gives an empty string for an empty file too, so this makes sure a refused copy
    // leaves no file at all.
    EXPECT_EQ(platform::Exists(destination_.c_str()), row.code == kOk);
  }
}

TEST_F(Allowance, TheReserveRefusesACopyWhateverTheAllowance) {
  // A reserve of 1e18 bytes is more than the drive has free, so neither the missing allowance nor
  // the 100 MB granted can make room.
  SetFigures(-1, 1e18);
  services_.question.megabytes = 100;
  EXPECT_EQ(Copy(), kErrAllowanceExhausted);
  EXPECT_EQ(services_.question.asked, 1);
  EXPECT_FALSE(platform::Exists(destination_.c_str()));
}

TEST_F(Allowance, CopyingOverADestinationOfTheSameSizeNeedsNoRoom) {
  int32_t count = 0;
  // The last part of the path has no closing backslash, so only the folder above it is made and
  // the file can be written next.
  ASSERT_EQ(CreateFolders(destination_, std::nullopt, &count), kOk);
  WriteFile(destination_, 1);
  // These figures refuse a copy that needs even one more cluster. That it succeeds shows the
  // cluster of the replaced file is set against that of the new one.
  SetFigures(0, 1e18);
  FILE* file = platform::OpenFile(source_.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  // Still one byte long but a different letter, so the test can see that the content was really
  // replaced.
  std::fputc('n', file);
  std::fclose(file);
  ASSERT_EQ(Copy(), kOk);
  EXPECT_EQ(services_.question.asked, 0);
  EXPECT_EQ(ReadFile(destination_), "n");
}

TEST_F(Allowance, ACopyOutsideTheCacheIsNotCountedAndWithoutABufferFails) {
  // The same figures would refuse this copy inside the cache media folder.
  SetFigures(0, 1e18);
  destination_ = base_ + "elsewhere\\copy.bin";
  ASSERT_EQ(Copy(), kOk);
  EXPECT_EQ(services_.question.asked, 0);
  EXPECT_EQ(ReadFile(destination_), "k");

  services_.noBuffer = true;
  EXPECT_EQ(Copy(), kErrCopyBuffer);
  // The first copy had left a file here, so a copy that fails for want of a buffer does not keep
  // the earlier one either.
  EXPECT_FALSE(platform::Exists(destination_.c_str()));
}

// An empty destination skips the room check and the copying, and the figures are those of the
// source alone. A source ending in a backslash is refused as a folder.
TEST_F(Allowance, WithoutADestinationTheSourceIsOnlyMeasured) {
  SpaceFigures figures;
  ASSERT_EQ(CopyIntoSandbox(source_, "", services_, settings_, &figures), kOk);
  EXPECT_EQ(figures.size, 1.0);
  EXPECT_EQ(figures.total, 1.0);
  EXPECT_EQ(figures.allocated, static_cast<double>(cluster_));
  EXPECT_EQ(CopyIntoSandbox(base_, destination_, services_, settings_, &figures), kErrFolderWhereFile);
}

TEST_F(Allowance, ANewFolderAsksWhenUsedAndAClusterReachTheAllowance) {
  // Used: the cache media folder's own cluster.
  SetFigures(2.0 * cluster_, -1);
  services_.question.megabytes = 0;
  // One cluster used and one for the new folder come to exactly 2c, which is not below the
  // allowance. The answer of 0 MB changes nothing, so the second check fails too.
  EXPECT_EQ(CheckRoomForFolder(services_, settings_), kErrAllowanceExhausted);
  EXPECT_EQ(services_.question.asked, 1);

  SetFigures(2.0 * cluster_, -1);
  // Half a megabyte is 524288 bytes, enough to bring the allowance above two clusters.
  services_.question.megabytes = 0.5;
  EXPECT_EQ(CheckRoomForFolder(services_, settings_), kOk);
  EXPECT_EQ(services_.question.asked, 2);
  EXPECT_EQ(Allowed(), 2.0 * cluster_ + 524288);

  // One byte more than two clusters is already enough, so the count of questions stays at 2.
  SetFigures(2.0 * cluster_ + 1, -1);
  EXPECT_EQ(CheckRoomForFolder(services_, settings_), kOk);
  EXPECT_EQ(services_.question.asked, 2);

  SetFigures(-1, 1e18);
  EXPECT_EQ(CheckRoomForFolder(services_, settings_), kErrAllowanceExhausted);
}

TEST_F(Allowance, AskingAddsTheAnswerInMegabytes) {
  SetFigures(1000, 7);
  FakeQuestion question;
  question.megabytes = 2.5;
  ASSERT_EQ(AskForMoreSpace(question, settings_), kOk);
  // 2.5 MB are 2.5 * 1048576 = 2621440 bytes, added to the stored allowance instead of replacing
  // it. The cancelled question below leaves the stored figure alone.
  EXPECT_EQ(Allowed(), 1000 + 2621440.0);
  question.code = kErrSpaceCancelled;
  EXPECT_EQ(AskForMoreSpace(question, settings_), kErrSpaceCancelled);
  EXPECT_EQ(Allowed(), 1000 + 2621440.0);
}

TEST_F(Allowance, TheDefaultsAllowTwentyFiveMegabytes) {
  DiskInfo disk;
  ASSERT_EQ(GetDiskInfo(cache_, &disk), kOk);
  // The default reserve of 10 MB must leave the full 25 MB; with less free, the allowed figure
  // would be cut and the fixed expectations would not hold.
  if (disk.freeBytes <= 26214400.0 + 10485760.0) GTEST_SKIP() << "the drive has less than 35 MB free";
  double allowed = 0;
  ASSERT_EQ(SpaceAllowed(settings_, &allowed), kOk);  // makes the file
  EXPECT_EQ(allowed, 26214400.0);
  double available = 0;
  ASSERT_EQ(SpaceAvailable(settings_, &available), kOk);
  // The empty cache media folder itself already uses one cluster.
  EXPECT_EQ(available, 26214400.0 - cluster_);
}

TEST_F(Allowance, ScriptsMeasureAndDeleteInsideMediaFolders) {
  const PathKeys keys = testing_support::Keys(0x5a, 0x1234);
  const std::string title = cache_ + "title\\";
  int32_t count = 0;
  ASSERT_EQ(CreateFolders(title + "sub\\", std::nullopt, &count), kOk);
  WriteFile(title + "a.bin", 5);
  WriteFile(title + "sub\\b.bin", 7);

  double total = -1;
  // With both names empty the whole cache media folder is measured, here 5 + 7 bytes. The same
  // call with deletion, further down, is refused and leaves the files in place.
  ASSERT_EQ(ScriptSpaceTotal("", "", keys, false, &total), kOk);
  EXPECT_EQ(total, 12.0);
  ASSERT_EQ(ScriptSpaceTotal(title, "a.bin", keys, false, &total), kOk);
  EXPECT_EQ(total, 5.0);
  EXPECT_EQ(ScriptSpaceTotal("", "", keys, true, &total), kErrNoBackslash);
  EXPECT_TRUE(platform::Exists((title + "a.bin").c_str()));
  // The test folder lies outside the media folders, so even measuring there is refused.
  EXPECT_EQ(ScriptSpaceTotal(base_, "source.bin", keys, false, &total), kErrNotAcceptable);

  // The @ stands for the given title folder, and forward slashes are accepted. Only the subfolder
  // is deleted; the file beside it stays.
  ASSERT_EQ(ScriptSpaceTotal(title, "@/sub/", keys, true, &total), kOk);
  EXPECT_EQ(total, 7.0);
  EXPECT_FALSE(platform::Exists((title + "sub").c_str()));
  EXPECT_TRUE(platform::Exists((title + "a.bin").c_str()));
}

}  // namespace
}  // namespace sandbox
