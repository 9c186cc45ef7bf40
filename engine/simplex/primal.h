// engine/simplex/primal.h — the primal simplex, as the simplex driver runs it.
#pragma once

namespace orbe {

// One run of the primal simplex on the current basis (xlptyp 0 or 1).
void xprim();
// Moves the bounds changed by the primal bound perturbation back.
void xpundo();

}  // namespace orbe
