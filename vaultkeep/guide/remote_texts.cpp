/*
 * Supplies texts and web addresses that the registry can override, and opens those addresses.
 * OpenRemoteUrl has RemoteAddress build the URL: it takes a template from GetRemoteText, puts in
 * the escaped caller's text for %2 and the user interface language for %1, and adds a suffix where
 * the kind has one. The launch function passed in then opens the result, and a message box reports
 * a failed launch. The language is read from the registry once and kept for the life of the
 * process.
 */
#include "vaultkeep/guide/remote_texts.h"

#include <cstdio>
#include <cstring>

#include "platform/ui.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/desktop/settings.h"

namespace vk {
namespace {

struct RemoteDefault {
  const char* name;
  const char* text;
  bool onSite;  // the text follows the site's base URL
};

const RemoteDefault kDefaults[] = {
    {"remotenotloadedtext", "You cannot save until the title finishes downloading.", false},
    {"remotesavenotenoughmemorytext", "There is not enough memory available to save the title.", false},
    {"remotesettingsdialogtitle", "Corvane Settings", false},
    {"remotecheckforupdatestitle", "Corvane Player Updates", false},
    {"remotecheckforupdatestext", "Automatic update service (recommended)", false},
    {"remotesendusagedatatext", "Provide anonymous usage information", false},
    {"remotesendusagedatanotetext",
     "(This data helps improve Corvane, and is never assoicated with you as an individual.)", false},
    {"remotebuttonstext", "OK;Cancel;Apply", false},
    {"remotehomeurl", "/bin/corvane/%1/entry.jsp?lang=%1", true},
    {"remotesendurl", "/bin/corvane/%1/entry.jsp?page=send.jsp&sendurl=%2&lang=%1", true},
    {"remotesearchurl", "/bin/corvane/%1/entry.jsp?jump=search&searchkey=%2&lang=%1", true},
    {"remoteupsellurl", "/bin/corvane/%1/entry.jsp?jump=zontrix&affiliate=1000000", true},
    {"remotecheckforupdatesurl", "/%1/download/update/check/?lang=%1", true},
    {"remotesurpriseurl", "/kpf/easteregg.kpf", true},
    {"remoteabouturl", "/%1/remote/about/?lang=%1", true},
    {"remotegetmachineurl", "/zontrix/required/?reason=%2&lang=%1", true},
    {"remotebrowserlauncherrortitle", "Corvane Error", false},
    {"remotebrowserlauncherrormessage",
     "The web browser could not be opened, possibly due to lack of available memory.", false},
    {"conflictmachinetext", "Category #C# already contains this title.  Would you like to save another copy?", false},
};

TString DefaultText(const char* name) {
  for (const RemoteDefault& entry : kDefaults) {
    if (std::strcmp(entry.name, name) != 0) continue;
    return entry.onSite ? SiteBaseUrl() + TString(entry.text) : TString(entry.text);
  }
  return TString();
}

struct Language {
  bool read = false;
  TString text{"en"};
  int32_t code = 5;
};

Language& TheLanguage() {
  static Language language;
  return language;
}

}  // namespace

TString GetRemoteText(const char* name) {
  const RegKey stored = OpenSubkey(OpenSubkey(OpenPlayerKey(), "uicontrol"), name);
  // A stored text wins over the built-in one even when it is empty, so the test is on the key, not
  // on the text's length.
  if (!stored.IsNone()) {
    TString text;
    GetText(stored, &text);
    return text;
  }
  return DefaultText(name);
}

int32_t GetUiLanguage(TString* text) {
  Language& language = TheLanguage();
  if (!language.read) {
    // Set before the lookup, so a missing value is not looked up again; "en" and 5 then stay in
    // force.
    language.read = true;
    TString stored;
    if (GetText(OpenSubkey(OpenPlayerKey(), "uilanguage"), &stored)) {
      language.text = stored;
      const struct {
        const char* text;
        int32_t code;
      } kCodes[] = {{"jp", 2}, {"fr", 3}, {"de", 4}, {"en", 5}};
      for (const auto& known : kCodes) {
        // A language not in the list keeps code 5 but still replaces the text: a stored "it" gives
        // "it" with 5.
        if (stored == known.text) language.code = known.code;
      }
    }
  }
  if (text) *text = language.text;
  return language.code;
}

void EscapeUrlText(TString* text) {
  // The percent sign is not in the list, and the inserted codes contain only it, digits and
  // lowercase letters. So no code is escaped a second time and the order of the characters does
  // not matter: "a b" becomes "a%20b" and ">" becomes "%3e".
  static const char kEscaped[] = " >}\\~];?@&<#{|^[`/:=$";
  for (const char* c = kEscaped; *c; ++c) {
    char code[8];
    std::snprintf(code, sizeof code, "%%%2x", static_cast<unsigned>(static_cast<unsigned char>(*c)));
    text->ReplaceAll(TString(*c), TString(code));
  }
}

namespace {

// Sets the default value of an existing subkey of the player's key.
void MarkExisting(const char* name, const char* text) {
  // The key is only opened, not created, so a player without this subkey is left unchanged.
  const RegKey key = OpenSubkey(OpenPlayerKey(), name);
  if (!key.IsNone()) SetText(key, text);
}

}  // namespace

TString RemoteAddress(int32_t kind, const char* text) {
  TString escaped(text ? text : "");
  EscapeUrlText(&escaped);
  TString language;
  GetUiLanguage(&language);

  // The remote text of each kind, whether the caller's text goes in, and
  // what follows it.
  struct Address {
    const char* name;
    bool withText;
    const char* suffix;
  };
  // The kind is the row's index, so the order of the rows has to match the kind constants.
  static const Address kAddresses[] = {
      {"remotesendurl", true, "&from=page"},   {"remotesendurl", true, "&from=movie"},
      {"remotesendurl", true, "&from=param"},  {"remotesearchurl", true, ""},
      {"remotehomeurl", false, ""},            {"remoteupsellurl", false, ""},
      {"remotecheckforupdatesurl", false, ""}, {"remoteabouturl", false, ""},
      {"remotegetmachineurl", true, "&version=1_2"},
  };
  if (kind < 0 || kind >= static_cast<int32_t>(sizeof kAddresses / sizeof kAddresses[0])) return TString();
  // Building this address already writes to the registry, whether or not the URL is opened
  // afterwards.
  if (kind == kCheckForUpdatesUrl) {
    MarkExisting("nextpingdate", "0");
    MarkExisting("autoupdate", "y");
  }
  const Address& address = kAddresses[kind];
  TString url = GetRemoteText(address.name);
  if (address.withText) {
    url.ReplaceAll(TString("%2"), escaped);
    url.Append(TString(address.suffix));
  }
  url.ReplaceAll(TString("%1"), language);
  // English pages have no language folder: "/bin/corvane/en/entry.jsp?lang=en" becomes
  // "/bin/corvane/entry.jsp?lang=en", where the parameter stays because no slashes enclose it. The
  // caller's text is not touched, since its slashes were escaped to %2f.
  url.ReplaceAll(TString("/en/"), TString("/"));
  return url;
}

bool OpenRemoteUrl(int32_t kind, const char* text, RemoteLaunch launch, uintptr_t argument) {
  const TString address = RemoteAddress(kind, text);
  // A kind outside the table gives an empty address and ends here without a message.
  if (address.Length() == 0) return false;
  // A null launch function counts as a failed launch and leads to the message box. The function's
  // second argument is false only for the update check.
  if (launch && launch(address, kind != kCheckForUpdatesUrl, argument)) return true;
  platform::MessageBox(GetRemoteText("remotebrowserlauncherrormessage").Text(),
                       GetRemoteText("remotebrowserlauncherrortitle").Text(), platform::kMbOk | platform::kMbIconStop);
  return false;
}

}  // namespace vk
