// The guide scheduler on a clock that stands still: when it pings and
// reminds, what a ping asks and what its answer changes, and what the
// guide log says. The host around it is a fake that records what the
// scheduler asks and holds a download cache of its own.
#include "vaultkeep/guide/guide_scheduler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/registry.h"
#include "tests/support/fresh_root.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/guide/guide_log.h"
#include "vaultkeep/guide/guide_values.h"
#include "vaultkeep/guide/ping_response.h"
#include "vaultkeep/guide/time_text.h"

namespace vk {
namespace {

// 2001-06-01 12:00:00 UTC.
constexpr int64_t kStart = 991396800;
// A fetch asked for at second t is still awaited at t + 4 and counts as failed at t + 5.
constexpr int32_t kFetchSeconds = 5;

// Time moves when a test assigns now, and a fetch downloads nothing: its address is just recorded.
// An answer "arrives" once a test puts that address into cache, where the scheduler finds it
// through FindCachedFile on a later Tick.
class FakeHost : public TGuideHost {
 public:
  int64_t Now() override { return now; }
  bool IsOnline() override { return online; }
  void RequestFetch(const TString& url) override { fetches.push_back(url.Text()); }
  // The address must match the recorded one character for character. The disk is not checked, so
  // an entry may name a file that does not exist, which one test uses to make the copy fail.
  bool FindCachedFile(const TString& url, TString* path) override {
    auto found = cache.find(url.Text());
    if (found == cache.end()) return false;
    *path = TString(found->second.c_str());
    return true;
  }
  void Remind() override { ++reminds; }
  void PostOpenedGuide() override { ++openedPosts; }

  int64_t now = kStart;
  bool online = true;
  std::vector<std::string> fetches;
  std::map<std::string, std::string> cache;
  int reminds = 0;
  int openedPosts = 0;
};

std::string Value(const char* name) { return GetGuideValue(name).Text(); }

// The fixture enables the scheduler but leaves Initialize to Start, so a test can store guide
// values first and have them taken in. The scratch folder serves as the machine folder and holds
// the log and the fake cache files.
class GuideScheduler : public kemtest::ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    SetMachineFolder(path_.c_str());
    scheduler_.Enable();
  }
  void TearDown() override {
    // What is stored under this key would otherwise reach the next test; the first-ping test, for
    // one, needs a store without earlier values.
    platform::RegDeleteTree(platform::kHkeyCurrentUser, "Software\\zontrix.example");
    ScratchFolder::TearDown();
  }

  // Call it after storing the values the test needs. Null preferences leave pinging on.
  void Start(bool slave = false, const TDataValueMap* preferences = nullptr) {
    scheduler_.Initialize(preferences, slave, TString("Zontrix"));
  }

  // Puts `answer` into the fake cache for the last fetch asked for.
  void Answer(const std::string& answer) {
    ASSERT_FALSE(host_.fetches.empty());
    // The cache size numbers the file, so the first answer is cache0.txt and an answer to a new
    // address does not overwrite an earlier one.
    const std::string file = At("cache" + std::to_string(host_.cache.size()) + ".txt");
    MakeFile("cache" + std::to_string(host_.cache.size()) + ".txt", answer);
    host_.cache[host_.fetches.back()] = file;
  }

  // One successful ping now with `answer`.
  void PingWith(const std::string& answer) {
    // The first Tick must ask for exactly one fetch and the second one finds its answer. The clock
    // stands still between them, so the fetch deadline plays no part. A ping must be due when this
    // is called.
    const size_t before = host_.fetches.size();
    scheduler_.Tick();
    ASSERT_EQ(host_.fetches.size(), before + 1);
    Answer(answer);
    scheduler_.Tick();
    ASSERT_FALSE(scheduler_.Pinging());
  }

  // Read in text mode, so line ends are a plain "\n" for the searches, although the file holds CR
  // LF.
  std::string Log() { return kemtest::ReadFile(At("GuideLog.txt"), "r"); }

  FakeHost host_;
  TGuideScheduler scheduler_{host_, kFetchSeconds};
};

// Uses the local offset in force at t, as the scheduler does when it stores a time, so the
// comparisons hold in any time zone.
std::string Stored(int64_t t) { return FormatTime(t, LocalOffsetAt(t)).Text(); }

