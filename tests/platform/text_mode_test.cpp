// C runtime modes: text mode writes "\n" as CR LF and reads CR LF back as
// "\n" (a lone CR stays, Ctrl-Z ends input), offsets are physical; binary
// mode is the bytes as they are.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/error_numbers.h"
#include "tests/platform/platform_test_support.h"

namespace {

using kemtest::ReadFile;
using kemtest::WriteFile;

class TextModeTest : public kemtest::PlatformTest {
 protected:
  // Reads a whole file one character at a time.
  std::string ReadByChar(const std::string& path) {
    FILE* f = platform::OpenFile(path.c_str(), "r");
    EXPECT_NE(f, nullptr);
    if (!f) return std::string();
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(f);
    return text;
  }
};

TEST_F(TextModeTest, WritingPutsCarriageReturnsBeforeLineFeeds) {
  FILE* f = platform::OpenFile(Path("t.txt").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("one\ntwo\n", f);
  std::fprintf(f, "%d\n", 3);
  std::fputc('\n', f);
  std::fclose(f);
  EXPECT_EQ(ReadFile(Path("t.txt")), "one\r\ntwo\r\n3\r\n\r\n");
}

TEST_F(TextModeTest, ReadingTurnsPairsIntoLineFeedsAndKeepsLoneReturns) {
  struct Case {
    std::string onDisk, read;
  };
  const std::vector<Case> cases = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb\r\n", "a\rb\n"},        // a lone CR stays
      {"a\r\r\nb", "a\r\nb"},        // only the CR right before LF goes
      {"a\n\rb", "a\n\rb"},          // LF CR is no pair
      {"x\r", "x\r"},                // a CR that ends the file stays
      {"x\r\ny\x1Az\r\n", "x\ny"},   // Ctrl-Z ends input
      {"\x1A" "abc", ""},
  };
  for (const Case& c : cases) {
    WriteFile(Path("t.txt"), c.onDisk);
    EXPECT_EQ(ReadFile(Path("t.txt"), "r"), c.read) << c.onDisk;
    EXPECT_EQ(ReadByChar(Path("t.txt")), c.read) << c.onDisk;
    std::string whole = "left over";
    EXPECT_TRUE(platform::ReadTextFile(Path("t.txt").c_str(), &whole)) << c.onDisk;
    EXPECT_EQ(whole, c.read) << c.onDisk;
  }
}

// ReadTextFile finds a file as OpenFile does and fails where it fails.
TEST_F(TextModeTest, ReadingWholeFindsTheFileInAnyCaseAndRefusesFolders) {
  // Pairs on both sides of every 4096-byte step, in a file larger than
  // one read buffer.
  std::string onDisk, expected;
  for (int i = 0; i < 3000; ++i) {
    onDisk += "line " + std::to_string(i) + "\r\n";
    expected += "line " + std::to_string(i) + "\n";
  }
  WriteFile(Path("Whole.txt"), onDisk);
  std::string text;
  ASSERT_TRUE(platform::ReadTextFile(Path("WHOLE.TXT").c_str(), &text));
  EXPECT_EQ(text, expected);

  text = "left over";
  EXPECT_FALSE(platform::ReadTextFile(Path("missing.txt").c_str(), &text));
  EXPECT_EQ(platform::LastError(), platform::kErrFileNotFound);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(platform::ReadTextFile(Path("nofolder\\whole.txt").c_str(), &text));
  EXPECT_EQ(platform::LastError(), platform::kErrPathNotFound);
  ASSERT_TRUE(platform::CreateFolder(Path("Sub").c_str()));
  EXPECT_FALSE(platform::ReadTextFile(Path("Sub").c_str(), &text));
  EXPECT_EQ(platform::LastError(), platform::kErrAccessDenied);
  EXPECT_FALSE(platform::ReadTextFile(Path("sub").c_str(), &text));
  EXPECT_EQ(platform::LastError(), platform::kErrAccessDenied);
}

// A walk over a folder's subfolders reads each one's file as the full
// path reads it, and tells a file from a folder or nothing there.
TEST_F(TextModeTest, ReadingBelowAFolderGivesWhatTheFullPathGives) {
  ASSERT_TRUE(platform::CreateFolder(Path("Walk").c_str()));
  const auto make = [this](const std::string& relative) {
    ASSERT_TRUE(platform::CreateFolder(Path("Walk\\" + relative).c_str())) << relative;
  };
  make("Title");
  WriteFile(Path("Walk\\Title\\metadata.txt"), "a\r\nb\x1a c");
  make("Upper");
  WriteFile(Path("Walk\\Upper\\METADATA.TXT"), "u\r\n");
  make("Dot");
  WriteFile(Path("Walk\\Dot\\metadata.txt"), "dot");
  make("Empty");
  make("Folder");
  make("Folder\\metadata.txt");
  const std::string longName(240, 'L');
  struct Case {
    std::string subfolder;
    bool isFile;
    bool read;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"Title", true, true, "a\nb"},   // CR LF as LF, nothing from Ctrl-Z on
      {"TITLE", true, true, "a\nb"},   // the subfolder in another case
      {"Upper", true, true, "u\n"},    // the file in another case
      {"Dot.", true, true, "dot"},      // Windows drops the dot that ends a name
      {"Empty", false, false, ""},      // no file there
      {"Folder", false, false, ""},     // a folder of that name
      {"Missing", false, false, ""},    // no subfolder
      {"Q?mark", false, false, ""},     // a name Windows refuses
      {longName, false, false, ""},     // a path over 260 characters
  };
  for (const std::string& folder : {Path("Walk\\"), Path("WALK\\")}) {
    platform::SubfolderFiles files(folder);
    for (const Case& c : cases) {
      std::string text = "left over";
      bool isFile = !c.isFile;
      EXPECT_EQ(files.ReadText(c.subfolder, "metadata.txt", &text, &isFile), c.read) << folder << c.subfolder;
      EXPECT_EQ(isFile, c.isFile) << folder << c.subfolder;
      EXPECT_EQ(text, c.text) << folder << c.subfolder;
      // The same as the full path gives.
      const std::string full = folder + c.subfolder + "\\metadata.txt";
      uint32_t attributes = 0;
      EXPECT_EQ(platform::GetAttributes(full.c_str(), &attributes) && (attributes & platform::kAttrFolder) == 0,
                c.isFile)
          << full;
      std::string whole;
      EXPECT_EQ(platform::ReadTextFile(full.c_str(), &whole), c.read) << full;
      EXPECT_EQ(whole, c.text) << full;
    }
  }
}

