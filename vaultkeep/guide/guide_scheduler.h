// The guide scheduler: every so often the machine pings the site's guide
// service with a GET request that reports when it last pinged and how the
// user answered the last reminder; the answer says when to ping next, when
// to remind next and where the guide movie lives. At the reminder time the
// movies' "remind" callback runs, and how the reminder ended is reported
// at the next ping. Only a master instance pings and reminds.
//
// The scheduler has no thread or timer: the host's idle notification runs
// Tick. Everything it needs of the world around it (the clock, the
// connection, the host's download cache, the movies) goes through
// TGuideHost, so its timing is tested with a clock that stands still. Its
// state lives in memory and is rebuilt from the stored guide values
// (guide_values.h) by Initialize.
#ifndef VAULTKEEP_GUIDE_GUIDE_SCHEDULER_H
#define VAULTKEEP_GUIDE_GUIDE_SCHEDULER_H

#include <cstdint>

#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/guide/guide_log.h"

namespace vk {

// What the scheduler asks of the machine around it.
class TGuideHost {
 public:
  virtual ~TGuideHost() = default;
  // Seconds since 1970, UTC.
  virtual int64_t Now() = 0;
  // Whether the host is connected.
  virtual bool IsOnline() = 0;
  // Asks the host to fetch `url` into its download cache.
  virtual void RequestFetch(const TString& url) = 0;
  // The local file of `url` when the host's download cache holds it.
  virtual bool FindCachedFile(const TString& url, TString* path) = 0;
  // The movies' "remind" callback, without arguments.
  virtual void Remind() = 0;
  // Tells the reminder program that the user opened the guide (message 9
  // to "reminderqueue").
  virtual void PostOpenedGuide() = 0;
};

class TGuideScheduler {
 public:
  // A failed ping puts the next try this many seconds later per failure.
  static constexpr int64_t kRetrySpacing = 600;
  // An answer's next ping is kept within these bounds from now.
  static constexpr int64_t kSoonestNextPing = 1800;
  static constexpr int64_t kLatestNextPing = 2592000;
  // A reminder timeout missing or below 1 minute.
  static constexpr int32_t kDefaultTimeoutMinutes = 1440;

  // `fetchSeconds`: how long an answer may take to reach the cache.
  TGuideScheduler(TGuideHost& host, int32_t fetchSeconds);
  TGuideScheduler(const TGuideScheduler&) = delete;
  TGuideScheduler& operator=(const TGuideScheduler&) = delete;

  // Every entry point but Initialize does nothing until the guide is
  // enabled.
  void Enable() { enabled_ = true; }
  void SetFetchSeconds(int32_t seconds) { fetchSeconds_ = seconds; }
  bool Enabled() const { return enabled_; }

  // Resets the state from the stored values: next ping and reminder, the
  // reminder timeout, whether an answer waits to be reported; no ping when
  // `preferences` holds "notifyaboutnewcontent" as the number 0. Logs the
  // start and the status.
  void Initialize(const TDataValueMap* preferences, bool slave, const TString& programName);
  // One idle turn: the reminder's timeout, a due reminder, a due ping, the
  // pending fetch, in this order.
  void Tick();
  // The user opened the guide from the reminder: answered "openedguide",
  // then the reminder program is told.
  void ReminderOpenedGuide();
  // The notifier went away: answered "closednotifier".
  void ReminderClosedNotifier();
  // Takes the no-ping preference again; logged unless a slave.
  void NoPingSettingChanged(const TDataValueMap* preferences);

  // The URL of a ping made now (stores "pingurl" when none is stored).
  TString BuildPingUrl();

  // The state, for tests and the log.
  bool Slave() const { return slave_; }
  bool NoPing() const { return noPing_; }
  bool Pinging() const { return pinging_; }
  bool Reminding() const { return reminding_; }
  bool ResponseRecorded() const { return responseRecorded_; }
  int32_t FailedPings() const { return failedPings_; }
  int64_t NextPing() const { return nextPing_; }
  int64_t NextReminder() const { return nextReminder_; }
  int32_t TimeoutMinutes() const { return timeoutMinutes_; }
  bool FetchPending() const { return pending_.active; }

 private:
  struct PendingFetch {
    bool active = false;
    TString url;
    TString answerFile;
    int64_t deadline = 0;
  };

  void StartPing();
  void CheckPendingFetch();
  void PingResult(bool success, const TString& answer);
  void StartReminder();
  void AnswerReminder(const char* answer);
  void Event(const char* text);
  // `time` as the stored time text (local wall-clock time and zone).
  static TString Stored(int64_t time);

  TGuideHost& host_;
  int32_t fetchSeconds_;
  TGuideLog log_;
  bool enabled_ = false;
  bool slave_ = false;
  bool noPing_ = false;
  int64_t nextPing_ = 0;
  bool pinging_ = false;
  int32_t failedPings_ = 0;
  bool responseRecorded_ = false;
  int64_t nextReminder_ = 0;
  bool reminding_ = false;
  int64_t reminderStart_ = 0;
  int32_t timeoutMinutes_ = kDefaultTimeoutMinutes;
  PendingFetch pending_;
};

// Whether the preferences turn pinging off: "notifyaboutnewcontent" is
// there and is the number 0.
bool NoPingPreference(const TDataValueMap* preferences);

// The answer file of a ping: the machine folder + "ping.txt"; "" while no
// machine folder is known.
TString PingAnswerFile();

}  // namespace vk

#endif  // VAULTKEEP_GUIDE_GUIDE_SCHEDULER_H
