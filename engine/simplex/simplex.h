// engine/simplex/simplex.h — the simplex driver and the start-basis and
// model-conditioning routines that the LP driver runs around it.
#pragma once

namespace orbe {

// Solves the current LP from the current basis by the dual or the primal
// simplex, switching between them (at most three runs). Writes lpsta, xrtcod,
// xertyp, xiter and the LP state.
void xsiplx();
// Crash start basis (xh and the basic bits); 1100 when it leaves a wrong basis.
void xcrash();
// Splits every ranged row of a model with integer structure into two
// one-sided rows (xranha > 0).
void xrngcv();
// Tightens column bounds from the row activities before the dual simplex
// runs (xbndha >= 2).
void xbdrdu();

}  // namespace orbe
