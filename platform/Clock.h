#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// A local civil date and time, split into parts; second may carry a fraction.
struct DateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0;
  double second = 0;
};

// Days from 0001-01-01 to the date (proleptic Gregorian); no time zones, local time only.
int64_t DaysFromCivil(int year, int month, int day);
// Seconds since 0001-01-01 00:00:00 of a local date and time.
double ToSeconds(const DateTime& t);
// The first and last second a date can show: 0001-01-01 00:00:00 and 9999-12-31 23:59:59.
extern const double kFirstSecond;
extern const double kLastSecond;
// The date and time of a count of seconds; counts outside the years 1 to 9999 (or not a
// number) give the nearest end.
DateTime FromSeconds(double seconds);

// Forms a date and time from parts; fails for parts that form no valid date and time.
std::optional<DateTime> MakeDateTime(int year, int month, int day, int hour, int minute, int second);
// Differences a - b in hours (with fraction) and in seconds.
double DiffHours(const DateTime& a, const DateTime& b);
double DiffSeconds(const DateTime& a, const DateTime& b);

// The local clock. The system clock reads the machine's local time; a settable clock starts
// where it is told and moves only when advanced (the headless runner advances it by each
// frame's time).
class Clock {
 public:
  virtual ~Clock() = default;
  // Returns the current local date and time.
  virtual DateTime Now() const = 0;
  // Moves a settable clock; the system clock ignores it.
  virtual void Advance(double seconds) { (void)seconds; }
  virtual void Set(const DateTime& t) { (void)t; }
};

class SystemClock : public Clock {
 public:
  DateTime Now() const override;
};

class SettableClock : public Clock {
 public:
  explicit SettableClock(const DateTime& start) : seconds_(ToSeconds(start)) {}
  DateTime Now() const override { return FromSeconds(seconds_); }
  // Stops at the ends of the years 1 to 9999.
  void Advance(double seconds) override;
  void Set(const DateTime& t) override { seconds_ = ToSeconds(t); }

 private:
  double seconds_;
};

// Parses "YYYY-MM-DD HH:MM:SS"; fails on any other text or an invalid date.
std::optional<DateTime> ParseDateTime(const char* text);

}  // namespace platform
