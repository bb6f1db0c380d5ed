// Remote texts: registry overrides, built-in defaults, the interface
// language and the escaping of texts put into addresses.
#include "vaultkeep/guide/remote_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/registry.h"
#include "tests/support/fresh_root.h"

namespace vk {
namespace {

// Checks the texts and addresses looked up by name, with the registry able to replace the built-in
// ones, and the launching of those addresses. Tests write keys with Store, call the lookup, then
// compare the finished string. For launches, Record stands in for the browser and notes what it
// was handed in a Launch. The registry and the language kept for the process are shared state, so
// the order of storing and reading matters. Override keys sit below this path, one subkey per text
// name.
constexpr const char kUiControl[] = "Software\\Orvalis\\Corvane 8\\uicontrol";

// Creates the key and, unless text is null, sets its default text. Null leaves a key that exists
// without a text, which is a different case from no key at all. A failed ASSERT leaves only this
// helper, so the calling test runs on.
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
  // Removes the whole tree, so an override stored by one test cannot reach the next.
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
  // EXPECT_STREQ compares characters; EXPECT_EQ on two char pointers would compare addresses.
  for (const Case& c : cases) EXPECT_STREQ(GetRemoteText(c.name).Text(), c.expected) << c.name;
}

TEST_F(RemoteTexts, AStoredTextWinsEvenWhenEmpty) {
  Store(std::string(kUiControl) + "\\remotebuttonstext", "Ja;Nein;Anwenden");
  // A key without a text still counts as an override, so the lookup gives "" instead of the
  // default.
  Store(std::string(kUiControl) + "\\conflictmachinetext", nullptr);
  // This name has no default, yet a stored text for it is found.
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
  // A fresh read of "de" would give 4, so the 5 and "es" below come from the first read.
  Store("Software\\Orvalis\\Corvane 8\\uilanguage", "de");
  EXPECT_EQ(GetUiLanguage(&text), 5);
  EXPECT_STREQ(text.Text(), "es");
  EXPECT_EQ(GetUiLanguage(nullptr), 5);
}

// The percent sign is not among the escaped characters, so "100%1 done" keeps its %1 and only the
// blank changes. The text is rewritten in place.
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

namespace vk {
namespace {

// What Record saw of a launch, and in accept the answer it is to give.
struct Launch {
  std::string address;
  bool reuseWindow = false;
  int calls = 0;
  bool accept = true;
};

// The argument carries a Launch pointer as an integer, so that Launch must outlive the call. The
// address is copied, as the reference need not last.
bool Record(const TString& address, bool reuseWindow, uintptr_t argument) {
  Launch* launch = reinterpret_cast<Launch*>(argument);
  launch->address = address.Text();
  launch->reuseWindow = reuseWindow;
  ++launch->calls;
  return launch->accept;
}

// Inherits the registry cleanup under a suite name of its own.
class RemoteAddresses : public RemoteTexts {};

// English addresses carry no language folder; the query keeps lang=en.
TEST_F(RemoteAddresses, EveryKindInEnglish) {
  struct Case {
    int32_t kind;
    const char* text;
    const char* expected;
    bool reuse;
  };
  // In the "%1" search row the text passes escaping unchanged and is then filled in like the
  // template's own marker, giving searchkey=en.
  const Case cases[] = {
      {0, "http://s.example/a b", "http://www.zontrix.example/bin/corvane/entry.jsp?page=send.jsp&sendurl=http%3a%2f%2fs.example%2fa%20b&lang=en&from=page", true},
      {1, "x", "http://www.zontrix.example/bin/corvane/entry.jsp?page=send.jsp&sendurl=x&lang=en&from=movie", true},
      {2, "x", "http://www.zontrix.example/bin/corvane/entry.jsp?page=send.jsp&sendurl=x&lang=en&from=param", true},
      {3, "a b/c", "http://www.zontrix.example/bin/corvane/entry.jsp?jump=search&searchkey=a%20b%2fc&lang=en", true},
      {3, "", "http://www.zontrix.example/bin/corvane/entry.jsp?jump=search&searchkey=&lang=en", true},
      {3, "%1", "http://www.zontrix.example/bin/corvane/entry.jsp?jump=search&searchkey=en&lang=en", true},
      {4, "ignored", "http://www.zontrix.example/bin/corvane/entry.jsp?lang=en", true},
      {5, "", "http://www.zontrix.example/bin/corvane/entry.jsp?jump=zontrix&affiliate=1000000", true},
      {6, "", "http://www.zontrix.example/download/update/check/?lang=en", false},
      {7, "", "http://www.zontrix.example/remote/about/?lang=en", true},
      {8, "no title", "http://www.zontrix.example/zontrix/required/?reason=no%20title&lang=en&version=1_2", true},
  };
  for (const Case& c : cases) {
    // A new Launch for each row keeps an earlier address from satisfying a later check.
    Launch launch;
    EXPECT_TRUE(OpenRemoteUrl(c.kind, c.text, &Record, reinterpret_cast<uintptr_t>(&launch))) << c.kind;
    EXPECT_EQ(launch.address, c.expected) << c.kind << " " << c.text;
    EXPECT_EQ(launch.reuseWindow, c.reuse) << c.kind;
  }
}

TEST_F(RemoteAddresses, GermanAddressesCarryTheLanguageFolder) {
  // Must be stored before anything in the process asks for the language, since the first answer is
  // kept.
  Store("Software\\Orvalis\\Corvane 8\\uilanguage", "de");
  EXPECT_STREQ(RemoteAddress(kHomeUrl, nullptr).Text(), "http://www.zontrix.example/bin/corvane/de/entry.jsp?lang=de");
  EXPECT_STREQ(RemoteAddress(kAboutUrl, nullptr).Text(), "http://www.zontrix.example/de/remote/about/?lang=de");
  EXPECT_EQ(GetUiLanguage(nullptr), 4);
}

TEST_F(RemoteAddresses, OverriddenAddressesAndOtherKinds) {
  Store(std::string(kUiControl) + "\\remotesearchurl", "http://127.0.0.1:1/s?q=%2&again=%2&l=%1");
  Store(std::string(kUiControl) + "\\remotehomeurl", nullptr);
  // The escaped text a%26b itself contains %2, yet it arrives whole in both places, so inserted
  // text must not be searched for %2 again.
  EXPECT_STREQ(RemoteAddress(kSearchUrl, "a&b").Text(), "http://127.0.0.1:1/s?q=a%26b&again=a%26b&l=en");
  Launch launch;
  // An empty address opens nothing and shows nothing.
  EXPECT_FALSE(OpenRemoteUrl(kHomeUrl, nullptr, &Record, reinterpret_cast<uintptr_t>(&launch)));
  // Kinds outside 0 to 8 fail before the callback is reached, as the call count of 0 confirms.
  EXPECT_FALSE(OpenRemoteUrl(9, "x", &Record, reinterpret_cast<uintptr_t>(&launch)));
  EXPECT_FALSE(OpenRemoteUrl(-1, "x", &Record, reinterpret_cast<uintptr_t>(&launch)));
  EXPECT_EQ(launch.calls, 0);
  // A refused launch answers false.
  launch.accept = false;
  // The count of 1 afterwards shows that this false is the callback's answer, not an address that
  // came out empty.
  EXPECT_FALSE(OpenRemoteUrl(kAboutUrl, nullptr, &Record, reinterpret_cast<uintptr_t>(&launch)));
  EXPECT_EQ(launch.calls, 1);
}

TEST_F(RemoteAddresses, CheckingForUpdatesMarksOnlyTheSubkeysThatExist) {
  Store("Software\\Orvalis\\Corvane 8\\nextpingdate", "2001-06-01");
  // Building the address is enough to mark the subkey; nothing is launched here.
  EXPECT_STRNE(RemoteAddress(kCheckForUpdatesUrl, nullptr).Text(), "");
  platform::RegHandle key = 0;
  ASSERT_TRUE(platform::RegOpenKey(platform::kHkeyCurrentUser, "Software\\Orvalis\\Corvane 8\\nextpingdate", &key));
  std::string text;
  EXPECT_TRUE(platform::RegGetDefaultText(key, &text));
  EXPECT_EQ(text, "0");
  platform::RegCloseKey(key);
  // This subkey was never stored, so finding it would mean the marking step had created it. The
  // failed open leaves no handle to close.
  EXPECT_FALSE(platform::RegOpenKey(platform::kHkeyCurrentUser, "Software\\Orvalis\\Corvane 8\\autoupdate", &key));
}

}  // namespace
}  // namespace vk
