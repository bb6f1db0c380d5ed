// Names the save application gives for a staged folder or a category must
// each stand for exactly one folder inside "staging" or "content".
#include <gtest/gtest.h>

#include "vaultkeep/saving/save_application.h"

namespace vk {
namespace {

TEST(SingleFolderName, RefusesEverythingThatCouldLeaveItsFolder) {
  struct Case {
    const char* name;
    bool single;
    const char* why;
  };
  const Case cases[] = {
      {"Games", true, "a plain name"},
      {"Pong #2", true, "blanks and # are part of a name"},
      {".hidden", true, "a leading dot with more after it"},
      {"a..b", true, "two dots inside a name climb nowhere"},
      {"", false, "the folder itself"},
      {".", false, "the folder itself"},
      {"..", false, "its parent"},
      {"...", false, "Windows drops the trailing dots: its parent"},
      {". .", false, "dots and blanks only"},
      {"..\\..\\windows", false, "climbs out"},
      {"a\\b", false, "two levels"},
      {"a/b", false, "two levels"},
      {"C:", false, "a drive"},
      {"C:\\outside", false, "an absolute path"},
      {"\\outside", false, "the drive's root"},
      {"a\tb", false, "a control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSingleFolderName(TString(c.name)), c.single) << c.why;
  }
}

}  // namespace
}  // namespace vk