// The query parameter `name` of `url`, or "<none>".
std::string Parameter(const std::string& url, const std::string& name) {
  const size_t query = url.find('?');
  if (query == std::string::npos) return "<none>";
  // `at` stands on the separator before a pair: first the "?", then each "&". For "?a=1&b=2" and
  // the name "b", the first pair is "a=1", `at` moves to the "&", and the second pair "b=2"
  // returns "2".
  size_t at = query;
  while (at != std::string::npos && at < url.size()) {
    const size_t end = url.find('&', at + 1);
    const std::string pair = url.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    if (pair.compare(0, name.size() + 1, name + "=") == 0) return pair.substr(name.size() + 1);
    at = end;
  }
  return "<none>";
}

// Undoes the escaping of ":" and nothing else; the "+" of a time's offset passes through the query
// unchanged.
std::string Unescaped(std::string text) {
  for (size_t at = text.find("%3A"); at != std::string::npos; at = text.find("%3A")) text.replace(at, 3, ":");
  return text;
}

TEST_F(GuideScheduler, AFirstPingCarriesARandomNextPingOfTheLastSevenDays) {
  Start();
  scheduler_.Tick();
  ASSERT_EQ(host_.fetches.size(), 1u);
  const std::string url = host_.fetches[0];
  // The stored default address, and ":" escaped in the query only.
  EXPECT_EQ(url.compare(0, 41, "http://guide.zontrix.example/svc/zontrix/"), 0) << url;
  // The default address is also written to the store when none was there. It is 41 characters
  // long, so substr(41) below is the query alone.
  EXPECT_EQ(Value("pingurl"), "http://guide.zontrix.example/svc/zontrix/");
  EXPECT_EQ(url.substr(41).find(':'), std::string::npos) << url;
  EXPECT_EQ(Parameter(url, "machinetype"), "win");
  EXPECT_EQ(Unescaped(Parameter(url, "actualping")), Stored(kStart));
  EXPECT_EQ(Parameter(url, "firstping"), "1");
  // The random time lies after kStart - 604800 and no later than kStart, so a first ping is due at
  // once.
  const int64_t next = ParseTime(TString(Unescaped(Parameter(url, "nextping")).c_str()));
  EXPECT_LE(next, kStart);
  EXPECT_GT(next, kStart - 7 * 86400);
  // Parameters with nothing stored are sent empty, whereas qamode is left out altogether, and a
  // missing guideid goes as "__none".
  for (const char* empty : {"actualreminder", "nextreminder", "actualresponse", "responsetype"}) {
    EXPECT_EQ(Parameter(url, empty), "") << empty;
  }
  EXPECT_EQ(Parameter(url, "guideid"), "__none");
  EXPECT_EQ(Parameter(url, "qamode"), "<none>");
  // The cache holds no answer yet, so the ping stays open.
  EXPECT_TRUE(scheduler_.Pinging());
}

TEST_F(GuideScheduler, ALaterPingSendsTheStoredValues) {
  // 13:00 at +0100 is 12:00 UTC, which is kStart, so the ping is just due. The query carries this
  // text as stored, not rewritten to the local offset.
  SetGuideValue("nextping", TString("2001-06-01T13:00:00+0100"));
  SetGuideValue("guideid", TString("g-17"));
  SetGuideValue("actualresponse", TString("2001-05-30T10:00:00+0000"));
  SetGuideValue("responsetype", TString("timeout"));
  SetGuideValue("pingurl", TString("http://127.0.0.1:8080/ping"));
  // The subkey's existence is enough to add qamode=1; no value is written into it here.
  CreateSubkey(OpenSiteKey(), "qamode");
  Start();
  scheduler_.Tick();
  ASSERT_EQ(host_.fetches.size(), 1u);
  const std::string url = host_.fetches[0];
  // The base keeps its ":"s.
  EXPECT_EQ(url.compare(0, 27, "http://127.0.0.1:8080/ping?"), 0) << url;
  EXPECT_EQ(Parameter(url, "nextping"), "2001-06-01T13%3A00%3A00+0100");
  // A stored next ping means this is not the first one, so the parameter is absent.
  EXPECT_EQ(Parameter(url, "firstping"), "<none>");
  EXPECT_EQ(Parameter(url, "guideid"), "g-17");
  EXPECT_EQ(Parameter(url, "responsetype"), "timeout");
  EXPECT_EQ(Parameter(url, "actualresponse"), "2001-05-30T10%3A00%3A00+0000");
  EXPECT_EQ(url.substr(url.size() - 9), "&qamode=1");
}