// A CR LF pair may straddle any read buffer the runtime uses.
TEST_F(TextModeTest, PairsAcrossBufferBoundariesStillBecomeLineFeeds) {
  for (size_t k : {510u, 511u, 512u, 1023u, 1024u, 4094u, 4095u, 4096u, 4097u, 8191u, 8192u}) {
    const std::string run(k, 'x');
    WriteFile(Path("t.txt"), run + "\r\n" + "y" + run + "\r" + "z" + run + "\r\n");
    const std::string expected = run + "\n" + "y" + run + "\r" + "z" + run + "\n";
    EXPECT_EQ(ReadFile(Path("t.txt"), "r"), expected) << k;
    EXPECT_EQ(ReadByChar(Path("t.txt")), expected) << k;
  }
}

TEST_F(TextModeTest, LinesReadBackWithoutTheirCarriageReturns) {
  WriteFile(Path("t.txt"), "first\r\nsecond\r\nlast");
  FILE* f = platform::OpenFile(Path("t.txt").c_str(), "rt");
  ASSERT_NE(f, nullptr);
  char line[32];
  std::vector<std::string> lines;
  while (std::fgets(line, sizeof line, f)) lines.push_back(line);
  std::fclose(f);
  EXPECT_EQ(lines, (std::vector<std::string>{"first\n", "second\n", "last"}));
}

