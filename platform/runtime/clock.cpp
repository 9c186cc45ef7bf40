// Local date and time, a monotonic clock and processor time, each with a
// replaceable source for tests.
#include "platform/runtime/clock.h"

#include <chrono>
#include <ctime>

namespace rt {

namespace {

struct Sources {
  std::function<DateTime()> local;
  std::function<double()> monotonic;
  std::function<long long()> cpu;
};

// Built on first use, so a source can be set even during another file's static initialisation.
// Nothing locks it: set sources while no other thread reads a clock.
Sources& sources() {
  static Sources s;
  return s;
}

DateTime system_local_now() {
  using namespace std::chrono;
  // One reading supplies both seconds and milliseconds, so the two parts belong to the same
  // instant.
  auto now = system_clock::now();
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  int milli = static_cast<int>(ms % 1000);
  // Division truncates toward zero: -1 ms gives secs 0 and milli -1, corrected here to second -1
  // and 999 ms.
  if (milli < 0) {  // before the epoch: keep the milliseconds in 0..999
    milli += 1000;
    --secs;
  }
  std::tm tm{};
  DateTime d;
  // On failure the caller gets the all-zero DateTime, whose month and day 0 match no real date.
  if (!localtime_r(&secs, &tm)) return d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as 59
  d.millisecond = milli;
  return d;
}

}  // namespace

DateTime local_now() {
  const Sources& s = sources();
  return s.local ? s.local() : system_local_now();
}

double monotonic_seconds() {
  const Sources& s = sources();
  if (s.monotonic) return s.monotonic();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

long long cpu_hundredths() {
  const Sources& s = sources();
  if (s.cpu) return s.cpu();
  timespec ts{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return 0;
  // Truncates to whole hundredths: 2 s and 345000000 ns give 200 + 34 = 234.
  return static_cast<long long>(ts.tv_sec) * 100 + ts.tv_nsec / 10000000;
}

// A nullptr leaves the stored function empty, which local_now tests before falling back to the
// system clock.
void set_local_time_source(std::function<DateTime()> src) { sources().local = std::move(src); }
void set_monotonic_source(std::function<double()> src) { sources().monotonic = std::move(src); }
void set_cpu_source(std::function<long long()> src) { sources().cpu = std::move(src); }

}  // namespace rt
