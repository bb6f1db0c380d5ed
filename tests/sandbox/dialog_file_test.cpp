// The file selection hook's decisions: which names are importable under
// each kind of type list, the filter made from inclusions, the size line.
#include "sandbox/file_dialog.h"

#include <gtest/gtest.h>

namespace sandbox {
namespace {

TEST(FileDialogTypes, ImportableNames) {
  const FileTypes all;
  const FileTypes excluded{FileTypes::kExclusions, {".txt", "EXE"}};
  const FileTypes included{FileTypes::kInclusions, {"bmp", ".gif"}};
  const struct {
    const char* path;
    const FileTypes& types;
    bool importable;
  } cases[] = {
      {"C:\\a\\pic.bmp", all, true},
      {"C:\\windows\\VuZeduvi Modlet.PRF", all, false},  // the preference file, whatever the list
      {"C:\\x\\vuzeduvi modlet.prf.bak", excluded, false},
      {"C:\\a\\notes.TXT", excluded, false},
      {"C:\\a\\tool.exe", excluded, false},
      {"C:\\a\\pic.bmp", excluded, true},
      {"C:\\a\\README", excluded, true},               // no dot: importable
      {"C:\\a\\README", included, true},
      {"C:\\a.d\\README", included, true},             // a dot in a folder is no extension
      {"C:\\a\\pic.GIF", included, true},
      {"C:\\a\\pic.jpg", included, false},
      {"C:\\a\\pic.bmp.jpg", included, false},         // the last dot counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsImportableName(c.path, c.types, FilterFor(c.types)), c.importable) << c.path;
  }
}

TEST(FileDialogTypes, FilterFromInclusions) {
  using Filter = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(FilterFor(FileTypes{}), (Filter{{"All files (*.*)", "*.*"}}));
  EXPECT_EQ(FilterFor(FileTypes{FileTypes::kExclusions, {"txt"}}), (Filter{{"All files (*.*)", "*.*"}}));
  EXPECT_EQ(FilterFor(FileTypes{FileTypes::kInclusions, {"BMP", ".gif"}}),
            (Filter{{"BMP files (*.bmp)", "*.bmp"}, {"GIF files (*.gif)", "*.gif"}}));
  // A filter of several patterns: each part after its dot.
  const Filter pair = {{"Pictures", "*.bmp;*.dib"}};
  EXPECT_TRUE(IsImportableName("C:\\p.dib", FileTypes{FileTypes::kInclusions, {}}, pair));
  EXPECT_FALSE(IsImportableName("C:\\p.di", FileTypes{FileTypes::kInclusions, {}}, pair));
}

TEST(FileDialogSize, CopySizeLine) {
  const struct {
    bool known;
    uint64_t size;
    const char* text;
  } cases[] = {
      {false, 0, "---"},
      {true, 0, "0 bytes"},
      {true, 1023, "1023 bytes"},
      {true, 1024, "1.0 KB"},
      {true, 1536, "1.5 KB"},
      {true, 1048575, "1024.0 KB"},
      {true, 1048576, "1.0 MB"},
      {true, 2621440, "2.5 MB"},
      {true, 1073741824, "1.0 GB"},
      {true, 5368709120ull, "5.0 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(CopySizeText(c.known, c.size), c.text) << c.size;
}

}  // namespace
}  // namespace sandbox
