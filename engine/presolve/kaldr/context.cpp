#include "engine/presolve/kaldr/context.h"

#include <cstdarg>
#include <cstdio>

#include "engine/presolve/kaldr/logbridge.h"
#include "platform/runtime/clock.h"

namespace orbe {

// Writes the message buffer as one log line.
void presolve_log(PresolveContext& ctx) { xlgtxt(ctx.msg); }

// Formats one line into the message buffer, never past its end, and logs it.
void presolve_logf(PresolveContext& ctx, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(ctx.msg, sizeof ctx.msg, format, args);
  va_end(args);
  presolve_log(ctx);
}

// Processor time in hundredths of a second.
long long presolve_clock() { return rt::cpu_hundredths(); }

// The aggregator's copy of the package clock.
long long aggregator_clock() { return presolve_clock(); }

}  // namespace orbe
