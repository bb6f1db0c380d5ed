#include "vaultkeep/script/notification.h"

#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/foreground.h"
#include "platform/internet.h"
#include "platform/ui.h"
#include "queue/message_queue.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/database/preference_data.h"
#include "vaultkeep/database/title_core.h"
#include "vaultkeep/database/url_utils.h"
#include "vaultkeep/desktop/settings.h"
#include "vaultkeep/guide/remote_texts.h"
#include "vaultkeep/script/callbacks.h"
#include "vaultkeep/script/guide_host.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/session.h"

namespace vk {
namespace {

// While the machine is in the background it leaves the processor to the
// program in front.
constexpr uint32_t kBackgroundSleepMs = 250;
// The host may reset a movie's tempo; the current session's is applied
// again once this many milliseconds have passed.
constexpr uint32_t kTempoRefreshMs = 30;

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
    case mq::kRestartGuide:
      RestartGuide();
      break;
    default:
      // Other codes are not acted on.
      break;
  }
  if (results.Count() > 0) FireCallbackWithList("message", results);
}

// Applies the current session's tempo again when its time has come. The
// difference is taken in 32 bits, so a tick count that wraps still counts.
void RefreshTempo() {
  ModuleState& module = Module();
  const uint32_t now = platform::TickCount();
  if (now - module.tempoTick <= kTempoRefreshMs) return;
  module.tempoTick = now;
  if (TSession* session = CurrentSession()) ApplyTempo(*session, session->TempoScale());
}

// Whether `domain` is the domain of one of the current session's title's
// addresses, byte for byte.
bool IsPlayingTitleDomain(const char* domain) {
  TSession* session = CurrentSession();
  const TTitleCore* title = session ? session->Title() : nullptr;
  if (!title) return false;
  const TPtrGroup<TString>& urls = title->Urls();
  for (int32_t i = 0; i < urls.Count(); ++i) {
    if (const TString* url = urls.At(i)) {
      if (std::strcmp(UrlDomain(*url).Text(), domain) == 0) return true;
    }
  }
  return false;
}

}  // namespace

void PeriodicNotification() {
  ModuleState& module = Module();
  RefreshTempo();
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
  GuideTick();
  ReplayAllStreamStatus();
  HandleQueuedMessage();
}

void StreamOpening(const char* address) {
  ModuleState& module = Module();
  if (module.streamOpenState != kStreamOpenIdle) return;
  module.streamOpenState = kStreamOpenChecking;
  // A stream the playing title has on disk needs no connection.
  TString local;
  const TSession* session = CurrentSession();
  if (session && session->LocalPathOf(TString(address), &local) && PathExists(local)) {
    module.streamOpenState = kStreamOpenDone;
    return;
  }
  if (!HostIsOnline()) {
    const int32_t answer = platform::MessageBox(GetRemoteText("showofflinedialog").Text(), "",
                                                platform::kMbYesNo);
    if (answer != platform::kIdYes || !platform::AttemptInternetConnection()) module.offline = true;
  }
  module.streamOpenState = kStreamOpenDone;
}

int32_t UrlPermission(const char* domain, const char* address) {
  if (CompareNoCase(UrlDomain(TString(address)).Text(), SiteName().Text()) == 0) return 1;
  if (IsPlayingTitleDomain(domain)) return 1;
  KemUrlHook previous = Module().previousUrlHook;
  return previous ? previous(domain, address) : 0;
}

}  // namespace vk
