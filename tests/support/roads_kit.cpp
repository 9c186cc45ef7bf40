/*
 * Caps wall time with the process's single alarm, whose handler prints a prepared message and
 * exits with status 1, and turns huge bounds into infinities.
 */
#include "tests/support/roads_kit.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>

namespace orbe_test {

namespace {

// Formatted before the alarm is set, because snprintf is not async-signal-safe; write and _exit
// are.
char g_alarm_text[160];
void on_alarm(int) {
  const ssize_t ignored = ::write(2, g_alarm_text, std::strlen(g_alarm_text));
  (void)ignored;
  ::_exit(1);
}

}  // namespace

WallCap::WallCap(const std::string& name, int seconds) {
  std::snprintf(g_alarm_text, sizeof g_alarm_text, "%s: wall time cap of %d s exceeded\n", name.c_str(), seconds);
  std::signal(SIGALRM, on_alarm);
  ::alarm(static_cast<unsigned>(seconds));
}

WallCap::~WallCap() { ::alarm(0); }

double host_bound(double v) {
  if (v >= 1e20) return std::numeric_limits<double>::infinity();
  if (v <= -1e20) return -std::numeric_limits<double>::infinity();
  return v;
}

}  // namespace orbe_test
