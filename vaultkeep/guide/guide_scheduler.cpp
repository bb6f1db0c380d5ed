/*
 * Runs pings and reminders as a small state machine driven by Tick. A due ping builds a URL from
 * the stored guide values, asks the host to fetch it and leaves a pending fetch that Tick polls.
 * Its outcome ends in PingResult, which on success bounds and stores the next ping time, takes
 * over the answer's other values and clears the reminder report. A due reminder runs until a user
 * action or the timeout reaches AnswerReminder, which stores the response for the next ping to
 * carry.
 */
#include "vaultkeep/guide/guide_scheduler.h"

#include <cstdint>

#include "platform/files.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/tag_file.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/guide/guide_settings.h"
#include "vaultkeep/guide/guide_values.h"
#include "vaultkeep/guide/ping_response.h"
#include "vaultkeep/guide/time_text.h"

namespace vk {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// The random draw of a first ping: the C runtime's classic linear
// congruential generator, written here so that both builds draw the same
// numbers from the same seed.
class TRandom {
 public:
  explicit TRandom(uint32_t seed) : state_(seed) {}
  uint32_t Next() {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. Seed 1 gives the state
    // 2745024, and its bits 16 to 30 are the first draw, 41.
    state_ = state_ * 214013u + 2531011u;
    return (state_ >> 16) & 0x7FFFu;
  }

 private:
  uint32_t state_;
};

void AppendParameter(TString* query, const char* name, const TString& value) {
  query->Append('&').Append(TString(name)).Append('=').Append(value);
}

// The stored values a successful ping takes from the answer when given.
struct AnswerValue {
  const char* name;
  TString TPingResponseParser::*field;
};
// "nextping" is left out because PingResult bounds it before storing it.
const AnswerValue kAnswerValues[] = {
    {"nextreminder", &TPingResponseParser::nextreminder},
    {"guideid", &TPingResponseParser::guideid},
    {"adurl", &TPingResponseParser::adurl},
    {"machineguideurl", &TPingResponseParser::machineguideurl},
    {"siteguideurl", &TPingResponseParser::siteguideurl},
    {"width", &TPingResponseParser::width},
    {"height", &TPingResponseParser::height},
    {"pingurl", &TPingResponseParser::pingurl},
    {"timeoutminutes", &TPingResponseParser::timeoutminutes},
};

}  // namespace

bool NoPingPreference(const TDataValueMap* preferences) {
  uintptr_t word = 0;
  // A missing map, entry or value means pinging stays on, as does a value that is not a number.
  // The map's word is used as a pointer to the value.
  if (!preferences || !preferences->Lookup("notifyaboutnewcontent", &word) || !word) return false;
  const TDataValue& value = *reinterpret_cast<const TDataValue*>(word);
  return value.IsNumber() && value.NumberValue() == 0;
}

TString PingAnswerFile() {
  TString folder;
  if (!GetMachineFolder(&folder)) return TString();
  folder.Append(TString("ping.txt"));
  return folder;
}

TGuideScheduler::TGuideScheduler(TGuideHost& host, int32_t fetchSeconds)
    : host_(host), fetchSeconds_(fetchSeconds), log_(TString("Zontrix")) {}

TString TGuideScheduler::Stored(int64_t time) { return FormatTime(time, LocalOffsetAt(time)); }

void TGuideScheduler::Event(const char* text) { log_.Event(host_.Now(), TString(text)); }

void TGuideScheduler::Initialize(const TDataValueMap* preferences, bool slave, const TString& programName) {
  // Has to come before the first Event, which writes the program name into its entry.
  log_.SetProgramName(programName);
  log_.Line(TString("======================================================================================"));
  Event("guide initialize");
  log_.Line(TString(slave ? "slave" : "master"));
  slave_ = slave;
  noPing_ = NoPingPreference(preferences);
  nextPing_ = ParseTime(GetGuideValue("nextping"));
  pinging_ = false;
  failedPings_ = 0;
  // A stored response is one that no successful ping has delivered yet. Restoring the flag from it
  // keeps a restart from reminding again before that ping.
  responseRecorded_ = GetGuideValue("actualresponse").Length() > 0;
  nextReminder_ = ParseTime(GetGuideValue("nextreminder"));
  reminding_ = false;
  reminderStart_ = 0;
  timeoutMinutes_ = GetGuideValue("timeoutminutes").NumberValue();
  if (timeoutMinutes_ < 1) timeoutMinutes_ = kDefaultTimeoutMinutes;
  log_.Status();
}

