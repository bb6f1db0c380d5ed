/*
 * Opens web pages in the user's browser for script calls, and reports the interface language.
 * GoPageURL and GoSendURL first look up their title through TitleAddress, while search and home
 * need no title. A title's own page is launched directly; the site's pages go through
 * OpenRemoteUrl, which is handed Launch to start the browser.
 */
#include "vaultkeep/script/url_methods.h"

#include <memory>

#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/database/title_core.h"
#include "vaultkeep/desktop/browser_launcher.h"
#include "vaultkeep/guide/remote_texts.h"
#include "vaultkeep/script/machine_log.h"
#include "vaultkeep/script/module_state.h"

namespace vk {
namespace {

// The remote address builder's launch: the browser, reusing its window or
// not as the address kind asks.
bool Launch(const TString& address, bool reuseWindow, uintptr_t) { return LaunchBrowser(address, reuseWindow); }

// The address of the title the call's property list names, and its kind;
// false without a database or such a title.
bool TitleAddress(const TDataValueMap& keys, TString* url, TIdentifyingUrlKind* kind) {
  // Both outputs are written only on the way to true. The callers leave `kind` uninitialized, so
  // they must not read it after false.
  TMachineDatabase* database = Module().database;
  if (!database) return false;
  const TTitleCore* title = database->FindTitle(keys, nullptr);
  if (!title) return false;
  title->GetIdentifyingUrl(url, kind);
  return true;
}

}  // namespace

void GoPageURL(KemCallRecord* call, VaultkeepInstance*) {
  LogCall("GoPageURL");
  std::unique_ptr<TDataValueMap> keys(TTypeUtils(Module().interfaces).ArgMap(*call, 1));
  LogMapArgument(*keys);
  TString url;
  TIdentifyingUrlKind kind;
  if (TitleAddress(*keys, &url, &kind)) LaunchBrowser(url, true);
}

void GoSendURL(KemCallRecord* call, VaultkeepInstance*) {
  LogCall("GoSendURL");
  std::unique_ptr<TDataValueMap> keys(TTypeUtils(Module().interfaces).ArgMap(*call, 1));
  LogMapArgument(*keys);
  TString url;
  TIdentifyingUrlKind kind;
  // The kind is passed on as a plain number, so the values of TIdentifyingUrlKind must stay in
  // step with the address kinds OpenRemoteUrl accepts.
  if (TitleAddress(*keys, &url, &kind)) OpenRemoteUrl(static_cast<int32_t>(kind), url.Text(), &Launch, 0);
}

void GoSearchURL(KemCallRecord* call, VaultkeepInstance*) {
  LogCall("GoSearchURL");
  const TString term = TTypeUtils(Module().interfaces).ArgText(*call, 1);
  LogStringArgument(term.Text());
  OpenRemoteUrl(kSearchUrl, term.Text(), &Launch, 0);
}

void GoHomeURL(KemCallRecord*, VaultkeepInstance*) {
  LogCall("GoHomeURL");
  OpenRemoteUrl(kHomeUrl, "", &Launch, 0);
}

void GetUiLanguage(KemCallRecord* call, VaultkeepInstance*) {
  LogCall("GetUiLanguage");
  TString language;
  // Calls the overload that fills a TString, not this function again; the argument list tells the
  // two apart.
  GetUiLanguage(&language);
  TTypeUtils(Module().interfaces).MakeTextValue(language.Text(), &call->result);
}

}  // namespace vk
