// platform/runtime/clock.h — local date and time, a monotonic clock and
// processor time, each replaceable by a test source.
#pragma once

#include <functional>

namespace rt {

struct DateTime {
  int year = 0, month = 0, day = 0;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

DateTime local_now();          // local wall-clock date and time, to the millisecond
double monotonic_seconds();    // seconds from an arbitrary fixed origin, never decreasing
long long cpu_hundredths();    // processor time of the process in hundredths of a second

// Test sources; nullptr restores the system source.
void set_local_time_source(std::function<DateTime()> src);
void set_monotonic_source(std::function<double()> src);
void set_cpu_source(std::function<long long()> src);

}  // namespace rt