void TGuideScheduler::Tick() {
  if (!enabled_) return;
  const int64_t now = host_.Now();
  // The timeout is handled first, and AnswerReminder sets responseRecorded_, so the check below
  // cannot start a new reminder in the same turn. With 1440 minutes the reminder ends once more
  // than 86400 seconds have passed.
  if (reminding_ && now > reminderStart_ + static_cast<int64_t>(timeoutMinutes_) * 60) AnswerReminder("timeout");
  if (!reminding_ && !responseRecorded_ && !slave_ && nextReminder_ != 0 && now >= nextReminder_ &&
      host_.IsOnline()) {
    // The reminder is marked as running before the callback, so a response given from inside
    // Remind is accepted by AnswerReminder instead of being ignored.
    StartReminder();
    host_.Remind();
  }
  // No ping starts while a reminder runs, as a successful one would clear the report before the
  // response is in. Failures move the due time: after three it is nextPing_ + 1800 seconds.
  if (!pinging_ && !noPing_ && !slave_ && !reminding_ && now >= nextPing_ + failedPings_ * kRetrySpacing) {
    StartPing();
  }
  if (pending_.active) CheckPendingFetch();
}

void TGuideScheduler::StartPing() {
  pending_ = PendingFetch();
  if (!pinging_) Event("pinging...");
  // Has to be set before the offline case below, because PingResult ignores a result while no ping
  // is running. Being offline counts as a failed ping and so delays the next try.
  pinging_ = true;
  if (!host_.IsOnline()) {
    PingResult(false, TString());
    return;
  }
  const TString url = BuildPingUrl();
  const TString answerFile = PingAnswerFile();
  // Removes the answer file of an earlier ping, so that its content cannot be taken for this
  // ping's answer.
  if (answerFile.Length() > 0) platform::DeleteFile(answerFile.Text());
  pending_.active = true;
  pending_.url = url;
  pending_.answerFile = answerFile;
  pending_.deadline = host_.Now() + fetchSeconds_;
  host_.RequestFetch(url);
}

void TGuideScheduler::CheckPendingFetch() {
  TString cached;
  // The cache is looked at before the deadline, so an answer found late, but before a turn has
  // given up on it, still counts.
  if (!host_.FindCachedFile(pending_.url, &cached)) {
    if (host_.Now() >= pending_.deadline) {
      pending_ = PendingFetch();
      PingResult(false, TString());
    }
    return;
  }
  // The path is copied out because the next line empties the pending fetch, which stops later
  // turns from polling it again. Without a machine folder the path is empty and the ping fails.
  const TString answerFile = pending_.answerFile;
  pending_ = PendingFetch();
  bool copied = false;
  if (answerFile.Length() > 0) {
    EnsureParentFolders(answerFile);
    copied = platform::CopyNewFile(cached.Text(), answerFile.Text());
  }
  if (!copied) {
    PingResult(false, TString());
    return;
  }
  TFileBytes bytes;
  const bool read = bytes.Read(answerFile);
  const TString answer(bytes.Data());
  platform::DeleteFile(answerFile.Text());
  PingResult(read, answer);
}

