// engine/mip/cutpool.h — the integer phase's cut pool: the handle root
// processing adds its cuts through, built by the phase in its memory manager
// (xipmgr, engine/mip/ipopt.h) when xusepl asks for it, and released by the
// start of the search or with the manager at the phase's end (0: none).
#pragma once

#include "engine/pools/handles.h"

namespace orbe {

inline Handle xcutpl = 0;  // the cut pool of root processing
inline Handle xcpcut = 0;  // the cut pool's scratch separated cut

}  // namespace orbe
