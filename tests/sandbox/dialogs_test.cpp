// The dialogs' behaviour on a recording control surface: what each
// control shows after opening, what each command and timer tick does.
#include "sandbox/dialogs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace sandbox {
namespace {

// Controls as plain state; what the logic asked for, kept.
class FakeSurface final : public platform::DialogSurface {
 public:
  void SetText(int32_t id, const std::string& text) override { texts[id] = text; }
  // Cuts the text at the limit. Reading a control that was never set makes an empty entry for it,
  // so a test that counts entries must not read the control first.
  std::string Text(int32_t id, size_t limit) override { return texts[id].substr(0, limit); }
  // Clearing also drops the selection; -1 means that no entry is selected.
  void ClearList(int32_t id) override { lists[id].clear(), selection[id] = -1; }
  void AddListEntry(int32_t id, const std::string& text) override { lists[id].push_back(text); }
  void SelectListEntry(int32_t id, int32_t entry) override { selection[id] = entry; }
  void Show(int32_t id, bool visible) override { shown[id] = visible; }
  void StartTimer(int32_t timer, uint32_t ms) override { timers[timer] = ms; }
  // Stopped timers are erased, so an empty map shows that none is left running.
  void StopTimer(int32_t timer) override { timers.erase(timer); }
  void End(int32_t value) override { ended = value; }

