// The browser launcher in both builds: finding the program, starting it
// with the address as its one argument when no browser answers over DDE,
// the AOL client's forwarding pages, and the addresses it refuses.
#include "vaultkeep/desktop/browser_launcher.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/vaultkeep/desktop/browser_launcher_launch.h"

namespace vk {
namespace {

// Each test arranges the browser setting and the ".htm" association in the registry, calls the
// launcher, and judges it by its result and by what a recorder program wrote. InstallRecorder puts
// that program where the setting or association points; it writes its arguments to an ".args" file
// beside itself, and RecordedArguments polls that file until it is whole. An ".args" file left by
// an earlier launch would be read as the new one, so loops that launch repeatedly remove it first.
// The fixture's TearDown clears the registry keys, and the first test also calls it between its
// cases.
TEST_F(BrowserLauncherTest, TheProgramComesFromTheSettingElseTheHtmAssociation) {
  ASSERT_TRUE(kemtest::MakeFolders("C:\\Browsers") && kemtest::MakeFolders("C:\\Web"));
  ASSERT_TRUE(kemtest::WriteFile("C:\\Browsers\\mine.exe", "x") && kemtest::WriteFile("C:\\Web\\browse.exe", "x"));
  struct Case {
    const char* setting;  // null: none
    const char* command;  // null: no association
    // One more than the longest path accepted. With 20 the lookup fails outright, although the
    // association's C:\Web\browse.exe, at 17 characters, would have fitted: a setting that is too
    // long does not fall back.
    int32_t capacity;
    const char* expected;  // null: false
    const char* why;
  } cases[] = {
      {"C:\\Browsers\\mine.exe", "C:\\Web\\browse.exe %1", 1024, "C:\\Browsers\\mine.exe", "the setting names a file"},
      {"C:\\Browsers\\none.exe", "C:\\Web\\browse.exe %1", 1024, "C:\\Web\\browse.exe", "a missing file falls back"},
      {nullptr, " \t\"C:\\Program Files\\Web Browser\\browser.exe\" -nohome \"%1\"", 1024,
       "C:\\Program Files\\Web Browser\\browser.exe", "a quoted program path keeps its blanks"},
      {nullptr, "\"C:\\Program Files\\open", 1024, "C:\\Program Files\\open", "an unclosed quote runs to the end"},
      {nullptr, "C:\\Web\\browse.exe\t%1", 1024, "C:\\Web\\browse.exe", "a tab ends the program"},
      {nullptr, "  \t ", 1024, nullptr, "an all-blank command"},
      {nullptr, nullptr, 1024, nullptr, "no association"},
      {"C:\\Browsers\\mine.exe", "C:\\Web\\browse.exe %1", 20, nullptr, "a setting of 20 characters needs a capacity of 21"},
      {"C:\\Browsers\\mine.exe", "C:\\Web\\browse.exe %1", 21, "C:\\Browsers\\mine.exe", "and fits that"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Removes what the previous case set, so that a null in the table really means an absent
    // setting or association.
    TearDown();
    if (c.setting) SetBrowserSetting(c.setting);
    if (c.command) SetAssociation(c.command);
    TString path("unchanged");
    const bool found = GetBrowserProgram(&path, c.capacity);
    EXPECT_EQ(found, c.expected != nullptr);
    if (c.expected) {
      EXPECT_STREQ(path.Text(), c.expected);
    }
  }
}

TEST_F(BrowserLauncherTest, TheProgramGetsTheWholeAddressAsItsOneArgument) {
  const std::string program = "C:\\Program Files\\Web Browser\\browser.exe";
  InstallRecorder(program);
  // The program path contains blanks, so the command has to quote it; unquoted, the program would
  // end at the first blank.
  SetAssociation("\"" + program + "\" \"%1\"");
  const std::string longUrl = "http://site.example/" + std::string(300, 'a');
  const std::string addresses[] = {
      "http://site.example/page.htm",
      "http://site.example/a b.htm?q=\"x y\" -nohome",
      "http://site.example/x\\\\\"y\\",
      "https://site.example/?a=1&b=2|c>d",
      longUrl,  // longer than a DDE request carries, passed whole
  };
  for (const std::string& url : addresses) {
    SCOPED_TRACE(url);
    kemtest::RemoveTree(program + ".args");
    EXPECT_TRUE(LaunchBrowser(url.c_str(), true));
    // An address split at a blank or a quote would give more than one element here, and a lost
    // backslash a different text.
    EXPECT_EQ(RecordedArguments(program), std::vector<std::string>{url});
  }
}

TEST_F(BrowserLauncherTest, OnlyAnAbsoluteAddressIsOpened) {
  const std::string program = "C:\\Web\\browse.exe";
  InstallRecorder(program);
  SetAssociation(program + " %1");
  // A colon is not enough to pass: the drive path and the javascript address both have one. The
  // first two would look like options to a browser.
  for (const char* address : {"-nohome", "--remote=x", "www.site.example", "C:\\page.htm", "javascript:alert(1)", ""}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(LaunchBrowser(address, true));
  }
  // One short wait covers the whole loop, since a start by any of the addresses would have left a
  // record.
  EXPECT_EQ(RecordedArguments(program, 300), std::vector<std::string>{"not started"});
}

TEST_F(BrowserLauncherTest, NoBrowserOrNoProgramIsRefused) {
  EXPECT_FALSE(LaunchBrowser("http://site.example/", true)) << "no browser at all";
  // The association's program is not checked for existence when it is looked up, so here it is the
  // start that fails.
  SetAssociation("C:\\Web\\missing.exe %1");
  EXPECT_FALSE(LaunchBrowser("http://site.example/", false)) << "a program that cannot start";
}

TEST_F(BrowserLauncherTest, TheAolClientGetsAForwardingPageOfSixInRotation) {
  const std::string program = "C:\\Program Files\\Online\\AOL.EXE";
  InstallRecorder(program);
  SetBrowserSetting(program);
  const std::string temp = platform::TempFolder();
  ASSERT_TRUE(kemtest::MakeFolders(temp));
  const std::string url = "http://site.example/?a=1&b=\"2\"<3>";
  std::vector<std::string> pages;
  // Seven launches are one more than the six names, so the last shows the wrap.
  for (int launch = 1; launch <= 7; ++launch) {
    SCOPED_TRACE(launch);
    kemtest::RemoveTree(program + ".args");
    ASSERT_TRUE(LaunchBrowser(url.c_str(), true));
    const std::vector<std::string> args = RecordedArguments(program);
    ASSERT_EQ(args.size(), 1u);
    pages.push_back(args[0]);
    EXPECT_EQ(kemtest::ReadFile(args[0]),
              "<META HTTP-EQUIV=\"REFRESH\" CONTENT=\"0; URL=http://site.example/?a=1&amp;b=&quot;2&quot;&lt;3&gt;\">");
  }
  const std::string prefix = temp + "__corvane_aol__";
  // The rotation may start anywhere, so the first page's number is taken as the base: from 4 the
  // pages run 4, 5, 0, 1, 2, 3, 4. atoi stops at ".htm".
  const int first = std::atoi(pages[0].substr(prefix.size()).c_str());
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(pages[i], prefix + std::to_string((first + i) % 6) + ".htm") << "launch " << i + 1;
  }
  EXPECT_EQ(std::set<std::string>(pages.begin(), pages.begin() + 6).size(), 6u) << "six names";
  EXPECT_EQ(pages[6], pages[0]) << "the seventh launch reuses the first name";
}

}  // namespace
}  // namespace vk
