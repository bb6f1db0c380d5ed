// Time texts: the calendar both ways, the zone suffix, the text's fixed
// fields, and the local zone's offset under the zones CTest sets through
// TZ (tests/CMakeLists.txt).
#include "vaultkeep/guide/time_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/desktop_agent.h"

namespace vk {
namespace {

// Instants worked out by hand: days since 1970-01-01 times 86400.
constexpr int64_t k2001June1 = 11474 * 86400LL;     // 991353600
constexpr int64_t k2026January15 = 20468 * 86400LL;  // 1768435200
constexpr int64_t k2026March8 = 20520 * 86400LL;     // the second Sunday of March
constexpr int64_t k2026July15 = 20649 * 86400LL;

TEST(TimeText, FormatShowsTheTimeInTheZoneOfTheOffset) {
  struct Case {
    int64_t time;
    int32_t offset;
    const char* text;
  };
  const Case cases[] = {
      {k2001June1 + 45000, 3600, "2001-06-01T13:30:00+0100"},
      {86400, -19800, "1970-01-01T18:30:00-0530"},
      {0, 0, "1970-01-01T00:00:00+0000"},
      {-1, 0, "1969-12-31T23:59:59+0000"},
      // The limits of a 32-bit time, and past them.
      {-2147483647LL - 1, 0, "1901-12-13T20:45:52+0000"},
      {2147483647, 0, "2038-01-19T03:14:07+0000"},
      {4102444800LL, 0, "2100-01-01T00:00:00+0000"},
      // 2000 is a leap year, 2100 is not.
      {11016 * 86400LL, 0, "2000-02-29T00:00:00+0000"},
      {4102444800LL + 59 * 86400LL, 0, "2100-03-01T00:00:00+0000"},
      // The offset carries the date across midnight and the year's end.
      {0, -60, "1969-12-31T23:59:00-0001"},
      {978307200LL - 1, 2700, "2001-01-01T00:44:59+0045"},
      {k2001June1, 20700, "2001-06-01T05:45:00+0545"},
      {k2001June1, 50400, "2001-06-01T14:00:00+1400"},
      {k2001June1, -43200, "2001-05-31T12:00:00-1200"},
      // Seconds of an offset move the time but are not in the suffix.
      {k2001June1, 3630, "2001-06-01T01:00:30+0100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(FormatTime(c.time, c.offset).Text(), c.text);
  }
}

TEST(TimeText, ParseReadsTheFixedFieldsInTheirZone) {
  struct Case {
    const char* text;
    int64_t time;
  };
  const Case cases[] = {
      {"2001-06-01T14:30:00+0200", k2001June1 + 45000},
      {"1970-01-01T18:30:00-0530", 86400},
      {"1970-01-01T00:00:00+0000", 0},
      {"1969-12-31T23:59:59+0000", -1},
      {"2106-02-07T06:28:16+0000", 4294967296LL},
      // Not 24 characters: 0.
      {"2001-06-01T14:30:00+02000", 0},
      {"2001-06-01T14:30:00+020", 0},
      {"", 0},
      // Fields roll over: day 32 of May, month 13, month 0, hour 24.
      {"2001-05-32T00:00:00+0000", k2001June1},
      {"2000-13-01T00:00:00+0000", 978307200LL},
      {"2001-00-01T00:00:00+0000", 975628800LL},
      {"2001-05-31T24:00:00+0000", k2001June1},
      // A field that begins with no digit is 0 (month 0 is December of
      // the year before, day 0 the last of the month before); one that
      // begins with a digit gives the digits it begins with.
      {"2001-xx-01T14:30:00+0200", 975628800LL + 45000},
      {"2001-06- 2T00:00:00+0000", k2001June1 - 86400},
      {"2001-6x-01T00:00:00+0000", k2001June1},
      // The characters between the fields are not looked at.
      {"2001/06/01 14.30.00+0200", k2001June1 + 45000},
      // The zone is the number of the last five characters, by strtol's
      // rules: a sign is optional, blanks lead, reading stops at a letter.
      {"2001-06-01T12:30:00Z0000", k2001June1 + 45000},
      {"2001-06-01T12:30:00 0200", k2001June1 + 45000 - 7200},
      {"2001-06-01T12:30:00 +200", k2001June1 + 45000 - 7200},
      {"2001-06-01T12:30:00+02x0", k2001June1 + 45000 - 120},
      {"2001-06-01T12:30:00-0045", k2001June1 + 45000 + 2700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseTime(TString(c.text)), c.time);
  }
}

TEST(TimeText, ParseUndoesFormatForWholeMinuteOffsets) {
  // Times across and beyond the 32-bit range, offsets of whole minutes
  // from -14 to +14 hours.
  for (int64_t time = -2300000000LL; time <= 4400000000LL; time += 3999999937LL / 1000) {
    for (int32_t minutes = -14 * 60; minutes <= 14 * 60; minutes += 97) {
      const TString text = FormatTime(time, minutes * 60);
      ASSERT_EQ(text.Length(), kTimeTextLength) << text.Text();
      ASSERT_EQ(ParseTime(text), time) << text.Text();
    }
  }
}

// The present moment for LocalOffset: a desktop agent's clock.
class ClockAgent : public IKemDesktopAgent {
 public:
  KemResult KEM_CALL QueryInterface(const KemGuid*, void** out) override {
    *out = nullptr;
    return kKemNoInterface;
  }
  uint32_t KEM_CALL AddRef() override { return 1; }
  uint32_t KEM_CALL Release() override { return 1; }
  KemResult KEM_CALL MessageBox(const char*, const char*, uint32_t, int32_t*) override { return kKemNoInterface; }
  KemResult KEM_CALL CalendarTime(int64_t* seconds) override {
    *seconds = now;
    return kKemOk;
  }
  KemResult KEM_CALL TickCount(uint32_t* ticks) override {
    *ticks = 0;
    return kKemOk;
  }
  int64_t now = 0;
};

class LocalZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    zone_ = zone ? zone : "";
    platform::SetDesktopAgent(&clock_);
  }
  void TearDown() override { platform::SetDesktopAgent(nullptr); }