  std::map<int32_t, std::string> texts;
  std::map<int32_t, std::vector<std::string>> lists;
  std::map<int32_t, int32_t> selection;
  std::map<int32_t, bool> shown;
  std::map<int32_t, uint32_t> timers;
  // -1 means the dialog is still open, as the logic ends it with 0 or 1.
  int32_t ended = -1;
};

// A closing backslash makes no extra piece, so a folder gives the same list with or without it,
// and an empty path gives an empty list.
TEST(DialogFolderList, PiecesBetweenBackslashes) {
  const struct {
    const char* folder;
    std::vector<std::string> pieces;
  } cases[] = {
      {"C:\\Data\\zkpMedia\\pics\\", {"C:", "Data", "zkpMedia", "pics"}},
      {"C:\\Data\\zkpMedia\\pics", {"C:", "Data", "zkpMedia", "pics"}},
      {"C:\\", {"C:"}},
      {"\\\\server\\share\\\\x", {"server", "share", "x"}},  // empty pieces are left out
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderPieces(c.folder), c.pieces) << c.folder;
}

// At least one digit is needed, and the dot may stand before or after it. Signs, spaces and
// exponents are refused, though common number parsing would take them.
TEST(DialogSpaceAmount, DigitsWithAtMostOneDot) {
  const struct {
    const char* text;
    bool valid;
    double megabytes;
  } cases[] = {
      {"2.5", true, 2.5},  {"5.00", true, 5.0}, {"0", true, 0.0},  {"7.", true, 7.0},
      {".5", true, 0.5},   {"2.5.1", false, 0}, {"abc", false, 0}, {"", false, 0},
      {".", false, 0},     {"-1", false, 0},    {" 2", false, 0},  {"1e3", false, 0},
  };
  for (const auto& c : cases) {
    double megabytes = -1;
    EXPECT_EQ(ReadSpaceAmount(c.text, &megabytes), c.valid) << c.text;
    if (c.valid) {
      EXPECT_DOUBLE_EQ(megabytes, c.megabytes) << c.text;
    }
  }
}

TEST(DialogSpaceLogic, DefaultThenEveryTickChecks) {
  SpaceLogic logic(5.0);
  FakeSurface dialog;
  logic.Open(dialog);
  EXPECT_EQ(dialog.texts[1000], "5.00");
  EXPECT_TRUE(dialog.shown[1]);
  EXPECT_EQ(dialog.timers[SpaceLogic::kCheckTimer], 100u);

  // Text that is no amount is wiped by the next tick, the confirming button is hidden and the
  // amount falls to 0, so an earlier valid amount cannot linger.
  dialog.texts[1000] = "2.5.1";
  logic.Timer(dialog, SpaceLogic::kCheckTimer);
  EXPECT_EQ(dialog.texts[1000], "");
  EXPECT_FALSE(dialog.shown[1]);
  EXPECT_EQ(logic.megabytes(), 0);

  dialog.texts[1000] = "2.5";
  // An edit is checked at once, without waiting for the timer, and a valid amount brings the
  // button back.
  logic.Command(dialog, 1000, platform::kEditChange);
  EXPECT_TRUE(dialog.shown[1]);
  EXPECT_EQ(logic.megabytes(), 2.5);

  // The confirming button checks once more, stops the timer and ends with 1.
  dialog.texts[1000] = "3";
  logic.Command(dialog, 1, platform::kButtonClicked);
  EXPECT_EQ(dialog.ended, 1);
  EXPECT_EQ(logic.megabytes(), 3.0);
  EXPECT_TRUE(dialog.timers.empty());
}

// Cancelling ends with 0 and must stop the timer just as confirming does.
TEST(DialogSpaceLogic, CancelEndsWithZero) {
  SpaceLogic logic(5.0);
  FakeSurface dialog;
  logic.Open(dialog);
  logic.Command(dialog, 2, platform::kButtonClicked);
  EXPECT_EQ(dialog.ended, 0);
  EXPECT_TRUE(dialog.timers.empty());
}

// The folder is shown as a list of its pieces with the first one selected. The list is for reading
// only: choosing another entry has no lasting effect.
TEST(DialogFileQuestion, OpensWithFileAndFolderAndKeepsFirstEntry) {
  FileQuestionLogic logic({1006, 1019, "caption", "text"}, "", {{1004, "cat.bmp"}}, "C:\\Data\\zkpMedia\\pics\\");
  FakeSurface dialog;
  logic.Open(dialog);
  EXPECT_EQ(dialog.texts.count(1006), 0u);  // an empty user message leaves the dialog's own text
  EXPECT_EQ(dialog.texts[1004], "cat.bmp");
  EXPECT_EQ(dialog.lists[1005], (std::vector<std::string>{"C:", "Data", "zkpMedia", "pics"}));
  EXPECT_EQ(dialog.selection[1005], 0);

  // Stands in for the user picking the third entry. The selection command has to put it back to
  // the first and must not close the dialog.
  dialog.selection[1005] = 2;
  logic.Command(dialog, 1005, platform::kListSelectionChange);
  EXPECT_EQ(dialog.selection[1005], 0);
  EXPECT_EQ(dialog.ended, -1);

  logic.Command(dialog, 1, platform::kButtonClicked);
  EXPECT_EQ(dialog.ended, 1);
}

// A user message that is not empty goes into the first control id given to the logic, here 1006.
// Button 2 ends the question with 0.
TEST(DialogFileQuestion, UserMessageReplacesItsControl) {
  FileQuestionLogic logic({1006, 1019, "caption", "text"}, "Pick one", {{1004, "a"}}, "C:\\");
  FakeSurface dialog;
  logic.Open(dialog);
  EXPECT_EQ(dialog.texts[1006], "Pick one");
  logic.Command(dialog, 2, platform::kButtonClicked);
  EXPECT_EQ(dialog.ended, 0);
}

// Captions are compared with EXPECT_STREQ because they are C strings; EXPECT_EQ would compare the
// pointers and not the text.
TEST(DialogTemplates, IdsAndCaptions) {
  EXPECT_EQ(ImportDialogTemplate().resourceId, 1549);
  EXPECT_STREQ(ImportDialogTemplate().caption, "Import and maybe publish file in Corvane?");
  EXPECT_EQ(SpaceDialogTemplate().resourceId, 1550);
  EXPECT_STREQ(SpaceDialogTemplate().caption, "Can Corvane use more disk space?");
  EXPECT_EQ(CreateOutsideDialogTemplate().resourceId, 1551);
  EXPECT_STREQ(CreateOutsideDialogTemplate().caption, "Create a file outside Corvane's usual folders?");
  EXPECT_EQ(ReplaceOutsideDialogTemplate().resourceId, 1552);
  EXPECT_STREQ(ReplaceOutsideDialogTemplate().caption, "Replace a file outside Corvane's usual folders?");
}

}  // namespace
}  // namespace sandbox
