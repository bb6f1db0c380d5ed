/*
 * Joins the one guide scheduler to the host: an adapter answers its questions about time,
 * connection and cache, and carries out its fetches, reminders and queue posts. InitGuide enables
 * the scheduler, initialises it and then registers the guide's title; RestartGuide repeats the
 * initialisation alone. The other entry points pass events on to the same scheduler. The database
 * is looked up in the module state at each use, so no pointer to it is kept here.
 */
#include "vaultkeep/script/guide_host.h"

#include "platform/clock.h"
#include "queue/message_queue.h"
#include "vaultkeep/core/core_alloc.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/database/title_data.h"
#include "vaultkeep/desktop/settings.h"
#include "vaultkeep/guide/guide_scheduler.h"
#include "vaultkeep/guide/guide_settings.h"
#include "vaultkeep/guide/guide_values.h"
#include "vaultkeep/saving/cache_sniffer.h"
#include "vaultkeep/script/callbacks.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/movie_statements.h"

namespace vk {
namespace {

constexpr char kProgramName[] = "Zontrix";
// The guide movie's loaders and picture, relative to the machine folder.
constexpr char kGuideMediaFolder[] = "support\\zkpMedia\\";

class TMachineGuideHost : public TGuideHost {
 public:
  int64_t Now() override { return platform::CalendarTime(); }

  bool IsOnline() override { return HostIsOnline(); }

  void RequestFetch(const TString& url) override { RunStatement(1, PreloadStatement(url)); }

  bool FindCachedFile(const TString& url, TString* path) override;

  void Remind() override { FireCallback("remind"); }

  void PostOpenedGuide() override {
    mq::TMessageQueue::PostText(mq::kReminderQueueName, mq::kReminderGuideConnected, "");
  }
};

TMachineGuideHost& Host() {
  static TMachineGuideHost host;
  return host;
}

// Null while the module has no database; InitializeGuide passes that null on as it is.
const TDataValueMap* Preferences() {
  TMachineDatabase* database = Module().database;
  return database ? database->GetPreferences() : nullptr;
}

// The role and the fetch interval are both worked out again on each call, so a restart picks up a
// reminder queue that has come or gone and a changed interval.
void InitializeGuide() {
  const bool slave = mq::TMessageQueue::CountQueues(mq::kReminderQueueName) > 0;
  Guide().SetFetchSeconds(GuideFetchSeconds());
  Guide().Initialize(Preferences(), slave, TString(kProgramName));
}

// The guide movie as a temporary title: the ".kpf" loader when the stored
// guide address names such a movie, else the compressed-movie loader.
void RegisterGuideTitle() {
  TMachineDatabase* database = Module().database;
  if (!database) return;
  TString guideUrl;
  GetMachineGuideUrl(&guideUrl);
  TString loader(kGuideMediaFolder);
  // The match may lie anywhere in the address: "tour.kpf?x=1" also picks guideloader.kpf, while
  // "tour.zcr" picks the other loader.
  loader.Append(TString(FindNoCase(guideUrl.Text(), ".kpf") ? "guideloader.kpf" : "guideloader.zcr"));
  TString picon(kGuideMediaFolder);
  picon.Append(TString("GuidePicon.gif"));
  int32_t width = 0;
  int32_t height = 0;
  GetGuideSize(&width, &height);
  // Not freed here: the raw pointer goes to AddTemporaryTitle below.
  auto* row = new TTempTitleData;
  row->SetValue(nullptr, TString("moviepathname"), TDataValue::Text(loader));
  row->SetValue(nullptr, TString("piconpathname"), TDataValue::Text(picon));
  row->SetValue(nullptr, TString("paramkpwidth"), TDataValue::Number(width));
  row->SetValue(nullptr, TString("paramkpheight"), TDataValue::Number(height));
  database->AddTemporaryTitle(SiteName(), row);
}

}  // namespace

// The ping's answer as the host fetched it for the first movie.
bool TMachineGuideHost::FindCachedFile(const TString& url, TString* path) {
  TCacheSniffer sniffer(1);
  return sniffer.FindCachedFile(url, path);
}

TString PreloadStatement(const TString& url) {
  TString statement("preloadnetthing \"");
  statement.Append(LiteralSafe(url)).Append('"');
  return statement;
}

TGuideScheduler& Guide() {
  // Host() is constructed while these arguments are evaluated, so it is destroyed after the
  // scheduler that was given it.
  static TGuideScheduler scheduler(Host(), GuideFetchSeconds());
  return scheduler;
}

void InitGuide() {
  Guide().Enable();
  InitializeGuide();
  RegisterGuideTitle();
}

void RestartGuide() {
  if (Guide().Enabled()) InitializeGuide();
}

void GuideTick() { Guide().Tick(); }

void ReminderOpenedGuide() { Guide().ReminderOpenedGuide(); }

void ReminderClosedNotifier() { Guide().ReminderClosedNotifier(); }

void NoPingSettingChanged(const TDataValueMap* preferences) { Guide().NoPingSettingChanged(preferences); }

}  // namespace vk
