// Remote texts: registry overrides, built-in defaults, the interface
// language and the escaping of texts put into addresses.
#include "vaultkeep/guide/remote_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/registry.h"
#include "tests/support/fresh_root.h"

namespace vk {
namespace {

constexpr const char kUiControl[] = "Software\\Orvalis\\Corvane 8\\uicontrol";

void Store(const std::string& path, const char* text) {
  platform::RegHandle key = 0;
  ASSERT_TRUE(platform::RegCreateKey(platform::kHkeyCurrentUser, path.c_str(), &key));
  if (text) {
    ASSERT_TRUE(platform::RegSetDefaultText(key, text));
  }
  platform::RegCloseKey(key);
}

class RemoteTexts : public ::testing::Test {
 protected:
  void TearDown() override { platform::RegDeleteTree(platform::kHkeyCurrentUser, "Software\\Orvalis"); }
};

TEST_F(RemoteTexts, DefaultsAreChosenByTheExactName) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"remotehomeurl", "http://www.zontrix.example/bin/corvane/%1/entry.jsp?lang=%1"},
      {"remotesurpriseurl", "http://www.zontrix.example/kpf/easteregg.kpf"},
      {"remotebuttonstext", "OK;Cancel;Apply"},
      {"conflictmachinetext", "Category #C# already contains this title.  Would you like to save another copy?"},
      {"RemoteHomeUrl", ""},
      {"showofflinedialog", ""},
      {"nosuchtext", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(GetRemoteText(c.name).Text(), c.expected) << c.name;
}

TEST_F(RemoteTexts, AStoredTextWinsEvenWhenEmpty) {
  Store(std::string(kUiControl) + "\\remotebuttonstext", "Ja;Nein;Anwenden");
  Store(std::string(kUiControl) + "\\conflictmachinetext", nullptr);
  Store(std::string(kUiControl) + "\\showofflinedialog", "You are offline.  Go online?");
  EXPECT_STREQ(GetRemoteText("remotebuttonstext").Text(), "Ja;Nein;Anwenden");
  EXPECT_STREQ(GetRemoteText("conflictmachinetext").Text(), "");
  EXPECT_STREQ(GetRemoteText("showofflinedialog").Text(), "You are offline.  Go online?");
  // Read at each request: an override takes effect at once.
  platform::RegDeleteTree(platform::kHkeyCurrentUser, kUiControl);
  EXPECT_STREQ(GetRemoteText("remotebuttonstext").Text(), "OK;Cancel;Apply");
}

// The language is read once per process, so one test sees it.
TEST_F(RemoteTexts, TheLanguageIsReadOnceAndAnUnknownOneKeepsItsCode) {
  Store("Software\\Orvalis\\Corvane 8\\uilanguage", "es");
  TString text;
  EXPECT_EQ(GetUiLanguage(&text), 5);
  EXPECT_STREQ(text.Text(), "es");
  Store("Software\\Orvalis\\Corvane 8\\uilanguage", "de");
  EXPECT_EQ(GetUiLanguage(&text), 5);
  EXPECT_STREQ(text.Text(), "es");
  EXPECT_EQ(GetUiLanguage(nullptr), 5);
}

TEST(EscapeUrlText, EscapesTheTwentyOneCharactersOnce) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"a b/c", "a%20b%2fc"},
      {" >}\\~];?@&<#{|^[`/:=$", "%20%3e%7d%5c%7e%5d%3b%3f%40%26%3c%23%7b%7c%5e%5b%60%2f%3a%3d%24"},
      {"100%1 done", "100%1%20done"},
      {"plain-text_ok.", "plain-text_ok."},
      {"", ""},
  };
  for (const Case& c : cases) {
    TString text(c.text);
    EscapeUrlText(&text);
    EXPECT_STREQ(text.Text(), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace vk
