// engine/core/clock.h — the engine's timer, its pseudo-random generator and
// the assertion stop.
#pragma once

#include <cstdint>
#include <string_view>

namespace orbe {

// Seconds since midnight of the day of the first call in the process: the
// local time of day at the first call plus the monotonic time elapsed since,
// so differences of two values are true durations whatever the wall clock
// does (date changes, clock adjustments, daylight-saving jumps). The origin is
// process-wide and survives every engine start.
double xclock();

// Minimal standard generator (multiplier 16807, modulus 2^31 - 1, Schrage's
// factorization): advances the caller's seed (1..2147483646) and returns
// seed / (2^31 - 1) rounded to single precision, in (0, 1].
float xrandm(std::int32_t& seed);

// Failed assertion: writes "assert: <expression> failed at <location>:<line>"
// to standard output and sets xrtcod 6; the caller returns as on any failure.
void xassrt(std::string_view location, int line, std::string_view expression);

// Forgets the clock origin, so that the next xclock call takes a new one
// (tests only).
void reset_clock_origin_for_tests();

}  // namespace orbe
