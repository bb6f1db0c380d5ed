// Time texts: the one form in which the guide stores, sends and receives
// times, "YYYY-MM-DDThh:mm:ss" followed by a zone suffix "+hhmm" or
// "-hhmm", such as 2001-06-01T14:30:00+0200. Times are seconds since 1970,
// UTC. The calendar is worked out here in 64-bit arithmetic rather than by
// the C runtime (whose time_t is 32 bits on Win32), so both builds give the
// same text for every time.
#ifndef VAULTKEEP_GUIDE_TIME_TEXT_H
#define VAULTKEEP_GUIDE_TIME_TEXT_H

#include <cstdint>

#include "vaultkeep/core/tstring.h"

namespace vk {

// The length of every time text of the years 0 to 9999 in a zone less than
// 100 hours from UTC.
constexpr int32_t kTimeTextLength = 24;

// The local zone's distance from UTC at `time`, in seconds, east positive:
// its standard offset, plus one hour while daylight saving is in effect.
int32_t LocalOffsetAt(int64_t time);
// LocalOffsetAt the present moment (the desktop agent's clock when there
// is one).
int32_t LocalOffset();

// The text of `time` shown in the zone `offset` seconds east of UTC: the
// calendar fields of time + offset (the year with four digits, the others
// with two), then "+" for an offset of 0 or more and "-" below, the whole
// hours of its absolute value and the whole minutes left (the seconds left
// are dropped).
TString FormatTime(int64_t time, int32_t offset);
// FormatTime(time, LocalOffset()).
TString FormatLocalTime(int64_t time);

// The local date and time of `time` (in the zone LocalOffsetAt gives for
// it) in the C locale's form of strftime's "%c", at most 255 characters.
TString FormatLocaleDateTime(int64_t time);

// The instant a time text names; 0 for a text that is not 24 characters
// long. Each field is read from its fixed place (year 0-3, month 5-6, day
// 8-9, hour 11-12, minute 14-15, second 17-18) as the digits it begins
// with, 0 when it begins with none, and the characters between the fields
// are not looked at. The zone is the number the last five characters give
// by strtol's rules ("+0200" is 200, "-0530" is -530), whose last two
// digits are minutes and the rest hours, both with its sign. Fields
// outside their ranges roll over as the calendar does: day 32 of May is
// the first of June, month 13 January of the next year, month 0 December
// of the year before. ParseTime(FormatTime(t, o)) is t for every
// whole-minute offset o.
int64_t ParseTime(const TString& text);

}  // namespace vk

#endif  // VAULTKEEP_GUIDE_TIME_TEXT_H
