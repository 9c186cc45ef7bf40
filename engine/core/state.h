// engine/core/state.h — engine-wide state words of the output streams.
#pragma once

namespace orbe {
inline int xoutun = 7;  // unit of the output and log stream
inline int xlogop = 0;  // 1 when the log unit is open
}  // namespace orbe