TEST_F(GuideScheduler, ANextPingIsKeptWithinHalfAnHourAndThirtyDays) {
  struct Case {
    int64_t ahead;     // the answer's next ping, from now
    int64_t expected;  // the next ping kept, from now
    const char* line;  // the log line, or null
  };
  // An answer 300 seconds ahead is raised to 1800, and one 5184000 seconds ahead is cut to
  // 2592000. The last two rows show that both limits themselves are accepted without a log line.
  const Case cases[] = {
      {5 * 60, 1800, "nextping too soon - setting to 30 minutes in the future"},
      {60 * 86400, 2592000, "nextping too far - setting to a month in the future"},
      {3 * 3600, 3 * 3600, nullptr},
      {1800, 1800, nullptr},
      {2592000, 2592000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ahead);
    // Without a fresh log, a line written by an earlier case could satisfy this one.
    platform::DeleteFile(At("GuideLog.txt").c_str());
    // Clearing the stored time makes the ping due at once. Otherwise the second case would leave a
    // next ping 30 days ahead, and the third would ask for no fetch.
    SetGuideValue("nextping", TString());
    Start();
    PingWith("<ping><nextping>" + Stored(host_.now + c.ahead) + "</nextping></ping>");
    EXPECT_EQ(scheduler_.NextPing(), host_.now + c.expected);
    EXPECT_EQ(Value("nextping"), Stored(host_.now + c.expected));
    const std::string log = Log();
    if (c.line) {
      EXPECT_NE(log.find(c.line), std::string::npos) << log;
    } else {
      EXPECT_EQ(log.find("nextping too"), std::string::npos) << log;
    }
    // A new day changes actualping in the address, so the next ping cannot match an answer already
    // in the cache.
    host_.now += 86400;
  }
}

// The file arrived, so the ping counts as a success although nothing in it could be read. The next
// one falls back to now + 1800 seconds.
TEST_F(GuideScheduler, AnAnswerWithoutANextPingComesBackInHalfAnHour) {
  Start();
  PingWith("not an answer at all");
  EXPECT_EQ(scheduler_.NextPing(), kStart + 1800);
  EXPECT_EQ(scheduler_.FailedPings(), 0);
}

// After n failures the next try comes n * 600 seconds past the stored due time, not past the
// moment of failure. The tries therefore fall at kStart, + 600, + 1200 and + 1800, although each
// fetch fails 5 seconds after it began.
TEST_F(GuideScheduler, FailedPingsAreTriedAgainTenMinutesLaterForEachFailure) {
  // A fixed due time is stored because the random one of a first ping would make the steps below
  // unpredictable.
  SetGuideValue("nextping", TString(Stored(kStart).c_str()));
  Start();
  // Three fetches that never arrive: each fails at its deadline.
  for (int failure = 0; failure < 3; ++failure) {
    SCOPED_TRACE(failure);
    const int64_t due = kStart + failure * 600;
    // One second early must ask for nothing, which pins the retry to its exact second.
    host_.now = due - 1;
    scheduler_.Tick();
    EXPECT_EQ(host_.fetches.size(), static_cast<size_t>(failure));
    host_.now = due;
    scheduler_.Tick();
    ASSERT_EQ(host_.fetches.size(), static_cast<size_t>(failure + 1));
    host_.now = due + kFetchSeconds - 1;
    scheduler_.Tick();
    EXPECT_TRUE(scheduler_.Pinging());
    host_.now = due + kFetchSeconds;
    scheduler_.Tick();
    EXPECT_FALSE(scheduler_.Pinging());
    EXPECT_EQ(scheduler_.FailedPings(), failure + 1);
  }
  // After three failures the next try waits 30 minutes past the due time.
  host_.now = kStart + 1799;
  scheduler_.Tick();
  EXPECT_EQ(host_.fetches.size(), 3u);
  host_.now = kStart + 1800;
  scheduler_.Tick();
  ASSERT_EQ(host_.fetches.size(), 4u);
  // A success resets the count.
  Answer("<nextping>" + Stored(kStart + 86400) + "</nextping>");
  scheduler_.Tick();
  EXPECT_EQ(scheduler_.FailedPings(), 0);
  EXPECT_EQ(scheduler_.NextPing(), kStart + 86400);
}

