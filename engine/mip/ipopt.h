// engine/mip/ipopt.h — the integer phase of a solve: its order of steps and
// the lifetime of the phase's structures (memory manager, cut pool, node
// table). The entry xipopt itself is declared with the integer state
// (engine/mip/mipstate.h), which its callers include.
#pragma once

#include "engine/pools/handles.h"
#include "engine/pools/manager.h"

namespace orbe {

// ---- structures of one integer phase (0 / null: none) ----
inline SizeClassManager* xipmgr = nullptr;  // the phase's memory manager (10 chunks per block, compaction 5);
                                            // created by xipopt, destroyed by the search's start or xipopt's end
inline Handle xcutpl = 0;                   // the cut pool of root processing, built in xipmgr's memory
inline Handle xcpcut = 0;                   // the cut pool's scratch separated cut

// Releases the node table area when one is held (xntsiz -1 through xacbab),
// keeping xrtcod and xertyp as they were; nothing when none is held.
void xntrel();

}  // namespace orbe