TEST_F(TextModeTest, OffsetsArePhysical) {
  WriteFile(Path("t.txt"), "ab\r\ncd\r\n");
  FILE* f = platform::OpenFile(Path("t.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'a');
  EXPECT_EQ(std::fgetc(f), 'b');
  EXPECT_EQ(std::fgetc(f), '\n');
  EXPECT_EQ(std::ftell(f), 4);  // a, b, CR, LF
  ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(f), 8);  // the physical size
  ASSERT_EQ(std::fseek(f, 4, SEEK_SET), 0);
  EXPECT_EQ(std::fgetc(f), 'c');
  ASSERT_EQ(std::fseek(f, 1, SEEK_CUR), 0);
  EXPECT_EQ(std::fgetc(f), '\n');
  EXPECT_EQ(std::fgetc(f), EOF);
  std::fclose(f);

  f = platform::OpenFile(Path("w.txt").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("a\n", f);
  EXPECT_EQ(std::ftell(f), 3);
  std::fclose(f);
}

// What a text-mode read from physical offset `from` of `raw` gives: each
// CR LF pair one LF, a lone CR kept (the file holds no Ctrl-Z).
std::string ConvertedFrom(const std::string& raw, size_t from) {
  std::string text;
  for (size_t i = from; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text.push_back(raw[i]);
  }
  return text;
}

// A file of several read buffers' worth: ftell after every character, an
// absolute seek to offsets around the buffer sizes runtimes use, and a
// relative seek part way through a buffer all count file bytes.
TEST_F(TextModeTest, OffsetsStayPhysicalAcrossReadBuffers) {
  std::string raw;
  for (int i = 0; raw.size() < 10000; ++i) raw += "line " + std::to_string(i) + (i % 7 == 3 ? "\r" : "") + "\r\n";
  WriteFile(Path("t.txt"), raw);

  FILE* f = platform::OpenFile(Path("t.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  size_t physical = 0;
  int mismatches = 0;
  for (int c; (c = std::fgetc(f)) != EOF;) {
    physical += raw.compare(physical, 2, "\r\n") == 0 ? 2 : 1;
    if (std::ftell(f) != static_cast<long>(physical) && ++mismatches <= 3) {
      ADD_FAILURE() << "ftell " << std::ftell(f) << " after the byte ending at " << physical;
    }
  }
  EXPECT_EQ(physical, raw.size());

  for (size_t offset : {0u, 1u, 5u, 511u, 512u, 4095u, 4096u, 4097u, 8191u, 8192u, 8193u, 9000u}) {
    ASSERT_EQ(std::fseek(f, static_cast<long>(offset), SEEK_SET), 0) << offset;
    EXPECT_EQ(std::ftell(f), static_cast<long>(offset)) << offset;
    std::string rest(raw.size(), '\0');
    rest.resize(std::fread(&rest[0], 1, rest.size(), f));
    EXPECT_EQ(rest, ConvertedFrom(raw, offset)) << offset;
  }

  // Part way into the second buffer, then 100 file bytes on.
  ASSERT_EQ(std::fseek(f, 4000, SEEK_SET), 0);
  char part[300];
  ASSERT_EQ(std::fread(part, 1, sizeof part, f), sizeof part);
  const long here = std::ftell(f);
  ASSERT_EQ(std::fseek(f, 100, SEEK_CUR), 0);
  EXPECT_EQ(std::ftell(f), here + 100);
  const int c = std::fgetc(f);
  ASSERT_NE(c, EOF);
  EXPECT_EQ(static_cast<char>(c), ConvertedFrom(raw, static_cast<size_t>(here + 100))[0]);
  std::fclose(f);
}

TEST_F(TextModeTest, AppendAndUpdateModesConvertToo) {
  WriteFile(Path("t.txt"), "x\r\n");
  FILE* f = platform::OpenFile(Path("t.txt").c_str(), "a");
  ASSERT_NE(f, nullptr);
  std::fputs("y\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadFile(Path("t.txt")), "x\r\ny\r\n");

  // r+: overwrite from a physical offset.
  WriteFile(Path("u.txt"), "abc\r\n");
  f = platform::OpenFile(Path("u.txt").c_str(), "r+");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'a');
  ASSERT_EQ(std::fseek(f, 1, SEEK_SET), 0);
  std::fputs("Z\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadFile(Path("u.txt")), "aZ\r\n\n");

  // w+: write, go back, read.
  f = platform::OpenFile(Path("v.txt").c_str(), "w+");
  ASSERT_NE(f, nullptr);
  std::fputs("p\nq", f);
  ASSERT_EQ(std::fseek(f, 0, SEEK_SET), 0);
  char buffer[16] = {};
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 3u);
  EXPECT_EQ(std::string(buffer), "p\nq");
  std::fclose(f);
  EXPECT_EQ(ReadFile(Path("v.txt")), "p\r\nq");
}

TEST_F(TextModeTest, BinaryModeKeepsTheBytes) {
  FILE* f = platform::OpenFile(Path("b.bin").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("a\nb\r\n\x1A" "c", f);
  std::fclose(f);
  EXPECT_EQ(ReadFile(Path("b.bin"), "rb"), "a\nb\r\n\x1A" "c");
  f = platform::OpenFile(Path("b.bin").c_str(), "ab");
  ASSERT_NE(f, nullptr);
  std::fputs("\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadFile(Path("b.bin"), "r+b"), "a\nb\r\n\x1A" "c\n");
}

TEST_F(TextModeTest, OpeningFollowsTheModesRules) {
  WriteFile(Path("Exists.txt"), "old");
  FILE* f = platform::OpenFile(Path("missing.txt").c_str(), "r");
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(platform::LastError(), platform::kErrFileNotFound);
  EXPECT_EQ(platform::OpenFile(Path("none\\new.txt").c_str(), "w"), nullptr);
  EXPECT_EQ(platform::LastError(), platform::kErrPathNotFound);
  EXPECT_EQ(platform::OpenFile(folder_.c_str(), "r"), nullptr);
  EXPECT_EQ(platform::LastError(), platform::kErrAccessDenied);

  // "w" empties a file found in any case; its name keeps its spelling.
  WriteFile(Path("EXISTS.TXT"), "new", "w");
  EXPECT_EQ(ReadFile(Path("exists.txt")), "new");
  EXPECT_EQ(kemtest::List(Path("e*")), std::vector<std::string>{"Exists.txt"});
  // A new file takes the spelling it is created with.
  WriteFile(Path("NewOne.TXT"), "1", "w");
  EXPECT_EQ(kemtest::List(Path("newone.txt")), std::vector<std::string>{"NewOne.TXT"});
}

TEST_F(TextModeTest, ReadOnlyFilesOpenForReadingOnly) {
  WriteFile(Path("ro.txt"), "keep");
  kemtest::SetReadOnly(Path("ro.txt"), true);
  for (const char* mode : {"w", "a", "r+", "wb"}) {
    EXPECT_EQ(platform::OpenFile(Path("ro.txt").c_str(), mode), nullptr) << mode;
    EXPECT_EQ(platform::LastError(), platform::kErrAccessDenied) << mode;
  }
  EXPECT_EQ(ReadFile(Path("ro.txt"), "r"), "keep");
  kemtest::SetReadOnly(Path("ro.txt"), false);
}

// Appending a text at once: what OpenFile(path, "a"), fwrite and fclose
// give, plus a fresh start for a file past the size given.
TEST_F(TextModeTest, AppendingATextConvertsLinesAndStartsAfreshPastTheSize) {
  const auto append = [](const std::string& path, const std::string& text, uint64_t restartAbove) {
    return platform::AppendTextFile(path.c_str(), text.data(), text.size(), restartAbove);
  };
  struct Case {
    const char* name;
    std::string before;  // "" for no file
    std::string text;
    uint64_t restartAbove;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"a new file", "", "one\ntwo\n", 100, "one\r\ntwo\r\n"},
      {"an existing file", "x\r\n", "y\n", 100, "x\r\ny\r\n"},
      {"a lone CR and no line end", "", "a\rb", 100, "a\rb"},
      {"nothing to append", "", "", 100, ""},
      {"exactly the size: appended", "12345", "z\n", 5, "12345z\r\n"},
      {"one byte more: started afresh", "123456", "z\n", 5, "z\r\n"},
  };
  for (const Case& c : cases) {
    const std::string path = Path("log.txt");
    platform::DeleteFile(path.c_str());
    if (!c.before.empty()) WriteFile(path, c.before);
    EXPECT_TRUE(append(path, c.text, c.restartAbove)) << c.name;
    EXPECT_EQ(ReadFile(path), c.after) << c.name;
  }

  // A long text with many lines, past any buffer of a line's size.
  std::string many;
  std::string converted;
  for (int i = 0; i < 500; ++i) {
    many += "line " + std::to_string(i) + "\n";
    converted += "line " + std::to_string(i) + "\r\n";
  }
  platform::DeleteFile(Path("long.txt").c_str());
  EXPECT_TRUE(append(Path("long.txt"), many, 1 << 20));
  EXPECT_EQ(ReadFile(Path("long.txt")), converted);

  // A file found in another case keeps its spelling; started afresh, it
  // takes the spelling given, as deleting it and opening it again would.
  WriteFile(Path("Other.Log"), "a\r\n");
  EXPECT_TRUE(append(Path("OTHER.LOG"), "b\n", 100));
  EXPECT_EQ(kemtest::List(Path("other.log")), std::vector<std::string>{"Other.Log"});
  EXPECT_EQ(ReadFile(Path("other.log")), "a\r\nb\r\n");
  EXPECT_TRUE(append(Path("OTHER.LOG"), "c\n", 2));
  EXPECT_EQ(kemtest::List(Path("other.log")), std::vector<std::string>{"OTHER.LOG"});
  EXPECT_EQ(ReadFile(Path("other.log")), "c\r\n");

  // A folder, a read-only file and a missing folder on the way are refused.
  EXPECT_FALSE(append(folder_, "x\n", 100));
  EXPECT_EQ(platform::LastError(), platform::kErrAccessDenied);
  WriteFile(Path("ro.txt"), "keep");
  kemtest::SetReadOnly(Path("ro.txt"), true);
  EXPECT_FALSE(append(Path("ro.txt"), "x\n", 100));
  EXPECT_EQ(platform::LastError(), platform::kErrAccessDenied);
  EXPECT_FALSE(append(Path("ro.txt"), "x\n", 1));
  EXPECT_EQ(ReadFile(Path("ro.txt")), "keep");
  kemtest::SetReadOnly(Path("ro.txt"), false);
  EXPECT_FALSE(append(Path("none\\new.txt"), "x\n", 100));
  EXPECT_EQ(platform::LastError(), platform::kErrPathNotFound);
}

}  // namespace
