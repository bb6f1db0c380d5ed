#include "vaultkeep/script/notification.h"

#include <string>

#include "platform/clock.h"
#include "platform/foreground.h"
#include "platform/internet.h"
#include "platform/ui.h"
#include "queue/message_queue.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/database/preference_data.h"
#include "vaultkeep/database/url_utils.h"
#include "vaultkeep/desktop/settings.h"
#include "vaultkeep/guide/remote_texts.h"
#include "vaultkeep/script/callbacks.h"
#include "vaultkeep/script/module_state.h"

namespace vk {
namespace {

// While the machine is in the background it leaves the processor to the
// program in front.
constexpr uint32_t kBackgroundSleepMs = 250;

void DeleteMap(uintptr_t word) { delete reinterpret_cast<TDataValueMap*>(word); }

// A saved title's category and name: "category\title", else the last saved
// ones the preferences name.
void SavedTitle(const TString& text, TString* category, TString* title) {
  const int32_t slash = text.Find(TString("\\"));
  if (slash >= 0) {
    *category = text.Substring(0, slash);
    *title = text.Substring(slash + 1, text.Length());
    return;
  }
  TMachineDatabase* database = Module().database;
  if (!database || !database->GetPreferences()) return;
  *category = database->GetPreferences()->GetValue("lastcategoryname").TextValue();
  *title = database->GetPreferences()->GetValue("lastmoviename").TextValue();
}

// Takes one queued message, if one waits, and acts on its code.
void HandleQueuedMessage() {
  mq::TMessageQueue* queue = Module().queue;
  if (!queue || !queue->AnyMessageWaiting()) return;
  uint32_t code = 0;
  std::string data;
  if (!queue->ReceiveText(&code, &data)) return;

  TMap results(&DeleteMap);
  switch (code) {
    case mq::kTitleSaved: {
      TMachineDatabase* database = Module().database;
      if (database && database->GetPreferences()) database->GetPreferences()->Read();
      TString category;
      TString title;
      SavedTitle(TString(data.c_str()), &category, &title);
      if (database) database->LoadCategory(category);
      auto* row = new TDataValueMap;
      row->SetValue("categoryname", TDataValue::Text(category));
      row->SetValue("moviename", TDataValue::Text(title));
      results.Set("1", reinterpret_cast<uintptr_t>(row));
      break;
    }
    case mq::kShowGuide:
      FireCallback("guide");
      break;
    case mq::kShowSettings:
      FireCallback("settings");
      break;
    case mq::kShowAbout:
      FireCallback("about");
      break;
    case mq::kEject:
      FireCallback("eject");
      break;
    default:
      // Other codes, the guide's restart among them, are not acted on.
      break;
  }
  if (results.Count() > 0) FireCallbackWithList("message", results);
}

bool HostIsOnline() {
  TKemInterfaces* interfaces = Module().interfaces;
  int32_t online = 0;
  return interfaces && interfaces->titleMachine && interfaces->titleMachine->IsOnline(&online) == kKemOk &&
         online != 0;
}

}  // namespace

void PeriodicNotification() {
  ModuleState& module = Module();
  if (platform::ForegroundBelongsToOtherProcess()) platform::SleepMilliseconds(kBackgroundSleepMs);
  if (module.offline) {
    FireCallback("openstream", TDataValueMap());
    module.offline = false;
  }
  if (module.volumeChanged) {
    FireCallback("volumechange");
    module.volumeChanged = false;
  }
  if (module.streamOpenState == kStreamOpenDone) module.streamOpenState = kStreamOpenIdle;
  HandleQueuedMessage();
}

void StreamOpening(const char*) {
  ModuleState& module = Module();
  if (module.streamOpenState != kStreamOpenIdle) return;
  module.streamOpenState = kStreamOpenChecking;
  if (!HostIsOnline()) {
    const int32_t answer = platform::MessageBox(GetRemoteText("showofflinedialog").Text(), "",
                                                platform::kMbYesNo);
    if (answer != platform::kIdYes || !platform::AttemptInternetConnection()) module.offline = true;
  }
  module.streamOpenState = kStreamOpenDone;
}

int32_t UrlPermission(const char* domain, const char* address) {
  if (CompareNoCase(UrlDomain(TString(address)).Text(), SiteName().Text()) == 0) return 1;
  KemUrlHook previous = Module().previousUrlHook;
  return previous ? previous(domain, address) : 0;
}

}  // namespace vk
