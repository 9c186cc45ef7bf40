// engine/mip/bcloop_pending.h — routines the integer phase calls whose
// owners are not built yet: each stands in loudly (engine/core/placeholder.h)
// and goes when its owner lands, together with its line here.
#pragma once

namespace orbe {

// ---- root processing ----
// Reductions, cut rounds and LP re-solves at the root; 7, 8 or 9 when the
// search is decided there.
void xsupro(double* work);

}  // namespace orbe
