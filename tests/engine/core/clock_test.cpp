#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/retcode.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/units.h"

namespace {

using namespace orbe;

// A scripted wall clock and monotonic clock for xclock.
struct FakeClocks {
  rt::DateTime wall;
  double mono = 1000.0;
  FakeClocks() {
    rt::set_local_time_source([this] { return wall; });
    rt::set_monotonic_source([this] { return mono; });
    reset_clock_origin_for_tests();
  }
  ~FakeClocks() {
    rt::set_local_time_source(nullptr);
    rt::set_monotonic_source(nullptr);
    reset_clock_origin_for_tests();
  }
  void at(int year, int month, int day, int h, int m, int s, int ms) { wall = {year, month, day, h, m, s, ms}; }
};

TEST(Clock, SameDayAndNextDay) {
  FakeClocks c;
  c.at(2023, 5, 10, 10, 0, 0, 250);
  EXPECT_DOUBLE_EQ(xclock(), 36000.25);
  c.at(2023, 5, 10, 11, 0, 0, 750);
  c.mono += 3600.5;
  EXPECT_DOUBLE_EQ(xclock(), 39600.75);
  // The next day at 01:00: t + 86400.
  c.at(2023, 5, 11, 1, 0, 0, 750);
  c.mono += 14 * 3600.0;
  EXPECT_DOUBLE_EQ(xclock(), 86400.0 + 3600.75);
}

TEST(Clock, MonthEndCountsCalendarDays) {
  // 28 February 23:00, then 1 March 01:00: one day on, two in a leap year.
  for (auto [year, days] : {std::pair<int, int>{2023, 1}, {2024, 2}}) {
    FakeClocks c;
    c.at(year, 2, 28, 23, 0, 0, 0);
    EXPECT_DOUBLE_EQ(xclock(), 82800.0);
    c.at(year, 3, 1, 1, 0, 0, 0);
    c.mono += (days * 24 - 22) * 3600.0;
    EXPECT_DOUBLE_EQ(xclock(), days * 86400.0 + 3600.0) << year;
  }
}

TEST(Clock, DurationsIgnoreWallClockJumps) {
  FakeClocks c;
  c.at(2023, 3, 26, 1, 55, 0, 0);
  double t0 = xclock();
  // Daylight saving time starts: the wall clock jumps from 02:00 to 03:00,
  // while ten minutes pass.
  c.at(2023, 3, 26, 3, 5, 0, 0);
  c.mono += 600.0;
  EXPECT_DOUBLE_EQ(xclock() - t0, 600.0);
  // ... and ends: the wall clock goes back an hour while ten more pass.
  c.at(2023, 3, 26, 2, 15, 0, 0);
  c.mono += 600.0;
  EXPECT_DOUBLE_EQ(xclock() - t0, 1200.0);
}

TEST(Clock, TwoMonthChangesBetweenCalls) {
  FakeClocks c;
  c.at(2023, 1, 31, 12, 0, 0, 0);
  double t0 = xclock();
  // 60 days later it is 1 April; no call in between.
  c.at(2023, 4, 1, 12, 0, 0, 0);
  c.mono += 60 * 86400.0;
  double t1 = xclock();
  EXPECT_DOUBLE_EQ(t1 - t0, 60 * 86400.0);
  EXPECT_GT(t1, t0);
  // Later calls keep the origin of the first.
  c.mono += 1.0;
  EXPECT_DOUBLE_EQ(xclock() - t1, 1.0);
}

TEST(Clock, SystemSourcesNeverGoBack) {
  reset_clock_origin_for_tests();
  double a = xclock();
  double b = xclock();
  EXPECT_GE(a, 0.0);
  EXPECT_LT(a, 86400.0);
  EXPECT_GE(b, a);
}

TEST(RandomNumbers, MinimalStandardSequence) {
  std::int32_t seed = 1;
  const std::int32_t want[] = {16807, 282475249, 1622650073};
  for (std::int32_t w : want) {
    float r = xrandm(seed);
    EXPECT_EQ(seed, w);
    EXPECT_EQ(r, static_cast<float>(w * 4.656612875e-10));
  }
  seed = 1;
  for (int i = 0; i < 10000; ++i) {
    float r = xrandm(seed);
    ASSERT_GT(r, 0.0f);
    ASSERT_LE(r, 1.0f);
  }
  EXPECT_EQ(seed, 1043618065);
}

TEST(RandomNumbers, LargestSeedGivesExactlyOne) {
  // The seed s with 16807 s = -1 (mod 2^31 - 1) steps to 2147483646.
  const std::int64_t m = 2147483647;
  std::int64_t inv = 1, b = 16807, e = m - 2;  // 16807^(m-2) = 16807^-1 (m prime)
  while (e > 0) {
    if (e & 1) inv = inv * b % m;
    b = b * b % m;
    e >>= 1;
  }
  std::int32_t seed = static_cast<std::int32_t>((m - 1) * inv % m);
  float r = xrandm(seed);
  EXPECT_EQ(seed, 2147483646);
  EXPECT_EQ(r, 1.0f);
}

TEST(Assertion, WritesItsLineAndFailsTheCall) {
  rt::reset_for_tests();
  std::vector<std::string> lines;
  rt::capture_stdout([&](std::string_view l) { lines.emplace_back(l); });
  xrtcod = 0;
  xassrt("xlufac  ", 217, "k .le. xm   ");
  rt::capture_stdout(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "assert: k .le. xm failed at xlufac:217");
  EXPECT_EQ(xrtcod, 6);
  xrtcod = 0;
}

}  // namespace
