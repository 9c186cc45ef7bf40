// engine/mip/bcloop_pending.h — routines the integer phase calls whose
// owners are not built yet: each stands in loudly (engine/core/placeholder.h)
// and goes when its owner lands, together with its line here.
#pragma once

#include <cstdint>

#include "engine/pools/handles.h"
#include "engine/pools/manager.h"

namespace orbe {

// ---- root processing ----
// Reductions, cut rounds and LP re-solves at the root; 7, 8 or 9 when the
// search is decided there.
void xsupro(double* work);


// ---- the cut pool ----
// Limits of the cut pool: number of cuts and of nonzeros.
void xcplim(std::int32_t& maxcuts, std::int32_t& maxnz);
// Builds a cut pool in the manager's memory; pool 0 when refused.
void cpool_create(SizeClassManager* mgr, Handle& pool, std::int32_t& maxnz, std::int32_t& maxcuts);
// Empties a new cut pool.
void xcpini(Handle pool);
// The pool's scratch separated cut.
Handle xcpscr(Handle pool);
// Releases the cut pool through the manager; pool becomes 0.
void cpool_destroy(SizeClassManager* mgr, Handle& pool);

}  // namespace orbe