TString TGuideScheduler::BuildPingUrl() {
  const int64_t now = host_.Now();
  TString base = GetGuideValue("pingurl");
  if (base.Length() == 0) {
    base = GuideServiceUrl();
    SetGuideValue("pingurl", base);
  }
  TString query("?machinetype=win&actualping=");
  query.Append(Stored(now));
  const TString nextping = GetGuideValue("nextping");
  if (nextping.Length() == 0) {
    // The first ping ever: a next ping at a random moment of the last
    // seven days.
    TRandom random(static_cast<uint32_t>(now));
    // Separate statements fix the order of the draws; as calls within one expression their order
    // would be unspecified. Seed 1 draws 41, 18467, 6334 and 26500, which gives 6 days, 11 hours,
    // 34 minutes and 40 seconds before now. The result goes into the query only and is not stored.
    const int64_t days = random.Next() % 7;
    const int64_t hours = random.Next() % 24;
    const int64_t minutes = random.Next() % 60;
    const int64_t seconds = random.Next() % 60;
    AppendParameter(&query, "nextping", Stored(now - days * kSecondsPerDay - hours * 3600 - minutes * 60 - seconds));
    AppendParameter(&query, "firstping", TString("1"));
  } else {
    AppendParameter(&query, "nextping", nextping);
  }
  for (const char* name : {"actualreminder", "nextreminder", "actualresponse", "responsetype"}) {
    AppendParameter(&query, name, GetGuideValue(name));
  }
  const TString guideid = GetGuideValue("guideid");
  AppendParameter(&query, "guideid", guideid.Length() > 0 ? guideid : TString("__none"));
  if (GuideQaMode()) query.Append(TString("&qamode=1"));
  // Done before the base is put in front, so the colon after the scheme stays while a time such as
  // 12:30 becomes 12%3A30.
  query.ReplaceAll(TString(":"), TString("%3A"));
  TString url(base);
  url.Append(query);
  TString line("pingurl: ");
  line.Append(url);
  Event(line.Text());
  return url;
}

void TGuideScheduler::PingResult(bool success, const TString& answer) {
  // Drops the result of a fetch that was still pending when Initialize reset the ping state.
  if (!pinging_) return;
  if (!success) {
    ++failedPings_;
    Event("ping failed");
  } else {
    failedPings_ = 0;
    TString text("ping succeeded:\n");
    text.Append(answer);
    Event(text.Text());
    TPingResponseParser parsed;
    ParsePingResponse(&parsed, answer);
    const int64_t now = host_.Now();
    nextPing_ = ParseTime(parsed.nextping);
    // The bounds apply to whatever time was parsed: an answer asking for a ping in 10 seconds
    // gives now + 1800. The bounded time is what gets stored, so a restart keeps it.
    if (nextPing_ < now + kSoonestNextPing) {
      nextPing_ = now + kSoonestNextPing;
      log_.Line(TString("nextping too soon - setting to 30 minutes in the future"));
    }
    if (nextPing_ > now + kLatestNextPing) {
      nextPing_ = now + kLatestNextPing;
      log_.Line(TString("nextping too far - setting to a month in the future"));
    }
    SetGuideValue("nextping", Stored(nextPing_));
    for (const AnswerValue& value : kAnswerValues) SetGuideValueIfNotEmpty(value.name, parsed.*value.field);
    // The query just delivered has reported these three values. After a failed ping they stay
    // stored, so the next try reports them again.
    SetGuideValue("actualreminder", TString());
    SetGuideValue("actualresponse", TString());
    SetGuideValue("responsetype", TString());
    // Read back from storage, not from the parsed answer, so an answer without a reminder time
    // keeps the stored one.
    nextReminder_ = ParseTime(GetGuideValue("nextreminder"));
    responseRecorded_ = false;
  }
  pinging_ = false;
  log_.Status();
}

void TGuideScheduler::StartReminder() {
  Event("reminding...");
  if (reminding_) return;
  reminding_ = true;
  reminderStart_ = host_.Now();
  SetGuideValue("actualreminder", Stored(reminderStart_));
}

void TGuideScheduler::AnswerReminder(const char* answer) {
  // Only the first response to a reminder counts: when the guide was opened and the notifier
  // closes afterwards, "openedguide" stays stored.
  if (!reminding_) return;
  reminding_ = false;
  responseRecorded_ = true;
  SetGuideValue("actualresponse", Stored(host_.Now()));
  SetGuideValue("responsetype", TString(answer));
  Event("reminder response");
  log_.Status();
}

void TGuideScheduler::ReminderOpenedGuide() {
  if (!enabled_) return;
  AnswerReminder("openedguide");
  host_.PostOpenedGuide();
}

void TGuideScheduler::ReminderClosedNotifier() {
  if (!enabled_) return;
  AnswerReminder("closednotifier");
}

void TGuideScheduler::NoPingSettingChanged(const TDataValueMap* preferences) {
  if (!enabled_) return;
  const bool noPing = NoPingPreference(preferences);
  // An unchanged preference is not logged. The flag only keeps new pings from starting; a pending
  // fetch still runs to its end.
  if (noPing == noPing_) return;
  noPing_ = noPing;
  if (slave_) return;
  Event("change of no ping setting");
  log_.Status();
}

}  // namespace vk
