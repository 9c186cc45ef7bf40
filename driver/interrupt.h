// driver/interrupt.h — the two interrupt tests the engine's loops call: is a
// stop requested, and is a poll due at this iteration.
//
// Both are defined here so that engine code can call them without linking the
// driver library. Logical results: -1 true, 0 false (xintrp may also answer 1,
// the host's answer widened); callers test the lowest bit.
#pragma once

#include "engine/core/params.h"
#include "platform/zendra/wb.h"

namespace orbe {

// True once the output function asked for a stop (xoutfn 3, until the
// parameters are reset); otherwise, with polling on (xctrlc 1), whether the
// host has an interrupt pending; otherwise false.
inline int xintrp() {
  if (xoutfn == 3) return -1;
  if (xctrlc == 1) return wbIsInterruptPending() ? 1 : 0;
  return 0;
}

// True when polling is on (xctrlc 1) and the iteration count is a multiple of
// 100 (0 included).
inline int xpolit(const int& count) { return (xctrlc == 1 && count % 100 == 0) ? -1 : 0; }

}  // namespace orbe
