// engine/simplex/simplex.h — the simplex driver and the start-basis and
// model-conditioning routines that the LP driver runs around it.
#pragma once

#include "engine/simplex/dual.h"
#include "engine/simplex/primal.h"

namespace orbe {

// Solves the current LP from the current basis by the dual or the primal
// simplex, switching between them (at most three runs; a fourth gives rc 6
// with message 41). Writes lpsta, xrtcod, xertyp, xiter and the LP state.
void xsiplx();
// Iteration limit of an LP of the integer phase: xsblim for the trial LPs of
// strong branching when the dual runs (lptyp 2), else max(xj / 2 + xm, xmitip).
int xsiplm(int lptyp);

// Run state of the dual and the primal simplex: each keeps what one run
// needs between its iterations in a run record with owned scratch
// (DualRun xdrun in dual.h, PrimalRun xprun in primal.h), reset at the run's
// entry; engine words are only what other routines read (the LP status,
// the pivot state, the counters and the settings).
//
// The words both runs start from: no exchange in progress (ir, xout, xin),
// no list of an entering column (xnfrac), no verdict (lpsta 5), no largest
// primal or dual error yet, and a positive iteration limit xmiter (a
// negative one by its magnitude, the most negative as the largest).
namespace simplex {
void start_words();
}  // namespace simplex

// The methods xsiplx runs: the primal simplex, the dual simplex and the undo
// of the primal bound perturbation (a test may point them elsewhere to drive
// the alternation).
struct SimplexMethods {
  void (*primal)();
  void (*dual)();
  void (*undo)();
};
inline SimplexMethods xsimth{xprim, xdual, xpundo};
// Crash start basis (xh and the basic bits); 1100 when it leaves a wrong basis.
void xcrash();
// Splits every ranged row of a model with integer structure into two
// one-sided rows (xranha > 0).
void xrngcv();
// Tightens column bounds from the row activities before the dual simplex
// runs (xbndha >= 2).
void xbdrdu();

// ---- LPs of the integer phase ----
inline int xnprlp = 0;         // node LPs solved by the primal simplex
inline int xndulp = 0;         // node LPs solved by the dual simplex
inline int xnpdua = 0;         // node LPs that the dual simplex cut off against the cut-off xzubnd
inline int xsblim = 0;         // iteration limit of the strong-branching trial LPs (0: none)

}  // namespace orbe