// No fetch is requested and no deadline awaited: the same Tick that logs the ping also logs and
// counts its failure.
TEST_F(GuideScheduler, OfflineAPingFailsAtOnce) {
  host_.online = false;
  Start();
  scheduler_.Tick();
  EXPECT_TRUE(host_.fetches.empty());
  EXPECT_FALSE(scheduler_.Pinging());
  EXPECT_EQ(scheduler_.FailedPings(), 1);
  const std::string log = Log();
  EXPECT_NE(log.find("pinging...\n"), std::string::npos);
  EXPECT_NE(log.find("ping failed\n"), std::string::npos);
}

TEST_F(GuideScheduler, AnAnswerThatCannotBeCopiedFailsThePing) {
  Start();
  scheduler_.Tick();
  // The cache names a file that is not there.
  host_.cache[host_.fetches[0]] = At("missing.txt");
  scheduler_.Tick();
  // The clock has not moved, so the failure comes from the copy and not from the deadline. The
  // fetch is given up as well, not left pending.
  EXPECT_EQ(scheduler_.FailedPings(), 1);
  EXPECT_FALSE(scheduler_.FetchPending());
}

// The values of the last reminder are stored before Start, so the scheduler begins with a response
// to report. Once a ping succeeds they have been delivered and are cleared, or the next ping would
// report them again.
TEST_F(GuideScheduler, ASuccessStoresWhatTheAnswerGivesAndClearsTheReminderReport) {
  SetGuideValue("actualreminder", TString("2001-05-31T10:00:00+0000"));
  SetGuideValue("actualresponse", TString("2001-05-31T10:05:00+0000"));
  SetGuideValue("responsetype", TString("closednotifier"));
  SetGuideValue("adurl", TString("http://ads.example/old"));
  Start();
  EXPECT_TRUE(scheduler_.ResponseRecorded());
  // The answer mixes upper and lower case, nests its elements, pads the guideid with spaces that
  // must be trimmed, leaves adurl empty and adds an unknown element that must do no harm.
  PingWith(
      "<Guide><Timing><NextPing>" + Stored(kStart + 7200) + "</NextPing><nextreminder>" + Stored(kStart + 3600) +
      "</nextreminder></Timing><guideid> g-9 </guideid><machineguideurl>http://site.example/guide.KPF</machineguideurl>"
      "<width>640</width><height>480</height><timeoutminutes>15</timeoutminutes><adurl></adurl>"
      "<pingurl>http://127.0.0.1:1/p</pingurl><other>x</other></Guide>");
  EXPECT_EQ(Value("guideid"), "g-9");
  EXPECT_EQ(Value("machineguideurl"), "http://site.example/guide.KPF");
  EXPECT_EQ(Value("width"), "640");
  EXPECT_EQ(Value("height"), "480");
  EXPECT_EQ(Value("timeoutminutes"), "15");
  EXPECT_EQ(Value("pingurl"), "http://127.0.0.1:1/p");
  // An empty answer keeps what was stored.
  EXPECT_EQ(Value("adurl"), "http://ads.example/old");
  EXPECT_EQ(Value("actualreminder"), "");
  EXPECT_EQ(Value("actualresponse"), "");
  EXPECT_EQ(Value("responsetype"), "");
  EXPECT_FALSE(scheduler_.ResponseRecorded());
  EXPECT_EQ(scheduler_.NextReminder(), kStart + 3600);
  // 7200 seconds lies between the half-hour and thirty-day limits, so the time is kept as given.
  EXPECT_EQ(scheduler_.NextPing(), kStart + 7200);
  // The answer file is gone again.
  EXPECT_FALSE(platform::Exists(At("ping.txt").c_str()));
  int32_t width = 0;
  int32_t height = 0;
  // The size comes from the stored texts "640" and "480", read back as numbers.
  GetGuideSize(&width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
}

TEST_F(GuideScheduler, AReminderComesWhenDueAndItsAnswerIsReportedAtTheNextPing) {
  // A next ping a day ahead keeps pings out of the way until the last step, where the clock
  // reaches it.
  SetGuideValue("nextping", TString(Stored(kStart + 86400).c_str()));
  SetGuideValue("nextreminder", TString(Stored(kStart + 60).c_str()));
  SetGuideValue("timeoutminutes", TString("10"));
  Start();
  EXPECT_EQ(scheduler_.TimeoutMinutes(), 10);
  scheduler_.Tick();
  EXPECT_EQ(host_.reminds, 0);
  // Offline, a due reminder waits.
  host_.now = kStart + 60;
  host_.online = false;
  scheduler_.Tick();
  EXPECT_EQ(host_.reminds, 0);
  host_.online = true;
  scheduler_.Tick();
  EXPECT_EQ(host_.reminds, 1);
  EXPECT_TRUE(scheduler_.Reminding());
  EXPECT_EQ(Value("actualreminder"), Stored(kStart + 60));
  // The reminder is still open, so another Tick must not show it again.
  scheduler_.Tick();
  EXPECT_EQ(host_.reminds, 1);
  // Opened from the reminder: answered and told to the reminder program.
  host_.now = kStart + 90;
  scheduler_.ReminderOpenedGuide();
  EXPECT_FALSE(scheduler_.Reminding());
  EXPECT_TRUE(scheduler_.ResponseRecorded());
  EXPECT_EQ(host_.openedPosts, 1);
  EXPECT_EQ(Value("responsetype"), "openedguide");
  EXPECT_EQ(Value("actualresponse"), Stored(kStart + 90));
  // No second reminder while the answer waits to be reported.
  scheduler_.Tick();
  EXPECT_EQ(host_.reminds, 1);
  // The next ping reports it.
  host_.now = kStart + 86400;
  scheduler_.Tick();
  ASSERT_EQ(host_.fetches.size(), 1u);
  EXPECT_EQ(Parameter(host_.fetches[0], "responsetype"), "openedguide");
  EXPECT_EQ(Unescaped(Parameter(host_.fetches[0], "actualreminder")), Stored(kStart + 60));
  // The old reminder time is still stored, since no answer has replaced it yet, and goes out with
  // the report.
  EXPECT_EQ(Unescaped(Parameter(host_.fetches[0], "nextreminder")), Stored(kStart + 60));
}

TEST_F(GuideScheduler, AReminderNobodyAnswersTimesOut) {
  SetGuideValue("nextping", TString(Stored(kStart + 86400).c_str()));
  SetGuideValue("nextreminder", TString(Stored(kStart).c_str()));
  Start();
  // Without a stored timeoutminutes the wait is 1440 minutes, which is one day.
  EXPECT_EQ(scheduler_.TimeoutMinutes(), 1440);
  scheduler_.Tick();
  ASSERT_TRUE(scheduler_.Reminding());
  // Exactly 86400 seconds after the reminder it is still open; the timeout needs one second more.
  host_.now = kStart + 1440 * 60;
  scheduler_.Tick();
  EXPECT_TRUE(scheduler_.Reminding());
  host_.now = kStart + 1440 * 60 + 1;
  scheduler_.Tick();
  EXPECT_FALSE(scheduler_.Reminding());
  EXPECT_EQ(Value("responsetype"), "timeout");
  EXPECT_EQ(host_.reminds, 1);
  // The notifier closing later answers nothing more.
  scheduler_.ReminderClosedNotifier();
  EXPECT_EQ(Value("responsetype"), "timeout");
}

// Both are due in the same second and the reminder wins. The ping is held back, not dropped: it
// goes out on the first Tick after the notifier closes.
TEST_F(GuideScheduler, WhileRemindingNoPingIsMade) {
  SetGuideValue("nextping", TString(Stored(kStart).c_str()));
  SetGuideValue("nextreminder", TString(Stored(kStart).c_str()));
  Start();
  scheduler_.Tick();
  EXPECT_TRUE(scheduler_.Reminding());
  EXPECT_TRUE(host_.fetches.empty());
  scheduler_.ReminderClosedNotifier();
  EXPECT_EQ(Value("responsetype"), "closednotifier");
  scheduler_.Tick();
  EXPECT_EQ(host_.fetches.size(), 1u);
}

// No next ping is stored, so one would be due at once; the preference alone holds it back.
TEST_F(GuideScheduler, WithNotificationsOffRemindersStillComeButNoPing) {
  SetGuideValue("nextreminder", TString(Stored(kStart).c_str()));
  TDataValueMap preferences;
  preferences.SetValue(TString("notifyaboutnewcontent"), TDataValue::Number(0));
  Start(false, &preferences);
  EXPECT_TRUE(scheduler_.NoPing());
  scheduler_.Tick();
  EXPECT_TRUE(host_.fetches.empty());
  EXPECT_EQ(host_.reminds, 1);
  // The reminder has to end first, because an open one would block the ping expected below.
  scheduler_.ReminderClosedNotifier();
  // Turned on again: the ping is due at once.
  preferences.SetValue(TString("notifyaboutnewcontent"), TDataValue::Number(1));
  scheduler_.NoPingSettingChanged(&preferences);
  EXPECT_FALSE(scheduler_.NoPing());
  EXPECT_NE(Log().find("change of no ping setting\n"), std::string::npos);
  scheduler_.Tick();
  EXPECT_EQ(host_.fetches.size(), 1u);
}

// A slave still reads the preference, so NoPing changes, but it does not log that change.
TEST_F(GuideScheduler, ASlaveNeitherPingsNorRemindsButTakesTheNoPingSetting) {
  SetGuideValue("nextreminder", TString(Stored(kStart).c_str()));
  Start(true);
  scheduler_.Tick();
  // Forty days is past the thirty-day limit on a next ping, so waiting longer would not bring one.
  host_.now += 86400 * 40;
  scheduler_.Tick();
  EXPECT_TRUE(host_.fetches.empty());
  EXPECT_EQ(host_.reminds, 0);
  TDataValueMap preferences;
  preferences.SetValue(TString("notifyaboutnewcontent"), TDataValue::Number(0));
  scheduler_.NoPingSettingChanged(&preferences);
  EXPECT_TRUE(scheduler_.NoPing());
  const std::string log = Log();
  EXPECT_NE(log.find("guide initialize\nslave\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("change of no ping setting"), std::string::npos);
}

TEST_F(GuideScheduler, NothingHappensUntilTheGuideIsEnabled) {
  // A separate scheduler is needed because SetUp has already enabled the fixture's own.
  TGuideScheduler idle(host_, kFetchSeconds);
  idle.Initialize(nullptr, false, TString("Zontrix"));
  idle.Tick();
  idle.ReminderOpenedGuide();
  EXPECT_TRUE(host_.fetches.empty());
  EXPECT_EQ(host_.openedPosts, 0);
}

// A null map, a missing entry, another number and even the text "no" all leave pinging on.
TEST(NoPingPreference, OnlyTheNumberZeroTurnsPingingOff) {
  TDataValueMap preferences;
  EXPECT_FALSE(NoPingPreference(nullptr));
  EXPECT_FALSE(NoPingPreference(&preferences));
  preferences.SetValue(TString("notifyaboutnewcontent"), TDataValue::Number(0));
  EXPECT_TRUE(NoPingPreference(&preferences));
  preferences.SetValue(TString("notifyaboutnewcontent"), TDataValue::Number(1));
  EXPECT_FALSE(NoPingPreference(&preferences));
  preferences.SetValue(TString("notifyaboutnewcontent"), TDataValue::Text(TString("no")));
  EXPECT_FALSE(NoPingPreference(&preferences));
}

// Tests the log without a scheduler. TGuideLog is given no path: it finds its place through the
// machine folder set here.
class GuideLog : public kemtest::ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    SetMachineFolder(path_.c_str());
  }
  void TearDown() override {
    platform::RegDeleteTree(platform::kHkeyCurrentUser, "Software\\zontrix.example");
    ScratchFolder::TearDown();
  }
};

TEST_F(GuideLog, AnEventIsFourLinesAndTheStatusNamesThirteenValues) {
  SetGuideValue("guideid", TString("g-1"));
  TGuideLog log(TString("Zontrix"));
  log.Event(kStart, TString("pinging..."));
  log.Status();
  const std::string text = kemtest::ReadFile(At("GuideLog.txt"), "r");
  const std::string head = "---------------------------------------\n";
  ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
  const size_t second = text.find('\n', head.size());
  const std::string when = text.substr(head.size(), second - head.size());
  // The stored form of a time has 24 characters, and " / " before it makes 27. What stands in
  // front of that is not checked.
  EXPECT_EQ(when.substr(when.size() - 27), " / " + Stored(kStart)) << when;
  // The name, the message and the empty line that ends the event are 8 + 11 + 1 = 20 characters.
  EXPECT_EQ(text.substr(second + 1, 20), "Zontrix\npinging...\n\n");
  // Values that are not stored are still listed, with nothing after the colon; here guideid is the
  // one that is set.
  EXPECT_NE(text.find("\nStatus:\nnextping: \nnextreminder: \nactualreminder: \nactualresponse: \nresponsetype: \n"
                      "guideid: g-1\npingurl: \nwidth: \nheight: \nsiteguideurl: \nmachineguideurl: \nadurl: \n"
                      "timeoutminutes: \n"),
            std::string::npos)
      << text;
  // Written in text mode: CR LF on disk in both builds.
  const std::string bytes = kemtest::ReadFile(At("GuideLog.txt"));
  EXPECT_EQ(bytes.compare(0, 41, "---------------------------------------\r\n"), 0);
}

// The size is checked before writing and the new line is not counted. A file of exactly 131072
// bytes therefore grows to 131078 with "next" and its CR LF, while one of 131073 is replaced by
// the new line.
TEST_F(GuideLog, ALogPast131072BytesStartsAgain) {
  struct Case {
    size_t size;
    bool kept;
  };
  const Case cases[] = {{131072, true}, {131073, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    MakeFile("GuideLog.txt", std::string(c.size, 'x'));
    TGuideLog(TString("Zontrix")).Line(TString("next"));
    const std::string bytes = kemtest::ReadFile(At("GuideLog.txt"));
    EXPECT_EQ(bytes, c.kept ? std::string(c.size, 'x') + "next\r\n" : std::string("next\r\n")) << bytes.size();
  }
}

TEST_F(GuideLog, WithoutAMachineFolderNothingIsWritten) {
  // Removes the machine folder setting made in SetUp, so the log has no place to go and the line
  // is dropped without an error.
  platform::RegDeleteTree(platform::kHkeyCurrentUser, "Software\\zontrix.example");
  TGuideLog(TString("Zontrix")).Line(TString("lost"));
  EXPECT_FALSE(platform::Exists(At("GuideLog.txt").c_str()));
}

TEST(PingResponse, ElementsNamedLikeAFieldAtAnyDepthInAnyCase) {
  struct Case {
    const char* answer;
    const char* nextping;
    const char* guideid;
  };
  // The rows show that the last of two equal elements wins, that values read before a markup error
  // are kept and later ones lost, that text inside a child element does not count for its parent,
  // and that entities are decoded.
  const Case cases[] = {
      {"<NextPing>2001-06-01T14:30:00+0200</NextPing>", "2001-06-01T14:30:00+0200", ""},
      {"<a><b><nextping> one </nextping></b></a><nextping>two</nextping>", "two", ""},
      {"<guideid>g</guideid><nextping>kept</nextping><broken></wrong><guideid>lost</guideid>", "kept", "g"},
      {"<nextping><guideid>inner</guideid></nextping>", "", "inner"},
      {"<x>&lt;id&gt; &amp;</x><GUIDEID>a&amp;b</GUIDEID>", "", "a&b"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    TPingResponseParser parser;
    // The result is not checked, because one row is malformed on purpose and its fields still
    // matter.
    ParsePingResponse(&parser, TString(c.answer));
    EXPECT_STREQ(parser.nextping.Text(), c.nextping) << c.answer;
    EXPECT_STREQ(parser.guideid.Text(), c.guideid) << c.answer;
  }
}

TEST(PingResponse, EveryFieldHasItsElement) {
  TPingResponseParser parser;
  EXPECT_TRUE(ParsePingResponse(&parser,
                                TString("<r><nextping>1</nextping><nextreminder>2</nextreminder><guideid>3</guideid>"
                                        "<machineguideurl>4</machineguideurl><siteguideurl>5</siteguideurl>"
                                        "<width>6</width><height>7</height><adurl>8</adurl><pingurl>9</pingurl>"
                                        "<timeoutminutes>10</timeoutminutes></r>")));
  // The order follows the elements in the text above, so field i must hold i + 1 and two swapped
  // fields would be noticed.
  const TString* fields[] = {&parser.nextping, &parser.nextreminder, &parser.guideid, &parser.machineguideurl,
                             &parser.siteguideurl, &parser.width, &parser.height, &parser.adurl,
                             &parser.pingurl, &parser.timeoutminutes};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(fields[i]->NumberValue(), i + 1);
}

TEST(PingResponse, NestingDeeperThanTheReaderTakesIsAnError) {
  std::string deep;
  for (int i = 0; i < 30000; ++i) deep += "<a>";
  TPingResponseParser parser;
  // The guideid comes before the nesting, so it is already stored when the parser gives up; a
  // false result does not mean that the fields are empty.
  EXPECT_FALSE(ParsePingResponse(&parser, TString(("<guideid>x</guideid>" + deep).c_str())));
  EXPECT_STREQ(parser.guideid.Text(), "x");
}

}  // namespace
}  // namespace vk
