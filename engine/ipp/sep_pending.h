// engine/ipp/sep_pending.h — routines the separation stage of root
// processing calls whose owners are not built yet: each stands in loudly
// (engine/core/placeholder.h) and goes when its owner lands, together with
// its line here and its entry of kSepCalls (engine/ipp/sepstage.h), which
// then names the owner's routine. The stage reaches each only through its
// open gate.
#pragma once

#include "engine/pools/handles.h"
#include "engine/pools/manager.h"
#include "engine/sepobjects/cpctx.h"

namespace orbe {

// ---- classic separators ----
void xflwcu(double* work);  // flow cover and flow path cuts

}  // namespace orbe
