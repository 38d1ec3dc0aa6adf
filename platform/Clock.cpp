/*
 * Converts between calendar dates and one count of seconds, on which the differences and the
 * settable clock work. DaysFromCivil and FromSeconds must use the same day offsets, since one
 * undoes the other. Both count years from March, so that a leap day falls at a year's end.
 * ParseDateTime passes its numbers through MakeDateTime, which checks them.
 */
#include "platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {

int64_t DaysFromCivil(int year, int month, int day) {
  // Howard Hinnant's days_from_civil, shifted so that 0001-01-01 is day 0.
  int64_t y = static_cast<int64_t>(year) - (month <= 2);
  // Rounds down for negative years, where plain division rounds towards zero: -1 gives era -1, not
  // 0.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = (month + 9) % 12;
  // The fraction yields the days before a March-based month: April, mp 1, gives 155 / 5 = 31.
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306 - 365;  // 306: March-based epoch; 365: year 0 to year 1
}

double ToSeconds(const DateTime& t) {
  return static_cast<double>(DaysFromCivil(t.year, t.month, t.day)) * 86400.0 + t.hour * 3600.0 + t.minute * 60.0 +
         t.second;
}

const double kFirstSecond = ToSeconds(DateTime{1, 1, 1, 0, 0, 0});
const double kLastSecond = ToSeconds(DateTime{9999, 12, 31, 23, 59, 59});

DateTime FromSeconds(double seconds) {
  // NaN is replaced first because clamp would let it through to the integer cast below, which has
  // no defined result for it.
  seconds = std::isnan(seconds) ? kFirstSecond : std::clamp(seconds, kFirstSecond, kLastSecond);
  double days = std::floor(seconds / 86400.0);
  double rest = seconds - days * 86400.0;
  int64_t z = static_cast<int64_t>(days) + 365 + 306;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing: the last day of an era, 146096, gives (146096 - 100 +
  // 4 - 1) / 365 = 399; without the last term it would be 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  DateTime t;
  t.year = static_cast<int>(y + (m <= 2));
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  t.hour = static_cast<int>(rest / 3600.0);
  rest -= t.hour * 3600.0;
  t.minute = static_cast<int>(rest / 60.0);
  t.second = rest - t.minute * 60.0;
  return t;
}

static bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::optional<DateTime> MakeDateTime(int year, int month, int day, int hour, int minute, int second) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  int dim = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
  if (day > dim || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  return DateTime{year, month, day, hour, minute, static_cast<double>(second)};
}

double DiffSeconds(const DateTime& a, const DateTime& b) { return ToSeconds(a) - ToSeconds(b); }
double DiffHours(const DateTime& a, const DateTime& b) { return DiffSeconds(a, b) / 3600.0; }

void SettableClock::Advance(double seconds) {
  // A NaN step is dropped, as adding it would leave the count at NaN for later steps too.
  if (!std::isnan(seconds)) seconds_ = std::clamp(seconds_ + seconds, kFirstSecond, kLastSecond);
}

DateTime SystemClock::Now() const {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t tt = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&tt, &local);
  double frac = duration<double>(now.time_since_epoch()).count();
  frac -= std::floor(frac);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     std::min(59.0, local.tm_sec + frac)};
}

std::optional<DateTime> ParseDateTime(const char* text) {
  int y, mo, d, h, mi, s;
  char tail;
  // The %c is there to fail: one character after the seconds makes the count 7.
  if (std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
  return MakeDateTime(y, mo, d, h, mi, s);
}

}  // namespace platform
