// The preference file: made once on first use with a random machine key
// and the default figures, read back, replaced whole, and left alone when
// it is damaged.
#include "sandbox/preferences.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "sandbox/errors.h"
#include "sandbox/folders.h"
#include "sandbox/path_scrambler.h"
#include "sandbox/random.h"
#include "tests/support/fresh_root.h"
#include "tests/support/replacement_fault.h"

namespace sandbox {
namespace {

using Bytes = std::vector<uint8_t>;

// The default figures as little-endian doubles, worked out by hand:
// 26214400 = 1.5625 * 2^24 (exponent 1047 = 0x417, fraction 0x9...),
// 10485760 = 1.25 * 2^23 (exponent 1046 = 0x416, fraction 0x4...).
const uint8_t kAllowanceBytes[8] = {0, 0, 0, 0, 0, 0, 0x79, 0x41};
// The seven zero bytes before 0x64 and 0x41 are the fraction's low bits: the double is
// 0x4164000000000000, stored lowest byte first.
const uint8_t kReserveBytes[8] = {0, 0, 0, 0, 0, 0, 0x64, 0x41};

// Numbers 0x11, 0x22, ... so that the key bytes are known.
uint32_t CountingRandom(void* context) {
  // The counter belongs to the caller, so a test can restart the sequence. The first call returns
  // 0xabcdef11, the second 0xabcdef22. The fixed upper bytes would show up in a key that took more
  // than the low byte of each number.
  uint32_t* next = static_cast<uint32_t*>(context);
  *next += 0x11;
  return 0xabcdef00u | (*next & 0xff);
}

// A file that cannot be opened gives no bytes, the same result as an empty file, so callers
// compare against contents they know.
Bytes ReadAll(const std::string& path) {
  Bytes bytes;
  FILE* file = platform::OpenFile(path.c_str(), "rb");
  if (!file) return bytes;
  uint8_t buffer[256];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(file);
  return bytes;
}

// Returns void because the ASSERT macros need that. A failed one leaves only this helper, and the
// calling test runs on with the failure recorded.
void WriteAll(const std::string& path, const Bytes& bytes) {
  FILE* file = platform::OpenFile(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  }
  std::fclose(file);
}

// The file's bytes for clear bytes: scrambled with the built-in key and frame.
Bytes Scrambled(Bytes clear) {
  // Scrambling is an XOR with a keystream, so the same call would also turn file bytes back into
  // clear ones. The argument is a copy, which leaves the caller's clear bytes intact for
  // comparison.
  ScrambleBytes(kDefaultPreferenceKey, kDefaultPreferenceFrame, clear.data(), clear.size());
  return clear;
}

// The record is 24 bytes without header or padding: the key at 0, the allowance at 8, the reserve
// at 16. The wrong-length test builds its cases around that size.
Bytes Layout(const uint8_t key[8], const uint8_t allowance[8], const uint8_t reserve[8]) {
  Bytes clear(key, key + 8);
  clear.insert(clear.end(), allowance, allowance + 8);
  clear.insert(clear.end(), reserve, reserve + 8);
  return clear;
}

class PreferenceFile : public ::testing::Test {
 protected:
  // The file lies at one fixed path shared by the tests, so each starts by clearing what an
  // earlier or aborted run left there.
  void SetUp() override {
    int32_t count = 0;
    ASSERT_EQ(CreateFolders(platform::WindowsFolder() + "\\", std::nullopt, &count), kOk);
    ASSERT_EQ(PreferenceFilePath(&path_), kOk);
    Remove();
  }
  void TearDown() override {
    // The random source holds a pointer to a local variable of the test body, which is gone by
    // now, so it is unset before anything can draw from it.
    SetRandomSourceForTesting(nullptr, nullptr);
    Remove();
  }
  // One test puts a folder at the file's path, so both kinds are removed. At most one call has
  // something to do, and the results are ignored.
  void Remove() {
    platform::DeleteFile(path_.c_str());
    platform::RemoveFolder(path_.c_str());
  }
  std::string path_;
  SandboxSettings settings_ = SandboxSettings::Defaults();
};

TEST_F(PreferenceFile, LiesInTheWindowsFolder) {
  EXPECT_EQ(path_, platform::WindowsFolder() + "\\VuZeduvi Modlet.PRF");
}

TEST_F(PreferenceFile, IsMadeOnceWithARandomKeyAndTheDefaultsThenReadBack) {
  uint32_t next = 0;
  SetRandomSourceForTesting(CountingRandom, &next);
  Preferences first;
  ASSERT_EQ(ReadPrefs(settings_, &first), kOk);
  const uint8_t key[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  EXPECT_EQ(0, std::memcmp(first.machineKey, key, 8));
  EXPECT_EQ(first.allowance, 26214400.0);
  EXPECT_EQ(first.reserve, 10485760.0);
  const Bytes clear = Layout(key, kAllowanceBytes, kReserveBytes);
  const Bytes file = ReadAll(path_);
  EXPECT_EQ(file, Scrambled(clear));
  // The comparison above would also hold if scrambling did nothing, as both sides use the same
  // function. This one rules that out.
  EXPECT_NE(file, clear);

  // Later reads find the file and keep it: other random numbers change nothing.
  next = 0x80;
  // A key made anew from here would begin with 0x91 (0x80 + 0x11), so the old key shows that the
  // file was read.
  Preferences second;
  ASSERT_EQ(ReadPrefs(settings_, &second), kOk);
  EXPECT_EQ(0, std::memcmp(second.machineKey, key, 8));
  EXPECT_EQ(ReadAll(path_), file);
}

TEST_F(PreferenceFile, WritesTheRecordWholeAndReadsItBack) {
  Preferences record = {{1, 2, 3, 4, 5, 6, 7, 8}, -1.0, 0.5};
  ASSERT_EQ(WritePrefs(settings_, record), kOk);
  // -1.0 is 0xbff0000000000000, 0.5 is 0x3fe0000000000000.
  const uint8_t allowance[8] = {0, 0, 0, 0, 0, 0, 0xf0, 0xbf};
  const uint8_t reserve[8] = {0, 0, 0, 0, 0, 0, 0xe0, 0x3f};
  EXPECT_EQ(ReadAll(path_), Scrambled(Layout(record.machineKey, allowance, reserve)));
  Preferences back;
  ASSERT_EQ(ReadPrefs(settings_, &back), kOk);
  EXPECT_EQ(0, std::memcmp(back.machineKey, record.machineKey, 8));
  EXPECT_EQ(back.allowance, -1.0);
  EXPECT_EQ(back.reserve, 0.5);

  // No temporary file is left beside it.
  platform::FolderSearch search;
  // The pattern covers names that extend the preference file's own name with ".~".
  ASSERT_TRUE(search.First((path_ + ".~*").c_str()) == false);
}

TEST_F(PreferenceFile, IsScrambledWithTheKeyAndFrameOfTheSettings) {
  SandboxSettings other = settings_;
  other.preferenceKey[3] ^= 0x40;
  SandboxSettings otherFrame = settings_;
  otherFrame.preferenceFrame ^= 0x100;
  const Preferences record = {{9, 9, 9, 9, 9, 9, 9, 9}, 1000.0, 2000.0};
  ASSERT_EQ(WritePrefs(other, record), kOk);
  Preferences back;
  ASSERT_EQ(ReadPrefs(other, &back), kOk);
  EXPECT_EQ(back.allowance, 1000.0);
  // The record carries no check of its own: with the wrong key or frame the read still succeeds,
  // since the length is right, and only the figures come out different.
  ASSERT_EQ(ReadPrefs(settings_, &back), kOk);
  EXPECT_NE(back.allowance, 1000.0);
  ASSERT_EQ(ReadPrefs(otherFrame, &back), kOk);
  EXPECT_NE(back.allowance, 1000.0);
}

TEST_F(PreferenceFile, OfTheWrongLengthIsRefusedAndLeftAlone) {
  struct Case {
    size_t length;
    const char* why;
  } cases[] = {
      {0, "empty"},
      {1, "one byte"},
      {23, "one byte short"},
      {25, "one byte long"},
      {48, "two records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Bytes bytes(c.length);
    // The pattern 1, 8, 15, ... makes any rewriting or truncation visible in the comparison below.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    WriteAll(path_, bytes);
    Preferences record;
    // Only a missing file is made anew. One with the wrong length is reported, even when empty,
    // and keeps its bytes.
    EXPECT_EQ(ReadPrefs(settings_, &record), kErrPrefsLength);
    EXPECT_EQ(ReadAll(path_), bytes);
  }
}

TEST_F(PreferenceFile, ThatCannotBeOpenedIsNotReplaced) {
  // A folder of that name is there but opens as no file: a new file would
  // replace whatever holds the machine's key.
  ASSERT_TRUE(platform::CreateFolder(path_.c_str()));
  Preferences record;
  EXPECT_EQ(ReadPrefs(settings_, &record), kErrPrefsReopen);
  uint32_t attributes = 0;
  ASSERT_TRUE(platform::GetAttributes(path_.c_str(), &attributes));
  EXPECT_TRUE(attributes & platform::kAttrFolder);
}

TEST_F(PreferenceFile, AFailedWriteKeepsTheOldFile) {
  const Preferences record = {{1, 1, 1, 1, 1, 1, 1, 1}, 5.0, 6.0};
  ASSERT_EQ(WritePrefs(settings_, record), kOk);
  const Bytes before = ReadAll(path_);
  const Preferences changed = {{2, 2, 2, 2, 2, 2, 2, 2}, 7.0, 8.0};
  struct Case {
    platform::ReplacementFault fault;
    int32_t code;
  } cases[] = {
      {platform::ReplacementFault::kCreate, kErrPrefsCreate},
      {platform::ReplacementFault::kWrite, kErrPrefsWrite},
      {platform::ReplacementFault::kSync, kErrPrefsWrite},
      {platform::ReplacementFault::kRename, kErrPrefsWrite},
  };
  // Failing to create the replacement has a code of its own, while the later stages share one. The
  // old bytes must survive even a failed rename, the last stage, so the new record may not touch
  // the real file before that.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    kemtest::ScopedReplacementFault fault(c.fault);
    EXPECT_EQ(WritePrefs(settings_, changed), c.code);
    EXPECT_EQ(ReadAll(path_), before);
  }
}

TEST_F(PreferenceFile, ThatCannotBeMadeIsNoRecord) {
  kemtest::ScopedReplacementFault fault(platform::ReplacementFault::kWrite);
  Preferences record;
  // SetUp removed the file, so this read tries to make it and passes on the write's code. Nothing
  // may stay behind, because a partial file would be refused for its length on later reads.
  EXPECT_EQ(ReadPrefs(settings_, &record), kErrPrefsWrite);
  EXPECT_FALSE(platform::Exists(path_.c_str()));
}

}  // namespace
}  // namespace sandbox
