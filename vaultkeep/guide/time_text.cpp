#include "vaultkeep/guide/time_text.h"

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/clock.h"

namespace vk {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar
// (month 1 to 12), counted in 400-year eras of 146097 days with the year
// starting on the first of March, so that the leap day ends it.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = FloorDiv(year, 400);
  const int64_t yearOfEra = year - era * 400;                                   // 0 to 399
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;  // from 1 March
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;  // 719468: days from 0000-03-01 to 1970-01-01
}

struct CivilDate {
  int64_t year;
  int32_t month;
  int32_t day;
};

// The date `days` after 1970-01-01; the inverse of DaysFromCivil.
CivilDate CivilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = FloorDiv(days, 146097);
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
  const int32_t day = static_cast<int32_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int32_t month = static_cast<int32_t>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// `value` in decimal, at least `width` characters with leading zeros (a
// minus sign counts among them, as printf's "%0*d" has it).
void AppendNumber(std::string* text, int64_t value, int width) {
  const bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) text->push_back('-');
  for (int pad = count + (negative ? 1 : 0); pad < width; ++pad) text->push_back('0');
  while (count > 0) text->push_back(digits[--count]);
}

// The field of `length` characters at `from`: the digits it begins with,
// 0 when it begins with none.
int64_t FieldAt(const char* text, int from, int length) {
  int64_t value = 0;
  for (int i = from; i < from + length && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

int32_t LocalOffsetAt(int64_t time) {
  const platform::LocalZone zone = platform::LocalZoneAt(time);
  return zone.standardOffset + (zone.daylightSaving ? 3600 : 0);
}

int32_t LocalOffset() { return LocalOffsetAt(platform::CalendarTime()); }

TString FormatTime(int64_t time, int32_t offset) {
  // The day and the second within it are taken apart before the offset is
  // added, so that no sum can overflow.
  int64_t days = FloorDiv(time, kSecondsPerDay);
  int64_t seconds = FloorMod(time, kSecondsPerDay) + offset;
  days += FloorDiv(seconds, kSecondsPerDay);
  seconds = FloorMod(seconds, kSecondsPerDay);
  const CivilDate date = CivilFromDays(days);

  std::string text;
  text.reserve(kTimeTextLength);
  AppendNumber(&text, date.year, 4);
  text.push_back('-');
  AppendNumber(&text, date.month, 2);
  text.push_back('-');
  AppendNumber(&text, date.day, 2);
  text.push_back('T');
  AppendNumber(&text, seconds / 3600, 2);
  text.push_back(':');
  AppendNumber(&text, seconds / 60 % 60, 2);
  text.push_back(':');
  AppendNumber(&text, seconds % 60, 2);
  const int64_t distance = offset < 0 ? -static_cast<int64_t>(offset) : offset;
  text.push_back(offset < 0 ? '-' : '+');
  AppendNumber(&text, distance / 3600, 2);
  AppendNumber(&text, distance / 60 % 60, 2);
  return TString(text.c_str());
}

TString FormatLocalTime(int64_t time) { return FormatTime(time, LocalOffset()); }

TString FormatLocaleDateTime(int64_t time) {
  const int64_t local = time + LocalOffsetAt(time);
  const int64_t days = FloorDiv(local, kSecondsPerDay);
  const int64_t seconds = FloorMod(local, kSecondsPerDay);
  const CivilDate date = CivilFromDays(days);
  std::tm fields{};
  fields.tm_year = static_cast<int>(date.year - 1900);
  fields.tm_mon = date.month - 1;
  fields.tm_mday = date.day;
  fields.tm_hour = static_cast<int>(seconds / 3600);
  fields.tm_min = static_cast<int>(seconds / 60 % 60);
  fields.tm_sec = static_cast<int>(seconds % 60);
  fields.tm_wday = static_cast<int>(FloorMod(days + 4, 7));  // 1970-01-01 was a Thursday
  fields.tm_yday = static_cast<int>(days - DaysFromCivil(date.year, 1, 1));
  fields.tm_isdst = -1;
  char text[256];
  if (std::strftime(text, sizeof text, "%c", &fields) == 0) text[0] = '\0';
  return TString(text);
}

int64_t ParseTime(const TString& text) {
  if (text.Length() != kTimeTextLength) return 0;
  const char* t = text.Text();
  const int64_t year = FieldAt(t, 0, 4);
  const int64_t month = FieldAt(t, 5, 2);
  const int64_t day = FieldAt(t, 8, 2);
  const int64_t hour = FieldAt(t, 11, 2);
  const int64_t minute = FieldAt(t, 14, 2);
  const int64_t second = FieldAt(t, 17, 2);
  const int64_t zone = text.Substring(kTimeTextLength - 5, kTimeTextLength).NumberValue();
  // Both parts take the number's sign: -530 is -30 minutes and -5 hours.
  const int64_t zoneSeconds = (zone % 100 + zone / 100 * 60) * 60;

  // Month 0 is December of the year before, month 13 January of the next;
  // days, hours, minutes and seconds beyond their range simply add on.
  const int64_t days = DaysFromCivil(year + FloorDiv(month - 1, 12), FloorMod(month - 1, 12) + 1, 1) + day - 1;
  return days * kSecondsPerDay + hour * 3600 + minute * 60 + second - zoneSeconds;
}

}  // namespace vk
