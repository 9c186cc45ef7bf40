#include "engine/core/clock.h"

#include <string>

#include "engine/core/retcode.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// Process-wide origin of xclock.
bool clock_first = true;        // no call yet
double clock_origin = 0.0;      // local seconds since midnight at the first call
double clock_mono_base = 0.0;   // monotonic reading at the first call

std::string_view trim_right(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

// Seconds since midnight of the first call's day.
double xclock() {
  // 1. The first call fixes the origin: the local time of day and the
  //    monotonic reading that goes with it.
  if (clock_first) {
    rt::DateTime t = rt::local_now();
    clock_mono_base = rt::monotonic_seconds();
    clock_origin = t.millisecond / 1000.0 + t.second + 60.0 * t.minute + 3600.0 * t.hour;
    clock_first = false;
    return clock_origin;
  }
  // 2. Later calls add the monotonic time elapsed since.
  return clock_origin + (rt::monotonic_seconds() - clock_mono_base);
}

void reset_clock_origin_for_tests() {
  clock_first = true;
  clock_origin = 0.0;
  clock_mono_base = 0.0;
}

// One step of the minimal standard generator.
float xrandm(std::int32_t& seed) {
  // 1. seed = 127773 q + r, so that 16807 seed mod (2^31 - 1) needs no more
  //    than 32 bits.
  std::int32_t q = seed / 127773;
  std::int32_t r = seed - 127773 * q;
  // 2. 16807 r - 2836 q, brought back into range.
  std::int32_t t = 16807 * r - 2836 * q;
  if (t < 0) t += 2147483647;
  // 3. New seed; the value is rounded to single precision.
  seed = t;
  return static_cast<float>(t * 4.656612875e-10);
}

// Reports a failed assertion and fails the call.
void xassrt(std::string_view location, int line, std::string_view expression) {
  std::string text = "assert: ";
  text += trim_right(expression);
  text += " failed at ";
  text += trim_right(location);
  text += ":" + std::to_string(line);
  rt::write_line(rt::kStdoutUnit, text);
  xrtcod = 6;
}

}  // namespace orbe
