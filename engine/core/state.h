// engine/core/state.h — engine-wide state words of the output streams.
#pragma once

namespace orbe {
inline int xoutun = 7;  // unit of the output and log stream
inline int xlogop = 0;  // 1 when the log unit is open

// ---- solve phase ----
inline int xbbphs = 0;       // solve phase: 0 initial LP, 2 root LP of the integer set-up, 1 branch-and-cut, 3 root processing

}  // namespace orbe