  std::string zone_;
  ClockAgent clock_;
};

// The offsets of each zone at instants of 2026, from the zones' rules:
// Newfoundland is 3:30 west, 2:30 in summer from the second Sunday of
// March at 2:00 local time; Berlin 1 hour east, 2 in summer; India 5:30
// and Nepal 5:45 east all year. Wine applies the present year's rules to
// every year, so no row lies in another year.
TEST_F(LocalZone, TheOffsetIsTheZonesWithDaylightSaving) {
  struct Case {
    const char* zone;
    int64_t time;
    int32_t offset;
  };
  const Case cases[] = {
      {"UTC", k2026January15 + 43200, 0},
      {"UTC", k2026July15 + 43200, 0},
      {"America/St_Johns", k2026January15 + 43200, -12600},
      {"America/St_Johns", k2026July15 + 43200, -9000},
      // 2:00 local standard time is 5:30 UTC.
      {"America/St_Johns", k2026March8 + 19800 - 1, -12600},
      {"America/St_Johns", k2026March8 + 19800, -9000},
      {"Europe/Berlin", k2026January15 + 43200, 3600},
      {"Europe/Berlin", k2026July15 + 43200, 7200},
      {"Asia/Kolkata", k2026January15 + 43200, 19800},
      {"Asia/Kolkata", k2026July15 + 43200, 19800},
      {"Asia/Kathmandu", k2026January15 + 43200, 20700},
      {"Asia/Kathmandu", k2026July15 + 43200, 20700},
  };
  int rows = 0;
  for (const Case& c : cases) {
    if (zone_ != c.zone) continue;
    ++rows;
    SCOPED_TRACE(c.time);
    EXPECT_EQ(LocalOffsetAt(c.time), c.offset);
    // LocalOffset takes the present moment from the clock.
    clock_.now = c.time;
    EXPECT_EQ(LocalOffset(), c.offset);
    EXPECT_EQ(FormatLocalTime(c.time), FormatTime(c.time, c.offset));
  }
  if (rows == 0) GTEST_SKIP() << "no rows for TZ \"" << zone_ << "\": CTest runs this test once per zone of the table";
}

TEST_F(LocalZone, FormatLocalTimeUsesTheOffsetOfThePresentMoment) {
  if (zone_ != "America/St_Johns") GTEST_SKIP() << "needs TZ America/St_Johns";
  // In summer a winter time is shown with the summer offset.
  clock_.now = k2026July15;
  EXPECT_STREQ(FormatLocalTime(k2026January15 + 43200).Text(), "2026-01-15T09:30:00-0230");
}

}  // namespace
}  // namespace vk
